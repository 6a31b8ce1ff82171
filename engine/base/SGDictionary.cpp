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

SGDictElement::SGDictElement(const std::string& key, SGObject* value)
    : strKey(key), intKey(0), object(value)
{
    memset(&hh, 0, sizeof(hh));
}

SGDictElement::SGDictElement(intptr_t key, SGObject* value) : intKey(key), object(value)
{
    memset(&hh, 0, sizeof(hh));
}

SGDictionary::SGDictionary() : m_pElements(nullptr), m_eDictType(kSGDictUnknown) {}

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
    return HASH_COUNT(m_pElements);
}

SGDictElement* SGDictionary::findElement(const std::string& key) const
{
    if (m_eDictType != kSGDictStr) {
        return nullptr;
    }
    SGDictElement* element = nullptr;
    HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), element);
    return element;
}

SGDictElement* SGDictionary::findElement(intptr_t key) const
{
    if (m_eDictType != kSGDictInt) {
        return nullptr;
    }
    SGDictElement* element = nullptr;
    HASH_FIND(hh, m_pElements, &key, static_cast<unsigned>(sizeof(key)), element);
    return element;
}

void SGDictionary::addElement(SGDictElement* element)
{
    element->object->retain();
    if (m_eDictType == kSGDictStr) {
        HASH_ADD_KEYPTR(hh, m_pElements, element->strKey.data(),
                        static_cast<unsigned>(element->strKey.size()), element);
    } else {
        HASH_ADD_KEYPTR(hh, m_pElements, &element->intKey,
                        static_cast<unsigned>(sizeof(element->intKey)), element);
    }
}

SGObject* SGDictionary::objectForKey(const std::string& key) const
{
    SGDictElement* element = findElement(key);
    return element ? element->object : nullptr;
}

SGObject* SGDictionary::objectForKey(intptr_t key) const
{
    SGDictElement* element = findElement(key);
    return element ? element->object : nullptr;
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
        if (element->object == object) {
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

template <typename K>
void SGDictionary::setObjectForKey(SGObject* object, const K& key, SGDictType type)
{
    if (m_eDictType == kSGDictUnknown) {
        m_eDictType = type;
    }
    if (m_eDictType != type) {
        // Mixing key kinds would make both kinds unreachable; keep the dictionary as it is.
        SGLog("dictionary: ignored a key of the other kind");
        return;
    }
    SGDictElement* element = findElement(key);
    if (element) {
        if (element->object == object) {
            return;
        }
        SGObject* old = element->object;
        old->retain();
        removeObjectForElement(element);
        addElement(new SGDictElement(key, object));
        old->release();
    } else {
        addElement(new SGDictElement(key, object));
    }
}

void SGDictionary::setObject(SGObject* object, const std::string& key)
{
    setObjectForKey(object, key, kSGDictStr);
}

void SGDictionary::setObject(SGObject* object, intptr_t key)
{
    setObjectForKey(object, key, kSGDictInt);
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
    HASH_DEL(m_pElements, element);
    element->object->release();
    delete element;
}

void SGDictionary::removeAllObjects()
{
    while (m_pElements) {
        removeObjectForElement(m_pElements);
    }
}

SGObject* SGDictionary::copyWithZone(SGZone*)
{
    SGDictionary* copy = new SGDictionary();
    copy->m_eDictType = m_eDictType;
    for (SGDictElement* element : *this) {
        SGObject* value = element->object->copy();
        // A value that cannot copy itself is shared: a dictionary never holds null.
        SGObject* stored = value ? value : element->object;
        if (m_eDictType == kSGDictStr) {
            copy->setObject(stored, element->strKey);
        } else {
            copy->setObject(stored, element->intKey);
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
