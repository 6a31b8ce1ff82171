/*
 * Keeps retained values under string or integer keys, with a doubly linked list through the
 * entries that gives walks their order. A store claims the key kind, finds or makes the entry in
 * the matching table, and lets setObjectInElement swap the value and relink the entry. Each
 * removal ends in removeObjectForElement, which empties list and table before releasing the value.
 * For integer keys the slots, the parallel entry array and the list must change together, since
 * lookups read the slot and walks read the entry.
 */
#include "engine/base/SGDictionary.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDataVisitor.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"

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

// Shift 64 goes with a table of no slots and must not reach homeSlot, where shifting a 64-bit
// value by 64 is undefined.
SGDictionary::SGDictionary()
    : m_uIntCount(0), m_uIntShift(64), m_pHead(nullptr), m_pTail(nullptr),
      m_eDictType(kSGDictUnknown)
{}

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
    return m_eDictType == kSGDictInt ? m_uIntCount
                                     : static_cast<unsigned int>(m_strElements.size());
}

SGDictElement* SGDictionary::findElement(const std::string& key) const
{
    if (m_eDictType != kSGDictStr) {
        return nullptr;
    }
    auto it = m_strElements.find(key);
    return it == m_strElements.end() ? nullptr : const_cast<SGDictElement*>(&it->second);
}

size_t SGDictionary::findIntSlot(intptr_t key) const
{
    // The first integer store claims the type before any slot exists, and without slots size() - 1
    // below would wrap.
    if (m_eDictType != kSGDictInt || m_intSlots.empty()) {
        return kNoSlot;
    }
    size_t mask = m_intSlots.size() - 1;
    // The slot count is a power of two, so the mask wraps the probe at the end. At least half the
    // slots stay empty, so the loop ends.
    for (size_t i = homeSlot(key);; i = (i + 1) & mask) {
        const IntSlot& slot = m_intSlots[i];
        // Emptiness is judged by the object, not the key, because 0 is a valid key.
        if (!slot.object) {
            return kNoSlot;
        }
        if (slot.key == key) {
            return i;
        }
    }
}

// Takes the first free slot from the key's home onward. It neither looks for a duplicate nor
// retains the value, so callers rule out the key first.
void SGDictionary::insertIntSlot(intptr_t key, SGObject* object, SGDictElement* element)
{
    size_t mask = m_intSlots.size() - 1;
    size_t i = homeSlot(key);
    while (m_intSlots[i].object) {
        i = (i + 1) & mask;
    }
    m_intSlots[i] = IntSlot{key, object};
    m_intSlotElements[i] = element;
    ++m_uIntCount;
}

void SGDictionary::eraseIntSlot(size_t hole)
{
    // Backward-shift deletion keeps every probe sequence unbroken without tombstones.
    size_t mask = m_intSlots.size() - 1;
    for (size_t j = (hole + 1) & mask; m_intSlots[j].object; j = (j + 1) & mask) {
        size_t home = homeSlot(m_intSlots[j].key);
        // The entry at j may move into the hole unless its home lies cyclically in (hole, j].
        bool homeBetween = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        // With 16 slots, hole 15 and j 0, an entry whose home is 15 moves back into the hole,
        // while one whose home is 0 stays, as a probe from 0 would miss it in slot 15.
        if (!homeBetween) {
            m_intSlots[hole] = m_intSlots[j];
            m_intSlotElements[hole] = m_intSlotElements[j];
            hole = j;
        }
    }
    m_intSlots[hole] = IntSlot{0, nullptr};
    m_intSlotElements[hole] = nullptr;
    --m_uIntCount;
}

