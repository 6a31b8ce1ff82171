// Path movement: segment timing, turning, the ends of cyclic and one-way paths, and the
// notifications, which observers may use to stop or replace the movement.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "level/base/LVSettings.h"
#include "level/loader/LevelLoader.h"
#include "level/nodes/LVLayer.h"
#include "level/sprites/LVPathNode.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"

using leveldoc::Listener;
using sg::SGPoint;

namespace {

class PathTest : public leveldoc::LevelDocumentTest
{
protected:
    void SetUp() override
    {
        LevelDocumentTest::SetUp();
        sprite = LVSprite::spriteWithTexture(spritetest::cellsTexture());
        ASSERT_NE(sprite, nullptr);
        sprite->retain();
    }
    void TearDown() override
    {
        sprite->release();
        LevelDocumentTest::TearDown();
    }

    // A movement of the sprite along the points, running, as the sprite would own it.
    LVPathNode* start(const std::vector<SGPoint>& points, float seconds)
    {
        LVPathNode* node = new LVPathNode(points, sprite);
        node->setSpeed(seconds);
        return node;
    }

    LVSprite* sprite = nullptr;
};

TEST(PathAngle, MovesMapToTheirAngles)
{
    struct Case
    {
        SGPoint to;
        float degrees;
    };
    // From (0, 0): up, right, down, left, and the four diagonals.
    const Case cases[] = {{{0, 10}, 180},  {{10, 0}, 270},  {{0, -10}, 0},    {{-10, 0}, 90},
                          {{10, 10}, 225}, {{10, -10}, 315}, {{-10, -10}, 45}, {{-10, 10}, 135}};
    for (const Case& c : cases) {
        EXPECT_NEAR(LVPathNode::rotationBetween(c.to, SGPoint(0, 0)), c.degrees, 1e-4)
            << c.to.x << "," << c.to.y;
    }
}

TEST_F(PathTest, EverySegmentTakesItsShareOfTheSpeed)
{
    // Three points, 2 seconds: one second per segment, however long the segment.
    LVPathNode* node = start({{0, 0}, {100, 0}, {100, 10}}, 2);
    EXPECT_FLOAT_EQ(node->segmentTime(), 1.0f);
    const float expected[] = {0, 25, 50, 75};
    for (float x : expected) {
        node->update(0.25f);
        EXPECT_NEAR(sprite->getPosition().x, x, 1e-3);
        EXPECT_NEAR(sprite->getPosition().y, 0, 1e-3);
    }
    // The point is reached exactly, and the next segment starts in the same update.
    node->update(0.25f);
    EXPECT_NEAR(sprite->getPosition().x, 100, 1e-3);
    EXPECT_EQ(node->currentPoint(), 1);
    // The short segment takes as long as the long one.
    node->update(0.25f);
    EXPECT_NEAR(sprite->getPosition().y, 2.5, 1e-3);
    delete node;
}

TEST_F(PathTest, OrientationTurnsTheSpriteAlongTheSegment)
{
    struct Case
    {
        int orientation;
        float rotation;
    };
    const Case cases[] = {{0, 33}, {1, 360}, {2, 270}};
    for (const Case& c : cases) {
        sprite->setRotation(33);
        LVPathNode* node = start({{0, 0}, {100, 0}}, 1);
        node->setOrientation(c.orientation);
        node->update(0.1f);
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation) << "orientation " << c.orientation;
        delete node;
    }
}

TEST_F(PathTest, CyclicPathRunsBackAndFlipsAtEachEnd)
{
    LVPathNode* node = start({{0, 0}, {10, 0}}, 1);
    node->setCyclic(true);
    node->setFlipXAtEnd(true);
    Listener ended(kLVPathMovementHasEndedNotification, sprite);
    std::vector<float> xs;
    for (int i = 0; i < 9; ++i) {
        node->update(0.5f);
        xs.push_back(sprite->getPosition().x);
    }
    // There at 1 s, the end reached at 1.5 s, back at 0 by 2.5 s, the other end at 3 s.
    const std::vector<float> expected = {0, 5, 10, 10, 5, 0, 0, 5, 10};
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i], expected[i], 1e-3) << "update " << i;
    }
    EXPECT_EQ(ended.count, 2);
    EXPECT_FALSE(sprite->isFlipX()) << "flipped at both ends";
    delete node;
}

TEST_F(PathTest, RestartAtOtherEndJumpsBackToTheFirstPoint)
{
    LVPathNode* node = start({{0, 0}, {10, 0}}, 1);
    node->setCyclic(true);
    node->setRestartsAtOtherEnd(true);
    for (int i = 0; i < 4; ++i) {
        node->update(0.5f);
    }
    EXPECT_NEAR(sprite->getPosition().x, 10, 1e-3);
    // Forward again from the first point, where running back would reach 5 and then 0.
    node->update(0.5f);
    EXPECT_NEAR(sprite->getPosition().x, 5, 1e-3);
    node->update(0.5f);
    EXPECT_NEAR(sprite->getPosition().x, 10, 1e-3);
    delete node;
}

