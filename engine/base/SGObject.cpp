#include "engine/base/SGObject.h"

#include <atomic>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDataVisitor.h"
#include "engine/base/SGScriptSupport.h"

namespace sg {

namespace {
// The texture loader thread creates objects too: ids must stay unique across threads.
std::atomic<unsigned int> s_uObjectCount{0};
} // namespace

SGObject* SGCopying::copyWithZone(SGZone*)
{
    return nullptr;
}

SGObject::SGObject()
    : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1), m_nLuaID(0),
      m_uReference(1), m_uAutoReleaseCount(0)
{}

SGObject::~SGObject()
{
    // A pooled object destroyed early must not be released again by its pool.
    if (m_uAutoReleaseCount != 0) {
        SGPoolManager::sharedPoolManager()->removeObject(this);
    }
    SGScriptEngineProtocol* engine = SGScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine && (m_nLuaID != 0 || engine->getScriptType() == kScriptTypeAllObjects)) {
        engine->removeScriptObjectBySGObject(this);
    }
}

void SGObject::release()
{
    if (--m_uReference == 0) {
        delete this;
    }
}

SGObject* SGObject::autorelease()
{
    SGPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

SGObject* SGObject::copy()
{
    return copyWithZone(nullptr);
}

bool SGObject::isEqual(const SGObject* object)
{
    return this == object;
}

void SGObject::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void SGObject::update(float) {}

} // namespace sg
