/*
 * Exercises two C-style growable arrays of pointers through their free functions. sgArray retains
 * the objects it holds, so its tests follow retain counts as well as order and capacity; sgCArray
 * is tested with plain int pointers. The object arrays are freed before the Objects they refer to
 * go out of scope.
 */
#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGObject.h"

#include <gtest/gtest.h>

using namespace sg;

namespace {

// Owns a few objects for the array to retain.
struct Objects
{
    SGObject a, b, c, d, e;
};

// The caller owns the result and must pass it to sgArrayFree(). The capacity may be smaller than
// the list, since appending grows the array.
sgArray* filled(std::initializer_list<SGObject*> objects, unsigned int capacity)
{
    sgArray* arr = sgArrayNew(capacity);
    for (SGObject* o : objects) {
        sgArrayAppendObjectWithResize(arr, o);
    }
    return arr;
}

} // namespace

TEST(ArrayStorage, GrowsByDoublingAndShrinksOnRequest)
{
    Objects o;
    sgArray* arr = sgArrayNew(0);
    EXPECT_EQ(arr->max, 1u);
    sgArrayShrink(arr);
    EXPECT_EQ(arr->max, 1u);
    for (SGObject* x : {&o.a, &o.b, &o.c, &o.d}) {
        sgArrayAppendObjectWithResize(arr, x);
    }
    // Capacity went 1, 2, 4: the fourth object fills it exactly and growth waits for the fifth.
    EXPECT_EQ(arr->max, 4u);
    sgArrayAppendObjectWithResize(arr, &o.e);
    EXPECT_EQ(arr->max, 8u);
    sgArrayRemoveObjectAtIndex(arr, 4);
    sgArrayRemoveObjectAtIndex(arr, 3);
    sgArrayShrink(arr);
    EXPECT_EQ(arr->max, 3u);
    sgArrayRemoveAllObjects(arr);
    EXPECT_EQ(o.a.retainCount(), 1u);
    sgArrayFree(arr);
    // sgArrayFree() also clears the caller's pointer.
    EXPECT_EQ(arr, nullptr);

    sgArray* two = filled({&o.a, &o.b}, 2);
    // 2 held plus 13 extra needs 15, reached by doubling: 2, 4, 8, 16.
    sgArrayEnsureExtraCapacity(two, 13);
    EXPECT_EQ(two->max, 16u);
    sgArrayFree(two);
    sgArray* empty8 = sgArrayNew(8);
    sgArrayShrink(empty8);
    EXPECT_EQ(empty8->max, 1u);
    sgArrayFree(empty8);
}

TEST(ArrayStorage, RemovalKeepsOrderOrMovesTheLast)
{
    Objects o;
    sgArray* arr = filled({&o.a, &o.b, &o.c}, 1);
    // The last element fills the gap, so [a, b, c] becomes [c, b] with nothing shifted.
    sgArrayFastRemoveObjectAtIndex(arr, 0);
    ASSERT_EQ(arr->num, 2u);
    EXPECT_EQ(arr->arr[0], &o.c);
    EXPECT_EQ(arr->arr[1], &o.b);
    EXPECT_EQ(o.a.retainCount(), 1u);

    sgArrayInsertObjectAtIndex(arr, &o.a, 1); // [c, a, b]
    sgArrayRemoveObjectAtIndex(arr, 0);       // [a, b]
    EXPECT_EQ(arr->arr[0], &o.a);
    EXPECT_EQ(arr->arr[1], &o.b);
    EXPECT_EQ(sgArrayGetIndexOfObject(arr, &o.c), UINT_MAX);

    sgArrayRemoveObject(arr, &o.a, false);
    EXPECT_EQ(o.a.retainCount(), 2u); // the array's reference now belongs to the caller
    o.a.release();
    sgArrayRemoveObject(arr, &o.e); // absent: nothing
    EXPECT_EQ(arr->num, 1u);
    EXPECT_EQ(o.e.retainCount(), 1u);
    sgArrayFree(arr);
}

TEST(ArrayStorage, RemoveArrayTakesOneOccurrenceFullRemoveTakesAll)
{
    Objects o;
    sgArray* minus = filled({&o.a}, 1);
    sgArray* once = filled({&o.a, &o.b, &o.a}, 1);
    sgArray* all = filled({&o.a, &o.b, &o.a, &o.c}, 1);
    // With minus = [a], this turns [a, b, a] into [b, a], while the full form below turns [a, b,
    // a, c] into [b, c].
    sgArrayRemoveArray(once, minus);
    sgArrayFullRemoveArray(all, minus);
    ASSERT_EQ(once->num, 2u);
    EXPECT_EQ(once->arr[0], &o.b);
    EXPECT_EQ(once->arr[1], &o.a);
    ASSERT_EQ(all->num, 2u);
    EXPECT_EQ(all->arr[0], &o.b);
    EXPECT_EQ(all->arr[1], &o.c);
    EXPECT_EQ(o.a.retainCount(), 3u); // minus and once
    sgArrayFree(once);
    sgArrayFree(all);
    sgArrayFree(minus);
    EXPECT_EQ(o.a.retainCount(), 1u);
    EXPECT_EQ(o.b.retainCount(), 1u);
}

TEST(PlainArrayStorage, GrowsEagerlyAndKeepsASpareSlot)
{
    int v[5] = {};
    sgCArray* arr = sgCArrayNew(2);
    sgCArrayAppendValue(arr, &v[0]);
    EXPECT_EQ(arr->num, 1u);
    EXPECT_EQ(arr->max, 2u);
    // The second value fills a capacity of 2 and this array doubles at once, where sgArray would
    // wait for the next append.
    sgCArrayAppendValue(arr, &v[1]);
    EXPECT_EQ(arr->max, 4u);
    sgCArrayAppendValue(arr, &v[2]);
    sgCArrayInsertValueAtIndex(arr, &v[3], 0); // num 3, max 4: grows first
    EXPECT_EQ(arr->max, 8u);
    ASSERT_EQ(arr->num, 4u);
    EXPECT_EQ(arr->arr[0], &v[3]);
    EXPECT_EQ(arr->arr[3], &v[2]);

    sgCArrayRemoveValue(arr, &v[0]);        // [3, 1, 2]
    sgCArrayFastRemoveValueAtIndex(arr, 0); // [2, 1]
    EXPECT_EQ(arr->arr[0], &v[2]);
    EXPECT_EQ(arr->arr[1], &v[1]);
    EXPECT_EQ(sgCArrayGetIndexOfValue(arr, &v[4]), UINT_MAX);

    sgCArray* minus = sgCArrayNew(0);
    sgCArrayAppendValue(minus, &v[2]);
    sgCArrayAppendValue(arr, &v[2]); // [2, 1, 2]
    // Both entries for &v[2] go, which leaves [1].
    sgCArrayFullRemoveArray(arr, minus);
    ASSERT_EQ(arr->num, 1u);
    EXPECT_EQ(arr->arr[0], &v[1]);
    sgCArrayFree(minus);
    sgCArrayFree(arr);
    // Freeing null is accepted and does nothing.
    sgCArrayFree(nullptr);
}
