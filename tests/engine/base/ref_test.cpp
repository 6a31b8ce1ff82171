/*
 * Follows reference counts through the smart pointer SGRef and the factory sgCreate, then checks
 * both build flavours of SG_ASSERT. Raw pointers stay in hand beside the SGRef so that the counts
 * can be read after each step. Assigning a raw pointer adds a reference, while adopt takes over
 * the one the caller already has.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/base/SGAssert.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGRef.h"
#include "tests/engine/base/tracked_object.h"

using sg::SGRef;

namespace {

// Made by sgCreate with no arguments, so it counts its deaths in a static.
class Initable : public sg::SGObject
{
public:
    // Shared by all instances, so a test must reset it before counting.
    static int s_died;
    ~Initable() override { ++s_died; }
    // A creation callback clears this to make init fail.
    bool ok = true;
    bool init() { return ok; }
};
int Initable::s_died = 0;

} // namespace

TEST(RefTest, AssignRetainsNewReleasesOldAndSurvivesSelfAssignment)
{
    std::vector<int> died;
    auto* a = new TrackedObject(&died, 1);
    auto* b = new TrackedObject(&died, 2);
    {
        // The count is now 2: one reference from new, which the test still owns, and one held by
        // ref.
        SGRef<TrackedObject> ref(a);
        EXPECT_EQ(a->retainCount(), 2u);
        // Releasing the old pointer before retaining the new one would be fatal if ref held the
        // last reference.
        ref = ref.get(); // self-assignment keeps the object alive
        EXPECT_EQ(a->retainCount(), 2u);
        ref = b;
        EXPECT_EQ(a->retainCount(), 1u);
        EXPECT_EQ(b->retainCount(), 2u);
        SGRef<TrackedObject> copy = ref;
        EXPECT_EQ(b->retainCount(), 3u);
        // A move hands the reference over, so the count stays at 3 and the source is left empty.
        SGRef<TrackedObject> moved = std::move(copy);
        EXPECT_EQ(b->retainCount(), 3u);
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(died, (std::vector<int>{1, 2}));
}

TEST(RefTest, AdoptTakesAnOwnedReference)
{
    std::vector<int> died;
    {
        SGRef<TrackedObject> ref;
        // Had adopt retained, the count would be 2 and the object would outlive the scope.
        ref.adopt(new TrackedObject(&died, 7));
        EXPECT_EQ(ref->retainCount(), 1u);
    }
    EXPECT_EQ(died, (std::vector<int>{7}));
}

TEST(RefTest, CreateAutoreleasesOnSuccessAndReleasesOnFailure)
{
    Initable::s_died = 0;
    sg::SGPoolManager::sharedPoolManager()->push();
    // On success the creator's reference goes to the current pool, hence the push beforehand: the
    // matching pop decides when the object dies.
    auto* made = sg::sgCreate<Initable>([&](Initable* o) { return o->init(); });
    ASSERT_NE(made, nullptr);
    auto* failed = sg::sgCreate<Initable>([&](Initable* o) {
        o->ok = false;
        return o->init();
    });
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(Initable::s_died, 1); // the failed one at once
    sg::SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(Initable::s_died, 2); // the made one with its pool
}

#ifdef NDEBUG
// With NDEBUG a failed assertion yields false and execution goes on, so the caller can guard on
// the result. The loop shows that repeated failures at one place all still report false.
TEST(AssertTest, ReleaseBuildsLogAndTakeTheSafeWay)
{
    int guarded = 0;
    for (int i = 0; i < 3; ++i) {
        if (!SG_ASSERT(i < 0, "i must be negative")) {
            ++guarded;
        }
    }
    EXPECT_EQ(guarded, 3);
}
#else
// The statement runs in a child process, which has to die with the message on its standard error.
TEST(AssertDeathTest, DebugBuildsStopWithTheMessage)
{
    EXPECT_DEATH(SG_ASSERT(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
}
#endif
