#pragma once

#include <climits>

namespace sg {

class SGObject;

// Growable, contiguous pointer arrays over a small header. Indices are never checked:
// callers pass valid ones. An absent element is reported as UINT_MAX.

// Holds one reference on each element occurrence.
struct sgArray
{
    unsigned int num;
    unsigned int max;
    SGObject** arr;
};

// Holds plain pointers and never touches reference counts; keeps at least one spare slot.
struct sgCArray
{
    unsigned int num;
    unsigned int max;
    void** arr;
};

sgArray* sgArrayNew(unsigned int capacity);
void sgArrayFree(sgArray*& arr);
void sgArrayDoubleCapacity(sgArray* arr);
void sgArrayEnsureExtraCapacity(sgArray* arr, unsigned int extra);
void sgArrayShrink(sgArray* arr);
unsigned int sgArrayGetIndexOfObject(sgArray* arr, SGObject* object);
bool sgArrayContainsObject(sgArray* arr, SGObject* object);
// No capacity check: the caller has made room.
void sgArrayAppendObject(sgArray* arr, SGObject* object);
void sgArrayAppendObjectWithResize(sgArray* arr, SGObject* object);
// No capacity check: the caller has made room.
void sgArrayAppendArray(sgArray* arr, sgArray* plusArr);
void sgArrayAppendArrayWithResize(sgArray* arr, sgArray* plusArr);
void sgArrayInsertObjectAtIndex(sgArray* arr, SGObject* object, unsigned int index);
void sgArraySwapObjectsAtIndexes(sgArray* arr, unsigned int index1, unsigned int index2);
void sgArrayRemoveAllObjects(sgArray* arr);
void sgArrayRemoveObjectAtIndex(sgArray* arr, unsigned int index, bool releaseObj = true);
void sgArrayFastRemoveObjectAtIndex(sgArray* arr, unsigned int index);
void sgArrayFastRemoveObject(sgArray* arr, SGObject* object);
void sgArrayRemoveObject(sgArray* arr, SGObject* object, bool releaseObj = true);
// Removes one occurrence per element of minusArr.
void sgArrayRemoveArray(sgArray* arr, sgArray* minusArr);
// Removes every occurrence of every element of minusArr.
void sgArrayFullRemoveArray(sgArray* arr, sgArray* minusArr);

sgCArray* sgCArrayNew(unsigned int capacity);
void sgCArrayFree(sgCArray* arr);
void sgCArrayRemoveAllValues(sgCArray* arr);
void sgCArrayDoubleCapacity(sgCArray* arr);
void sgCArrayEnsureExtraCapacity(sgCArray* arr, unsigned int extra);
unsigned int sgCArrayGetIndexOfValue(sgCArray* arr, void* value);
bool sgCArrayContainsValue(sgCArray* arr, void* value);
void sgCArrayAppendValue(sgCArray* arr, void* value);
void sgCArrayAppendValueWithResize(sgCArray* arr, void* value);
void sgCArrayAppendArray(sgCArray* arr, sgCArray* plusArr);
void sgCArrayAppendArrayWithResize(sgCArray* arr, sgCArray* plusArr);
void sgCArrayInsertValueAtIndex(sgCArray* arr, void* value, unsigned int index);
void sgCArrayRemoveValueAtIndex(sgCArray* arr, unsigned int index);
void sgCArrayFastRemoveValueAtIndex(sgCArray* arr, unsigned int index);
void sgCArrayRemoveValue(sgCArray* arr, void* value);
void sgCArrayRemoveArray(sgCArray* arr, sgCArray* minusArr);
void sgCArrayFullRemoveArray(sgCArray* arr, sgCArray* minusArr);

} // namespace sg
