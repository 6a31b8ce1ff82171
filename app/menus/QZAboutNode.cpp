/*
 * Runs the about panel: two buttons move within the game, the others open outside links. Names,
 * button pointers and links are parallel tables indexed by the Button enumeration, so a change to
 * its order has to be made in all of them. A press is first resolved to an index, then to an
 * action. The credits panel takes the place of the main node while it shows, and focus movement is
 * handed to it for that time.
 */
#include "app/menus/QZAboutNode.h"

#include <string>

#include "app/menus/QZCreditsLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

// Entry i names the layout member bound to _buttons[i], so the order must match the enumeration:
// entry 2, "buttonAboutRate", belongs to AboutRate.
const char* const QZAboutNodeBase::kButtonNames[ButtonCount] = {
    "buttonAboutCredits", "buttonAboutOk",      "buttonAboutRate",     "buttonAppsTarvel",
    "buttonAppsKX4",      "buttonAppsGlimmerpod", "buttonAppsSonexa",  "buttonAppsBandloop",
    "buttonFollowFacebook", "buttonFollowTwitter", "buttonFollowWeb"};

// Parallel to _labels: getLabel uses the index found here to pick the label.
const char* const QZAboutNodeBase::kLabelNames[6] = {"labelAboutApps", "labelAboutCredits",
                                                     "labelAboutFollow", "labelAboutOk",
                                                     "labelAboutRate", "labelAboutTitle"};

sg::SGFiniteTimeAction* QZAboutNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                 unsigned int event)
{
    const int pressed = findPressedButton(sender, _buttons);
    // A negative index means the sender is none of these buttons, and no action results.
    return pressed < 0 ? nullptr : createPressButtonActionFor(Button(pressed), event);
}

QZLabelTTF* QZAboutNodeBase::getLabel(const std::string& member)
{
    for (int i = 0; i < 6; ++i) {
        if (member == kLabelNames[i]) {
            return _labels[i];
        }
    }
    // An unknown name gives null, as does a known label that the layout did not bind.
    return nullptr;
}

bool QZAboutNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{kButtonNames, _buttons},
                        {kLabelNames, _labels},
                        {"nodeCredits", _nodeCredits},
                        {"nodeMain", _nodeMain}});
}

void QZAboutNode::onEnterBefore()
{
    if (getNodeCredits())
        getNodeCredits()->setVisible(false);
    if (getNodeMain())
        getNodeMain()->setVisible(true);
}

sg::SGFiniteTimeAction* QZAboutNode::createPressButtonActionFor(Button which, unsigned int)
{
    switch (which) {
    case AboutCredits:
        return createFunctionalAction(
            [this](sg::SGObject*) {
                QZCreditsNode* credits = getNodeCredits();
                if (!credits) {
                    return;
                }
                // The main node has to be set before the credits are shown: their setVisible hides
                // only the node it already has, so in the other order both would be visible.
                credits->setMainNode(getNodeMain());
                credits->setVisible(true);
            },
            nullptr);
    case AboutOk:
        return QZActions::createShowWelcomeSceneAction();
    default:
        break;
    }
    // Must list the links in the enumeration's order from AboutRate on, one for each button up to
    // FollowWeb.
    static const QZOutsideLink links[] = {
        QZOutsideLink::Rate,           QZOutsideLink::AppsTarvel,     QZOutsideLink::AppsKX4,
        QZOutsideLink::AppsGlimmerpod, QZOutsideLink::AppsSonexa,     QZOutsideLink::AppsBandloop,
        QZOutsideLink::FollowFacebook, QZOutsideLink::FollowTwitter,  QZOutsideLink::FollowWeb};
    // The two values below AboutRate have returned above, so the index starts at 0. FollowTwitter
    // is 9 and AboutRate 2, which gives links[7], FollowTwitter.
    const QZOutsideLink link = links[which - AboutRate];
    // The link is captured by value because the action runs after this method has returned.
    return createFunctionalAction([link](sg::SGObject*) { openURL(outsideLinkAddress(link)); },
                                  nullptr);
}

sg::extension::SGControlButton* QZAboutNode::getDefaultFocusButton()
{
    return getButton(AboutOk);
}

sg::extension::SGControlButton* QZAboutNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    // While the credits cover the main node, its buttons must not take the focus.
    if (getNodeCredits() && getNodeCredits()->isVisible()) {
        return getNodeCredits()->getNextFocusButton(current, forward);
    }
    // The application and page buttons are not in the ring, so stepping the focus never reaches
    // them.
    sg::extension::SGControlButton* order[] = {getButton(AboutOk), getButton(AboutRate),
                                               getButton(AboutCredits)};
    for (int i = 0; i < 3; ++i) {
        if (current != nullptr && current == order[i]) {
            // Adding 2 modulo 3 is one step back: from OK (0) to credits (2), from rate (1) to OK
            // (0).
            return order[(i + (forward ? 1 : 2)) % 3];
        }
    }
    return current;
}

} // namespace quenza
