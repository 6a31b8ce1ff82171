/*
 * Keeps one handler per registration and calls their delegates in array order for each keypad
 * message. While a message is running, the lock flag diverts additions and removals into two
 * pending arrays, which are applied once the loop has ended. The force variants skip the lock and
 * change the handler array at once.
 */
#include "engine/scene/SGKeypadDispatcher.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGArrayStorage.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGKeypadDelegate.h"

namespace sg {

SGKeypadDispatcher::SGKeypadDispatcher()
    : m_pDelegates(new SGArray()), m_pHandlersToAdd(sgCArrayNew(8)),
      m_pHandlersToRemove(sgCArrayNew(8))
{}

SGKeypadDispatcher::~SGKeypadDispatcher()
{
    SG_SAFE_RELEASE(m_pDelegates);
    sgCArrayFree(m_pHandlersToAdd);
    sgCArrayFree(m_pHandlersToRemove);
}

void SGKeypadDispatcher::addDelegate(SGKeypadDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceAddDelegate(delegate);
    } else {
        // Despite its name, this array holds delegates; their handlers are created when the
        // additions are applied.
        sgCArrayAppendValueWithResize(m_pHandlersToAdd, delegate);
        m_bToAdd = true;
    }
}

void SGKeypadDispatcher::removeDelegate(SGKeypadDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
    } else {
        sgCArrayAppendValueWithResize(m_pHandlersToRemove, delegate);
        m_bToRemove = true;
    }
}

void SGKeypadDispatcher::forceAddDelegate(SGKeypadDelegate* delegate)
{
    SGKeypadHandler* handler = SGKeypadHandler::handlerWithDelegate(delegate);
    if (handler != nullptr) {
        m_pDelegates->addObject(handler);
    }
}

void SGKeypadDispatcher::forceRemoveDelegate(SGKeypadDelegate* delegate)
{
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        SGKeypadHandler* handler = static_cast<SGKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        // Stops at the first match: a delegate registered twice is still called once per message
        // after one removal.
        if (handler->getDelegate() == delegate) {
            m_pDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

bool SGKeypadDispatcher::dispatchKeypadMSG(unsigned int msgType)
{
    sgMarkFrameChanged();
    // Changing the array inside the loop would upset the index. With receivers A, B and C,
    // removing A at index 0 moves B there, and the next step to index 1 reaches C, so B would miss
    // the message.
    m_bLocked = true;
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        SGKeypadDelegate* delegate =
            static_cast<SGKeypadHandler*>(m_pDelegates->objectAtIndex(i))->getDelegate();
        if (msgType == kTypeBackClicked) {
            delegate->keyBackClicked();
        } else if (msgType == kTypeMenuClicked) {
            delegate->keyMenuClicked();
        }
    }
    m_bLocked = false;

    // Removals come before additions, so a registered receiver that removes and adds itself again
    // during a message stays registered and moves to the end.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<SGKeypadDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        // Emptied after use, or the next message with a pending removal would apply these again.
        sgCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->num; ++i) {
            forceAddDelegate(static_cast<SGKeypadDelegate*>(m_pHandlersToAdd->arr[i]));
        }
        sgCArrayRemoveAllValues(m_pHandlersToAdd);
    }
    return true;
}

} // namespace sg