void SGDictionary::growIntSlots()
{
    std::vector<IntSlot> oldSlots;
    std::vector<SGDictElement*> oldElements;
    oldSlots.swap(m_intSlots);
    oldElements.swap(m_intSlotElements);
    size_t size = oldSlots.empty() ? 16 : oldSlots.size() * 2;
    // Set before the entries go back in, because homeSlot uses it: 16 slots take the top 4 bits
    // (shift 60), 32 take 5 (shift 59).
    m_uIntShift = oldSlots.empty() ? 60 : m_uIntShift - 1;
    m_intSlots.assign(size, IntSlot{0, nullptr});
    m_intSlotElements.assign(size, nullptr);
    m_uIntCount = 0;
    for (size_t i = 0; i < oldSlots.size(); ++i) {
        if (oldSlots[i].object) {
            insertIntSlot(oldSlots[i].key, oldSlots[i].object, oldElements[i]);
        }
    }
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

// Each conditional below picks the pointer that leads to the element: the neighbour's link, or the
// head or tail where that side has no neighbour.
void SGDictionary::unlink(SGDictElement* element)
{
    (element->m_pPrev ? element->m_pPrev->m_pNext : m_pHead) = element->m_pNext;
    (element->m_pNext ? element->m_pNext->m_pPrev : m_pTail) = element->m_pPrev;
    element->m_pPrev = element->m_pNext = nullptr;
}

SGObject* SGDictionary::objectForKey(intptr_t key) const
{
    size_t slot = findIntSlot(key);
    return slot == kNoSlot ? nullptr : m_intSlots[slot].object;
}

namespace {
const SGString* asString(SGObject* object)
{
    // The cast of a null pointer gives null, so a missing key and a value of another class both
    // end in the empty string.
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
        // Compares identity, not content. When nothing matches in a filled dictionary, the result
        // is an empty array, not null.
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
    // Boxes every key to pick one, so the cost grows with the number of entries.
    SGObject* key = allKeys()->randomObject();
    if (m_eDictType == kSGDictStr) {
        return objectForKey(std::string(static_cast<SGString*>(key)->getCString()));
    }
    return objectForKey(static_cast<SGInteger*>(key)->getValue());
}

bool SGDictionary::claimKeyType(SGDictType type)
{
    // The claim outlasts the entries: removeAllObjects does not reset it.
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
    // Retained before the old value is released, as the old value may hold the last other
    // reference to the new one.
    object->retain();
    element->m_pObject = object;
    // A new entry has no value and is not yet in the list, so only a replaced one is unlinked.
    if (old) {
        unlink(element);
    }
    linkAtEnd(element);
    SG_SAFE_RELEASE(old);
}

void SGDictionary::setObject(SGObject* object, const std::string& key)
{
    if (claimKeyType(kSGDictStr)) {
        // An existing entry is kept with its value. The key pointer survives a rehash, because
        // unordered_map does not move its nodes.
        auto it = m_strElements.try_emplace(key).first;
        it->second.m_pStrKey = &it->first;
        setObjectInElement(&it->second, object);
    }
}

void SGDictionary::setObject(SGObject* object, intptr_t key)
{
    if (!claimKeyType(kSGDictInt)) {
        return;
    }
    size_t slot = findIntSlot(key);
    if (slot != kNoSlot) {
        // The slot first: releasing the old value may run code that changes this table.
        if (m_intSlots[slot].object != object) {
            m_intSlots[slot].object = object;
            setObjectInElement(m_intSlotElements[slot], object);
        }
        return;
    }
    // Keeps the table at most half full: with 16 slots the ninth key gives 9 * 2 = 18 > 16, and
    // the table doubles to 32.
    if ((m_uIntCount + 1) * 2 > m_intSlots.size()) {
        growIntSlots();
    }
    SGDictElement* element = new SGDictElement();
    element->m_iKey = key;
    insertIntSlot(key, object, element);
    setObjectInElement(element, object);
}

void SGDictionary::removeObjectForKey(const std::string& key)
{
    removeObjectForElement(findElement(key));
}

void SGDictionary::removeObjectForKey(intptr_t key)
{
    size_t slot = findIntSlot(key);
    removeObjectForElement(slot == kNoSlot ? nullptr : m_intSlotElements[slot]);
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
        // Erased by iterator, because the key being read lives in the node that is destroyed,
        // together with the element.
        m_strElements.erase(m_strElements.find(*element->m_pStrKey));
    } else {
        eraseIntSlot(findIntSlot(element->m_iKey));
        delete element;
    }
    // Released last, so a destructor that looks at this dictionary sees a consistent table.
    object->release();
}

void SGDictionary::removeAllObjects()
{
    // Starts again from the head each time, because releasing a value may run code that changes
    // the list.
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
        // setObject took its own reference, so the one from copy() is dropped. For a shared value
        // this is null and nothing is released.
        SG_SAFE_RELEASE(value);
    }
    return copy;
}

void SGDictionary::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg
