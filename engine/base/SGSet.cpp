/*
 * Holds distinct object pointers in a heap-allocated std::set and owns one reference to each
 * member. Retains and releases follow the result of insert and erase, so repeated adds and
 * removals of non-members leave the counts alone.
 */
#include "engine/base/SGSet.h"

#include "engine/base/SGDataVisitor.h"

namespace sg {

SGSet::SGSet() : m_pSet(new std::set<SGObject*>()) {}

SGSet::SGSet(const SGSet& other) : SGObject(), m_pSet(new std::set<SGObject*>(*other.m_pSet))
{
    // Copying the std::set copies only pointers; the new set needs its own references, which its
    // destructor later releases.
    for (SGObject* object : *m_pSet) {
        object->retain();
    }
}

SGSet::~SGSet()
{
    removeAllObjects();
    delete m_pSet;
}

SGSet* SGSet::create()
{
    SGSet* set = new SGSet();
    set->autorelease();
    return set;
}

SGSet* SGSet::copy()
{
    return new SGSet(*this);
}

SGSet* SGSet::mutableCopy()
{
    return copy();
}

int SGSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

void SGSet::addObject(SGObject* object)
{
    if (m_pSet->insert(object).second) {
        object->retain();
    }
}

void SGSet::removeObject(SGObject* object)
{
    // The pointer leaves the set before the release, which may destroy the object.
    if (m_pSet->erase(object) > 0) {
        object->release();
    }
}

void SGSet::removeAllObjects()
{
    // Empty the set before releasing, so a destructor that looks at it sees no dead object.
    std::set<SGObject*> objects;
    objects.swap(*m_pSet);
    for (SGObject* object : objects) {
        object->release();
    }
}

bool SGSet::containsObject(SGObject* object) const
{
    return m_pSet->count(object) > 0;
}

SGObject* SGSet::anyObject()
{
    return m_pSet->empty() ? nullptr : *m_pSet->begin();
}

void SGSet::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg
