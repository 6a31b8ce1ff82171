/*
 * Keeps one lazily created manager that owns the optional script engine, and entries that tie a
 * script handler to an object's lifetime. Destroying an entry hands its handler back to whichever
 * engine is installed at that moment. Creating and purging the manager share a mutex, while later
 * lookups read the atomic pointer without locking.
 */
#include "engine/base/SGScriptSupport.h"

#include <atomic>
#include <mutex>

namespace sg {

namespace {
// Every object's destructor asks for the manager, on whatever thread it runs (the texture
// loader releases images on its own), so creating it must not race.
std::atomic<SGScriptEngineManager*> s_pSharedManager{nullptr};
std::mutex s_sharedManagerMutex;
int s_nEntryCount = 0;

void removeHandlerFromEngine(int& handler)
{
    // 0 means no handler. The field is cleared even when no engine is installed to be told.
    if (handler != 0) {
        if (SGScriptEngineProtocol* engine =
                SGScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->removeScriptHandler(handler);
        }
        handler = 0;
    }
}
} // namespace

SGScriptEngineManager::~SGScriptEngineManager()
{
    removeScriptEngine();
}

SGScriptEngineManager* SGScriptEngineManager::sharedManager()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the constructed manager.
    SGScriptEngineManager* manager = s_pSharedManager.load(std::memory_order_acquire);
    if (manager)
        return manager;
    std::lock_guard<std::mutex> lock(s_sharedManagerMutex);
    // Another thread may have created the manager while this one waited. Relaxed is enough because
    // the mutex already orders the access.
    manager = s_pSharedManager.load(std::memory_order_relaxed);
    if (!manager) {
        manager = new SGScriptEngineManager();
        s_pSharedManager.store(manager, std::memory_order_release);
    }
    return manager;
}

void SGScriptEngineManager::purgeSharedManager()
{
    std::lock_guard<std::mutex> lock(s_sharedManagerMutex);
    // The shared pointer is null before the manager is deleted; a later sharedManager call builds
    // a new one without an engine.
    delete s_pSharedManager.exchange(nullptr, std::memory_order_acq_rel);
}

void SGScriptEngineManager::setScriptEngine(SGScriptEngineProtocol* scriptEngine)
{
    // The old engine is deleted first, so the new one must be a different object.
    removeScriptEngine();
    m_pScriptEngine = scriptEngine;
}

void SGScriptEngineManager::removeScriptEngine()
{
    delete m_pScriptEngine;
    m_pScriptEngine = nullptr;
}

bool sg_assert_script_compatible(const char* msg)
{
    SGScriptEngineProtocol* engine = SGScriptEngineManager::sharedManager()->getScriptEngine();
    return engine ? engine->handleAssert(msg) : false;
}

SGScriptHandlerEntry::SGScriptHandlerEntry(int handler) : m_nHandler(handler)
{
    // Incrementing first gives the first entry id 1.
    m_nEntryId = ++s_nEntryCount;
}

SGScriptHandlerEntry::~SGScriptHandlerEntry()
{
    removeHandlerFromEngine(m_nHandler);
}

SGScriptHandlerEntry* SGScriptHandlerEntry::create(int handler)
{
    SGScriptHandlerEntry* entry = new SGScriptHandlerEntry(handler);
    // A caller that keeps the entry must retain it, or the pool's release destroys it and removes
    // the handler.
    entry->autorelease();
    return entry;
}

SGTouchScriptHandlerEntry::SGTouchScriptHandlerEntry(int handler)
    : SGScriptHandlerEntry(handler), m_bIsMultiTouches(false), m_nPriority(0),
      m_bSwallowsTouches(false)
{}

SGTouchScriptHandlerEntry::~SGTouchScriptHandlerEntry() {}

SGTouchScriptHandlerEntry* SGTouchScriptHandlerEntry::create(int handler, bool isMultiTouches,
                                                             int priority, bool swallowsTouches)
{
    SGTouchScriptHandlerEntry* entry = new SGTouchScriptHandlerEntry(handler);
    // init always returns true, so there is no failure to handle here.
    entry->init(isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

bool SGTouchScriptHandlerEntry::init(bool isMultiTouches, int priority, bool swallowsTouches)
{
    m_bIsMultiTouches = isMultiTouches;
    m_nPriority = priority;
    m_bSwallowsTouches = swallowsTouches;
    return true;
}

} // namespace sg
