/*
 * Shows a badge's state through the highlight of a button that setActive keeps disabled.
 */
#include "app/menus/QZIconNode.h"

#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZIconNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_button, &QZIconNodeBase::createPressButtonAction}});
}

bool QZIconNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                               sg::SGNode* node)
{
    return bindMembers(target, name, node, {{"button", _button}});
}

void QZIconNode::setActive(bool active)
{
    // Stored before the button is looked up, so isActive() is right even when the layout bound no
    // button.
    _active = active;
    if (sg::extension::SGControlButton* button = getButton()) {
        // Disabled in both states; only the highlight tells earned from missing.
        button->setEnabled(false);
        button->setHighlighted(active);
    }
}

} // namespace quenza
