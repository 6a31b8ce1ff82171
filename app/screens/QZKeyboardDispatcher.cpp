/*
 * Passes pad button changes to a screen as one listener call per key. The dispatcher owns the
 * observer through a counted reference, and the observer is registered with the pad from its
 * constructor to its destructor. The listener is not owned and must outlive the observer.
 */
#include "app/screens/QZKeyboardDispatcher.h"

#include "engine/base/SGRef.h"
#include "game/commons/pad.h"

namespace quenza {

using namespace pibo::commons::notification;

class QZKeyboardObserver : public sg::SGObject, public pad::observer
{
public:
    static QZKeyboardObserver* create(sg::SGObject* listenerObject)
    {
        auto* listener = dynamic_cast<QZKeyboardListener*>(listenerObject);
        if (listener == nullptr) {
            return nullptr;
        }
        auto* o = new QZKeyboardObserver(listener);
        o->autorelease();
        return o;
    }
    // Leaving the pad here ties registration to lifetime, so the notifier keeps no pointer to a
    // dead observer.
    ~QZKeyboardObserver() override { pad::notifier::instance().erase(this); }

    void handle(pad::button b, bool pressed) override
    {
        // Both press and release arrive here; the flag is passed on for the screen to tell them
        // apart.
        switch (b) {
        case pad::left: _listener->onLeftKey(pressed); break;
        case pad::right: _listener->onRightKey(pressed); break;
        case pad::jump: _listener->onJumpKey(pressed); break;
        case pad::back: _listener->onBackKey(pressed); break;
        case pad::confirm: _listener->onEnterKey(pressed); break;
        case pad::up: _listener->onUpKey(pressed); break;
        case pad::down: _listener->onDownKey(pressed); break;
        case pad::restart: _listener->onRestartKey(pressed); break;
        default: break; // the debug button is no screen's business
        }
    }

private:
    explicit QZKeyboardObserver(QZKeyboardListener* listener) : _listener(listener)
    {
        pad::notifier::instance().insert(this);
    }
    QZKeyboardListener* _listener;
};

QZKeyboardDispatcher* QZKeyboardDispatcher::create(sg::SGObject* listener)
{
    return sg::sgCreate<QZKeyboardDispatcher>([listener](QZKeyboardDispatcher* d) {
        d->_listener = listener;
        return d->init();
    });
}

QZKeyboardDispatcher::~QZKeyboardDispatcher()
{
    // A dispatcher destroyed while enabled goes through the same path as a disabled one.
    setEnabled(false);
}

void QZKeyboardDispatcher::setEnabled(bool enabled)
{
    // Repeating the present state keeps the existing observer, so a button change is not reported
    // twice.
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    // The old observer leaves the pad before a new one joins it.
    _observer.reset();
    if (enabled) {
        _observer = QZKeyboardObserver::create(_listener);
    }
}

} // namespace quenza
