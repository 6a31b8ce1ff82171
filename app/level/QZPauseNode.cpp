/*
 * Turns presses on the pause panel's buttons into actions and swaps the menu with the options.
 * Loading the layout fills the button and node pointers by name, and the press dispatch, the focus
 * ring and the swap all read them afterwards. Exit and restart are built from _world and _stage,
 * so onStage has to see the current record before either is pressed.
 */
#include "app/level/QZPauseNode.h"

#include "app/level/QZFinishNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZPauseNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                 unsigned int event)
{
    // The pointers name pure virtuals of the base; calling through them still reaches the override
    // in QZPauseNode.
    return dispatchPress(this, sender, event,
                         {{_buttonExit, &QZPauseNodeBase::createPressButtonExitAction},
                          {_buttonOptions, &QZPauseNodeBase::createPressButtonOptionsAction},
                          {_buttonRestart, &QZPauseNodeBase::createPressButtonRestartAction},
                          {_buttonResume, &QZPauseNodeBase::createPressButtonResumeAction}});
}

bool QZPauseNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonExit", _buttonExit},
                        {"buttonOptions", _buttonOptions},
                        {"buttonRestart", _buttonRestart},
                        {"buttonResume", _buttonResume},
                        {"labelPauseExit", _labelPauseExit},
                        {"labelPauseOptions", _labelPauseOptions},
                        {"labelPauseRestart", _labelPauseRestart},
                        {"labelPauseResume", _labelPauseResume},
                        {"nodeFinish", _nodeFinish},
                        {"nodeMenu", _nodeMenu},
                        {"nodeOptions", _nodeOptions}});
}

void QZPauseNode::setResumeAction(sg::SGFiniteTimeAction* action)
{
    if (action != _resumeAction.get()) {
        _resumeAction = action;
    }
}

void QZPauseNode::onStage(const pibo::user::stage_record& record)
{
    // Records of other stages are passed over. Until a current one arrives both fields stay 0.
    if (record.current) {
        _world = record.world;
        _stage = record.id;
    }
}

sg::extension::SGControlButton* QZPauseNode::getDefaultFocusButton()
{
    return getButtonResume();
}

sg::extension::SGControlButton* QZPauseNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    sg::extension::SGControlButton* ring[] = {getButtonResume(), getButtonRestart(),
                                              getButtonOptions(), getButtonExit()};
    for (int i = 0; i < 4; ++i) {
        // An unbound button is null in the ring, so without the null test a null current would
        // match it.
        if (current != nullptr && current == ring[i]) {
            // Adding 3 modulo 4 steps back by one without going negative: back from resume is (0 +
            // 3) % 4 = 3, exit; forward from exit is (3 + 1) % 4 = 0, resume.
            return ring[(i + (forward ? 1 : 3)) % 4];
        }
    }
    // A button outside the ring, or null, keeps the focus where it is.
    return current;
}

void QZPauseNode::showOptions(bool show)
{
    if (getNodeMenu()) {
        getNodeMenu()->setVisible(!show);
    }
    if (getNodeOptions()) {
        getNodeOptions()->setVisible(show);
    }
}

void QZPauseNode::onEnterBefore()
{
    setVisible(false);
    showOptions(false);
    if (getNodeOptions()) {
        // The lambda holds a bare this, so the action must not run once this panel is gone.
        getNodeOptions()->setOkAction(
            createFunctionalAction([this](sg::SGObject*) { showOptions(false); }, nullptr));
    }
}

sg::SGFiniteTimeAction* QZPauseNode::createPressButtonExitAction(unsigned int)
{
    return QZActions::createShowStagesSceneAction(_world);
}

sg::SGFiniteTimeAction* QZPauseNode::createPressButtonOptionsAction(unsigned int)
{
    // The swap happens when the action runs, not when it is created.
    return createFunctionalAction([this](sg::SGObject*) { showOptions(true); }, nullptr);
}

sg::SGFiniteTimeAction* QZPauseNode::createPressButtonRestartAction(unsigned int)
{
    // World and stage are read at the press, so a later onStage does not alter an action already
    // built.
    return QZActions::createShowLevelSceneAction(_world, _stage, true, false);
}

sg::SGFiniteTimeAction* QZPauseNode::createPressButtonResumeAction(unsigned int)
{
    return getResumeAction();
}

} // namespace quenza