TEST_F(PathTest, RelativeMovementFromTheEndMovesTheSpriteByThePathDisplacement)
{
    sprite->setPosition(SGPoint(500, 500));
    LVPathNode* node = start({{0, 0}, {10, 0}, {10, 20}}, 2);
    node->setRelative(true);
    node->setStartAtEndPoint(true);
    // The previous position is still the first point as read: the first update jumps by
    // the vector to the reversed start, then the reversed path is followed.
    node->update(0.5f);
    EXPECT_NEAR(sprite->getPosition().x, 510, 1e-3);
    EXPECT_NEAR(sprite->getPosition().y, 520, 1e-3);
    node->update(0.5f);
    EXPECT_NEAR(sprite->getPosition().y, 510, 1e-3);
    delete node;
}

TEST_F(PathTest, NothingMovesWhileTheLevelIsPaused)
{
    LVPathNode* node = start({{0, 0}, {10, 0}}, 1);
    node->update(0.5f);
    LevelLoader::setLevelPaused(true);
    node->update(0.5f);
    node->update(0.5f);
    LevelLoader::setLevelPaused(false);
    node->update(0.5f);
    EXPECT_NEAR(sprite->getPosition().x, 5, 1e-3) << "no time passed while paused";
    delete node;
}

TEST_F(PathTest, ZeroSpeedReachesEachPointWithoutNaN)
{
    LVPathNode* node = start({{0, 0}, {10, 0}, {20, 0}}, 0);
    node->update(0.1f);
    EXPECT_FALSE(std::isnan(sprite->getPosition().x));
    EXPECT_NEAR(sprite->getPosition().x, 10, 1e-3);
    delete node;
}

// Through the sprite: a one-way path ends once, drops its node and its observers.
class SpritePathTest : public leveldoc::LevelDocumentTest
{
protected:
    void SetUp() override
    {
        LevelDocumentTest::SetUp();
        using namespace leveldoc;
        Dict moving = spriteEntry("mover", sheet, 0, 10, 300);
        Dict path;
        path.set("PathName", "track").set("PathSpeed", 1.0);
        moving.set("PathProperties", path);
        layer = LVLayer::layerWithDictionary(layerEntry(
            "main", array({pathEntry("track", {{10, 300}, {110, 300}}), moving})));
        ASSERT_NE(layer, nullptr);
        layer->retain();
        LVSettings::sharedInstance()->addMainLayer(layer);
        sprite = layer->spriteWithUniqueName("mover");
        ASSERT_NE(sprite, nullptr);
        sprite->prepareMovementOnPathWithUniqueName(sprite->pathUniqueName());
        ASSERT_NE(sprite->pathNode(), nullptr);
        sprite->startPathMovement();
    }
    void TearDown() override
    {
        LVSettings::sharedInstance()->removeMainLayer(layer);
        layer->release();
        LevelDocumentTest::TearDown();
    }
    LVLayer* layer = nullptr;
    LVSprite* sprite = nullptr;
};

TEST_F(SpritePathTest, OneWayPathEndsOnceAndForgetsItsObservers)
{
    Listener observer(kLVPathMovementHasEndedNotification);
    sprite->setPathMovementHasEndedObserver(&observer, sg_callfuncO_selector(Listener::heard));
    for (int i = 0; i < 6; ++i) {
        sprite->update(0.5f);
    }
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(sprite->pathNode(), nullptr);
    EXPECT_FLOAT_EQ(sprite->pathMovementSpeed(), 0);
    EXPECT_EQ(sprite->pathMovementOrientation(), 3);
    EXPECT_EQ(sprite->pathMovementStartPoint(), 2);
    EXPECT_NEAR(sprite->getPosition().x, 110, 1e-3);
    sg::SGNotificationCenter::sharedNotificationCenter()->postNotification(
        kLVPathMovementHasEndedNotification, sprite);
    EXPECT_EQ(observer.count, 1) << "the observer was removed with the movement";
}

TEST_F(SpritePathTest, ObserverMayStopOrReplaceTheMovementInsideANotification)
{
    // Stopping from inside frees the node that posted: it must be done with its work.
    Listener changed(kLVPathMovementHasChangedPointNotification, sprite);
    changed.reaction = [&](sg::SGObject*) { sprite->stopPathMovement(); };
    for (int i = 0; i < 4 && sprite->pathNode(); ++i) {
        sprite->update(0.5f);
    }
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(sprite->pathNode(), nullptr);
    EXPECT_NEAR(sprite->getPosition().x, 110, 1e-3) << "the sprite was moved before the post";

    // Replacing it from the end notification leaves the new movement in place.
    changed.reaction = nullptr;
    sprite->prepareMovementOnPathWithUniqueName("track");
    sprite->startPathMovement();
    Listener ended(kLVPathMovementHasEndedNotification, sprite);
    ended.reaction = [&](sg::SGObject*) {
        if (ended.count == 1) {
            sprite->prepareMovementOnPathWithUniqueName("track");
            sprite->startPathMovement();
        }
    };
    for (int i = 0; i < 5; ++i) {
        sprite->update(0.5f);
    }
    EXPECT_EQ(ended.count, 1);
    EXPECT_NE(sprite->pathNode(), nullptr) << "the replacement is not stopped by the old node";
}

} // namespace
