/*
 * Ties a text receiver's lifetime to its listing in the shared dispatcher and forwards its attach
 * and detach requests there.
 */
#include "engine/scene/SGIMEDelegate.h"

#include "engine/scene/SGIMEDispatcher.h"

namespace sg {

SGIMEDelegate::SGIMEDelegate()
{
    SGIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

SGIMEDelegate::~SGIMEDelegate()
{
    // Overrides of derived classes are already gone at this point; the dispatcher drops the
    // pointer without calling the receiver.
    SGIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool SGIMEDelegate::attachWithIME()
{
    return SGIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool SGIMEDelegate::detachWithIME()
{
    return SGIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

} // namespace sg
