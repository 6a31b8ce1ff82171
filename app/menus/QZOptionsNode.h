#pragma once

// The options panel: sound effects and music on or off (stored at once and
// applied at once to the scene's audio buses), the help panel, erasing all
// progress after a confirmation, and the host's OK action.
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"

namespace quenza {

class QZConfirmNode;
class QZHelpNode;

class QZOptionsNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    enum Button { Effects01L, Effects01R, Music02L, Music02R, Help, Ok, Reset, ButtonCount };

    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton(Button which) { return _buttons[which]; }
    // The label bound under the member name, or null.
    virtual QZLabelTTF* getLabel(const std::string& member);
    virtual QZConfirmNode* getNodeConfirm() { return _nodeConfirm; }
    virtual QZHelpNode* getNodeHelp() { return _nodeHelp; }
    virtual sg::SGNode* getNodeMain() { return _nodeMain; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonOptions01LAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptions01RAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptions02LAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptions02RAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptionsHelpAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptionsOkAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOptionsResetAction(unsigned int event) = 0;

    static const char* const kButtonNames[ButtonCount];
    static const char* const kLabelNames[10];

private:
    sg::extension::SGControlButton* _buttons[ButtonCount] = {};
    QZLabelTTF* _labels[10] = {};
    QZConfirmNode* _nodeConfirm = nullptr;
    QZHelpNode* _nodeHelp = nullptr;
    sg::SGNode* _nodeMain = nullptr;
};

class QZOptionsNode : public QZOptionsNodeBase, public QZFocusButtonHandler
{
public:
    virtual sg::SGFiniteTimeAction* getOkAction() { return _okAction.get(); }
    virtual void setOkAction(sg::SGFiniteTimeAction* action);

    // Shows the switches from the stored settings, at the next action update.
    void setVisible(bool visible) override;
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonOptions01LAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptions01RAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptions02LAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptions02RAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptionsHelpAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptionsOkAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonOptionsResetAction(unsigned int event) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    // Effects (false) or music (true) on or off: buttons, setting and bus.
    sg::SGFiniteTimeAction* switchAction(bool music, bool on);
    void showSwitches();
    sg::SGRef<sg::SGFiniteTimeAction> _okAction;
};

} // namespace quenza
