/*
 * Ties a touch delegate to its priority and, for targeted handlers, to a swallow flag and the set
 * of touches it has claimed. The factories go through makeHandler, which runs the initWithDelegate
 * of the concrete class, and that ends in setDelegate, where the delegate is retained until it is
 * replaced or the handler is destroyed.
 */
#include "engine/scene/SGTouchHandler.h"

#include "engine/base/SGSet.h"
#include "engine/scene/SGTouchDelegateProtocol.h"

namespace sg {

namespace {

// SGTouchDelegate has no reference count of its own, so this casts across to the SGObject side of
// the same object. For a delegate that is no SGObject the result is null and nothing is retained,
// so its owner must keep it alive longer than the handler.
SGObject* objectOf(SGTouchDelegate* delegate)
{
    return dynamic_cast<SGObject*>(delegate);
}

template <typename Handler, typename... Args> Handler* makeHandler(Args... args)
{
    return sgCreate<Handler>([&](Handler* handler) { return handler->initWithDelegate(args...); });
}

} // namespace

SGTouchHandler::~SGTouchHandler()
{
    SG_SAFE_RELEASE(objectOf(m_pDelegate));
}

SGTouchHandler* SGTouchHandler::handlerWithDelegate(SGTouchDelegate* delegate, int priority)
{
    return makeHandler<SGTouchHandler>(delegate, priority);
}

bool SGTouchHandler::initWithDelegate(SGTouchDelegate* delegate, int priority)
{
    setDelegate(delegate);
    m_nPriority = priority;
    m_nEnabledSelectors = 0;
    return true;
}

void SGTouchHandler::setDelegate(SGTouchDelegate* delegate)
{
    // Retaining first matters when the same delegate is set again: a count of 1 goes to 2 and
    // back, where releasing first would destroy it.
    SG_SAFE_RETAIN(objectOf(delegate));
    SG_SAFE_RELEASE(objectOf(m_pDelegate));
    m_pDelegate = delegate;
}

SGStandardTouchHandler* SGStandardTouchHandler::handlerWithDelegate(SGTouchDelegate* delegate,
                                                                    int priority)
{
    return makeHandler<SGStandardTouchHandler>(delegate, priority);
}

bool SGStandardTouchHandler::initWithDelegate(SGTouchDelegate* delegate, int priority)
{
    return SGTouchHandler::initWithDelegate(delegate, priority);
}

SGTargetedTouchHandler::~SGTargetedTouchHandler()
{
    SG_SAFE_RELEASE(m_pClaimedTouches);
}

SGTargetedTouchHandler* SGTargetedTouchHandler::handlerWithDelegate(SGTouchDelegate* delegate,
                                                                    int priority, bool swallow)
{
    return makeHandler<SGTargetedTouchHandler>(delegate, priority, swallow);
}

bool SGTargetedTouchHandler::initWithDelegate(SGTouchDelegate* delegate, int priority, bool swallow)
{
    if (!SGTouchHandler::initWithDelegate(delegate, priority)) {
        return false;
    }
    // Starts empty, so a handler registered while a finger is down gets nothing of that touch.
    m_pClaimedTouches = new SGSet();
    m_bSwallowsTouches = swallow;
    return true;
}

} // namespace sg
