#include "app/menus/QZConfirmNode.h"

#include <string>

#include "app/screens/QZLabelTTF.h"
#include "engine/actions/SGAction.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZConfirmNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    if (sender == nullptr) {
        return nullptr;
    }
    if (sender == _buttonNo) {
        return createPressButtonNoAction(event);
    }
    if (sender == _buttonYes) {
        return createPressButtonYesAction(event);
    }
    return nullptr;
}

bool QZConfirmNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    using sg::extension::SGControlButton;
    if (member == "buttonNo") {
        _buttonNo = dynamic_cast<SGControlButton*>(node);
        return true;
    }
    if (member == "buttonYes") {
        _buttonYes = dynamic_cast<SGControlButton*>(node);
        return true;
    }
    struct Label { const char* name; QZLabelTTF** slot; };
    const Label labels[] = {{"labelConfirmMessage", &_labelConfirmMessage},
                            {"labelConfirmNo", &_labelConfirmNo},
                            {"labelConfirmTitle", &_labelConfirmTitle},
                            {"labelConfirmYes", &_labelConfirmYes}};
    for (const Label& label : labels) {
        if (member == label.name) {
            *label.slot = dynamic_cast<QZLabelTTF*>(node);
            if (*label.slot) {
                (*label.slot)->setKey(member);
            }
            return true;
        }
    }
    return false;
}

QZConfirmNode* QZConfirmNode::create()
{
    QZConfirmNode* node = new QZConfirmNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

void QZConfirmNode::setYesAction(sg::SGFiniteTimeAction* action)
{
    if (action != _yesAction.get()) {
        _yesAction = action;
    }
}

void QZConfirmNode::setVisible(bool visible)
{
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    sg::SGNode::setVisible(visible);
    setFocusButton(getFocusButton());
}

sg::SGFiniteTimeAction* QZConfirmNode::createPressButtonNoAction(unsigned int)
{
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

sg::SGFiniteTimeAction* QZConfirmNode::createPressButtonYesAction(unsigned int)
{
    return getYesAction();
}

sg::extension::SGControlButton* QZConfirmNode::getDefaultFocusButton()
{
    return getButtonNo();
}

sg::extension::SGControlButton* QZConfirmNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool)
{
    if (current == getButtonNo()) {
        return getButtonYes();
    }
    if (current == getButtonYes()) {
        return getButtonNo();
    }
    return current;
}

} // namespace quenza
