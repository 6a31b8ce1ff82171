#pragma once

// The final screen: the final music, one text and Back to the title screen.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZFinalLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    virtual QZLabelTTF* getLabelFinal() { return _labelFinal; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    QZLabelTTF* _labelFinal = nullptr;
};

class QZFinalLayer : public QZFinalLayerBase, public QZKeyboardListener
{
public:
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    // Both press Back when it is enabled.
    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override { onEnterKey(pressed); }
};

} // namespace quenza
