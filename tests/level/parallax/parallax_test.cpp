// Parallax nodes: tracked nodes moved by ratio of the node's own move or of a followed
// sprite's, continuous scrolling with wrap-around, and pausing.
#include <gtest/gtest.h>

#include "engine/scene/SGNode.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using sg::SGNode;
using sg::SGPoint;

namespace {

const float kTick = 0.0111111114f;

class ParallaxTest : public leveldoc::LevelDocumentTest
{
protected:
    LVParallaxNode* make(bool continuous, int direction = 0, float speed = 0)
    {
        Dict entry;
        entry.set("UniqueName", "far").flag("ContinuousScrolling", continuous).set("Direction", direction);
        if (speed != 0) {
            entry.set("Speed", speed);
        }
        LVParallaxNode* node = LVParallaxNode::nodeWithDictionary(entry, nullptr);
        EXPECT_NE(node, nullptr);
        return node;
    }
    SGNode* tracked(float x, float y)
    {
        SGNode* node = SGNode::create();
        node->setPosition(SGPoint(x, y));
        return node;
    }
};

// Records the nodes handed to the moved-to-end listener.
class WrapListener : public sg::SGObject
{
public:
    void moved(SGNode* node)
    {
        ++count;
        last = node;
    }
    int count = 0;
    SGNode* last = nullptr;
};

TEST_F(ParallaxTest, MovingTheNodeMovesTrackedNodesByTheirRatio)
{
    LVParallaxNode* parallax = make(false);
    SGNode* a = tracked(100, 100);
    SGNode* b = tracked(0, 0);
    parallax->addChild(a, SGPoint(0.5f, 0));
    parallax->addChild(b, SGPoint(1, 2));
    parallax->setPosition(SGPoint(-10, 4));
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(a->getPosition().x, 95);
    EXPECT_FLOAT_EQ(a->getPosition().y, 100);
    EXPECT_FLOAT_EQ(b->getPosition().x, -10);
    EXPECT_FLOAT_EQ(b->getPosition().y, 8);

    // Without a move of its own the node leaves what it tracks where others put it.
    a->setPosition(SGPoint(7, 7));
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(a->getPosition().x, 7);
    EXPECT_FLOAT_EQ(a->getPosition().y, 7);
}

TEST_F(ParallaxTest, ContinuousScrollingDriftsBySpeedAndDirection)
{
    struct Case
    {
        int direction;
        float dx;
        float dy;
    };
    // f is +1 for directions 1 and 2, so those drift towards lower coordinates.
    const Case cases[] = {{0, 1.1111111f, 1.1111111f}, {1, -1.1111111f, -1.1111111f},
                          {2, -1.1111111f, -1.1111111f}, {3, 1.1111111f, 1.1111111f}};
    for (const Case& c : cases) {
        LVParallaxNode* parallax = make(true, c.direction, 100);
        SGNode* node = tracked(200, 150);
        parallax->addChild(node, SGPoint(1, 1));
        parallax->tick(kTick);
        EXPECT_NEAR(node->getPosition().x, 200 + c.dx, 1e-4) << "direction " << c.direction;
        EXPECT_NEAR(node->getPosition().y, 150 + c.dy, 1e-4) << "direction " << c.direction;
    }

    // Without "Speed" a continuous node stands still: speed 1 is only for the other mode.
    LVParallaxNode* still = make(true, 1);
    SGNode* node = tracked(200, 150);
    still->addChild(node, SGPoint(1, 1));
    still->tick(kTick);
    EXPECT_FLOAT_EQ(node->getPosition().x, 200);
    EXPECT_FLOAT_EQ(make(false)->speed(), 1);
}

TEST_F(ParallaxTest, ANodeLeavingTheWindowWrapsBehindTheOthers)
{
    // Two window-wide copies at W/2 and 3W/2: screens from -1 to 2.
    LVParallaxNode* parallax = make(true, 1, 100);
    WrapListener listener;
    parallax->registerSpriteHasMovedToEndListener(
        &listener, static_cast<LVParallaxMovedToEndSelector>(&WrapListener::moved));
    SGNode* first = tracked(240, 160);
    SGNode* second = tracked(720, 160);
    first->setContentSize(sg::SGSize(480, 320));
    second->setContentSize(sg::SGSize(480, 320));
    parallax->addChild(first, SGPoint(1, 0));
    parallax->addChild(second, SGPoint(1, 0));

    parallax->tick(kTick);
    EXPECT_EQ(listener.count, 0) << "no node crossed its edge";

    first->setPosition(SGPoint(-239.5f, 160));
    parallax->tick(kTick);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.last, first);
    // Past the left edge at -240.6: moved on by two windows, just behind the other copy.
    EXPECT_NEAR(first->getPosition().x, -239.5f - 1.1111111f + 960, 1e-3);
    EXPECT_NEAR(second->getPosition().x, 720 - 2 * 1.1111111f, 1e-3);
}

