#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/SGObject.h"

namespace sg {

class SGArray;
class SGString;

// One entry of a dictionary: a string key (empty in an integer-keyed dictionary) or an
// integer key, and the value, on which the dictionary holds one reference. The dictionary
// owns its entries; a pointer to one stays valid until that entry is removed.
class SGDictElement
{
public:
    SGDictElement() = default;
    SGDictElement(const SGDictElement&) = delete;
    SGDictElement& operator=(const SGDictElement&) = delete;

    const char* getStrKey() const { return m_pStrKey ? m_pStrKey->c_str() : ""; }
    intptr_t getIntKey() const { return m_iKey; }
    SGObject* getObject() const { return m_pObject; }

private:
    // The whole key as the table stores it; null for integer keys.
    const std::string* m_pStrKey = nullptr;
    intptr_t m_iKey = 0;
    SGObject* m_pObject = nullptr;
    // Entry order.
    SGDictElement* m_pPrev = nullptr;
    SGDictElement* m_pNext = nullptr;

    friend class SGDictionary;
};

// Retaining map keyed by strings or by pointer-sized integers (the first key stored decides,
// for the dictionary's life). Entries keep the order in which they were stored; replacing a
// value moves its key to the end.
class SGDictionary : public SGObject
{
public:
    enum SGDictType { kSGDictUnknown = 0, kSGDictStr, kSGDictInt };

    SGDictionary();
    ~SGDictionary() override;

    static SGDictionary* create();
    // A deep copy of the source, autoreleased.
    static SGDictionary* createWithDictionary(SGDictionary* srcDict);
    // The property-list file read through the file utilities (defined with them, in
    // engine/files/SGContainerFiles.cpp); never null (empty when the
    // file cannot be read). The first is not autoreleased: the caller owns its reference.
    static SGDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);
    static SGDictionary* createWithContentsOfFile(const char* pFileName);
    // Writes this dictionary as a property list; true when the write succeeded.
    bool writeToFile(const char* fullPath);

    unsigned int count() const;
    SGDictType getDictType() const { return m_eDictType; }

    // Inline: a lookup is one hash probe, and the call would cost a good part of it.
    SGObject* objectForKey(const std::string& key) const
    {
        if (m_eDictType != kSGDictStr) {
            return nullptr;
        }
        auto it = m_strElements.find(key);
        return it == m_strElements.end() ? nullptr : it->second.m_pObject;
    }
    SGObject* objectForKey(intptr_t key) const;
    // The string under the key, or a new autoreleased empty string; never null.
    const SGString* valueForKey(const std::string& key) const;
    const SGString* valueForKey(intptr_t key) const;
    // Keys in entry order as strings or integer boxes; null when there is no entry.
    SGArray* allKeys() const;
    SGArray* allKeysForObject(SGObject* object) const;
    SGObject* randomObject() const;

    void setObject(SGObject* object, const std::string& key);
    void setObject(SGObject* object, intptr_t key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // Removes the entry under the text of each string in the array.
    void removeObjectsForKeys(SGArray* keyArray);
    void removeObjectForElement(SGDictElement* element);
    void removeAllObjects();

    // A new dictionary (count 1, not autoreleased) holding a copy of each value.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

    // Walks the entries in entry order. Removing the entry a walk stands on ends the walk's
    // validity; take the next one first.
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SGDictElement*;
        using difference_type = std::ptrdiff_t;
        using pointer = SGDictElement**;
        using reference = SGDictElement*;

        explicit iterator(SGDictElement* element) : m_pElement(element) {}
        SGDictElement* operator*() const { return m_pElement; }
        iterator& operator++()
        {
            m_pElement = m_pElement->m_pNext;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_pElement == other.m_pElement; }
        bool operator!=(const iterator& other) const { return m_pElement != other.m_pElement; }

    private:
        SGDictElement* m_pElement;
    };
    iterator begin() const { return iterator(m_pHead); }
    iterator end() const { return iterator(nullptr); }

private:
    SGDictElement* findElement(const std::string& key) const;
    bool claimKeyType(SGDictType type);
    void setObjectInElement(SGDictElement* element, SGObject* object);
    void linkAtEnd(SGDictElement* element);
    void unlink(SGDictElement* element);

    // Integer keys live in an open-addressing table (linear probing, at most half full).
    // A lookup reads only the compact key and value slots; the entries of the slots are kept
    // in a parallel array that only changes touch.
    struct IntSlot
    {
        intptr_t key;
        SGObject* object; // null: empty slot
    };
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    // Multiplicative hashing: the top bits of the product pick the slot, which spreads
    // evenly spaced keys such as pointers of one allocation size with few collisions.
    size_t homeSlot(intptr_t key) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >>
                                   m_uIntShift);
    }
    size_t findIntSlot(intptr_t key) const;
    void insertIntSlot(intptr_t key, SGObject* object, SGDictElement* element);
    void eraseIntSlot(size_t index);
    void growIntSlots();

    // Only the table matching the key type is ever filled.
    std::unordered_map<std::string, SGDictElement> m_strElements;
    std::vector<IntSlot> m_intSlots;
    std::vector<SGDictElement*> m_intSlotElements;
    unsigned int m_uIntCount;
    unsigned int m_uIntShift; // 64 - log2 of the slot count
    SGDictElement* m_pHead;
    SGDictElement* m_pTail;
    SGDictType m_eDictType;
};

} // namespace sg
