#pragma once

// The about panel: rate the product, the credits, the maker's other
// applications and pages (opened only through the fixed outside links), and
// OK back to the title screen.
#include "app/menus/QZOutsideLinks.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZCreditsNode;

class QZAboutNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    // In the order of the layout's members.
    enum Button {
        AboutCredits, AboutOk, AboutRate, AppsTarvel, AppsKX4, AppsGlimmerpod, AppsSonexa,
        AppsBandloop, FollowFacebook, FollowTwitter, FollowWeb, ButtonCount
    };
    static const char* const kButtonNames[ButtonCount];
    static const char* const kLabelNames[6];

    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton(Button which) { return _buttons[which]; }
    virtual QZLabelTTF* getLabel(const std::string& member);
    virtual QZCreditsNode* getNodeCredits() { return _nodeCredits; }
    virtual sg::SGNode* getNodeMain() { return _nodeMain; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    // One per button, in the order of the enumeration.
    virtual sg::SGFiniteTimeAction* createPressButtonActionFor(Button which, unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttons[ButtonCount] = {};
    QZLabelTTF* _labels[6] = {};
    QZCreditsNode* _nodeCredits = nullptr;
    sg::SGNode* _nodeMain = nullptr;
};

class QZAboutNode : public QZAboutNodeBase, public QZFocusButtonHandler
{
public:
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonActionFor(Button which, unsigned int event) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;
};

} // namespace quenza
