#pragma once

// The interfaces through which touches travel: the receivers that layers,
// menus and controls implement, and the one the GL view hands touch sets to.
namespace sg {

class SGEvent; // no event object exists on this platform: always null
class SGSet;
class SGTouch;

class SGTouchDelegate
{
public:
    virtual ~SGTouchDelegate() = default;

    // Targeted receivers: one touch at a time. True claims the touch.
    virtual bool sgTouchBegan(SGTouch* /*touch*/, SGEvent* /*event*/) { return false; }
    virtual void sgTouchMoved(SGTouch* /*touch*/, SGEvent* /*event*/) {}
    virtual void sgTouchEnded(SGTouch* /*touch*/, SGEvent* /*event*/) {}
    virtual void sgTouchCancelled(SGTouch* /*touch*/, SGEvent* /*event*/) {}

    // Standard receivers: every touch of a phase at once.
    virtual void sgTouchesBegan(SGSet* /*touches*/, SGEvent* /*event*/) {}
    virtual void sgTouchesMoved(SGSet* /*touches*/, SGEvent* /*event*/) {}
    virtual void sgTouchesEnded(SGSet* /*touches*/, SGEvent* /*event*/) {}
    virtual void sgTouchesCancelled(SGSet* /*touches*/, SGEvent* /*event*/) {}
};

// Say how a class means to register; they add nothing.
class SGTargetedTouchDelegate : public SGTouchDelegate
{};

class SGStandardTouchDelegate : public SGTouchDelegate
{};

class EGLTouchDelegate
{
public:
    virtual void touchesBegan(SGSet* touches, SGEvent* event) = 0;
    virtual void touchesMoved(SGSet* touches, SGEvent* event) = 0;
    virtual void touchesEnded(SGSet* touches, SGEvent* event) = 0;
    virtual void touchesCancelled(SGSet* touches, SGEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

} // namespace sg
