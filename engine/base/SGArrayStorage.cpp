/*
 * Implements two growable pointer arrays, one that retains its elements and one that stores bare
 * pointers, over shared templates for allocation, growth, search and bulk removal. Elements fill
 * the slots below num, and max is the number of slots allocated. The retaining array makes room
 * before it writes, while the plain one also grows after an append to keep a slot free. Removal
 * either shifts the tail to keep the order or moves the last element into the gap.
 */
#include "engine/base/SGArrayStorage.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/SGObject.h"
#include "engine/base/SGLog.h"

namespace sg {

namespace {

// The engine lists cannot work without their storage: out of memory ends the process.
void* checkedAlloc(void* p)
{
    if (!p) {
        SGLog("out of memory in an array store");
        std::abort();
    }
    return p;
}

// Serves both array types, as they have the same three fields. Only this first block can be
// zeroed; slots gained later by realloc are undefined, so nothing may read at or past num.
template <typename A> A* newHeader(unsigned int capacity, bool zeroed)
{
    A* arr = static_cast<A*>(checkedAlloc(std::malloc(sizeof(A))));
    arr->num = 0;
    // At least one slot, because doubling zero stays zero and ensureExtra would never finish. A
    // zero-sized allocation may also return null, which checkedAlloc takes for out of memory.
    arr->max = capacity == 0 ? 1 : capacity;
    size_t bytes = sizeof(*arr->arr) * arr->max;
    void* block = zeroed ? std::calloc(arr->max, sizeof(*arr->arr)) : std::malloc(bytes);
    arr->arr = static_cast<decltype(arr->arr)>(checkedAlloc(block));
    return arr;
}

// The block may move, so pointers into it, such as those from SGArray::begin(), are invalid
// afterwards. newMax must not be below num.
template <typename A> void resizeBlock(A* arr, unsigned int newMax)
{
    arr->max = newMax;
    arr->arr = static_cast<decltype(arr->arr)>(
        checkedAlloc(std::realloc(arr->arr, sizeof(*arr->arr) * newMax)));
}

// Doubles until the extra elements fit: with num 5, max 6 and extra 10, max goes 6, 12, 24.
// Doubling keeps repeated single appends cheap.
template <typename A> void ensureExtra(A* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra) {
        resizeBlock(arr, arr->max * 2);
    }
}

// Index of the first element that is that very pointer; UINT_MAX when absent.
template <typename A, typename T> unsigned int indexOf(const A* arr, T value)
{
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == value) {
            return i;
        }
    }
    return UINT_MAX;
}

// One pass that drops every element found in minusArr, handing each to drop first, and
// closes the gaps in order.
template <typename A, typename Drop> void dropContained(A* arr, const A* minusArr, Drop drop)
{
    // Counts the elements dropped so far, which is how far each kept one moves down. Taking B out
    // of [A, B, C, B, D] moves C from 2 to 1 and D from 4 to 2, and num becomes 3.
    unsigned int back = 0;
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (indexOf(minusArr, arr->arr[i]) != UINT_MAX) {
            drop(arr->arr[i]);
            back++;
        } else {
            arr->arr[i - back] = arr->arr[i];
        }
    }
    arr->num -= back;
}

} // namespace

// ---- retaining array ----

