#pragma once

// The stage selection: one world of the catalogue at a time (the saved
// current world) with its name, the badges that open the way beyond it, the
// player's total score and badges, and up to four stage entries. Buttons lead
// to the previous and the next world, back to the title screen and, after the
// last world, to the final screen.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZStageNode;

class QZStagesLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    virtual sg::extension::SGControlButton* getButtonNext() { return _buttonNext; }
    virtual sg::extension::SGControlButton* getButtonPrevious() { return _buttonPrevious; }
    virtual QZLabelTTF* getLabelBadgesTotal() { return _labelBadgesTotal; }
    virtual QZLabelTTF* getLabelBadgesUnlock() { return _labelBadgesUnlock; }
    virtual QZLabelTTF* getLabelName() { return _labelName; }
    virtual QZLabelTTF* getLabelScore() { return _labelScore; }
    virtual QZStageNode* getNodeStage01() { return _nodeStages[0]; }
    virtual QZStageNode* getNodeStage02() { return _nodeStages[1]; }
    virtual QZStageNode* getNodeStage03() { return _nodeStages[2]; }
    virtual QZStageNode* getNodeStage04() { return _nodeStages[3]; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonPreviousAction(unsigned int event) = 0;

    // Entry 0 to 3, or null.
    QZStageNode* getNodeStage(int index) { return index >= 0 && index < 4 ? _nodeStages[index] : nullptr; }

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    sg::extension::SGControlButton* _buttonNext = nullptr;
    sg::extension::SGControlButton* _buttonPrevious = nullptr;
    QZLabelTTF* _labelBadgesTotal = nullptr;
    QZLabelTTF* _labelBadgesUnlock = nullptr;
    QZLabelTTF* _labelName = nullptr;
    QZLabelTTF* _labelScore = nullptr;
    QZStageNode* _nodeStages[4] = {};
};

class QZStagesLayer : public QZStagesLayerBase, public QZKeyboardListener, public QZFocusButtonHandler
{
public:
    // What the walk found; 0 and false until then.
    virtual unsigned int getWorldCount() { return _worldCount; }
    virtual unsigned int getNextWorld() { return _nextWorld; }
    virtual unsigned int getPreviousWorld() { return _previousWorld; }
    virtual bool isNextEnabled() { return _nextEnabled; }
    virtual bool isPreviousEnabled() { return _previousEnabled; }

    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    // The final screen after the last world, else the next world.
    sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonPreviousAction(unsigned int event) override;
    void onStage(const pibo::user::stage_record&) override {}
    void onEnd(const pibo::user::totals& totals) override;
    void onWorld(const pibo::user::world_record& record) override;

    void onEnterKey(bool pressed) override;
    // Back, whatever has the focus.
    void onBackKey(bool pressed) override;
    // From the first entry Left presses Previous, from the last Right presses
    // Next (when shown and enabled); elsewhere they move the focus, and a locked
    // entry in the way shakes its lock.
    void onLeftKey(bool pressed) override;
    void onRightKey(bool pressed) override;

    // A click on a locked entry, which its disabled button lets through, shakes its lock.
    void sgTouchesBegan(sg::SGSet* touches, sg::SGEvent* event) override;

    // The entry buttons as a ring, first to last.
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    sg::extension::SGControlButton* entryButton(int index);
    // Shakes the lock of the locked entry whose button this is; nothing for any other.
    void shakeLockOf(sg::extension::SGControlButton* button);
    // Presses the button of an end entry's neighbour world, or moves the focus.
    void pressOrMove(int endEntry, sg::extension::SGControlButton* neighbour, bool forward);

    unsigned int _worldCount = 0;
    unsigned int _nextWorld = 0;
    unsigned int _previousWorld = 0;
    bool _nextEnabled = false;
    bool _previousEnabled = false;
};

} // namespace quenza
