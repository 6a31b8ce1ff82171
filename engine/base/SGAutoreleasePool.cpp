/*
 * Delays releases by parking references in a stack of pools until a pool is cleared. The manager
 * passes each object to the current pool, whose array holds one entry per autorelease, while
 * m_uAutoReleaseCount on the object counts those entries. pop() and finalize() clear pools, which
 * gives the references back.
 */
#include "engine/base/SGAutoreleasePool.h"

#include "engine/base/SGArray.h"

namespace sg {

namespace {
SGPoolManager* s_pPoolManager = nullptr;
}

SGAutoreleasePool::SGAutoreleasePool() : m_pManagedObjectArray(new SGArray()) {}

SGAutoreleasePool::~SGAutoreleasePool()
{
    m_pManagedObjectArray->release();
}

void SGAutoreleasePool::addObject(SGObject* object)
{
    // The array retains before the caller's reference is released below, so the count never
    // touches zero in between and ends unchanged.
    m_pManagedObjectArray->addObject(object);
    ++object->m_uAutoReleaseCount;
    object->release();
}

void SGAutoreleasePool::removeObject(SGObject* object)
{
    // One pass per counted entry, since each removal takes out a single occurrence.
    for (unsigned int i = 0; i < object->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(object, false);
    }
}

void SGAutoreleasePool::clear()
{
    sgArray* store = m_pManagedObjectArray->data;
    if (store->num == 0) {
        return;
    }
    // The counters go down before anything is released, because removeAllObjects may destroy the
    // objects. One autoreleased twice is met twice here.
    for (unsigned int i = store->num; i > 0; --i) {
        SGObject* object = store->arr[i - 1];
        if (!object) {
            break;
        }
        --object->m_uAutoReleaseCount;
    }
    m_pManagedObjectArray->removeAllObjects();
}

SGPoolManager::SGPoolManager() : m_pReleasePoolStack(new SGArray()), m_pCurReleasePool(nullptr) {}

SGPoolManager::~SGPoolManager()
{
    finalize();
    // With no current pool, a removeObject call made while the pools are being destroyed does
    // nothing.
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    m_pReleasePoolStack->release();
}

SGPoolManager* SGPoolManager::sharedPoolManager()
{
    if (!s_pPoolManager) {
        s_pPoolManager = new SGPoolManager();
    }
    return s_pPoolManager;
}

void SGPoolManager::purgePoolManager()
{
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

void SGPoolManager::finalize()
{
    for (unsigned int i = 0; i < m_pReleasePoolStack->count(); ++i) {
        SGObject* pool = m_pReleasePoolStack->objectAtIndex(i);
        if (!pool) {
            break;
        }
        static_cast<SGAutoreleasePool*>(pool)->clear();
    }
}

void SGPoolManager::push()
{
    SGAutoreleasePool* pool = new SGAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    // Leaves the stack as the pool's only owner; m_pCurReleasePool is a plain pointer and holds no
    // reference.
    pool->release();
}

void SGPoolManager::pop()
{
    if (!m_pCurReleasePool) {
        return;
    }
    unsigned int count = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // With 3 pools, index 2 goes and index 1 becomes current. A sole pool stays, emptied, for
    // further use.
    if (count > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(count - 1);
        m_pCurReleasePool =
            static_cast<SGAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(count - 2));
    }
}

void SGPoolManager::removeObject(SGObject* object)
{
    if (m_pCurReleasePool) {
        m_pCurReleasePool->removeObject(object);
    }
}

void SGPoolManager::addObject(SGObject* object)
{
    getCurReleasePool()->addObject(object);
}

SGAutoreleasePool* SGPoolManager::getCurReleasePool()
{
    // The first autorelease creates the bottom pool, so no push() is needed beforehand.
    if (!m_pCurReleasePool) {
        push();
    }
    return m_pCurReleasePool;
}

} // namespace sg
