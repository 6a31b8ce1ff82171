/*
 * Splits the title screen into a base class tied to the layout and a derived class with the
 * behaviour. The base keeps the pointers that the layout fills in by name and maps a pressed
 * button to one of three pure virtual factories. The derived class implements those factories and
 * adds the keyboard and focus handling, reaching the layout's nodes through the base's getters.
 */
#pragma once

// The title screen: to the stage selection, the options and the about
// panel; the Game Center list of the local leaderboard; Escape asks before
// the program ends.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

// A forward declaration is enough here, since the header handles the dialog by pointer only; code
// that calls its methods needs the full header.
class QZConfirmNode;

class QZWelcomeLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonAbout() { return _buttonAbout; }
    virtual sg::extension::SGControlButton* getButtonOptions() { return _buttonOptions; }
    virtual sg::extension::SGControlButton* getButtonPlay() { return _buttonPlay; }
    virtual QZLabelTTF* getLabelGameCenter() { return _labelGameCenter; }
    virtual QZLabelTTF* getLabelPlay() { return _labelPlay; }
    // Null when the layout binds no such node, so callers test the result before use.
    virtual QZConfirmNode* getNodeConfirm() { return _nodeConfirm; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    // The base picks one of these three by the button pressed; each has to return the action for
    // that button alone.
    virtual sg::SGFiniteTimeAction* createPressButtonAboutAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptionsAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonPlayAction(unsigned int event) = 0;

private:
    // The members are private and start as null, so the derived class sees them through the
    // getters and has to expect null until the layout has been read.
    sg::extension::SGControlButton* _buttonAbout = nullptr;
    sg::extension::SGControlButton* _buttonOptions = nullptr;
    sg::extension::SGControlButton* _buttonPlay = nullptr;
    QZLabelTTF* _labelGameCenter = nullptr;
    QZLabelTTF* _labelPlay = nullptr;
    QZConfirmNode* _nodeConfirm = nullptr;
};

class QZWelcomeLayer : public QZWelcomeLayerBase,
                       public QZKeyboardListener,
                       public QZFocusButtonHandler
{
public:
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonAboutAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptionsAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonPlayAction(unsigned int event) override;
    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override;
    void onLeftKey(bool pressed) override;
    void onRightKey(bool pressed) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    // Wraps around at both ends, and hands the question to the dialog while that is visible.
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    // The dialog while it shows, else the screen.
    QZNodeBase* active();
};

} // namespace quenza
