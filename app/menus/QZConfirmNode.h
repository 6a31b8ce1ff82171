#pragma once

// A yes-or-no dialog over a screen or panel. Its texts come from the scene's
// messages; the host hands it the action to run on Yes, and optionally the
// node to hide while it shows. No closes it.
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"

namespace quenza {

class QZConfirmNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonNo() { return _buttonNo; }
    virtual sg::extension::SGControlButton* getButtonYes() { return _buttonYes; }
    virtual QZLabelTTF* getLabelConfirmMessage() { return _labelConfirmMessage; }
    virtual QZLabelTTF* getLabelConfirmNo() { return _labelConfirmNo; }
    virtual QZLabelTTF* getLabelConfirmTitle() { return _labelConfirmTitle; }
    virtual QZLabelTTF* getLabelConfirmYes() { return _labelConfirmYes; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonNoAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonYesAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonNo = nullptr;
    sg::extension::SGControlButton* _buttonYes = nullptr;
    QZLabelTTF* _labelConfirmMessage = nullptr;
    QZLabelTTF* _labelConfirmNo = nullptr;
    QZLabelTTF* _labelConfirmTitle = nullptr;
    QZLabelTTF* _labelConfirmYes = nullptr;
};

class QZConfirmNode : public QZConfirmNodeBase, public QZFocusButtonHandler
{
public:
    static QZConfirmNode* create();

    virtual sg::SGNode* getMainNode() { return _mainNode; }
    virtual void setMainNode(sg::SGNode* node) { _mainNode = node; }
    virtual sg::SGFiniteTimeAction* getYesAction() { return _yesAction.get(); }
    virtual void setYesAction(sg::SGFiniteTimeAction* action);

    // Hides the main node while shown, then re-applies the focus.
    void setVisible(bool visible) override;
    void onEnterBefore() override {}
    sg::SGFiniteTimeAction* createPressButtonNoAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonYesAction(unsigned int event) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    sg::SGNode* _mainNode = nullptr; // not retained: part of the host's tree
    sg::SGRef<sg::SGFiniteTimeAction> _yesAction;
};

} // namespace quenza
