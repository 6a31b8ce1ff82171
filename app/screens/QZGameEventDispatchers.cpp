/*
 * Turns the play context's checkpoint and item notifications into calls on a screen's listener
 * interface. Enabling a dispatcher makes an observer, whose constructor joins the context's list
 * and whose destructor leaves it, so registration follows the observer's lifetime. The dispatcher
 * holds one reference to the observer and gives it up when disabled or destroyed. Listeners are
 * plain pointers throughout and must outlive the observer that calls them.
 */
#include "app/screens/QZGameEventDispatchers.h"

#include "engine/base/SGRef.h"
#include "game/commons/context.h"

namespace quenza {

namespace {

using CheckpointNote = notification<unsigned int, bool, bool>;
using ItemNote = notification<bool, unsigned int>;

class QZCheckpointEventObserver : public sg::SGObject, public CheckpointNote::observer
{
public:
    static sg::SGObject* create(sg::SGObject* object)
    {
        // The listener interface is no SGObject, so the cast goes across the object's bases and
        // gives null when the object does not implement it.
        auto* listener = dynamic_cast<QZCheckpointEventListener*>(object);
        pibo::context* play = pibo::context::instance();
        if (listener == nullptr || play == nullptr) {
            return nullptr;
        }
        auto* o = new QZCheckpointEventObserver(listener, play);
        o->autorelease();
        return o;
    }
    ~QZCheckpointEventObserver() override
    {
        // The context may be gone first at shutdown.
        if (pibo::context::instance() == _play) {
            _play->_notifications._checkpoint.remove(this);
        }
    }
    void handle(const CheckpointNote::record& r) override
    {
        // A record holds the id, whether it is the last checkpoint, and whether it beats the
        // progress so far. For example (3, true, true) calls onCheckpointReached(3) and then
        // onLastCheckpointReached(), while (3, true, false) calls neither.
        if (!std::get<2>(r)) {
            return; // a checkpoint that beats nothing reaches no screen
        }
        _listener->onCheckpointReached(std::get<0>(r));
        if (std::get<1>(r)) {
            _listener->onLastCheckpointReached();
        }
    }

private:
    QZCheckpointEventObserver(QZCheckpointEventListener* listener, pibo::context* play)
        : _listener(listener), _play(play)
    {
        _play->_notifications._checkpoint.add(this);
    }
    QZCheckpointEventListener* _listener;
    pibo::context* _play;
};

class QZItemEventObserver : public sg::SGObject, public ItemNote::observer
{
public:
    static sg::SGObject* create(sg::SGObject* object)
    {
        auto* listener = dynamic_cast<QZItemEventListener*>(object);
        pibo::context* play = pibo::context::instance();
        if (listener == nullptr || play == nullptr) {
            return nullptr;
        }
        auto* o = new QZItemEventObserver(listener, play);
        o->autorelease();
        return o;
    }
    ~QZItemEventObserver() override
    {
        // The stored context is touched only while it is still the current one; otherwise the
        // pointer may dangle.
        if (pibo::context::instance() == _play) {
            _play->_notifications._item.remove(this);
        }
    }
    void handle(const ItemNote::record& r) override
    {
        if (std::get<0>(r)) {
            _listener->onMoleculeCollected();
        } else {
            // The counts come from the context at the time of the call, not from the record: with
            // 2 ids collected out of a size of 5 the listener gets (2, 5).
            _listener->onAtomsCollected(static_cast<unsigned int>(_play->_iElements._ids.size()),
                                        _play->_iElements._size);
        }
    }

private:
    QZItemEventObserver(QZItemEventListener* listener, pibo::context* play)
        : _listener(listener), _play(play)
    {
        _play->_notifications._item.add(this);
    }
    QZItemEventListener* _listener;
    pibo::context* _play;
};

// Gives up the old observer before making a new one, so the pointer never owns two. The new
// observer arrives autoreleased and needs the retain to outlive the pool; when create refuses, the
// pointer stays null.
template <typename Observer>
void switchObserver(bool enabled, sg::SGObject* listener, sg::SGObject*& observer)
{
    if (observer != nullptr) {
        observer->release();
        observer = nullptr;
    }
    if (enabled) {
        observer = Observer::create(listener);
        if (observer != nullptr) {
            observer->retain();
        }
    }
}

} // namespace

QZCheckpointEventDispatcher* QZCheckpointEventDispatcher::create(sg::SGObject* listener)
{
    return sg::sgCreate<QZCheckpointEventDispatcher>([listener](QZCheckpointEventDispatcher* d) {
        d->_listener = listener;
        return d->init();
    });
}

QZCheckpointEventDispatcher::~QZCheckpointEventDispatcher()
{
    // Without this the retained observer would stay in the context's list and go on calling the
    // listener.
    setEnabled(false);
}

void QZCheckpointEventDispatcher::setEnabled(bool enabled)
{
    // The flag records the request, not its success. After enabling without a play context there
    // is no observer, and enabling again does nothing until the dispatcher has been disabled.
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    switchObserver<QZCheckpointEventObserver>(enabled, _listener, _observer);
}

QZItemEventDispatcher* QZItemEventDispatcher::create(sg::SGObject* listener)
{
    return sg::sgCreate<QZItemEventDispatcher>([listener](QZItemEventDispatcher* d) {
        d->_listener = listener;
        return d->init();
    });
}

QZItemEventDispatcher::~QZItemEventDispatcher()
{
    // Releases the observer's reference, as the checkpoint dispatcher does.
    setEnabled(false);
}

void QZItemEventDispatcher::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    switchObserver<QZItemEventObserver>(enabled, _listener, _observer);
}

} // namespace quenza
