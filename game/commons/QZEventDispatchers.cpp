/*
 * Connects a listening screen to the play context's item and checkpoint notifications. A
 * dispatcher asks for an observer when it is enabled; the observer registers itself with the
 * context current at that moment and translates each record into listener calls. Both observers
 * hold plain pointers to listener and context, so they must be detached before the listener goes.
 */
#include "game/commons/QZEventDispatchers.h"

#include "engine/base/SGRef.h"
#include "game/commons/context.h"

namespace quenza {

// A null target also ends in null, because dynamic_cast passes null through; a dispatcher being
// disabled relies on this to end up without an observer.
QZItemEventObserver* QZItemEventObserver::create(sg::SGObject* target)
{
    auto* listener = dynamic_cast<QZItemEventListener*>(target);
    pibo::context* play = pibo::context::instance();
    if (listener == nullptr || play == nullptr) {
        return nullptr;
    }
    return sg::sgCreate<QZItemEventObserver>([listener, play](QZItemEventObserver* observer) {
        observer->m_listener = listener;
        observer->m_context = play;
        play->_notifications._item.add(observer);
        return true;
    });
}

QZItemEventObserver::~QZItemEventObserver()
{
    detach();
}

// Clearing m_listener makes a second call do nothing, so the destructor can follow an explicit
// detach without removing twice.
void QZItemEventObserver::detach()
{
    // The context may have gone first.
    if (m_listener != nullptr && m_context != nullptr && pibo::context::instance() == m_context) {
        m_context->_notifications._item.remove(this);
    }
    m_listener = nullptr;
}

void QZItemEventObserver::handle(const notification<bool, unsigned int>::record& item)
{
    if (std::get<0>(item)) {
        m_listener->onMoleculeCollected();
        return;
    }
    // The counts come from the context and not from the record, so an atom must already be in _ids
    // when its notification is posted.
    const pibo::elements& atoms = m_context->_iElements;
    m_listener->onAtomsCollected(static_cast<unsigned int>(atoms._ids.size()), atoms._size);
}

QZCheckpointEventObserver* QZCheckpointEventObserver::create(sg::SGObject* target)
{
    auto* listener = dynamic_cast<QZCheckpointEventListener*>(target);
    pibo::context* play = pibo::context::instance();
    if (listener == nullptr || play == nullptr) {
        return nullptr;
    }
    return sg::sgCreate<QZCheckpointEventObserver>(
        [listener, play](QZCheckpointEventObserver* observer) {
            observer->m_listener = listener;
            observer->m_context = play;
            play->_notifications._checkpoint.add(observer);
            return true;
        });
}

QZCheckpointEventObserver::~QZCheckpointEventObserver()
{
    detach();
}

void QZCheckpointEventObserver::detach()
{
    // Once another context is current, or none is, the stored pointer is not followed.
    if (m_listener != nullptr && m_context != nullptr && pibo::context::instance() == m_context) {
        m_context->_notifications._checkpoint.remove(this);
    }
    m_listener = nullptr;
}

// A record (3, true, true) gives onCheckpointReached(3) and then onLastCheckpointReached; (3,
// true, false) gives neither, even though it is the last checkpoint.
void QZCheckpointEventObserver::handle(
    const notification<unsigned int, bool, bool>::record& checkpoint)
{
    if (!std::get<2>(checkpoint)) {
        return;
    }
    m_listener->onCheckpointReached(std::get<0>(checkpoint));
    if (std::get<1>(checkpoint)) {
        m_listener->onLastCheckpointReached();
    }
}

QZItemEventDispatcher* QZItemEventDispatcher::create(sg::SGObject* target)
{
    // The dispatcher starts disabled, so nothing reaches the target until setEnabled(true).
    return sg::sgCreate<QZItemEventDispatcher>(
        [target](QZItemEventDispatcher* d) { return d->initWithTarget(target); });
}

QZCheckpointEventDispatcher* QZCheckpointEventDispatcher::create(sg::SGObject* target)
{
    return sg::sgCreate<QZCheckpointEventDispatcher>(
        [target](QZCheckpointEventDispatcher* d) { return d->initWithTarget(target); });
}

} // namespace quenza
