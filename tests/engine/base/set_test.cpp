/*
 * Checks that a set holds an object once, owns one reference to it and gives that back on removal.
 * The elements are stack objects that keep their own first reference, so a release by the set
 * cannot delete them, and their counts show what the set did.
 */
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"

#include <gtest/gtest.h>

using namespace sg;

TEST(SetTest, HoldsEachObjectOnceWithOneReference)
{
    SGObject a, b;
    SGSet set;
    EXPECT_EQ(set.anyObject(), nullptr);
    set.addObject(&a);
    set.addObject(&a);
    EXPECT_EQ(set.count(), 1);
    // The second add changes nothing: one reference is the object's own, one the set's.
    EXPECT_EQ(a.retainCount(), 2u);
    set.removeObject(&b); // not an element
    EXPECT_EQ(b.retainCount(), 1u);
    set.removeObject(&a);
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST(SetTest, CopySharesObjectsAndIsIndependent)
{
    SGObject a, b;
    SGSet set;
    set.addObject(&a);
    set.addObject(&b);
    SGSet* copy = set.mutableCopy();
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_TRUE(copy->containsObject(&a));
    // One reference each for the object itself, the set and the copy.
    EXPECT_EQ(a.retainCount(), 3u);
    copy->removeObject(&a);
    EXPECT_TRUE(set.containsObject(&a));
    EXPECT_EQ(a.retainCount(), 2u);
    // The copy is not autoreleased. The caller owns it, and destroying it gives back its reference
    // to b.
    copy->release();
    EXPECT_EQ(b.retainCount(), 2u);
    set.removeAllObjects();
    EXPECT_EQ(b.retainCount(), 1u);
}

TEST(SetTest, IteratesInAddressOrder)
{
    // Array elements have rising addresses, so the expected order is known although they are added
    // as 2, 0, 1.
    SGObject objects[3];
    SGSet set;
    set.addObject(&objects[2]);
    set.addObject(&objects[0]);
    set.addObject(&objects[1]);
    std::vector<SGObject*> seen(set.begin(), set.end());
    EXPECT_EQ(seen, (std::vector<SGObject*>{&objects[0], &objects[1], &objects[2]}));
    EXPECT_EQ(set.anyObject(), &objects[0]);
}
