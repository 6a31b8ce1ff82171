/*
 * Builds a reference-counted object list on the sgArray functions, which do the retaining,
 * releasing, growing and shifting. The static creators autorelease what they build, while
 * copyWithZone gives its caller the reference. The constructors already allocate a store, so the
 * init methods replace it and may run again on a filled array. Searches compare pointers; only
 * isEqualToArray asks the elements themselves.
 */
#include "engine/base/SGArray.h"

#include <cstdarg>
#include <cstdlib>

#include "engine/base/SGAssert.h"
#include "engine/base/SGDataVisitor.h"

namespace sg {

namespace {

// The first argument comes separately because va_arg starts after it. The list must end with a
// null pointer of pointer type; a missing one makes the loop read past the arguments.
void appendObjectList(SGArray* array, SGObject* first, va_list args)
{
    for (SGObject* object = first; object; object = va_arg(args, SGObject*)) {
        array->addObject(object);
    }
}

} // namespace

SGArray::SGArray() : data(sgArrayNew(1)) {}

SGArray::SGArray(unsigned int capacity) : data(sgArrayNew(capacity)) {}

SGArray::~SGArray()
{
    // Releases the elements still held before the memory goes.
    sgArrayFree(data);
}

SGArray* SGArray::create()
{
    SGArray* array = new SGArray();
    array->autorelease();
    return array;
}

SGArray* SGArray::createWithObject(SGObject* object)
{
    SGArray* array = new SGArray();
    array->initWithObject(object);
    array->autorelease();
    return array;
}

SGArray* SGArray::create(SGObject* object, ...)
{
    // An empty argument list gives null here, not an empty array as create() does.
    if (!object) {
        return nullptr;
    }
    SGArray* array = new SGArray();
    va_list args;
    va_start(args, object);
    appendObjectList(array, object, args);
    va_end(args);
    array->autorelease();
    return array;
}

SGArray* SGArray::createWithCapacity(unsigned int capacity)
{
    SGArray* array = new SGArray(capacity);
    array->autorelease();
    return array;
}

SGArray* SGArray::createWithArray(SGArray* otherArray)
{
    // The cast relies on copy() ending in copyWithZone, which builds an SGArray for this class.
    SGObject* copy = otherArray->copy();
    copy->autorelease();
    return static_cast<SGArray*>(copy);
}

bool SGArray::init()
{
    return initWithCapacity(1);
}

bool SGArray::initWithObject(SGObject* object)
{
    initWithCapacity(1);
    addObject(object);
    return true;
}

bool SGArray::initWithObjects(SGObject* object, ...)
{
    // Runs before the null check, so the old elements are gone even when the result is false.
    initWithCapacity(1);
    if (!object) {
        return false;
    }
    va_list args;
    va_start(args, object);
    appendObjectList(this, object, args);
    va_end(args);
    return true;
}

bool SGArray::initWithCapacity(unsigned int capacity)
{
    // Drops the store from the constructor or an earlier init and releases its elements, since
    // data is its only pointer.
    sgArrayFree(data);
    data = sgArrayNew(capacity);
    return true;
}

bool SGArray::initWithArray(SGArray* otherArray)
{
    // Keep the other store alive when an array is initialised from itself.
    sgArray* fresh = sgArrayNew(otherArray->data->num);
    // The append without a capacity check fits because fresh has room for num elements. It also
    // retains them before the old store lets go.
    sgArrayAppendArray(fresh, otherArray->data);
    sgArrayFree(data);
    data = fresh;
    return true;
}

unsigned int SGArray::indexOfObject(SGObject* object) const
{
    return sgArrayGetIndexOfObject(data, object);
}

SGObject* SGArray::lastObject() const
{
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

SGObject* SGArray::randomObject() const
{
    if (data->num == 0) {
        return nullptr;
    }
    float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // The conversion to float can round the largest values up to exactly 1.
    if (r == 1.0f) {
        r = 0.0f;
    }
    // Scales r to an index and truncates: with 4 elements, 0.6 gives 2.4 and so index 2. An r of
    // exactly 1 would give 4, one past the end.
    return data->arr[static_cast<unsigned int>(static_cast<float>(data->num) * r)];
}

bool SGArray::containsObject(SGObject* object) const
{
    return sgArrayContainsObject(data, object);
}

bool SGArray::isEqualToArray(SGArray* otherArray)
{
    // Equal counts make every index of the loop below valid in both arrays.
    if (!otherArray || otherArray->count() != count()) {
        return false;
    }
    for (unsigned int i = 0; i < data->num; ++i) {
        if (!data->arr[i]->isEqual(otherArray->data->arr[i])) {
            return false;
        }
    }
    return true;
}

void SGArray::addObject(SGObject* object)
{
    // In builds that go on after a failed assertion, the array stays unchanged.
    if (!SG_ASSERT(object != nullptr, "SGArray: null element"))
        return;
    sgArrayAppendObjectWithResize(data, object);
}

void SGArray::addObjectsFromArray(SGArray* otherArray)
{
    sgArrayAppendArrayWithResize(data, otherArray->data);
}

void SGArray::insertObject(SGObject* object, unsigned int index)
{
    if (!SG_ASSERT(object != nullptr, "SGArray: null element"))
        return;
    // The index may run from 0 to count(); count() itself appends.
    sgArrayInsertObjectAtIndex(data, object, index);
}

void SGArray::removeLastObject(bool releaseObj)
{
    // Needs a non-empty array, since num - 1 wraps around at zero.
    sgArrayRemoveObjectAtIndex(data, data->num - 1, releaseObj);
}

void SGArray::removeObject(SGObject* object, bool releaseObj)
{
    // Removes the first occurrence only. With releaseObj false the array's reference is not given
    // back, and the caller has to account for it.
    sgArrayRemoveObject(data, object, releaseObj);
}

void SGArray::removeObjectAtIndex(unsigned int index, bool releaseObj)
{
    sgArrayRemoveObjectAtIndex(data, index, releaseObj);
}

void SGArray::removeObjectsInArray(SGArray* otherArray)
{
    sgArrayRemoveArray(data, otherArray->data);
}

void SGArray::removeAllObjects()
{
    sgArrayRemoveAllObjects(data);
}

void SGArray::fastRemoveObject(SGObject* object)
{
    // Fills the gap with the last element instead of shifting, so the order changes.
    sgArrayFastRemoveObject(data, object);
}

void SGArray::fastRemoveObjectAtIndex(unsigned int index)
{
    sgArrayFastRemoveObjectAtIndex(data, index);
}

void SGArray::exchangeObject(SGObject* object1, SGObject* object2)
{
    // Both lookups come before the swap, so nothing moves when either object is absent. Duplicates
    // count by their first occurrence.
    unsigned int index1 = sgArrayGetIndexOfObject(data, object1);
    if (index1 == UINT_MAX) {
        return;
    }
    unsigned int index2 = sgArrayGetIndexOfObject(data, object2);
    if (index2 == UINT_MAX) {
        return;
    }
    sgArraySwapObjectsAtIndexes(data, index1, index2);
}

void SGArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    sgArraySwapObjectsAtIndexes(data, index1, index2);
}

void SGArray::replaceObjectAtIndex(unsigned int index, SGObject* object, bool releaseObject)
{
    // Inserting first retains the new object before the old one is released, so replacing an
    // element with itself cannot destroy it. Replacing index 1 of [A, B, C] with X gives [A, X, B,
    // C], then [A, X, C].
    sgArrayInsertObjectAtIndex(data, object, index);
    sgArrayRemoveObjectAtIndex(data, index + 1, releaseObject);
}

void SGArray::reverseObjects()
{
    if (data->num > 1) {
        // Rounds down, so the middle of an odd count stays put: 5 elements give 2 swaps, 0 with 4
        // and 1 with 3.
        unsigned int half = static_cast<unsigned int>(data->num * 0.5f);
        for (unsigned int i = 0; i < half; ++i) {
            sgArraySwapObjectsAtIndexes(data, i, data->num - 1 - i);
        }
    }
}

void SGArray::reduceMemoryFootprint()
{
    sgArrayShrink(data);
}

SGObject* SGArray::copyWithZone(SGZone*)
{
    SGArray* copy = new SGArray(data->num);
    for (unsigned int i = 0; i < data->num; ++i) {
        SGObject* element = data->arr[i]->copy();
        if (element) {
            copy->addObject(element);
            // addObject took its own reference, so this gives back the one that came with the copy
            // and leaves the new array as owner.
            element->release();
        } else {
            // An element that cannot copy itself is shared: an array never holds null.
            copy->addObject(data->arr[i]);
        }
    }
    return copy;
}

void SGArray::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg
