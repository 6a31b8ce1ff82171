// Parallax nodes: tracked nodes moved by ratio of the node's own move or of a followed
// sprite's, continuous scrolling with wrap-around, and pausing.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/layers/SGLayer.h"
#include "engine/scene/SGNode.h"
#include "level/base/LVSettings.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using sg::SGNode;
using sg::SGPoint;

namespace {

// One ninetieth of a second. With the speed of 100 that the scrolling tests use, one tick gives
// 100 * 0.0111111 = 1.1111 units, the figure the expected positions are built from.
const float kTick = 0.0111111114f;

// Makes the parallax nodes and plain nodes the tests work on. The tests never release what make()
// and tracked() return; where a test must control the moment an object is freed, it uses new and
// release() instead.
class ParallaxTest : public leveldoc::LevelDocumentTest
{
protected:
    // A speed of 0 leaves the "Speed" key out of the entry instead of writing 0, so the node falls
    // back on its own default. That default depends on the mode: 1 for a node that follows its own
    // moves, and no drift for a continuous one.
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

// What counts is the node's move since the last tick, multiplied per axis by the ratio. A move of
// (-10, 4) takes a to 100 - 10 * 0.5 = 95 and, with a y ratio of 0, leaves its y at 100. Ratios
// above 1 outrun the node: b's y goes to 4 * 2 = 8.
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
    // The parallax still stands at (-10, 4), but that offset was used up by the first tick. If
    // ticks applied the position instead of the change in it, a would be pushed off (7, 7) here.
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(a->getPosition().x, 7);
    EXPECT_FLOAT_EQ(a->getPosition().y, 7);
}

// The parallax itself is never moved here; speed and time alone drive the tracked node. The
// expected step is speed * tick * ratio, negated for directions 1 and 2, and with a ratio of 1 on
// both axes it shows up on both, whatever the direction.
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

// Two window-sized copies side by side along the drift's axis; the first is put just short
// of its edge, crosses it on the next tick, and comes back behind the other copy.
struct WrapCase
{
    int direction;
    SGPoint first, second; // the copies' positions
    SGPoint crossing;      // where the first is put before the wrapping tick
    SGPoint drift;         // one tick's move
    // Twice the 480 by 320 window along the drift's axis and against the drift: 960 across or 640
    // up and down. It equals two copies laid end to end, which is why the wrapped copy lines up
    // behind the other one.
    SGPoint jump;          // the wrap's move: two windows back
};
const float kDrift = 1.1111111f;
// The crossing points lie half a unit inside the limit, less than one drift of 1.1111. Going
// right, the limit is 480 + 240 = 720, where a copy centred on its position has fully left the
// window, and 719.5 + 1.1111 = 720.6111 is past it. Going left, the limit is -240, and -239.5 -
// 1.1111 = -240.6111 is past that.
const WrapCase kWraps[] = {
    // Right: copies at W/2 and -W/2 give x screens -1 to 1.
    {0, {240, 160}, {-240, 160}, {719.5f, 160}, {kDrift, 0}, {-960, 0}},
    // Left: copies at W/2 and 3W/2 give x screens -1 to 2.
    {1, {240, 160}, {720, 160}, {-239.5f, 160}, {-kDrift, 0}, {960, 0}},
    // Down: copies at H/2 and 3H/2 give y screens -1 to 2.
    {2, {240, 160}, {240, 480}, {240, -159.5f}, {0, -kDrift}, {0, 640}},
    // Up: copies at H/2 and -H/2 give y screens -1 to 1.
    {3, {240, 160}, {240, -160}, {240, 479.5f}, {0, kDrift}, {0, -640}},
};

// Runs two ticks per direction: one with both copies in place, which must not wrap anything, and
// one with the first copy put at the crossing point, which must wrap that copy alone and report it
// once.
TEST_F(ParallaxTest, ANodeLeavingTheWindowWrapsBehindTheOthersInEveryDirection)
{
    for (const WrapCase& c : kWraps) {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        LVParallaxNode* parallax = make(true, c.direction, 100);
        WrapListener listener;
        parallax->registerSpriteHasMovedToEndListener(
            &listener, static_cast<LVParallaxMovedToEndSelector>(&WrapListener::moved));
        SGNode* first = tracked(c.first.x, c.first.y);
        SGNode* second = tracked(c.second.x, c.second.y);
        first->setContentSize(sg::SGSize(480, 320));
        second->setContentSize(sg::SGSize(480, 320));
        // Drift acts on both axes, so the ratio has to be 0 across the direction of travel. With 1
        // there as well, the copies would also slide sideways and the unchanged coordinate could
        // not be checked.
        const SGPoint ratio(c.drift.x != 0 ? 1 : 0, c.drift.y != 0 ? 1 : 0);
        parallax->addChild(first, ratio);
        parallax->addChild(second, ratio);

        parallax->tick(kTick);
        EXPECT_EQ(listener.count, 0) << "no node crossed its edge";

        // Only the first copy is put forward by hand; the second stays where one tick left it. The
        // two therefore end up almost on top of each other instead of side by side, which does not
        // matter to the checks.
        first->setPosition(c.crossing);
        parallax->tick(kTick);
        EXPECT_EQ(listener.count, 1);
        EXPECT_EQ(listener.last, first);
        // The drift is applied before the jump, so the part by which the copy overshot is kept.
        // For direction 0 that is 719.5 + 1.1111 - 960 = -239.3889; landing on exactly -240 would
        // open a small gap or overlap between copies.
        EXPECT_NEAR(first->getPosition().x, c.crossing.x + c.drift.x + c.jump.x, 1e-3);
        EXPECT_NEAR(first->getPosition().y, c.crossing.y + c.drift.y + c.jump.y, 1e-3);
        // The second copy has drifted on both ticks and never jumped: -240 + 2 * 1.1111 =
        // -237.7778 for direction 0.
        EXPECT_NEAR(second->getPosition().x, c.second.x + 2 * c.drift.x, 1e-3);
        EXPECT_NEAR(second->getPosition().y, c.second.y + 2 * c.drift.y, 1e-3);
    }
}

TEST_F(ParallaxTest, FarAndNonNumberPositionsLeaveTheScreenBoundsSound)
{
    // A node beyond every screen count, or at no position at all, on the side the wrap does
    // not look at: the wrap lands where it would without it.
    const float far[] = {1e12f, 1e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (const WrapCase& c : kWraps) {
        if (c.direction != 0 && c.direction != 3) {
            continue; // those two wrap by the lowest screen, which a far node must not spoil
        }
        for (float value : far) {
            SCOPED_TRACE("direction " + std::to_string(c.direction) + ", far node at " +
                         std::to_string(value));
            LVParallaxNode* parallax = make(true, c.direction, 100);
            SGNode* first = tracked(c.first.x, c.first.y);
            first->setContentSize(sg::SGSize(480, 320));
            const SGPoint ratio(c.drift.x != 0 ? 1 : 0, c.drift.y != 0 ? 1 : 0);
            parallax->addChild(first, ratio);
            parallax->addChild(tracked(c.second.x, c.second.y), ratio);
            // The odd value goes on the axis of the drift, since the bounds of the other axis play
            // no part in where the copy lands.
            parallax->addChild(c.direction == 0 ? tracked(value, 160) : tracked(240, value), ratio);
            // The copies are added at their starting positions and the first is moved afterwards,
            // as in the wrap test. There is a single tick here, so the result holds one drift and
            // one jump.
            first->setPosition(c.crossing);
            parallax->tick(kTick);
            EXPECT_NEAR(first->getPosition().x, c.crossing.x + c.drift.x + c.jump.x, 1e-3);
            EXPECT_NEAR(first->getPosition().y, c.crossing.y + c.drift.y + c.jump.y, 1e-3);
        }
    }
}

// There are two separate switches, one shared by the whole level and one per node, and either must
// stop the drift. Each is tried with the other off, and the single check after both ticks fails if
// either tick moved the node.
TEST_F(ParallaxTest, NothingMovesWhileTheLevelOrTheNodeIsPaused)
{
    LVParallaxNode* parallax = make(true, 0, 100);
    SGNode* node = tracked(10, 10);
    parallax->addChild(node, SGPoint(1, 0));
    LevelLoader::setLevelPaused(true);
    parallax->tick(kTick);
    // The level's pause is static state that outlives this node. It is cleared at once, so that
    // the next tick tests the node's own pause alone and later tests do not start paused.
    LevelLoader::setLevelPaused(false);
    parallax->setPaused(true);
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    parallax->setPaused(false);
    parallax->tick(kTick);
    EXPECT_GT(node->getPosition().x, 10);
}

// The box around a turned w by h rectangle is w * |cos| + h * |sin| wide and w * |sin| + h * |cos|
// high. A quarter turn swaps 40 and 10; an eighth turn gives (40 + 10) * 0.70711 = 35.355 both
// ways. The tolerance is there because the cosine of a float quarter turn is not exactly 0.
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
    // Removing null is accepted and changes nothing: b is still tracked, as the count of 1 shows.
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
    EXPECT_EQ(hill->parallaxes(), std::vector<LVParallaxNode*>{parallax});
    // The two flags choose the axes that are followed, here x only. The sprite's position at this
    // moment is the starting point for later moves, so the 50 it already stands at is not counted.
    parallax->setFollowSprite(hero, true, false);
    EXPECT_EQ(hero->followingParallaxes(), std::vector<LVParallaxNode*>{parallax});

    // The sprite moves by (20, 7). The node takes -20 on x and ignores the 7 on y; its own move
    // then reaches the tracked sprite through the ratio, in the same tick: 300 - 20 * 0.5 = 290.
    hero->setPosition(SGPoint(70, 57));
    parallax->tick(kTick);
    EXPECT_FLOAT_EQ(parallax->getPosition().x, -20);
    EXPECT_FLOAT_EQ(parallax->getPosition().y, 0);
    EXPECT_FLOAT_EQ(hill->getPosition().x, 290);
    EXPECT_FLOAT_EQ(hill->getPosition().y, 40);

    // Passing null ends the following and must also clear the link the sprite holds back to the
    // node.
    parallax->setFollowSprite(nullptr, true, false);
    EXPECT_TRUE(hero->followingParallaxes().empty());
}

// The links run both ways: the node knows its sprites and the sprites list their nodes. When the
// node is destroyed first, it has to take itself off both the tracked and the followed sprite's
// lists, or they would keep pointers to freed memory.
TEST_F(ParallaxTest, ADestroyedNodeLetsGoOfItsSprites)
{
    LVSprite* hill = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    ASSERT_NE(hill, nullptr);
    LVSprite* hero = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    {
        // Made with new so that the test holds the only reference. After addChild and release()
        // the holder is the sole owner, and removeChild destroys the node at that point instead of
        // at some later emptying of the pool.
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
    EXPECT_TRUE(hill->parallaxes().empty()) << "no link to a freed node";
    EXPECT_TRUE(hero->followingParallaxes().empty());
}

TEST_F(ParallaxTest, EveryNodeFollowingASpriteLetsGoOfItWhenItGoes)
{
    // The camera node is followed by every parallax node of a level.
    LVParallaxNode* near = make(false);
    LVParallaxNode* far = make(false);
    LVSprite* hill = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    near->addSprite(hill, SGPoint(1, 1));
    // Made with new so that release() below frees it on the spot, while both nodes are still
    // following it.
    auto* camera = new LVSprite();
    ASSERT_TRUE(camera->initWithTexture(spritetest::cellsTexture()));
    near->setFollowSprite(camera, true, true);
    far->setFollowSprite(camera, true, true);
    // The list keeps the order in which the nodes started following.
    EXPECT_EQ(camera->followingParallaxes(), (std::vector<LVParallaxNode*>{near, far}));
    camera->release();
    EXPECT_EQ(near->followedSprite(), nullptr) << "no link to the freed sprite";
    EXPECT_EQ(far->followedSprite(), nullptr);
    near->setPosition(SGPoint(4, 0));
    near->tick(kTick);
    // This node tracks nothing and has just lost its sprite; ticking it shows that a followed
    // sprite of null is handled.
    far->tick(kTick);
    EXPECT_FLOAT_EQ(hill->getPosition().x, 4) << "the node still moves its own sprites";

    // A node that turned to another sprite is not unlinked by the one it left.
    LVSprite* left = LVSprite::spriteWithTexture(spritetest::cellsTexture());
    auto* gone = new LVSprite();
    ASSERT_TRUE(gone->initWithTexture(spritetest::cellsTexture()));
    near->setFollowSprite(gone, true, true);
    // Switching sprites must drop the old sprite's back link straight away. If it stayed, freeing
    // the old sprite would reset a node that by now follows another one.
    near->setFollowSprite(left, true, false);
    EXPECT_TRUE(gone->followingParallaxes().empty());
    gone->release();
    EXPECT_EQ(near->followedSprite(), left);
    EXPECT_EQ(left->followingParallaxes(), std::vector<LVParallaxNode*>{near});
}

// A world for sprites with bodies; the frame's pool lets go of them before it goes.
class ParallaxBodyTest : public ParallaxTest
{
protected:
    // spriteWithDictionary takes no world, so the world is put in the shared settings before a
    // test makes its first sprite with a body.
    void SetUp() override
    {
        ParallaxTest::SetUp();
        LVSettings::sharedInstance()->setActiveBox2dWorld(&world);
    }
    LVSprite* bodySprite(const std::string& name, float x, float y)
    {
        Dict entry = leveldoc::spriteEntry(name, sheet, 0, x, y);
        return LVSprite::spriteWithDictionary(leveldoc::withBody(entry, 2));
    }
    b2World world{b2Vec2(0, 0)};
};

// The parallax must ask the sprite for its body whenever it needs one and not keep the pointer
// from the time the sprite was added. Box2D frees a body when it is destroyed, so a stored pointer
// would dangle after removeBodyFromWorld.
TEST_F(ParallaxBodyTest, ATrackedSpritesBodyIsTheOneItHasNow)
{
    LVParallaxNode* parallax = make(false);
    LVSprite* rock = bodySprite("rock", 100, 100);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(rock->getBody(), nullptr);
    LVParallaxPointObject* point = parallax->addNode(rock, SGPoint(1, 1));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(parallax->bodiesInNode(), std::vector<b2Body*>{rock->getBody()});

    ASSERT_TRUE(rock->removeBodyFromWorld());
    ASSERT_TRUE(parallax->bodiesInNode().empty()) << "the removed body is not handed out";
    // With no body to move, the position goes to the sprite itself, in points.
    parallax->setPositionOnBody(SGPoint(50, 60), point, SGPoint());
    EXPECT_FLOAT_EQ(rock->getPosition().x, 50);

    // A body made again is the one moved.
    rock->makeDynamic();
    ASSERT_NE(rock->getBody(), nullptr);
    EXPECT_EQ(parallax->bodiesInNode(), std::vector<b2Body*>{rock->getBody()});
    // With a body, the position is converted to world units at 32 points each: 64 / 32 = 2 and 96
    // / 32 = 3.
    parallax->setPositionOnBody(SGPoint(64, 96), point, SGPoint());
    EXPECT_FLOAT_EQ(rock->getBody()->GetPosition().x, 2);
    EXPECT_FLOAT_EQ(rock->getBody()->GetPosition().y, 3);
}

// Two parallaxes track one sprite each and a third sprite is tracked by neither. The tracked two
// must go exactly when asked, and the third must stay in both rounds.
TEST_F(ParallaxBodyTest, RemovingAllParallaxesTakesTheirSpritesOnlyWhenAsked)
{
    using leveldoc::array;
    for (bool removeSprites : {false, true}) {
        SCOPED_TRACE(removeSprites ? "with their sprites" : "without their sprites");
        Dict main = leveldoc::layerEntry(
            "main", array({leveldoc::spriteEntry("hill", sheet), leveldoc::spriteEntry("cloud", sheet),
                           leveldoc::spriteEntry("sun", sheet)}));
        auto track = [](const char* name, const char* sprite) {
            Dict entry;
            entry.set("UniqueName", name).set("Sprites", array({Dict().set("SpriteName", sprite).set("RatioX", 1.0)}));
            return entry;
        };
        // Held by a reference of its own, because the pool is emptied in the middle of the round
        // and the layer is still inspected afterwards.
        sg::SGRef<sg::SGLayer> holder = sg::SGLayer::create();
        auto* loader = new LevelLoader(
            leveldoc::document(array({main}), nullptr, array({track("sky", "hill"), track("haze", "cloud")})));
        loader->addObjectsToWorld(&world, holder);
        ASSERT_EQ(loader->allParallaxes()->count(), 2u);
        LVSprite* hill = loader->spriteWithUniqueName("hill");
        ASSERT_NE(hill, nullptr);
        // Makes sure that the links exist to begin with; otherwise finding them empty later would
        // prove nothing.
        ASSERT_FALSE(hill->parallaxes().empty());

        loader->removeAllParallaxes(removeSprites);
        // Empties the pool, so that objects kept alive only by it are really gone before the
        // checks, and then puts a fresh pool in its place for the code that follows.
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(loader->allParallaxes()->count(), 0u);
        EXPECT_EQ(loader->parallaxNodeWithUniqueName("sky"), nullptr);
        EXPECT_EQ(loader->parallaxNodeWithUniqueName("haze"), nullptr);
        EXPECT_EQ(holder->getChildrenCount(), 1u) << "only the main layer is left";
        for (const char* name : {"hill", "cloud"}) {
            LVSprite* sprite = loader->spriteWithUniqueName(name);
            EXPECT_EQ(sprite == nullptr, removeSprites) << name;
            if (sprite) {
                EXPECT_TRUE(sprite->parallaxes().empty()) << name;
            }
        }
        EXPECT_NE(loader->spriteWithUniqueName("sun"), nullptr);
        loader->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
    }
}

// A sprite tracked by several parallaxes, or named twice by one, is let go by every one of
// them, whichever goes first: the sprites with the loader, or the parallaxes (with or
// without their sprites). A parallax kept past the rest holds nothing and still ticks.
TEST_F(ParallaxBodyTest, EveryParallaxTrackingASpriteLetsGoOfItWhicheverGoesFirst)
{
    using leveldoc::array;
    using Names = std::vector<std::string>;
    // Each inner list names the sprites of one parallax. Ratios are kept as text so that infinity
    // and NaN can be written in the level data next to ordinary numbers.
    struct Case { const char* what; std::vector<Names> parallaxes; const char* ratio; };
    const Names both{"hill", "cloud"};
    const Case cases[] = {
        {"two parallaxes", {{"hill"}, {"hill"}}, "0.5"},
        {"three parallaxes", {{"hill"}, {"cloud", "hill"}, {"hill"}}, "0.5"},
        {"named twice in one", {{"hill", "cloud", "hill"}}, "0.5"},
        {"named twice in one and once in another", {{"hill", "hill"}, {"hill"}}, "0.5"},
        {"an absent sprite named", {{"nobody", "hill"}, {"hill", "nobody"}}, "0.5"},
        {"ratio 0", {both, both}, "0"},
        {"ratio 1e30", {both, both}, "1e30"},
        {"ratio -1e30", {both, both}, "-1e30"},
        {"ratio infinite", {both, both}, "inf"},
        {"ratio NaN", {both, both}, "nan"},
    };
    enum class Teardown { Loader, Parallaxes, ParallaxesWithSprites };
    for (Teardown teardown : {Teardown::Loader, Teardown::Parallaxes, Teardown::ParallaxesWithSprites}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", teardown " + std::to_string(int(teardown)));
            sg::SGArray* entries = sg::SGArray::create();
            for (std::size_t i = 0; i < c.parallaxes.size(); ++i) {
                sg::SGArray* members = sg::SGArray::create();
                for (const std::string& name : c.parallaxes[i]) {
                    members->addObject(Dict()
                                           .set("SpriteName", name)
                                           .set("RatioX", std::string(c.ratio))
                                           .set("RatioY", std::string(c.ratio)));
                }
                entries->addObject(Dict().set("UniqueName", "p" + std::to_string(i)).set("Sprites", members));
            }
            Dict hillEntry = leveldoc::spriteEntry("hill", sheet);
            Dict main = leveldoc::layerEntry(
                "main", array({leveldoc::withBody(hillEntry, 2), leveldoc::spriteEntry("cloud", sheet)}));
            sg::SGRef<sg::SGLayer> holder = sg::SGLayer::create();
            auto* loader = new LevelLoader(leveldoc::document(array({main}), nullptr, entries));
            loader->addObjectsToWorld(&world, holder);
            sg::SGArray* all = loader->allParallaxes();
            // A name that matches no sprite must not cost the parallax its place: the count equals
            // the number of entries even in the case with the absent sprite.
            ASSERT_EQ(all->count(), c.parallaxes.size());
            for (sg::SGObject* object : *all) {
                auto* parallax = static_cast<LVParallaxNode*>(object);
                // Moves and ticks each node before the teardown, so that the extreme ratios have
                // been applied to the sprites, and to the body of one of them, by the time they
                // are let go.
                parallax->setPosition(SGPoint(12, -7));
                parallax->tick(kTick);
            }
            // This reference lets the first parallax outlive the loader. Every case names "hill"
            // in its first parallax, so the kept node does have a sprite to lose.
            sg::SGRef<LVParallaxNode> kept(static_cast<LVParallaxNode*>(all->objectAtIndex(0)));
            sg::SGRef<LVSprite> hill(loader->spriteWithUniqueName("hill"));
            ASSERT_NE(hill.get(), nullptr);
            ASSERT_FALSE(hill->parallaxes().empty());
            // The reference has to be dropped before the teardown. Held any longer, it would keep
            // the sprite alive and tracked, and the check for an empty node would fail.
            hill = nullptr;
            if (teardown == Teardown::Loader) {
                loader->release();
                // Null marks the loader as already released, so the later block does not release
                // it twice.
                loader = nullptr;
            } else {
                // All but the kept one; the kept one with the loader.
                for (unsigned int i = all->count(); i-- > 1;) {
                    loader->removeParallaxNode(static_cast<LVParallaxNode*>(all->objectAtIndex(i)),
                                               teardown == Teardown::ParallaxesWithSprites);
                }
            }
            sg::SGPoolManager::sharedPoolManager()->pop();
            sg::SGPoolManager::sharedPoolManager()->push();
            // In the two teardowns by parallax, the loader goes second and takes the sprites that
            // are left, while the kept node may still be tracking them.
            if (loader) {
                loader->release();
                sg::SGPoolManager::sharedPoolManager()->pop();
                sg::SGPoolManager::sharedPoolManager()->push();
            }
            EXPECT_EQ(kept->spritesInNode()->count(), 0u) << "nothing left of the freed sprites";
            kept->setPosition(SGPoint(30, 30));
            kept->tick(kTick);
            // The layer goes before the last reference to the kept node, and the pool is emptied
            // after both, so nothing from this round is carried into the next or outlives the
            // world.
            holder = nullptr;
            kept = nullptr;
            sg::SGPoolManager::sharedPoolManager()->pop();
            sg::SGPoolManager::sharedPoolManager()->push();
        }
    }
}

} // namespace
