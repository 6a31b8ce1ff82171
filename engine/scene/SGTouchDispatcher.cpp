/*
 * Decides who receives each touch phase and keeps the two receiver lists steady meanwhile. The
 * four touches methods feed dispatchTouches, which takes each touch through the targeted handlers
 * in list order, then gives the standard ones what was not swallowed. While it runs, m_bLocked
 * makes registration and removal calls queue their work, and the end of the phase applies it:
 * removals, additions, then a full clear. init must run before any registration, since the lists
 * are null until then.
 */
#include "engine/scene/SGTouchDispatcher.h"

#include <algorithm>

#include "engine/base/SGArray.h"
#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGTouchHandler.h"

namespace sg {

// Without init the pointers are still null. The removal queue is a plain C array, not an SGObject,
// so it is freed rather than released.
SGTouchDispatcher::~SGTouchDispatcher()
{
    SG_SAFE_RELEASE(m_pTargetedHandlers);
    SG_SAFE_RELEASE(m_pStandardHandlers);
    SG_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove != nullptr) {
        sgCArrayFree(m_pHandlersToRemove);
    }
}

bool SGTouchDispatcher::init()
{
    m_bDispatchEvents = true;
    m_pTargetedHandlers = new SGArray(8);
    m_pStandardHandlers = new SGArray(4);
    m_pHandlersToAdd = new SGArray(8);
    m_pHandlersToRemove = sgCArrayNew(8);
    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;
    return true;
}

// Counts the handlers of strictly lower priority to find the insertion index, so a newcomer lands
// before its equals: adding 5 to 0, 5, 10 gives index 1. This relies on the list being in
// ascending order. If the delegate is already in this list, its old handler stays and the new one
// is not inserted.
void SGTouchDispatcher::forceAddHandler(SGTouchHandler* handler, SGArray* array)
{
    unsigned int index = 0;
    for (SGObject* object : *array) {
        SGTouchHandler* existing = static_cast<SGTouchHandler*>(object);
        if (existing->getPriority() < handler->getPriority()) {
            ++index;
        }
        if (existing->getDelegate() == handler->getDelegate()) {
            return;
        }
    }
    array->insertObject(handler, index);
}

