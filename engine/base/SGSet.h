#pragma once

#include <set>

#include "engine/base/SGObject.h"

namespace sg {

typedef std::set<SGObject*>::iterator SGSetIterator;

// A set of distinct objects, each retained once, ordered by address.
class SGSet : public SGObject
{
public:
    SGSet();
    SGSet(const SGSet& other);
    ~SGSet() override;

    static SGSet* create();

    // A new set (count 1, not autoreleased) sharing this set's objects.
    SGSet* copy();
    SGSet* mutableCopy();

    int count() const;
    void addObject(SGObject* object);
    void removeObject(SGObject* object);
    void removeAllObjects();
    bool containsObject(SGObject* object) const;

    SGSetIterator begin() { return m_pSet->begin(); }
    SGSetIterator end() { return m_pSet->end(); }
    // The element with the lowest address, or null.
    SGObject* anyObject();

    void acceptVisitor(SGDataVisitor& visitor) override;

private:
    std::set<SGObject*>* m_pSet;
};

} // namespace sg
