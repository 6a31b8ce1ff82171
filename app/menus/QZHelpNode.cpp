/*
 * Shows a help panel in place of its opener's main node and swaps them back on Back. The opener
 * sets the main node first; setVisible then keeps the two opposite, and the Back action simply
 * calls it with false. The desktop and mobile control nodes are chosen on entry from the device
 * kind.
 */
#include "app/menus/QZHelpNode.h"

#include <string>

#include "app/context/QZApplicationContext.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

bool QZDesktopHelpNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                      sg::SGNode* node)
{
    return bindMembers(target, name, node, {{"labelHelpDesktop", _labelHelpDesktop}});
}

bool QZMobileHelpNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                     sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"labelHelpMobileJump", _labelHelpMobileJump},
                        {"labelHelpMobileWalk", _labelHelpMobileWalk}});
}

// Shares its index with _labels: getLabel finds a name here and returns the label at the same
// position, so the two must keep the same order and length.
const char* const QZHelpNodeBase::kLabelNames[6] = {
    "labelHelpAtom",     "labelHelpDescription", "labelHelpFooter",
    "labelHelpMolecule", "labelHelpTime",        "labelHelpTitle"};

sg::SGFiniteTimeAction* QZHelpNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZHelpNodeBase::createPressButtonBackAction}});
}

// A linear search over the six names; a known name still gives null while the layout has not bound
// its label.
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
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {kLabelNames, _labels},
                        {"nodeHelpDesktop", _nodeHelpDesktop},
                        {"nodeHelpMobile", _nodeHelpMobile}});
}

void QZHelpNode::setVisible(bool visible)
{
    // With no main node set, the panel is shown or hidden on its own.
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    // Qualified on purpose: a plain setVisible would call this override again without end.
    sg::SGNode::setVisible(visible);
    setFocusButton(getFocusButton());
}

void QZHelpNode::onEnterBefore()
{
    QZApplicationContext* context = QZApplicationContext::instance();
    // Without a context the device counts as a desktop, so exactly one of the two control nodes is
    // asked to show.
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
    // Nothing is hidden until the action runs; setVisible(false) then also brings the main node
    // back.
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

} // namespace quenza
