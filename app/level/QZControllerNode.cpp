/*
 * Turns touches on the level's drawn buttons into pad press and release notifications.
 * onEnterBefore must run first: it fills the map from button to pad value that padUnder searches.
 * trackTouches compares the pad found with the one stored for the touch's id and sends only the
 * difference, while releaseTouches lets go of the stored one. The key handlers just change how the
 * buttons look and notify nobody.
 */
#include "app/level/QZControllerNode.h"

#include "app/context/QZApplicationContext.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlButton.h"
#include "game/commons/pad.h"

namespace quenza {

namespace {

using sg::extension::SGControlButton;
namespace pad = pibo::commons::notification::pad;

// A drawing the keys light: shown, never enabled.
void light(SGControlButton* button, bool pressed)
{
    if (button == nullptr) {
        return;
    }
    // The controller hides its buttons on entering, so a key must reveal its button before the
    // highlight can be seen.
    button->setVisible(true);
    button->setEnabled(false);
    button->setHighlighted(pressed);
}

void send(unsigned int button, bool pressed)
{
    pad::notifier::instance().notify(static_cast<pad::button>(button), pressed);
}

} // namespace

sg::SGFiniteTimeAction* QZWalkControllerNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                          unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonLeft, &QZWalkControllerNodeBase::createPressButtonLeftAction},
                          {_buttonRight, &QZWalkControllerNodeBase::createPressButtonRightAction}});
}

bool QZWalkControllerNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                         sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonLeft", _buttonLeft},
                        {"buttonRight", _buttonRight}});
}

void QZWalkControllerNode::onEnterBefore()
{
    for (SGControlButton* button : {getButtonLeft(), getButtonRight()}) {
        if (button != nullptr) {
            button->setEnabled(false);
        }
    }
}

void QZWalkControllerNode::onLeftKey(bool pressed)
{
    light(getButtonLeft(), pressed);
}

void QZWalkControllerNode::onRightKey(bool pressed)
{
    light(getButtonRight(), pressed);
}

sg::SGFiniteTimeAction* QZControllerNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                      unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonJump, &QZControllerNodeBase::createPressButtonJumpAction}});
}

bool QZControllerNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                     sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonJump", _buttonJump},
                        {"nodeWalk", _nodeWalk}});
}

bool QZControllerNode::controllerConnected()
{
    // Without an application context the answer is no, so touches stay in use.
    QZApplicationContext* context = QZApplicationContext::instance();
    return context != nullptr && context->isControllerConnected();
}

void QZControllerNode::setVisible(bool visible)
{
    // The connection is asked for at the time of the call, so a controller connected later changes
    // the visibility only at the next call.
    sg::SGLayer::setVisible(visible && !controllerConnected());
    setFocusButton(getFocusButton());
}

void QZControllerNode::onEnterBefore()
{
    setVisible(true);
    // emplace leaves an existing key alone, so entering again with the same buttons keeps the map
    // as it is.
    _buttonPads.emplace(getButtonJump(), pad::jump);
    if (QZWalkControllerNode* walk = getNodeWalk()) {
        _buttonPads.emplace(walk->getButtonLeft(), pad::left);
        _buttonPads.emplace(walk->getButtonRight(), pad::right);
    }
    // A layout without one of the buttons must not leave a null key behind.
    _buttonPads.erase(nullptr);
    for (const auto& entry : _buttonPads) {
        entry.first->setVisible(false);
        entry.first->setEnabled(false);
        entry.first->setHighlighted(false);
    }
}

void QZControllerNode::onJumpKey(bool pressed)
{
    light(getButtonJump(), pressed);
}

unsigned int QZControllerNode::padOfTouch(int id) const
{
    // An id not seen before and one already released both give kNone, so callers need not tell
    // them apart.
    auto it = _touchPads.find(id);
    return it != _touchPads.end() ? it->second : kNone;
}

unsigned int QZControllerNode::padUnder(sg::SGTouch* touch)
{
    unsigned int pad = kNone;
    // The loop does not stop at the first hit: each button under the touch is shown, and if
    // several overlap, the last one in map order gives the pad.
    for (const auto& entry : _buttonPads) {
        if (entry.first->isTouchInside(touch)) {
            entry.first->setVisible(true);
            pad = entry.second;
        }
    }
    return pad;
}

void QZControllerNode::trackTouches(sg::SGSet* touches)
{
    if (controllerConnected() || touches == nullptr) {
        return;
    }
    for (sg::SGObject* object : *touches) {
        auto* touch = dynamic_cast<sg::SGTouch*>(object);
        if (touch == nullptr) {
            continue;
        }
        const unsigned int pad = padUnder(touch);
        const unsigned int old = padOfTouch(touch->getID());
        // A finger sliding from left to right sends the release of left, then the press of right,
        // so one touch never holds two pads. Moving within one button sends nothing.
        if (pad != old) {
            if (old != kNone) {
                send(old, false);
            }
            if (pad != kNone) {
                send(pad, true);
            }
        }
        _touchPads[touch->getID()] = pad;
    }
}

void QZControllerNode::releaseTouches(sg::SGSet* touches)
{
    if (controllerConnected() || touches == nullptr) {
        return;
    }
    for (sg::SGObject* object : *touches) {
        auto* touch = dynamic_cast<sg::SGTouch*>(object);
        if (touch == nullptr) {
            continue;
        }
        // Called only to reveal the button under the finger; what gets released is the pad the
        // touch held, even if the finger ended elsewhere.
        padUnder(touch);
        const unsigned int old = padOfTouch(touch->getID());
        if (old != kNone) {
            send(old, false);
        }
        // Resetting the entry means that a second end or cancel for this id finds kNone and sends
        // no further release.
        _touchPads[touch->getID()] = kNone;
    }
}

void QZControllerNode::sgTouchesBegan(sg::SGSet* touches, sg::SGEvent*)
{
    trackTouches(touches);
}

// Moves are tracked just like beginnings, so a touch that started beside the buttons presses one
// as soon as it slides onto it.
void QZControllerNode::sgTouchesMoved(sg::SGSet* touches, sg::SGEvent*)
{
    trackTouches(touches);
}

void QZControllerNode::sgTouchesEnded(sg::SGSet* touches, sg::SGEvent*)
{
    releaseTouches(touches);
}

void QZControllerNode::sgTouchesCancelled(sg::SGSet* touches, sg::SGEvent*)
{
    releaseTouches(touches);
}

} // namespace quenza
