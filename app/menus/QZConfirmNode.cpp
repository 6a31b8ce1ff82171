/*
 * Runs a yes-or-no dialog that trades places with an optional main node. The host sets the main
 * node and the Yes action before showing it. No closes the dialog through setVisible, which also
 * brings the main node back, while Yes only hands out the host's action.
 */
#include "app/menus/QZConfirmNode.h"

#include "app/screens/QZLabelTTF.h"
#include "engine/actions/SGAction.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZConfirmNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonNo, &QZConfirmNodeBase::createPressButtonNoAction},
                          {_buttonYes, &QZConfirmNodeBase::createPressButtonYesAction}});
}

bool QZConfirmNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonNo", _buttonNo},
                        {"buttonYes", _buttonYes},
                        {"labelConfirmMessage", _labelConfirmMessage},
                        {"labelConfirmNo", _labelConfirmNo},
                        {"labelConfirmTitle", _labelConfirmTitle},
                        {"labelConfirmYes", _labelConfirmYes}});
}

QZConfirmNode* QZConfirmNode::create()
{
    return sg::sgCreate<QZConfirmNode>();
}

void QZConfirmNode::setYesAction(sg::SGFiniteTimeAction* action)
{
    if (action != _yesAction.get()) {
        _yesAction = action;
    }
}

void QZConfirmNode::setVisible(bool visible)
{
    // Without a main node the dialog just shows or hides itself.
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    // Named through the base class: an unqualified call would enter this override again without
    // end.
    sg::SGNode::setVisible(visible);
    setFocusButton(getFocusButton());
}

sg::SGFiniteTimeAction* QZConfirmNode::createPressButtonNoAction(unsigned int)
{
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

sg::SGFiniteTimeAction* QZConfirmNode::createPressButtonYesAction(unsigned int)
{
    // Nothing here closes the dialog, so the host's action has to do that if the screen stays.
    // Null until an action is set.
    return getYesAction();
}

sg::extension::SGControlButton* QZConfirmNode::getDefaultFocusButton()
{
    // Focus starts on No, so reaching Yes takes a step.
    return getButtonNo();
}

sg::extension::SGControlButton* QZConfirmNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool)
{
    // With two buttons, forward and backward both lead to the other one, so the direction is
    // ignored.
    if (current == getButtonNo()) {
        return getButtonYes();
    }
    if (current == getButtonYes()) {
        return getButtonNo();
    }
    return current;
}

} // namespace quenza
