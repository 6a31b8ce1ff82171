/*
 * Splits a screen of three choices into a base that knows the layout and a derived class that
 * knows what the choices do. The base ties layout names to its button and label pointers and turns
 * a press into one of three pure virtual calls. The derived class answers those calls through one
 * shared private method, and adds key handling and the focus order over the same buttons.
 */
#pragma once

// The first screen on a desktop: low, medium or high display quality, which
// picks the resource folders and content scale; then the story follows.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

// Stays abstract: a subclass must supply an action for each of the three buttons.
class QZDisplayLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonHQ() { return _buttonHQ; }
    virtual sg::extension::SGControlButton* getButtonLQ() { return _buttonLQ; }
    virtual sg::extension::SGControlButton* getButtonMQ() { return _buttonMQ; }
    virtual QZLabelTTF* getLabelDisplayTitle() { return _labelDisplayTitle; }
    virtual QZLabelTTF* getLabelHQ() { return _labelHQ; }
    virtual QZLabelTTF* getLabelLQ() { return _labelLQ; }
    virtual QZLabelTTF* getLabelMQ() { return _labelMQ; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    // The returned action is what createPressButtonAction passes on for a press of this button.
    virtual sg::SGFiniteTimeAction* createPressButtonHQAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonLQAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonMQAction(unsigned int event) = 0;

private:
    // These are null until the layout binds a node under the matching name, so users of the
    // getters check for null first.
    sg::extension::SGControlButton* _buttonHQ = nullptr;
    sg::extension::SGControlButton* _buttonLQ = nullptr;
    sg::extension::SGControlButton* _buttonMQ = nullptr;
    QZLabelTTF* _labelDisplayTitle = nullptr;
    QZLabelTTF* _labelHQ = nullptr;
    QZLabelTTF* _labelLQ = nullptr;
    QZLabelTTF* _labelMQ = nullptr;
};

class QZDisplayLayer : public QZDisplayLayerBase,
                       public QZKeyboardListener,
                       public QZFocusButtonHandler
{
public:
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonHQAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonLQAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonMQAction(unsigned int event) override;
    void onEnterKey(bool pressed) override;
    // Up moves forward, down backward.
    void onUpKey(bool pressed) override;
    void onDownKey(bool pressed) override;
    // The medium button, which is also the middle of the ring that getNextFocusButton walks.
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    // Takes 1 for low, 2 for medium or 3 for high, the same numbers the highlighting compares
    // with.
    sg::SGFiniteTimeAction* choose(int mode);
};

} // namespace quenza