TEST_F(ParallaxTest, NothingMovesWhileTheLevelOrTheNodeIsPaused)
{
    LVParallaxNode* parallax = make(true, 0, 100);
    SGNode* node = tracked(10, 10);
    parallax->addChild(node, SGPoint(1, 0));
    LevelLoader::setLevelPaused(true);
    parallax->tick(kTick);
    LevelLoader::setLevelPaused(false);
    parallax->setPaused(true);
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    parallax->setPaused(false);
    parallax->tick(kTick);
    EXPECT_GT(node->getPosition().x, 10);
}

TEST_F(ParallaxTest, RotatedBoundingBoxes)
{
    struct Case
    {
        float angle;
        float w;
        float h;
    };
    const Case cases[] = {{0, 40, 10}, {1.5707964f, 10, 40}, {0.7853982f, 35.355339f, 35.355339f}};
    for (const Case& c : cases) {
        const sg::SGSize box = LVParallaxNode::rotatedBoundingSize(40, 10, c.angle);
        EXPECT_NEAR(box.width, c.w, 1e-3) << c.angle;
        EXPECT_NEAR(box.height, c.h, 1e-3) << c.angle;
    }
}

TEST_F(ParallaxTest, RemovedNodesAreNoLongerMoved)
{
    LVParallaxNode* parallax = make(false);
    SGNode* a = tracked(0, 0);
    SGNode* b = tracked(0, 0);
    parallax->addChild(a, SGPoint(1, 1));
    parallax->addChild(b, SGPoint(1, 1));
    parallax->removeChild(a);
    parallax->removeChild(nullptr);
    EXPECT_EQ(parallax->spritesInNode()->count(), 1u);
    parallax->setPosition(SGPoint(5, 5));
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(a->getPosition().x, 0);
    EXPECT_FLOAT_EQ(b->getPosition().x, 5);
}

// Level sprites: followed sprites, and the links between sprites and the node.
TEST_F(ParallaxTest, FollowingASpriteMovesTheNodeTheOtherWay)
{
    LVParallaxNode* parallax = make(false);
    LVSprite* hero = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    LVSprite* hill = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    ASSERT_NE(hero, nullptr);
    hero->setPosition(SGPoint(50, 50));
    hill->setPosition(SGPoint(300, 40));
    parallax->addSprite(hill, SGPoint(0.5f, 0.5f));
    EXPECT_EQ(hill->parallax(), parallax);
    parallax->setFollowSprite(hero, true, false);
    EXPECT_EQ(hero->followingParallax(), parallax);

    hero->setPosition(SGPoint(70, 57));
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(parallax->getPosition().x, -20);
    EXPECT_FLOAT_EQ(parallax->getPosition().y, 0);
    EXPECT_FLOAT_EQ(hill->getPosition().x, 290);
    EXPECT_FLOAT_EQ(hill->getPosition().y, 40);

    parallax->setFollowSprite(nullptr, true, false);
    EXPECT_EQ(hero->followingParallax(), nullptr);
}

TEST_F(ParallaxTest, ADestroyedNodeLetsGoOfItsSprites)
{
    LVSprite* hill = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    ASSERT_NE(hill, nullptr);
    LVSprite* hero = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    {
        auto* parallax = new LVParallaxNode();
        ASSERT_TRUE(parallax->initWithDictionary(Dict().set("UniqueName", "p"), nullptr));
        parallax->addSprite(hill, SGPoint(1, 1));
        parallax->setFollowSprite(hero, true, true);
        // As the loader removes it: from its parent, with its tick unscheduled.
        SGNode* holder = SGNode::create();
        holder->addChild(parallax);
        parallax->release();
        holder->removeChild(parallax, true);
    }
    EXPECT_EQ(hill->parallax(), nullptr) << "no link to a freed node";
    EXPECT_EQ(hero->followingParallax(), nullptr);
}

} // namespace
