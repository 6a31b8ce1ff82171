#pragma once

// Screens hear the keyboard as pad buttons: a screen that implements the
// listener gets one call per button change while its dispatcher is enabled
// (from the end of its scene's entering transition to the start of its exit).
#include "engine/scene/SGNode.h"

namespace quenza {

class QZKeyboardListener
{
public:
    virtual ~QZKeyboardListener() = default;
    virtual void onDownKey(bool) {}
    virtual void onEnterKey(bool) {}
    virtual void onBackKey(bool) {}
    virtual void onJumpKey(bool) {}
    virtual void onLeftKey(bool) {}
    virtual void onRestartKey(bool) {}
    virtual void onRightKey(bool) {}
    virtual void onUpKey(bool) {}
};

class QZKeyboardObserver;

// Never part of the node tree; the node is only the reference-counted holder.
class QZKeyboardDispatcher : public sg::SGNode
{
public:
    // Disabled; the listener object is not retained.
    static QZKeyboardDispatcher* create(sg::SGObject* listener);
    ~QZKeyboardDispatcher() override;

    virtual bool isEnabled() { return _enabled; }
    // Enabling registers one observer with the pad (none when the listener
    // object is no keyboard listener); disabling drops it.
    virtual void setEnabled(bool enabled);

    // The registered observer, for checks; null while disabled.
    QZKeyboardObserver* observer() const { return _observer; }

private:
    bool _enabled = false;
    sg::SGObject* _listener = nullptr;
    sg::SGRef<QZKeyboardObserver> _observer;
};

} // namespace quenza
