#include "engine/base/SGDictionary.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDataVisitor.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"
#include "engine/platform/SGLog.h"

namespace sg {

namespace {

// The key objects that allKeys hands out.
SGObject* newKeyObject(const SGDictElement* element, SGDictionary::SGDictType type)
{
    if (type == SGDictionary::kSGDictStr) {
        return new SGString(element->getStrKey());
    }
    return new SGInteger(element->getIntKey());
}

} // namespace

SGDictionary::SGDictionary() : m_pHead(nullptr), m_pTail(nullptr), m_eDictType(kSGDictUnknown) {}

SGDictionary::~SGDictionary()
{
    removeAllObjects();
}

SGDictionary* SGDictionary::create()
{
    SGDictionary* dict = new SGDictionary();
    dict->autorelease();
    return dict;
}

SGDictionary* SGDictionary::createWithDictionary(SGDictionary* srcDict)
{
    SGObject* copy = srcDict->copy();
    copy->autorelease();
    return static_cast<SGDictionary*>(copy);
}

unsigned int SGDictionary::count() const
{
    return static_cast<unsigned int>(m_eDictType == kSGDictInt ? m_intElements.size()
                                                               : m_strElements.size());
}

SGDictElement* SGDictionary::findElement(const std::string& key) const
{
    if (m_eDictType != kSGDictStr) {
        return nullptr;
    }
    auto it = m_strElements.find(key);
    return it == m_strElements.end() ? nullptr : const_cast<SGDictElement*>(&it->second);
}

SGDictElement* SGDictionary::findElement(intptr_t key) const
{
    if (m_eDictType != kSGDictInt) {
        return nullptr;
    }
    auto it = m_intElements.find(key);
    return it == m_intElements.end() ? nullptr : const_cast<SGDictElement*>(&it->second);
}

void SGDictionary::linkAtEnd(SGDictElement* element)
{
    element->m_pPrev = m_pTail;
    element->m_pNext = nullptr;
    if (m_pTail) {
        m_pTail->m_pNext = element;
    } else {
        m_pHead = element;
    }
    m_pTail = element;
}

void SGDictionary::unlink(SGDictElement* element)
{
    (element->m_pPrev ? element->m_pPrev->m_pNext : m_pHead) = element->m_pNext;
    (element->m_pNext ? element->m_pNext->m_pPrev : m_pTail) = element->m_pPrev;
    element->m_pPrev = element->m_pNext = nullptr;
}

SGObject* SGDictionary::objectForKey(const std::string& key) const
{
    SGDictElement* element = findElement(key);
    return element ? element->m_pObject : nullptr;
}

SGObject* SGDictionary::objectForKey(intptr_t key) const
{
    SGDictElement* element = findElement(key);
    return element ? element->m_pObject : nullptr;
}

namespace {
const SGString* asString(SGObject* object)
{
    if (const SGString* string = dynamic_cast<const SGString*>(object)) {
        return string;
    }
    SGString* empty = new SGString();
    empty->autorelease();
    return empty;
}
} // namespace

const SGString* SGDictionary::valueForKey(const std::string& key) const
{
    return asString(objectForKey(key));
}

const SGString* SGDictionary::valueForKey(intptr_t key) const
{
    return asString(objectForKey(key));
}

SGArray* SGDictionary::allKeys() const
{
    unsigned int n = count();
    if (n == 0) {
        return nullptr;
    }
    SGArray* keys = SGArray::createWithCapacity(n);
    for (SGDictElement* element : *this) {
        SGObject* key = newKeyObject(element, m_eDictType);
        keys->addObject(key);
        key->release();
    }
    return keys;
}

SGArray* SGDictionary::allKeysForObject(SGObject* object) const
{
    if (count() == 0) {
        return nullptr;
    }
    SGArray* keys = SGArray::create();
    for (SGDictElement* element : *this) {
        if (element->m_pObject == object) {
            SGObject* key = newKeyObject(element, m_eDictType);
            keys->addObject(key);
            key->release();
        }
    }
    return keys;
}

SGObject* SGDictionary::randomObject() const
{
    if (m_eDictType == kSGDictUnknown || count() == 0) {
        return nullptr;
    }
    SGObject* key = allKeys()->randomObject();
    if (m_eDictType == kSGDictStr) {
        return objectForKey(std::string(static_cast<SGString*>(key)->getCString()));
    }
    return objectForKey(static_cast<SGInteger*>(key)->getValue());
}

bool SGDictionary::claimKeyType(SGDictType type)
{
    if (m_eDictType == kSGDictUnknown) {
        m_eDictType = type;
    }
    if (m_eDictType != type) {
        // Mixing key kinds would make both kinds unreachable; keep the dictionary as it is.
        SGLog("dictionary: ignored a key of the other kind");
        return false;
    }
    return true;
}

void SGDictionary::setObjectInElement(SGDictElement* element, SGObject* object)
{
    if (element->m_pObject == object) {
        return;
    }
    // A replaced value moves its key to the end of the entry order.
    SGObject* old = element->m_pObject;
    object->retain();
    element->m_pObject = object;
    if (old) {
        unlink(element);
    }
    linkAtEnd(element);
    SG_SAFE_RELEASE(old);
}

void SGDictionary::setObject(SGObject* object, const std::string& key)
{
    if (claimKeyType(kSGDictStr)) {
        auto it = m_strElements.try_emplace(key).first;
        it->second.m_pStrKey = &it->first;
        setObjectInElement(&it->second, object);
    }
}

void SGDictionary::setObject(SGObject* object, intptr_t key)
{
    if (claimKeyType(kSGDictInt)) {
        auto it = m_intElements.try_emplace(key).first;
        it->second.m_iKey = key;
        setObjectInElement(&it->second, object);
    }
}

void SGDictionary::removeObjectForKey(const std::string& key)
{
    removeObjectForElement(findElement(key));
}

void SGDictionary::removeObjectForKey(intptr_t key)
{
    removeObjectForElement(findElement(key));
}

void SGDictionary::removeObjectsForKeys(SGArray* keyArray)
{
    if (!keyArray) {
        return;
    }
    for (SGObject* key : *keyArray) {
        if (SGString* string = dynamic_cast<SGString*>(key)) {
            removeObjectForKey(std::string(string->getCString()));
        }
    }
}

void SGDictionary::removeObjectForElement(SGDictElement* element)
{
    if (!element) {
        return;
    }
    SGObject* object = element->m_pObject;
    unlink(element);
    if (element->m_pStrKey) {
        m_strElements.erase(m_strElements.find(*element->m_pStrKey));
    } else {
        m_intElements.erase(m_intElements.find(element->m_iKey));
    }
    // Released last, so a destructor that looks at this dictionary sees a consistent table.
    object->release();
}

void SGDictionary::removeAllObjects()
{
    while (m_pHead) {
        removeObjectForElement(m_pHead);
    }
}

SGObject* SGDictionary::copyWithZone(SGZone*)
{
    SGDictionary* copy = new SGDictionary();
    copy->m_eDictType = m_eDictType;
    for (SGDictElement* element : *this) {
        SGObject* value = element->m_pObject->copy();
        // A value that cannot copy itself is shared: a dictionary never holds null.
        SGObject* stored = value ? value : element->m_pObject;
        if (m_eDictType == kSGDictStr) {
            copy->setObject(stored, *element->m_pStrKey);
        } else {
            copy->setObject(stored, element->m_iKey);
        }
        SG_SAFE_RELEASE(value);
    }
    return copy;
}

void SGDictionary::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg
