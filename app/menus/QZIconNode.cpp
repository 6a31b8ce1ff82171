#include "app/menus/QZIconNode.h"

#include <cstring>

#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZIconNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                unsigned int event)
{
    if (sender == nullptr || sender != _button) {
        return nullptr;
    }
    return createPressButtonAction(event);
}

bool QZIconNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                               sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr ||
        std::strcmp(name, "button") != 0) {
        return false;
    }
    _button = dynamic_cast<sg::extension::SGControlButton*>(node);
    return true;
}

void QZIconNode::setActive(bool active)
{
    _active = active;
    if (sg::extension::SGControlButton* button = getButton()) {
        button->setEnabled(false);
        button->setHighlighted(active);
    }
}

} // namespace quenza
