#pragma once

#include <climits>

#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGObject.h"

namespace sg {

// Ordered collection that holds one reference per element occurrence. Indices are not
// checked; elements must not be null.
class SGArray : public SGObject
{
public:
    SGArray();
    explicit SGArray(unsigned int capacity);
    ~SGArray() override;

    static SGArray* create();
    static SGArray* createWithObject(SGObject* object);
    // The arguments up to a terminating null; null when the first is null.
    static SGArray* create(SGObject* object, ...);
    static SGArray* createWithCapacity(unsigned int capacity);
    // A deep copy of the other array, autoreleased.
    static SGArray* createWithArray(SGArray* otherArray);
    // The property-list file (root array) read through the file utilities (defined with them,
    // in engine/files/SGContainerFiles.cpp); never null (empty
    // when the file cannot be read). The first is not autoreleased: the caller owns it.
    static SGArray* createWithContentsOfFileThreadSafe(const char* pFileName);
    static SGArray* createWithContentsOfFile(const char* pFileName);

    bool init();
    bool initWithObject(SGObject* object);
    bool initWithObjects(SGObject* object, ...);
    bool initWithCapacity(unsigned int capacity);
    // A shallow copy: the same objects, each retained again.
    bool initWithArray(SGArray* otherArray);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const { return data->max; }
    unsigned int indexOfObject(SGObject* object) const;
    SGObject* objectAtIndex(unsigned int index) const { return data->arr[index]; }
    SGObject* lastObject() const;
    SGObject* randomObject() const;
    bool containsObject(SGObject* object) const;
    // Equal counts and pairwise equal elements.
    bool isEqualToArray(SGArray* otherArray);

    void addObject(SGObject* object);
    void addObjectsFromArray(SGArray* otherArray);
    void insertObject(SGObject* object, unsigned int index);
    void removeLastObject(bool releaseObj = true);
    void removeObject(SGObject* object, bool releaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool releaseObj = true);
    void removeObjectsInArray(SGArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(SGObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);
    void exchangeObject(SGObject* object1, SGObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int index, SGObject* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    // A new array (count 1, not autoreleased) holding a copy of each element.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

    // Range iteration over the elements, in index order.
    SGObject** begin() const { return data->arr; }
    SGObject** end() const { return data->arr + data->num; }

    sgArray* data;
};

} // namespace sg
