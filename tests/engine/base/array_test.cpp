/*
 * Tests SGArray's creation, reordering, comparison, copying and refusal of null, mostly through
 * element lists and retain counts. Arrays from create() belong to the autorelease pool, so popping
 * the pool is what frees them and gives back the references they hold. The test whose elements are
 * local variables pops before it returns; elements held by the fixture can wait for TearDown().
 */
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGBool.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"

#include <gtest/gtest.h>

#include "support/assert_test_support.h"

using namespace sg;

namespace {

class ArrayTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so arrays still in the pool release a to x
    // while those objects exist.
    void TearDown() override { SGPoolManager::purgePoolManager(); }
    SGObject a, b, c, d, x;

    std::vector<SGObject*> elements(SGArray* arr) { return {arr->begin(), arr->end()}; }
};

} // namespace

TEST_F(ArrayTest, CreateRetainsArgumentsUpToNull)
{
    SGArray* arr = SGArray::create(&a, &b, nullptr);
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&a, &b}));
    EXPECT_EQ(a.retainCount(), 2u);
    // A list that starts with null gives no array at all, while create() without arguments gives
    // an empty one.
    EXPECT_EQ(SGArray::create(nullptr), nullptr);
    EXPECT_EQ(SGArray::createWithCapacity(0)->capacity(), 1u);
    EXPECT_EQ(SGArray::create()->lastObject(), nullptr);
    EXPECT_EQ(SGArray::create()->randomObject(), nullptr);
    EXPECT_EQ(SGArray::createWithObject(&a)->randomObject(), &a);
    // Popping destroys the arrays made above, which returns a to the one reference it started
    // with.
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(ArrayTest, ReorderingAndReplacing)
{
    SGArray* arr = SGArray::create(&a, &b, &c, nullptr);
    arr->reverseObjects();
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&c, &b, &a}));
    // A fourth element makes the count even, so reversal is also checked without a middle element.
    arr->addObject(&d);
    arr->reverseObjects();
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&d, &a, &b, &c}));
    arr->removeObjectAtIndex(0);

    arr->exchangeObject(&a, &x); // x absent: nothing
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&a, &b, &c}));
    arr->exchangeObject(&a, &c);
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&c, &b, &a}));

    arr->replaceObjectAtIndex(1, &x);
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&c, &x, &a}));
    // Replacing dropped the array's reference to b and took one to x.
    EXPECT_EQ(b.retainCount(), 1u);
    EXPECT_EQ(x.retainCount(), 2u);

    // From [c, x, a], the last element moves into slot 0 and x stays put.
    arr->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(elements(arr), (std::vector<SGObject*>{&a, &x}));

    SGArray* dup = SGArray::create(&a, &b, &a, nullptr);
    dup->removeObjectsInArray(SGArray::createWithObject(&a));
    EXPECT_EQ(elements(dup), (std::vector<SGObject*>{&b, &a}));
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(ArrayTest, EqualityNeedsEqualCountsAndElements)
{
    // s1 and s2 are separate objects with the same text, so their arrays match only if elements
    // are compared by value.
    SGString s1("s"), s2("s"), t("t");
    SGArray* empty = SGArray::create();
    SGArray* one = SGArray::create(&s1, nullptr);
    SGArray* oneAgain = SGArray::create(&s2, nullptr);
    SGArray* two = SGArray::create(&s1, &t, nullptr);
    SGArray* other = SGArray::create(&t, nullptr);
    EXPECT_TRUE(one->isEqualToArray(oneAgain));
    EXPECT_TRUE(empty->isEqualToArray(SGArray::create()));
    // Neither a prefix nor a longer array is equal, and a shorter other is never read past.
    EXPECT_FALSE(empty->isEqualToArray(one));
    EXPECT_FALSE(one->isEqualToArray(two));
    EXPECT_FALSE(two->isEqualToArray(one));
    EXPECT_FALSE(one->isEqualToArray(other));
    // Must come before s1, s2 and t go out of scope, because the pooled arrays still hold
    // references to them.
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(ArrayTest, DeepCopyCopiesStringsAndBoxes)
{
    SGArray* source =
        SGArray::create(SGString::create("s"), SGInteger::create(7), SGBool::create(true), nullptr);
    SGArray* copy = SGArray::createWithArray(source);
    ASSERT_EQ(copy->count(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        ASSERT_NE(copy->objectAtIndex(i), nullptr);
        EXPECT_NE(copy->objectAtIndex(i), source->objectAtIndex(i));
        // One reference means the new array is the sole owner of the copied element.
        EXPECT_EQ(copy->objectAtIndex(i)->retainCount(), 1u);
    }
    EXPECT_STREQ(static_cast<SGString*>(copy->objectAtIndex(0))->getCString(), "s");
    EXPECT_EQ(static_cast<SGInteger*>(copy->objectAtIndex(1))->getValue(), 7);
    EXPECT_TRUE(static_cast<SGBool*>(copy->objectAtIndex(2))->getValue());

    // An element with no copy operation is shared rather than dropped.
    SGArray* plain = SGArray::createWithObject(&a);
    SGArray* plainCopy = SGArray::createWithArray(plain);
    ASSERT_EQ(plainCopy->count(), 1u);
    EXPECT_EQ(plainCopy->objectAtIndex(0), &a);

    // Compared as a difference, because references other than the shallow array's are counted here
    // too.
    unsigned int before = source->objectAtIndex(0)->retainCount();
    SGArray* shallow = new SGArray();
    shallow->initWithArray(source);
    EXPECT_EQ(shallow->objectAtIndex(0), source->objectAtIndex(0));
    EXPECT_EQ(source->objectAtIndex(0)->retainCount(), before + 1);
    // Made with new and not put in the pool, so it needs its own release.
    shallow->release();
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(ArrayTest, NullElementsAreRefused)
{
    SGArray* array = SGArray::create();
    array->addObject(SGInteger::create(1));
    if (pibo::test::refused([&] { array->addObject(nullptr); }, "null element")) {
        // A refused null must leave the count as it was.
        EXPECT_EQ(array->count(), 1u);
    }
    if (pibo::test::refused([&] { array->insertObject(nullptr, 0); }, "null element")) {
        EXPECT_EQ(array->count(), 1u);
    }
}
