#pragma once

// The on-screen controller of the level screen: a jump button and, in a
// nested walk node, a left and a right button. Touches on them become
// virtual-pad presses and releases, exactly as the keys do, and the held keys
// light the matching buttons. The buttons stay disabled: they are drawings
// the controller lights, never controls that fire. With a controller
// connected the node stays hidden and ignores touches.
#include <map>

#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZWalkControllerNode;

class QZWalkControllerNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonLeft() { return _buttonLeft; }
    virtual sg::extension::SGControlButton* getButtonRight() { return _buttonRight; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonLeftAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonRightAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonLeft = nullptr;
    sg::extension::SGControlButton* _buttonRight = nullptr;
};

class QZWalkControllerNode : public QZWalkControllerNodeBase, public QZKeyboardListener
{
public:
    // Both buttons disabled.
    void onEnterBefore() override;
    // The buttons never fire, so nobody asks: no action.
    sg::SGFiniteTimeAction* createPressButtonLeftAction(unsigned int) override { return nullptr; }
    sg::SGFiniteTimeAction* createPressButtonRightAction(unsigned int) override { return nullptr; }
    // The button shows, stays disabled and is lit while the key is held.
    void onLeftKey(bool pressed) override;
    void onRightKey(bool pressed) override;
};

class QZControllerNodeBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonJump() { return _buttonJump; }
    virtual QZWalkControllerNode* getNodeWalk() { return _nodeWalk; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonJumpAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonJump = nullptr;
    QZWalkControllerNode* _nodeWalk = nullptr;
};

class QZControllerNode : public QZControllerNodeBase, public QZKeyboardListener
{
public:
    // No pad button held by a touch.
    static constexpr unsigned int kNone = 9;

    // Shows only when asked to and no controller is connected.
    void setVisible(bool visible) override;
    void sgTouchesBegan(sg::SGSet* touches, sg::SGEvent* event) override;
    void sgTouchesMoved(sg::SGSet* touches, sg::SGEvent* event) override;
    void sgTouchesEnded(sg::SGSet* touches, sg::SGEvent* event) override;
    void sgTouchesCancelled(sg::SGSet* touches, sg::SGEvent* event) override;
    // Shows itself (under the rule above), learns its three buttons and
    // hides, disables and darkens them.
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonJumpAction(unsigned int) override { return nullptr; }
    void onJumpKey(bool pressed) override;

    // The pad button a touch holds now; kNone when it holds none.
    unsigned int padOfTouch(int id) const;

private:
    static bool controllerConnected();
    // Presses or releases what a touch began or moved onto.
    void trackTouches(sg::SGSet* touches);
    // Releases what ending or cancelled touches held.
    void releaseTouches(sg::SGSet* touches);
    // The pad button under the touch (kNone for none); reveals the buttons
    // under it.
    unsigned int padUnder(sg::SGTouch* touch);

    std::map<sg::extension::SGControlButton*, unsigned int> _buttonPads;
    std::map<int, unsigned int> _touchPads;
};

} // namespace quenza
