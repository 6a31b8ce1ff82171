/*
 * Wraps a keypad receiver in a handler that owns one reference on it, taken in setDelegate and
 * given back on replacement or destruction.
 */
#include "engine/scene/SGKeypadDelegate.h"

namespace sg {

namespace {

SGObject* objectOf(SGKeypadDelegate* delegate)
{
    // The delegate class has no engine base, so the object side is found at run time; null stays
    // null.
    return dynamic_cast<SGObject*>(delegate);
}

} // namespace

SGKeypadHandler::~SGKeypadHandler()
{
    SG_SAFE_RELEASE(objectOf(m_pDelegate));
}

SGKeypadHandler* SGKeypadHandler::handlerWithDelegate(SGKeypadDelegate* delegate)
{
    return sgCreate<SGKeypadHandler>(
        [&](SGKeypadHandler* handler) { return handler->initWithDelegate(delegate); });
}

bool SGKeypadHandler::initWithDelegate(SGKeypadDelegate* delegate)
{
    setDelegate(delegate);
    return true;
}

void SGKeypadHandler::setDelegate(SGKeypadDelegate* delegate)
{
    // Retaining first keeps the delegate alive when the same one is set again.
    SG_SAFE_RETAIN(objectOf(delegate));
    SG_SAFE_RELEASE(objectOf(m_pDelegate));
    m_pDelegate = delegate;
}

} // namespace sg
