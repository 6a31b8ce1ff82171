/*
 * Delivers named notifications to registered targets through a linear scan of one array of
 * observers. Registering appends an observer that holds its own copy of the name, and a target can
 * hold only one registration per name, whether callback or script handler. Posting walks a copy of
 * the array, so callbacks may add and remove registrations meanwhile; a flag on each removed
 * observer, seen from both the array and the copy, tells the walk to pass it over.
 */
#include "engine/scene/SGNotificationCenter.h"

#include <cstring>

#include "engine/base/SGArray.h"

namespace sg {

namespace {

// Null until the first sharedNotificationCenter call and again after a purge, so the next call
// then starts with a new center that has no observers.
SGNotificationCenter* s_sharedNotificationCenter = nullptr;

// The name must not be null, since strlen reads it at once; the registering methods check this
// before they build an observer. The result is freed with delete[].
char* copyName(const char* name)
{
    size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGNotificationObserver

SGNotificationObserver::SGNotificationObserver(SGObject* target, SEL_SGCallFuncO selector,
                                               const char* name, SGObject* object)
    : m_pTarget(target), m_pfnSelector(selector), m_pName(copyName(name)), m_pObject(object)
{}

SGNotificationObserver::~SGNotificationObserver()
{
    delete[] m_pName;
}

void SGNotificationObserver::performSelector(SGObject* sender)
{
    // Calling through a null member pointer is undefined. A registration made by
    // registerScriptObserver with handler 0 has a null selector, is not skipped by
    // postNotification and ends here.
    if (!m_pTarget || !m_pfnSelector) {
        return;
    }
    (m_pTarget->*m_pfnSelector)(sender ? sender : m_pObject);
}

// ---------------------------------------------------------------------------------------------
// SGNotificationCenter

SGNotificationCenter::SGNotificationCenter()
{
    m_pObservers = SGArray::createWithCapacity(3);
    m_pObservers->retain();
}

SGNotificationCenter::~SGNotificationCenter()
{
    // A post still running keeps its snapshot: the observers in it must not be called.
    for (unsigned int i = 0; i < m_pObservers->count(); ++i) {
        static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i))->m_bRemoved = true;
    }
    m_pObservers->release();
}

SGNotificationCenter* SGNotificationCenter::sharedNotificationCenter()
{
    if (!s_sharedNotificationCenter) {
        s_sharedNotificationCenter = new SGNotificationCenter();
    }
    return s_sharedNotificationCenter;
}

void SGNotificationCenter::purgeNotificationCenter()
{
    if (s_sharedNotificationCenter) {
        SGNotificationCenter* center = s_sharedNotificationCenter;
        // Cleared before the release, so that code run by the destruction that asks for the shared
        // center gets a new one rather than the one being destroyed.
        s_sharedNotificationCenter = nullptr;
        center->release();
    }
}

bool SGNotificationCenter::observerExisted(SGObject* target, const char* name)
{
    for (unsigned int i = 0; i < m_pObservers->count(); ++i) {
        auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i));
        // Neither the selector nor the sender filter is compared: a second registration of the
        // same target and name counts as existing even with another callback.
        if (observer->m_pTarget == target && std::strcmp(observer->m_pName, name) == 0) {
            return true;
        }
    }
    return false;
}

void SGNotificationCenter::removeObserverAtIndex(unsigned int index)
{
    auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(index));
    // Set before the array lets go, because that may drop the last reference and destroy the
    // observer.
    observer->m_bRemoved = true;
    m_pObservers->removeObjectAtIndex(index, true);
}

void SGNotificationCenter::addObserver(SGObject* target, SEL_SGCallFuncO selector, const char* name,
                                       SGObject* sender)
{
    if (!name || observerExisted(target, name)) {
        return;
    }
    auto* observer = new SGNotificationObserver(target, selector, name, sender);
    m_pObservers->addObject(observer);
    // Gives up the reference from new, which leaves the array as the owner.
    observer->release();
}

void SGNotificationCenter::removeObserver(SGObject* target, const char* name)
{
    if (!name) {
        return;
    }
    for (unsigned int i = 0; i < m_pObservers->count(); ++i) {
        auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i));
        if (observer->m_pTarget == target && std::strcmp(observer->m_pName, name) == 0) {
            removeObserverAtIndex(i);
            // One match is enough, since registration allows a single entry per target and name.
            return;
        }
    }
}

int SGNotificationCenter::removeAllObservers(SGObject* target)
{
    int removed = 0;
    // Backwards, because a removal shifts only the entries after it, which have been visited. With
    // a target at indices 0 and 2, index 2 goes first and 0 still names the right entry.
    for (unsigned int i = m_pObservers->count(); i-- > 0;) {
        auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i));
        if (observer->m_pTarget == target) {
            removeObserverAtIndex(i);
            ++removed;
        }
    }
    return removed;
}

void SGNotificationCenter::registerScriptObserver(SGObject* target, int handler, const char* name)
{
    // The check is shared with addObserver: a target already observing the name through a callback
    // gets no script handler for it.
    if (!name || observerExisted(target, name)) {
        return;
    }
    auto* observer = new SGNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    m_pObservers->addObject(observer);
    observer->release();
}

void SGNotificationCenter::unregisterScriptObserver(SGObject* target, const char* name)
{
    if (!name) {
        return;
    }
    for (unsigned int i = m_pObservers->count(); i-- > 0;) {
        auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i));
        if (observer->m_pTarget == target && std::strcmp(observer->m_pName, name) == 0) {
            removeObserverAtIndex(i);
        }
    }
}

void SGNotificationCenter::postNotification(const char* name)
{
    postNotification(name, nullptr);
}

void SGNotificationCenter::postNotification(const char* name, SGObject* sender)
{
    if (!name) {
        return;
    }
    // Observers registered by a callback wait for the next post.
    SGArray* snapshot = SGArray::createWithCapacity(m_pObservers->count());
    snapshot->addObjectsFromArray(m_pObservers);

    for (unsigned int i = 0; i < snapshot->count(); ++i) {
        auto* observer = static_cast<SGNotificationObserver*>(snapshot->objectAtIndex(i));
        // Removed by an earlier callback of this walk: its target may already be gone.
        if (observer->m_bRemoved || std::strcmp(observer->m_pName, name) != 0) {
            continue;
        }
        // The filter rejects only a different, non-null sender. With filter A, a post from B is
        // skipped, a post from A is delivered, and a post without sender is delivered with A as
        // the argument.
        if (observer->m_pObject && sender && observer->m_pObject != sender) {
            continue;
        }
        if (observer->m_nHandler != 0) {
            // Script observers need a script engine, and none is ever installed.
            continue;
        }
        observer->performSelector(sender);
    }
}

int SGNotificationCenter::getObserverHandlerByName(const char* name)
{
    if (!name || name[0] == '\0') {
        return -1;
    }
    for (unsigned int i = 0; i < m_pObservers->count(); ++i) {
        auto* observer = static_cast<SGNotificationObserver*>(m_pObservers->objectAtIndex(i));
        if (std::strcmp(observer->m_pName, name) == 0) {
            // The first registration decides even if it is a plain callback, whose handler is 0;
            // so 0 means observed without a script handler and -1 means not observed.
            return observer->m_nHandler;
        }
    }
    return -1;
}

} // namespace sg
