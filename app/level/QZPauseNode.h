#pragma once

// The level screen's pause panel: resume, restart, options and exit. It also
// holds the options panel, shown in place of its menu, and the finish panel
// shown after a victory. The level screen hands it the action that resumes
// the game; the current world and stage come from the catalogue walk.
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"

namespace quenza {

class QZFinishNode;
class QZOptionsNode;

class QZPauseNodeBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonExit() { return _buttonExit; }
    virtual sg::extension::SGControlButton* getButtonOptions() { return _buttonOptions; }
    virtual sg::extension::SGControlButton* getButtonRestart() { return _buttonRestart; }
    virtual sg::extension::SGControlButton* getButtonResume() { return _buttonResume; }
    virtual QZLabelTTF* getLabelPauseExit() { return _labelPauseExit; }
    virtual QZLabelTTF* getLabelPauseOptions() { return _labelPauseOptions; }
    virtual QZLabelTTF* getLabelPauseRestart() { return _labelPauseRestart; }
    virtual QZLabelTTF* getLabelPauseResume() { return _labelPauseResume; }
    virtual QZFinishNode* getNodeFinish() { return _nodeFinish; }
    // The group of the four buttons.
    virtual sg::SGNode* getNodeMenu() { return _nodeMenu; }
    virtual QZOptionsNode* getNodeOptions() { return _nodeOptions; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    void onNodeLoaded(sg::SGNode*, sg::extension::SGNodeLoader*) override {}
    virtual sg::SGFiniteTimeAction* createPressButtonExitAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptionsAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonRestartAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonResumeAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonExit = nullptr;
    sg::extension::SGControlButton* _buttonOptions = nullptr;
    sg::extension::SGControlButton* _buttonRestart = nullptr;
    sg::extension::SGControlButton* _buttonResume = nullptr;
    QZLabelTTF* _labelPauseExit = nullptr;
    QZLabelTTF* _labelPauseOptions = nullptr;
    QZLabelTTF* _labelPauseRestart = nullptr;
    QZLabelTTF* _labelPauseResume = nullptr;
    QZFinishNode* _nodeFinish = nullptr;
    sg::SGNode* _nodeMenu = nullptr;
    QZOptionsNode* _nodeOptions = nullptr;
};

class QZPauseNode : public QZPauseNodeBase, public QZFocusButtonHandler
{
public:
    virtual unsigned int getWorld() { return _world; }
    // The current stage id.
    virtual unsigned int getStage() { return _stage; }
    virtual sg::SGFiniteTimeAction* getResumeAction() { return _resumeAction.get(); }
    // Retained; the same action again changes nothing.
    virtual void setResumeAction(sg::SGFiniteTimeAction* action);
    void onStage(const pibo::user::stage_record& record) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

    // Hidden, with the menu shown and the options hidden; the options' OK
    // leads back to the menu.
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonExitAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptionsAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonRestartAction(unsigned int event) override;
    // The stored resume action; none while none is stored.
    sg::SGFiniteTimeAction* createPressButtonResumeAction(unsigned int event) override;

private:
    void showOptions(bool show);

    unsigned int _world = 0;
    unsigned int _stage = 0;
    sg::SGRef<sg::SGFiniteTimeAction> _resumeAction;
};

} // namespace quenza
