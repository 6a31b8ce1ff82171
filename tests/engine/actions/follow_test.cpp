/*
 * Checks where a follow action puts one node, the layer, so that another node appears in the
 * middle of the window. Neither node has a parent, so the unclamped answer is half the window size
 * minus the followed position, with (240, 160) as the middle of a 480 x 320 window. The position
 * tests start and step the action by hand, while the lifetime test goes through an action manager,
 * which drops the action once it is done.
 */
#include <gtest/gtest.h>

#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGFollow.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "support/assert_test_support.h"
#include "support/backend_test_support.h"

using namespace sg;

namespace {

// A 480 x 320 window without GL.
using WindowOnly = pibo::test::FakeBackend;

class FollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool has to be pushed before the nodes are created: it holds their autoreleased
        // references, so both stay valid until TearDown without a retain.
        SGPoolManager::sharedPoolManager()->push();
        SGDirector::sharedDirector()->setOpenGLView(new WindowOnly());
        followed = SGNode::create();
        layer = SGNode::create();
    }
    void TearDown() override
    {
        // Popping first releases the nodes while the director still exists.
        SGPoolManager::sharedPoolManager()->pop();
        SGDirector* director = SGDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }

    SGNode* followed = nullptr;
    SGNode* layer = nullptr;
};

} // namespace

TEST_F(FollowTest, CentresTheFollowedNodeWithinTheWorld)
{
    // Marks a layer that no step has written to. The last case depends on it: a 200 x 100 world
    // fits inside the window both ways, so the position must survive. In the top right case 240 -
    // 900 = -660 is held at 480 - 1000 = -520, and 160 - 700 = -540 at 320 - 800 = -480. The
    // narrow world fixes x at (480 - 200) / 2 = 140 while y is still clamped.
    const SGPoint untouched(-1234, 4321);
    const struct
    {
        const char* name;
        SGRect world;
        SGPoint followedAt;
        SGPoint expected;
    } cases[] = {
        {"no boundary", SGRectZero, {100, 50}, {140, 110}},
        {"clamped at the bottom left", {0, 0, 1000, 800}, {10, 10}, {0, 0}},
        {"clamped at the top right", {0, 0, 1000, 800}, {900, 700}, {-520, -480}},
        {"inside the limits", {0, 0, 1000, 800}, {500, 400}, {-260, -240}},
        {"world offset from the origin", {100, 50, 1000, 800}, {0, 0}, {-100, -50}},
        {"narrow world held centred", {0, 0, 200, 800}, {0, 700}, {140, -480}},
        {"world inside the window never moves the target", {0, 0, 200, 100}, {10, 10}, untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SGFollow* follow = SGFollow::create(followed, c.world);
        layer->setPosition(untouched);
        followed->setPosition(c.followedAt);
        follow->startWithTarget(layer);
        follow->step(1.0f / 60);
        EXPECT_TRUE(layer->getPosition().equals(c.expected))
            << layer->getPosition().x << ", " << layer->getPosition().y;

        // A copy carries the followed node and the boundary.
        auto* copy = static_cast<SGFollow*>(follow->copy());
        // Without this reset the first action's result would still be in place, and a copy that
        // wrote nothing would pass.
        layer->setPosition(untouched);
        copy->startWithTarget(layer);
        copy->step(1.0f / 60);
        EXPECT_TRUE(layer->getPosition().equals(c.expected));
        copy->release();
    }
}

TEST_F(FollowTest, AResizedWindowCentresTheFollowedNodeInTheNewSize)
{
    SGFollow* follow = SGFollow::create(followed, SGRect(0, 0, 2000, 1000));
    followed->setPosition(SGPoint(1000, 500));
    follow->startWithTarget(layer);
    follow->step(1.0f / 60);
    EXPECT_TRUE(layer->getPosition().equals(SGPoint(-760, -340)));
    // Wider and taller: the middle moves with the window, and so do the world's limits.
    SGDirector::sharedDirector()->reshapeProjection(SGSize(800, 600));
    follow->step(1.0f / 60);
    EXPECT_TRUE(layer->getPosition().equals(SGPoint(-600, -200)))
        << layer->getPosition().x << ", " << layer->getPosition().y;
    // Near the far corner the limits decide: 400 - 1900 = -1500 is held at 800 - 2000 = -1200, and
    // 300 - 950 = -650 at 600 - 1000 = -400. Limits left over from the old window, -1520 and -680,
    // would let both values through.
    followed->setPosition(SGPoint(1900, 950));
    follow->step(1.0f / 60);
    EXPECT_TRUE(layer->getPosition().equals(SGPoint(-1200, -400)))
        << layer->getPosition().x << ", " << layer->getPosition().y;
}

TEST_F(FollowTest, EndsWhenTheFollowedNodeStopsRunningAndHoldsItMeanwhile)
{
    SGActionManager* manager = new SGActionManager();
    followed->retain();
    // Baseline for the reference the action takes; the count must be back here once the manager
    // has dropped the action.
    const unsigned int held = followed->retainCount();
    SGPoolManager::sharedPoolManager()->push();
    manager->addAction(SGFollow::create(followed), layer, false);
    SGPoolManager::sharedPoolManager()->pop(); // the manager holds the only reference
    EXPECT_EQ(followed->retainCount(), held + 1);

    // Entering by hand makes the node count as running without a scene; otherwise the first update
    // would already end the action.
    followed->onEnter();
    followed->setPosition(SGPoint(0, 0));
    manager->update(0.016f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(layer), 1u);
    EXPECT_TRUE(layer->getPosition().equals(SGPoint(240, 160)));

    followed->onExit();
    followed->setPosition(SGPoint(100, 100));
    manager->update(0.016f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(layer), 0u);
    // The last step still ran before the done test.
    EXPECT_TRUE(layer->getPosition().equals(SGPoint(140, 60)));
    EXPECT_EQ(followed->retainCount(), held);
    manager->release();
    followed->release();
}

// Nothing to follow, or a sequence with a missing half, makes no action.
TEST_F(FollowTest, MissingTargetsAndActionsMakeNoAction)
{
    SGAction* made = nullptr;
    if (pibo::test::refused([&] { made = SGFollow::create(nullptr); }, "null followed node")) {
        EXPECT_EQ(made, nullptr);
    }
    SGFiniteTimeAction* half = SGMoveBy::create(1, SGPoint(1, 0));
    for (int missing = 0; missing < 2; ++missing) {
        // The result is looked at only when refused() returns true.
        if (pibo::test::refused(
                [&] {
                    made = missing == 0 ? SGSequence::createWithTwoActions(nullptr, half)
                                        : SGSequence::createWithTwoActions(half, nullptr);
                },
                "both actions must be non-null")) {
            EXPECT_EQ(made, nullptr);
        }
    }
}