void SGTouchDispatcher::addHandler(SGTouchHandler* handler, SGArray* array)
{
    if (!m_bLocked) {
        forceAddHandler(handler, array);
        return;
    }
    // Removed earlier in this phase: the old registration simply stays.
    SGTouchDelegate* delegate = handler->getDelegate();
    if (sgCArrayContainsValue(m_pHandlersToRemove, delegate)) {
        sgCArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void SGTouchDispatcher::addStandardDelegate(SGTouchDelegate* delegate, int priority)
{
    addHandler(SGStandardTouchHandler::handlerWithDelegate(delegate, priority),
               m_pStandardHandlers);
}

void SGTouchDispatcher::addTargetedDelegate(SGTouchDelegate* delegate, int priority,
                                            bool swallowsTouches)
{
    addHandler(SGTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches),
               m_pTargetedHandlers);
}

// forceAddHandler admits a delegate once per list, so one lookup in each is enough. The lookup has
// ended before removeObject runs, so its loop never walks a shrinking array.
void SGTouchDispatcher::forceRemoveDelegate(SGTouchDelegate* delegate)
{
    for (SGArray* array : {m_pStandardHandlers, m_pTargetedHandlers}) {
        SGTouchHandler* handler = findHandler(array, delegate);
        if (handler != nullptr) {
            array->removeObject(handler);
        }
    }
}

void SGTouchDispatcher::removeDelegate(SGTouchDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // Added earlier in this phase: it never reaches a list.
    SGTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate);
    if (pending != nullptr) {
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // Queued as an SGTouchDelegate pointer, the type dispatchTouches casts back to from void*; an
    // SGObject pointer to the same object could have a different address.
    sgCArrayAppendValueWithResize(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
}

void SGTouchDispatcher::removeAllDelegates()
{
    if (!m_bLocked) {
        forceRemoveAllDelegates();
    } else {
        m_bToQuit = true;
    }
}

void SGTouchDispatcher::forceRemoveAllDelegates()
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

SGTouchHandler* SGTouchDispatcher::findHandler(SGArray* array, SGTouchDelegate* delegate)
{
    for (SGObject* object : *array) {
        SGTouchHandler* handler = static_cast<SGTouchHandler*>(object);
        if (handler->getDelegate() == delegate) {
            return handler;
        }
    }
    return nullptr;
}

SGTouchHandler* SGTouchDispatcher::findHandler(SGTouchDelegate* delegate)
{
    SGTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate);
    return handler != nullptr ? handler : findHandler(m_pStandardHandlers, delegate);
}

void SGTouchDispatcher::rearrangeHandlers(SGArray* array)
{
    std::sort(array->begin(), array->end(), [](SGObject* a, SGObject* b) {
        return static_cast<SGTouchHandler*>(a)->getPriority() <
               static_cast<SGTouchHandler*>(b)->getPriority();
    });
}

// The lookup does not tell which list holds the handler, so both are sorted again.
void SGTouchDispatcher::setPriority(int priority, SGTouchDelegate* delegate)
{
    SGTouchHandler* handler = findHandler(delegate);
    if (handler == nullptr || handler->getPriority() == priority) {
        return;
    }
    handler->setPriority(priority);
    rearrangeHandlers(m_pTargetedHandlers);
    rearrangeHandlers(m_pStandardHandlers);
}

// Example with both kinds of handler and touches A and B: if a swallowing handler claims A, later
// targeted handlers never see A and the standard ones get a set holding B alone.
void SGTouchDispatcher::dispatchTouches(SGSet* touches, SGEvent* event, unsigned int index)
{
    m_bLocked = true;

    const unsigned int targetedCount = m_pTargetedHandlers->count();
    const unsigned int standardCount = m_pStandardHandlers->count();
    // Only a copy may lose the swallowed touches: the view's set stays whole.
    const bool needsMutableSet = targetedCount > 0 && standardCount > 0;
    // Without both kinds of handler this is the view's own set, so it must be neither changed nor
    // released here.
    SGSet* mutableTouches = needsMutableSet ? touches->mutableCopy() : touches;

    if (targetedCount > 0) {
        for (SGObject* object : *touches) {
            SGTouch* touch = static_cast<SGTouch*>(object);
            for (SGObject* entry : *m_pTargetedHandlers) {
                SGTargetedTouchHandler* handler = static_cast<SGTargetedTouchHandler*>(entry);
                SGTouchDelegate* delegate = handler->getDelegate();
                bool claimed = false;
                // Only a press asks for a claim; later phases reach just the handlers that took
                // it.
                if (index == SGTOUCHBEGAN) {
                    claimed = delegate->sgTouchBegan(touch, event);
                    if (claimed) {
                        handler->getClaimedTouches()->addObject(touch);
                    }
                } else if (handler->getClaimedTouches()->containsObject(touch)) {
                    claimed = true;
                    switch (index) {
                    case SGTOUCHMOVED:
                        delegate->sgTouchMoved(touch, event);
                        break;
                    case SGTOUCHENDED:
                        delegate->sgTouchEnded(touch, event);
                        // Without this, a later press using the same touch object could bring this
                        // handler moves even after it refused that press.
                        handler->getClaimedTouches()->removeObject(touch);
                        break;
                    case SGTOUCHCANCELLED:
                        delegate->sgTouchCancelled(touch, event);
                        handler->getClaimedTouches()->removeObject(touch);
                        break;
                    default:
                        break;
                    }
                }
                // A claim without swallowing lets the touch go on to later targeted handlers and
                // to the standard ones. The test runs in every phase, so a touch swallowed on
                // press is also kept out of later sets.
                if (claimed && handler->isSwallowsTouches()) {
                    if (needsMutableSet) {
                        mutableTouches->removeObject(touch);
                    }
                    break;
                }
            }
        }
    }

    // When every touch was swallowed, the standard handlers are not called at all, rather than
    // given an empty set.
    if (standardCount > 0 && mutableTouches->count() > 0) {
        for (SGObject* entry : *m_pStandardHandlers) {
            SGTouchDelegate* delegate = static_cast<SGTouchHandler*>(entry)->getDelegate();
            switch (index) {
            case SGTOUCHBEGAN:
                delegate->sgTouchesBegan(mutableTouches, event);
                break;
            case SGTOUCHMOVED:
                delegate->sgTouchesMoved(mutableTouches, event);
                break;
            case SGTOUCHENDED:
                delegate->sgTouchesEnded(mutableTouches, event);
                break;
            case SGTOUCHCANCELLED:
                delegate->sgTouchesCancelled(mutableTouches, event);
                break;
            default:
                break;
            }
        }
    }

    if (needsMutableSet) {
        mutableTouches->release();
    }

    m_bLocked = false;

    // The flag can be set with an empty queue, if addHandler withdrew the removal; the loop then
    // does nothing.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<SGTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        sgCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (SGObject* object : *m_pHandlersToAdd) {
            SGTouchHandler* handler = static_cast<SGTouchHandler*>(object);
            // Both kinds share one queue, so the type decides the list. The targeted loop above
            // casts its entries without a check, so no other type may enter that list.
            if (dynamic_cast<SGTargetedTouchHandler*>(handler) != nullptr) {
                forceAddHandler(handler, m_pTargetedHandlers);
            } else {
                forceAddHandler(handler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    // Coming after the additions, this clears handlers queued in the same phase too.
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

// Marks the frame before looking at the dispatch flag, so a touch counts as a change even when
// dispatch is off. The other three phases do the same.
void SGTouchDispatcher::touchesBegan(SGSet* touches, SGEvent* event)
{
    sgMarkFrameChanged();
    if (m_bDispatchEvents) {
        dispatchTouches(touches, event, SGTOUCHBEGAN);
    }
}

void SGTouchDispatcher::touchesMoved(SGSet* touches, SGEvent* event)
{
    sgMarkFrameChanged();
    if (m_bDispatchEvents) {
        dispatchTouches(touches, event, SGTOUCHMOVED);
    }
}

void SGTouchDispatcher::touchesEnded(SGSet* touches, SGEvent* event)
{
    sgMarkFrameChanged();
    if (m_bDispatchEvents) {
        dispatchTouches(touches, event, SGTOUCHENDED);
    }
}

void SGTouchDispatcher::touchesCancelled(SGSet* touches, SGEvent* event)
{
    sgMarkFrameChanged();
    if (m_bDispatchEvents) {
        dispatchTouches(touches, event, SGTOUCHCANCELLED);
    }
}

} // namespace sg
