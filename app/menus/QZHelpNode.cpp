#include "app/menus/QZHelpNode.h"

#include <string>

#include "app/context/QZApplicationContext.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

namespace {

// Binds a label member and gives it its name as message key.
bool bindLabel(QZLabelTTF*& slot, const std::string& member, sg::SGNode* node)
{
    slot = dynamic_cast<QZLabelTTF*>(node);
    if (slot) {
        slot->setKey(member);
    }
    return true;
}

} // namespace

bool QZDesktopHelpNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                      sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "labelHelpDesktop") {
        return bindLabel(_labelHelpDesktop, member, node);
    }
    return false;
}

bool QZMobileHelpNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                     sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "labelHelpMobileJump") {
        return bindLabel(_labelHelpMobileJump, member, node);
    }
    if (member == "labelHelpMobileWalk") {
        return bindLabel(_labelHelpMobileWalk, member, node);
    }
    return false;
}

const char* const QZHelpNodeBase::kLabelNames[6] = {
    "labelHelpAtom",     "labelHelpDescription", "labelHelpFooter",
    "labelHelpMolecule", "labelHelpTime",        "labelHelpTitle"};

sg::SGFiniteTimeAction* QZHelpNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                unsigned int event)
{
    if (sender != nullptr && sender == _buttonBack) {
        return createPressButtonBackAction(event);
    }
    return nullptr;
}

QZLabelTTF* QZHelpNodeBase::getLabel(const std::string& member)
{
    for (int i = 0; i < 6; ++i) {
        if (member == kLabelNames[i]) {
            return _labels[i];
        }
    }
    return nullptr;
}

bool QZHelpNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                               sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "buttonBack") {
        _buttonBack = dynamic_cast<sg::extension::SGControlButton*>(node);
        return true;
    }
    for (int i = 0; i < 6; ++i) {
        if (member == kLabelNames[i]) {
            return bindLabel(_labels[i], member, node);
        }
    }
    if (member == "nodeHelpDesktop") {
        _nodeHelpDesktop = dynamic_cast<QZDesktopHelpNode*>(node);
        return true;
    }
    if (member == "nodeHelpMobile") {
        _nodeHelpMobile = dynamic_cast<QZMobileHelpNode*>(node);
        return true;
    }
    return false;
}

void QZHelpNode::setVisible(bool visible)
{
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    sg::SGNode::setVisible(visible);
    setFocusButton(getFocusButton());
}

void QZHelpNode::onEnterBefore()
{
    QZApplicationContext* context = QZApplicationContext::instance();
    const bool mobile = context && context->isMobileDevice();
    if (getNodeHelpDesktop()) {
        getNodeHelpDesktop()->setVisible(!mobile);
    }
    if (getNodeHelpMobile()) {
        getNodeHelpMobile()->setVisible(mobile);
    }
}

sg::SGFiniteTimeAction* QZHelpNode::createPressButtonBackAction(unsigned int)
{
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

} // namespace quenza