sgArray* sgArrayNew(unsigned int capacity)
{
    return newHeader<sgArray>(capacity, true);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. The elements are
// released first, as freeing the block alone would leak their references.
void sgArrayFree(sgArray*& arr)
{
    if (!arr) {
        return;
    }
    sgArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

void sgArrayDoubleCapacity(sgArray* arr)
{
    resizeBlock(arr, arr->max * 2);
}

void sgArrayEnsureExtraCapacity(sgArray* arr, unsigned int extra)
{
    ensureExtra(arr, extra);
}

void sgArrayShrink(sgArray* arr)
{
    // The second test spares an empty array already at the one-slot minimum a pointless realloc.
    if (arr->max > arr->num && !(arr->num == 0 && arr->max == 1)) {
        resizeBlock(arr, arr->num == 0 ? 1 : arr->num);
    }
}

unsigned int sgArrayGetIndexOfObject(sgArray* arr, SGObject* object)
{
    return indexOf(arr, object);
}

bool sgArrayContainsObject(sgArray* arr, SGObject* object)
{
    return sgArrayGetIndexOfObject(arr, object) != UINT_MAX;
}

void sgArrayAppendObject(sgArray* arr, SGObject* object)
{
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void sgArrayAppendObjectWithResize(sgArray* arr, SGObject* object)
{
    ensureExtra(arr, 1);
    sgArrayAppendObject(arr, object);
}

void sgArrayAppendArray(sgArray* arr, sgArray* plusArr)
{
    // Each append retains its element, so both arrays own it afterwards.
    for (unsigned int i = 0; i < plusArr->num; ++i) {
        sgArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void sgArrayAppendArrayWithResize(sgArray* arr, sgArray* plusArr)
{
    ensureExtra(arr, plusArr->num);
    sgArrayAppendArray(arr, plusArr);
}

void sgArrayInsertObjectAtIndex(sgArray* arr, SGObject* object, unsigned int index)
{
    ensureExtra(arr, 1);
    // Shifts the tail up to open the slot: index 1 of [A, B, C] moves two pointers. The ranges
    // overlap, hence memmove. At index num there is no tail; a higher index would leave an
    // undefined slot below num.
    if (index < arr->num) {
        std::memmove(arr->arr + index + 1, arr->arr + index,
                     sizeof(SGObject*) * (arr->num - index));
    }
    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

void sgArraySwapObjectsAtIndexes(sgArray* arr, unsigned int index1, unsigned int index2)
{
    SGObject* t = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = t;
}

void sgArrayRemoveAllObjects(sgArray* arr)
{
    // Each release happens after num already excludes the element, so a destructor that
    // looks at this array does not see it.
    while (arr->num > 0) {
        arr->num--;
        arr->arr[arr->num]->release();
    }
}

// With releaseObj false the reference is left to the caller, which the autorelease pool uses to
// forget entries.
void sgArrayRemoveObjectAtIndex(sgArray* arr, unsigned int index, bool releaseObj)
{
    if (releaseObj && arr->arr[index]) {
        arr->arr[index]->release();
    }
    arr->num--;
    // num is already lowered, so num - index is the length of the tail: removing index 1 of 4
    // moves two pointers. The last element needs no move.
    if (index < arr->num) {
        std::memmove(arr->arr + index, arr->arr + index + 1,
                     sizeof(SGObject*) * (arr->num - index));
    }
}

void sgArrayFastRemoveObjectAtIndex(sgArray* arr, unsigned int index)
{
    if (arr->arr[index]) {
        arr->arr[index]->release();
    }
    arr->num--;
    // When index is the last slot this copies the slot onto itself.
    arr->arr[index] = arr->arr[arr->num];
}

void sgArrayFastRemoveObject(sgArray* arr, SGObject* object)
{
    unsigned int index = sgArrayGetIndexOfObject(arr, object);
    if (index != UINT_MAX) {
        sgArrayFastRemoveObjectAtIndex(arr, index);
    }
}

void sgArrayRemoveObject(sgArray* arr, SGObject* object, bool releaseObj)
{
    unsigned int index = sgArrayGetIndexOfObject(arr, object);
    if (index != UINT_MAX) {
        sgArrayRemoveObjectAtIndex(arr, index, releaseObj);
    }
}

void sgArrayRemoveArray(sgArray* arr, sgArray* minusArr)
{
    // Each pass takes out the first match only: [A, A, B] minus [A] leaves [A, B], where
    // sgArrayFullRemoveArray leaves [B].
    for (unsigned int i = 0; i < minusArr->num; ++i) {
        sgArrayRemoveObject(arr, minusArr->arr[i]);
    }
}

void sgArrayFullRemoveArray(sgArray* arr, sgArray* minusArr)
{
    dropContained(arr, minusArr, [](SGObject* object) {
        if (object) {
            object->release();
        }
    });
}

// ---- plain pointer array ----

sgCArray* sgCArrayNew(unsigned int capacity)
{
    // Not zeroed, because no function here reads a plain slot before it is written.
    return newHeader<sgCArray>(capacity, false);
}

// Takes the pointer by value, unlike sgArrayFree, so the caller's copy dangles afterwards and must
// not be used again.
void sgCArrayFree(sgCArray* arr)
{
    if (!arr) {
        return;
    }
    arr->num = 0;
    std::free(arr->arr);
    std::free(arr);
}

void sgCArrayRemoveAllValues(sgCArray* arr)
{
    arr->num = 0;
}

void sgCArrayDoubleCapacity(sgCArray* arr)
{
    resizeBlock(arr, arr->max * 2);
}

void sgCArrayEnsureExtraCapacity(sgCArray* arr, unsigned int extra)
{
    ensureExtra(arr, extra);
}

unsigned int sgCArrayGetIndexOfValue(sgCArray* arr, void* value)
{
    return indexOf(arr, value);
}

bool sgCArrayContainsValue(sgCArray* arr, void* value)
{
    return sgCArrayGetIndexOfValue(arr, value) != UINT_MAX;
}

// Writes first and grows afterwards, relying on the spare slot. With max 4 and num 3 the value
// goes into slot 3, num becomes 4 and max doubles to 8, so the next append has room again.
void sgCArrayAppendValue(sgCArray* arr, void* value)
{
    arr->arr[arr->num] = value;
    arr->num++;
    if (arr->num >= arr->max) {
        sgCArrayDoubleCapacity(arr);
    }
}

void sgCArrayAppendValueWithResize(sgCArray* arr, void* value)
{
    ensureExtra(arr, 1);
    sgCArrayAppendValue(arr, value);
}

// Safe to call without making room, as each append restores the spare slot; the WithResize form
// grows up front instead.
void sgCArrayAppendArray(sgCArray* arr, sgCArray* plusArr)
{
    for (unsigned int i = 0; i < plusArr->num; ++i) {
        sgCArrayAppendValue(arr, plusArr->arr[i]);
    }
}

void sgCArrayAppendArrayWithResize(sgCArray* arr, sgCArray* plusArr)
{
    ensureExtra(arr, plusArr->num);
    sgCArrayAppendArray(arr, plusArr);
}

void sgCArrayInsertValueAtIndex(sgCArray* arr, void* value, unsigned int index)
{
    // Only the spare slot is left, so it doubles before using it: with max 4 and num 3, max
    // becomes 8 and slots stay free after the insert.
    if (arr->num + 1 == arr->max) {
        sgCArrayDoubleCapacity(arr);
    }
    if (index < arr->num) {
        std::memmove(arr->arr + index + 1, arr->arr + index, sizeof(void*) * (arr->num - index));
    }
    arr->num++;
    arr->arr[index] = value;
}

void sgCArrayRemoveValueAtIndex(sgCArray* arr, unsigned int index)
{
    arr->num--;
    // Moves the later values down by one, which keeps their order.
    for (unsigned int i = index; i < arr->num; ++i) {
        arr->arr[i] = arr->arr[i + 1];
    }
}

void sgCArrayFastRemoveValueAtIndex(sgCArray* arr, unsigned int index)
{
    // Lowering num first makes it the index of the last value, which then fills the gap.
    arr->num--;
    arr->arr[index] = arr->arr[arr->num];
}

void sgCArrayRemoveValue(sgCArray* arr, void* value)
{
    unsigned int index = sgCArrayGetIndexOfValue(arr, value);
    if (index != UINT_MAX) {
        sgCArrayRemoveValueAtIndex(arr, index);
    }
}

void sgCArrayRemoveArray(sgCArray* arr, sgCArray* minusArr)
{
    for (unsigned int i = 0; i < minusArr->num; ++i) {
        sgCArrayRemoveValue(arr, minusArr->arr[i]);
    }
}

void sgCArrayFullRemoveArray(sgCArray* arr, sgCArray* minusArr)
{
    // The drop step is empty because this array owns no references.
    dropContained(arr, minusArr, [](void*) {});
}

} // namespace sg
