#pragma once

// One stage entry of the stage selection: the stage's name, its best score,
// its three badges and a button that starts it. An entry shows the stage of
// the saved world whose number is its place among its parent's children.
#include "app/screens/QZNode.h"

namespace quenza {

class QZIconNode;

class QZStageNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton() { return _button; }
    virtual QZLabelTTF* getLabelStageName() { return _labelStageName; }
    virtual QZLabelTTF* getLabelStageScore() { return _labelStageScore; }
    virtual QZIconNode* getNodeAtom() { return _nodeAtom; }
    virtual QZIconNode* getNodeMolecule() { return _nodeMolecule; }
    virtual QZIconNode* getNodeTime() { return _nodeTime; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _button = nullptr;
    QZLabelTTF* _labelStageName = nullptr;
    QZLabelTTF* _labelStageScore = nullptr;
    QZIconNode* _nodeAtom = nullptr;
    QZIconNode* _nodeMolecule = nullptr;
    QZIconNode* _nodeTime = nullptr;
};

class QZStageNode : public QZStageNodeBase
{
public:
    using QZStageNodeBase::createPressButtonAction;

    // World × 100 + stage; 0 until the walk gives the entry a stage.
    virtual unsigned int getStageId() { return _stageId; }
    virtual unsigned int getWorld() { return _world; }

    void onEnterBefore() override;
    // The stage, started afresh through the loading screen (help for 101).
    sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) override;
    // Takes the record of the saved world's stage at this entry's place.
    void onStage(const pibo::user::stage_record& record) override;
    void onEnd(const pibo::user::totals&) override {}
    void onWorld(const pibo::user::world_record&) override {}

    // Whether the entry shows a stage that cannot be started yet.
    bool isStageLocked();
    // Whether the touch lies on the entry's card (its frame), wherever on it.
    bool isOnCard(sg::SGTouch* touch);
    // A locked entry's answer to a click or an arrow toward it: its padlock shakes
    // and a refusing sound plays. Nothing while it still shakes.
    void shakeLock();

private:
    unsigned int _stageId = 0;
    unsigned int _world = 0;
};

} // namespace quenza
