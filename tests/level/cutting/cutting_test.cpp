// The cutting engine in a Box2D world: line cuts into two pieces with their names, shapes and
// registry entries, what is left alone (short lines, circles, lines ending inside), parts too
// big for one polygon, breaks at a point, pieces whose sprite cannot be made, the batch case,
// and explosions and radial forces with a seeded generator.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGRef.h"
#include "level/base/LVDocumentKeys.h"
#include "level/cutting/LVCuttingEngineMgr.h"
#include "level/cutting/PolygonTriangulator.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_world_support.h"

namespace {

using leveltest::WorldTest;

// Shared set-up for cuts. Tests work in points, Box2D in metres, at 32 points to the metre: the
// usual 64-point box is 2 x 2 metres, has an area of 4, and centred at (240, 160) it spans 6.5 to
// 8.5 by 4 to 6 metres.
class CuttingTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        writeImage("crate.png", 64, 64, {200, 40, 40, 255});
        // The cutting engine is one shared instance, so pieces left in its registry by another
        // test would spoil the counts here.
        mgr()->removeCutSprites();
    }
    void TearDown() override
    {
        // The pieces leave the registry before the base class takes down its own set-up.
        mgr()->removeCutSprites();
        WorldTest::TearDown();
    }
    static LVCuttingEngineMgr* mgr() { return LVCuttingEngineMgr::sharedInstance(); }
    // A 64 x 64 point sprite centred at the node point (x, y) with those shapes.
    LVSprite* make(const std::string& name, float x, float y,
                   const std::vector<LVDictBuilder>& shapes, int type = 2, int tag = 0)
    {
        // The writer takes document coordinates with y downwards, hence 320 - y; a node at y = 100
        // is written as 220.
        LVDictBuilder e = LVLevelWriter::sprite(name, "crate.png", 64, 64, x, 320 - y);
        e.at(LVKey::TextureProperties).number(LVKey::Tag, tag);
        LVDictBuilder physics = LVLevelWriter::physics(type);
        // Each builder adds one entry to the sprite's complex shapes, and one entry can give
        // several fixtures, as the two-halves sprite further down shows.
        for (const LVDictBuilder& shape : shapes) {
            physics.append(LVKey::ComplexShapes, shape);
        }
        e.dict(LVKey::PhysicProperties, physics);
        LVSprite* sprite = LVSprite::spriteWithDictionary(e.get());
        // The sprite can be null when it cannot be made; it is then not added and the caller gets
        // the null. Once added, the root node holds it, so a test that looks at a sprite after it
        // was cut away keeps its own SGRef.
        if (sprite) {
            root()->addChild(sprite);
        }
        return sprite;
    }
    LVSprite* box(const std::string& name, float x, float y, int type = 2, int tag = 0)
    {
        return make(name, x, y, {LVLevelWriter::boxShape("box", 64, 64)}, type, tag);
    }
    // Copies the registry into a vector of plain pointers. The pointers hold no reference, so they
    // must not be used once the pieces have been removed and freed.
    std::vector<LVSprite*> pieces() const
    {
        std::vector<LVSprite*> found;
        for (sg::SGDictElement* element : *mgr()->cutSprites()) {
            found.push_back(static_cast<LVSprite*>(element->getObject()));
        }
        return found;
    }
    // Works for polygon fixtures only, since the shape is cast without a check. The corners are
    // taken from body space to world metres, so pieces with different origins can be compared with
    // the same cut points.
    static std::vector<b2Vec2> worldVertices(b2Fixture* fixture)
    {
        auto* polygon = static_cast<b2PolygonShape*>(fixture->GetShape());
        std::vector<b2Vec2> points;
        for (int i = 0; i < polygon->m_count; ++i) {
            points.push_back(fixture->GetBody()->GetWorldPoint(polygon->m_vertices[i]));
        }
        return points;
    }
    // Allows 1e-4 metres on each axis, because the corners have passed through the change to
    // metres and the body's transform.
    static bool has(const std::vector<b2Vec2>& points, float x, float y)
    {
        return std::any_of(points.begin(), points.end(), [&](const b2Vec2& p) {
            return std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f;
        });
    }
    // With density 1, the mass Box2D computes for a shape is its area in square metres. Fixtures
    // that overlap are counted once each, so the sum is the covered area only when they do not.
    static float area(b2Body* body)
    {
        float total = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData mass;
            f->GetShape()->ComputeMass(&mass, 1.0f);
            total += mass.mass;
        }
        return total;
    }
    static int fixtureCount(b2Body* body)
    {
        int n = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            ++n;
        }
        return n;
    }
};

TEST_F(CuttingTest, ABoxCutThroughTheMiddleBecomesTwoNamedPiecesAndIsGone)
{
    // Centre (240, 160) points = (7.5, 5) metres; one metre either way.
    sg::SGRef<LVSprite> old(box("crate", 240, 160));
    ASSERT_NE(old->getBody(), nullptr);
    // The line runs at x = 240 from y = 100 to 220 and so passes the whole box, which spans 128 to
    // 192.
    mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());

    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getBody(), nullptr);
    EXPECT_EQ(world()->GetBodyCount(), 2);
    const std::vector<LVSprite*> made = pieces();
    ASSERT_EQ(made.size(), 2u);
    // Piece names are running numbers. The first value is read rather than expected, and only its
    // successor is fixed.
    const int first = std::stoi(made[0]->uniqueName());
    EXPECT_EQ(made[1]->uniqueName(), std::to_string(first + 1));
    EXPECT_EQ(mgr()->cutSprites()->objectForKey("crate"), nullptr);
    for (LVSprite* piece : made) {
        b2Body* body = piece->getBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(LVSprite::spriteForBody(body), piece);
        EXPECT_EQ(piece->getParent(), root());
        EXPECT_TRUE(piece->isPhysicsSprite());
        EXPECT_FALSE(piece->transformDrivesBody());
        EXPECT_EQ(piece->imageFile(), old->imageFile());
        ASSERT_EQ(fixtureCount(body), 1);
        const std::vector<b2Vec2> points = worldVertices(body->GetFixtureList());
        // Each half has two corners of the box and the two cut points.
        ASSERT_EQ(points.size(), 4u);
        EXPECT_TRUE(has(points, 7.5f, 4.0f)) << "entry point";
        EXPECT_TRUE(has(points, 7.5f, 6.0f)) << "exit point";
        // Each half is 1 metre wide and 2 high.
        EXPECT_NEAR(area(body), 2.0f, 1e-4f);
        // A piece keeps the width of the whole picture, 64 points, though its body covers only
        // half of it.
        EXPECT_EQ(piece->getContentSize().width, 64);
    }

    // Removing the cut sprites takes both out of the level and the world.
    mgr()->removeCutSprites();
    // The counts of children and bodies are read only after the pool has been drained, so nothing
    // it still holds can blur them.
    drainPool();
    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ(root()->getChildrenCount(), 0u);
    EXPECT_EQ(world()->GetBodyCount(), 0);
}

TEST_F(CuttingTest, LinesThatDoNotCrossAWholeBodyCutNothing)
{
    LVSprite* crate = box("crate", 240, 160);
    LVSprite* ball = make("ball", 100, 160, {LVLevelWriter::circleShape("ball", 64)});
    // The centre of the crate. A line from y = 100 to here enters the box at 128 and has no exit
    // point; one from here to 220 has no entry point.
    const sg::SGPoint p(240, 160);
    struct Case {
        const char* name;
        std::function<void()> cut;
    };
    // The cases share one world and run in turn. Each must leave both sprites and both bodies as
    // they were, or the cases after it would start from a different state.
    const std::vector<Case> cases = {
        {"zero length, all", [&] { mgr()->cutBodiesOnLine(p, p, world()); }},
        {"zero length, tagged", [&] { mgr()->cutBodiesWithTagOnLine(0, p, p, world()); }},
        {"zero length, nearest", [&] { mgr()->cutNearestBodyOnLine(p, p, world()); }},
        {"zero length, nearest tagged",
         [&] { mgr()->cutNearestBodyWithTagOnLine(0, p, p, world()); }},
        {"zero length, sprite", [&] { mgr()->cutSpriteAlongLine(crate, p, p); }},
        {"ends inside", [&] { mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), p, world()); }},
        {"starts inside", [&] { mgr()->cutBodiesOnLine(p, sg::SGPoint(240, 220), world()); }},
        {"circle", [&] {
             // Runs right through the ball, so the reason for not cutting is its shape and not a
             // missed crossing.
             mgr()->cutBodiesOnLine(sg::SGPoint(100, 100), sg::SGPoint(100, 220), world());
         }},
        {"no crossed body of the tag", [&] {
             // The line crosses the crate completely, but the crate has tag 0 and no body has tag
             // 7.
             mgr()->cutNearestBodyWithTagOnLine(7, sg::SGPoint(240, 100), sg::SGPoint(240, 220),
                                                world());
         }},
        // Box2D asserts on a ray that is not finite.
        {"a point not a number", [&] {
             mgr()->cutBodiesOnLine(sg::SGPoint(NAN, 100), sg::SGPoint(240, 220), world());
         }},
        {"an infinite point", [&] {
             mgr()->cutSpriteAlongLine(crate, sg::SGPoint(240, -INFINITY), sg::SGPoint(240, 220));
         }},
        {"a meter ratio not a number", [&] {
             // The meter ratio is shared by all code that changes points to metres, so it is put
             // back at once; otherwise the later checks and tests would work with NaN.
             const float kept = LevelLoader::meterRatio();
             LevelLoader::setMeterRatio(NAN);
             mgr()->cutNearestBodyOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());
             LevelLoader::setMeterRatio(kept);
         }},
    };
    for (const Case& c : cases) {
        c.cut();
        EXPECT_EQ(crate->getParent(), root()) << c.name;
        EXPECT_EQ(ball->getParent(), root()) << c.name;
        EXPECT_EQ(world()->GetBodyCount(), 2) << c.name;
        EXPECT_TRUE(pieces().empty()) << c.name;
    }
}

TEST_F(CuttingTest, TheNearestAndTheTaggedChooseAmongCrossedBodies)
{
    LVSprite* left = box("left", 100, 160, 2, 3);
    LVSprite* right = box("right", 300, 160, 2, 4);
    // The line passes through both boxes from the left: the left one spans x = 68 to 132, the
    // right one 268 to 332.
    const sg::SGPoint a(20, 160), b(460, 160);
    // The left box is nearer to the start, so cutting the right one shows that the tag is applied
    // before the distance.
    mgr()->cutNearestBodyWithTagOnLine(4, a, b, world());
    EXPECT_EQ(right->getParent(), nullptr);
    EXPECT_EQ(left->getParent(), root());
    EXPECT_EQ(pieces().size(), 2u);
    // Across both right pieces: only the one whose origin is nearer the start is cut.
    mgr()->cutNearestBodyOnLine(sg::SGPoint(320, 100), sg::SGPoint(320, 220), world());
    EXPECT_EQ(left->getParent(), root());
    EXPECT_EQ(pieces().size(), 3u) << "one of the right pieces cut again";
    // The same line also runs along the right pieces, but they do not have tag 3; only the left
    // box is split, giving 3 + 2 = 5.
    mgr()->cutBodiesWithTagOnLine(3, a, b, world());
    EXPECT_EQ(left->getParent(), nullptr);
    EXPECT_EQ(pieces().size(), 5u);
}

TEST_F(CuttingTest, AVertexOnTheLineGoesToTheSecondSide)
{
    // A diamond cut along its diagonal: the corners on the line join side 2 only.
    LVSprite* diamond = make("diamond", 240, 160,
                             {LVLevelWriter::polygonShape(
                                 "d", {{{0, -32}, {32, 0}, {0, 32}, {-32, 0}}})});
    ASSERT_NE(diamond->getBody(), nullptr);
    mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());
    const std::vector<LVSprite*> made = pieces();
    ASSERT_EQ(made.size(), 2u);
    std::vector<size_t> counts;
    for (LVSprite* piece : made) {
        counts.push_back(worldVertices(piece->getBody()->GetFixtureList()).size());
        // The diamond's diagonals are 2 metres each, so its area is 2 and each half has 1.
        EXPECT_NEAR(area(piece->getBody()), 1.0f, 1e-3f);
    }
    // Side 2 holds the two corners and the cut points that coincide with them.
    std::sort(counts.begin(), counts.end());
    // Side 1 has one corner and two cut points. Side 2 has three corners and two cut points that
    // fall on two of them; these count once, so it too ends as a triangle.
    EXPECT_EQ(counts, (std::vector<size_t>{3, 3}));
}

TEST_F(CuttingTest, APartWithMorePointsThanAPolygonHoldsBecomesTwoConvexFixtures)
{
    // An octagon cut close to its right corner: the big side holds seven corners and both cut
    // points, nine in all.
    const std::vector<sg::SGPoint> octagon = {{20, 0},  {14, 14},  {0, 20},  {-14, 14},
                                              {-20, 0}, {-14, -14}, {0, -20}, {14, -14}};
    LVSprite* shape = make("octagon", 240, 160, {LVLevelWriter::polygonShape("o", {octagon})});
    ASSERT_NE(shape->getBody(), nullptr);
    const float whole = area(shape->getBody());
    // The cut at x = 256 is 16 points right of the centre. Only the corner at 20 lies beyond it,
    // since the next ones are at 14, so the small side is a triangle.
    mgr()->cutBodiesOnLine(sg::SGPoint(256, 100), sg::SGPoint(256, 220), world());
    const std::vector<LVSprite*> made = pieces();
    ASSERT_EQ(made.size(), 2u);
    // The order of the two pieces is not assumed; they are told apart by area.
    LVSprite* big = area(made[0]->getBody()) > area(made[1]->getBody()) ? made[0] : made[1];
    LVSprite* small = big == made[0] ? made[1] : made[0];
    // Box2D allows 8 corners in a polygon by default, so nine points need a second fixture on the
    // same body.
    EXPECT_EQ(fixtureCount(big->getBody()), 2);
    EXPECT_NEAR(area(big->getBody()) + area(small->getBody()), whole, 1e-4f)
        << "no part of the picture is lost";
    // Both cut points (x = 8 metres) are corners of the big side.
    std::set<int> cutCorners;
    for (b2Fixture* f = big->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        for (const b2Vec2& p : worldVertices(f)) {
            if (std::fabs(p.x - 8.0f) < 1e-4f) {
                cutCorners.insert(static_cast<int>(std::lround(p.y * 1000)));
            }
        }
    }
    EXPECT_EQ(cutCorners.size(), 2u);
}

TEST_F(CuttingTest, BreakingAtAPointInsideMakesAFanOfTrianglesMeetingThere)
{
    sg::SGRef<LVSprite> old(box("crate", 240, 160));
    mgr()->breakSpriteAtPoint(old, sg::SGPoint(250, 150));
    EXPECT_EQ(old->getParent(), nullptr);
    const std::vector<LVSprite*> made = pieces();
    // One triangle for each of the four edges of the box, with the break point as the common tip.
    ASSERT_EQ(made.size(), 4u);
    float total = 0;
    for (LVSprite* piece : made) {
        b2Fixture* fixture = piece->getBody()->GetFixtureList();
        const std::vector<b2Vec2> points = worldVertices(fixture);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_TRUE(has(points, 250.0f / 32, 150.0f / 32)) << "every triangle meets the point";
        // Box2D expects the corners of a polygon in counter-clockwise order, so each triangle is
        // checked for its winding as well as its corners.
        EXPECT_TRUE(LVCuttingEngineMgr::isCounterClockwise(points[0], points[1], points[2]));
        total += area(piece->getBody());
    }
    // The four triangles together cover the 2 x 2 metre box, so nothing is lost or counted twice.
    EXPECT_NEAR(total, 4.0f, 1e-4f);
    EXPECT_EQ(world()->GetBodyCount(), 4);
}

TEST_F(CuttingTest, BreakingAtAPointOnAnEdgeDropsTheSliver)
{
    // On the bottom edge: the triangle over that edge has no area and is not made.
    mgr()->breakSpriteAtPoint(box("crate", 240, 160), sg::SGPoint(250, 128));
    EXPECT_EQ(pieces().size(), 3u);
    EXPECT_EQ(world()->GetBodyCount(), 3);
}

TEST_F(CuttingTest, BreakingOutsideEveryFixtureGivesOnePiecePerFixture)
{
    // One shape entry with two polygons, so the body has a left and a right fixture of four
    // corners each.
    LVSprite* two = make("two", 240, 160,
                         {LVLevelWriter::polygonShape(
                             "halves", {{{-32, -32}, {0, -32}, {0, 32}, {-32, 32}},
                                        {{0, -32}, {32, -32}, {32, 32}, {0, 32}}})});
    ASSERT_EQ(fixtureCount(two->getBody()), 2);
    // The point lies outside both halves, so there is no tip for a fan and each fixture keeps its
    // four corners.
    mgr()->breakSpriteAtPoint(two, sg::SGPoint(400, 300));
    EXPECT_EQ(pieces().size(), 2u);
    for (LVSprite* piece : pieces()) {
        EXPECT_EQ(worldVertices(piece->getBody()->GetFixtureList()).size(), 4u);
    }
}

TEST_F(CuttingTest, ABreakThatMeetsACircleMakesNoPieceAndKeepsTheSprite)
{
    // The box alone could be broken; the circle on the same body must stop the whole break, not
    // just its own part.
    LVSprite* mixed = make("mixed", 240, 160,
                           {LVLevelWriter::boxShape("box", 64, 64),
                            LVLevelWriter::circleShape("ball", 32)});
    ASSERT_EQ(fixtureCount(mixed->getBody()), 2);
    // Both ways of shattering are tried on the same sprite, which works because the first attempt
    // must leave it intact.
    for (bool whole : {false, true}) {
        mgr()->shatterSprite(mixed, sg::SGPoint(240, 160), whole, 0);
        EXPECT_EQ(mixed->getParent(), root());
        EXPECT_TRUE(pieces().empty()) << "no piece may lie over the intact sprite";
        EXPECT_EQ(world()->GetBodyCount(), 1);
    }
}

TEST_F(CuttingTest, ShatteringWholeTriangulatesAndTheMinimumMassDropsSmallPieces)
{
    // The point is outside the box, but with the whole flag set the fixture is split into
    // triangles instead of being kept as one piece.
    mgr()->shatterSprite(box("crate", 240, 160), sg::SGPoint(400, 300), true, 0);
    EXPECT_EQ(pieces().size(), 2u) << "the box's two triangles";
    mgr()->removeCutSprites();
    drainPool();
    // Each triangle weighs 2 (density 1): a minimum above that keeps nothing.
    mgr()->shatterSprite(box("crate2", 240, 160), sg::SGPoint(400, 300), true, 2.5f);
    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ(world()->GetBodyCount(), 0);
}

TEST_F(CuttingTest, APieceBodyWhoseSpriteFailsIsDestroyed)
{
    LVSprite* crate = box("crate", 240, 160);
    // Changed after the sprite was built, so the crate itself is sound and only the making of its
    // pieces fails.
    crate->setImageFile("missing.png"); // the piece texture cannot be drawn from it
    mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());
    EXPECT_TRUE(pieces().empty());
    // Zero means that the crate's own body is gone too: the cut goes ahead even though neither
    // half could get a sprite.
    EXPECT_EQ(world()->GetBodyCount(), 0) << "no body without a sprite stays behind";
    for (b2Body* b = world()->GetBodyList(); b; b = b->GetNext()) {
        EXPECT_NE(LVBox2D::userData(b), nullptr);
    }
}

TEST_F(CuttingTest, NothingIsCutWhileTheWorldIsLocked)
{
    LVSprite* crate = box("crate", 240, 160);
    // A static floor whose top is at 112, under the crate's lower edge at 128, so the crate falls
    // and starts a contact.
    box("floor", 240, 80, 0);
    bool tried = false;
    // Box2D calls this from inside Step, when the world is locked and bodies can be neither
    // created nor destroyed.
    hook().begin = [&](b2Contact*) {
        if (!tried) {
            tried = true;
            // Around landing the crate spans about 112 to 176, so this line would cut it if the
            // world were not locked.
            mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());
            mgr()->breakSpriteAtPoint(crate, sg::SGPoint(240, 160));
        }
    };
    step(120);
    // The callback refers to locals of this test and must be dropped before they go out of scope.
    hook().begin = nullptr;
    // Without a contact nothing would have been attempted, and the checks below would pass without
    // proving anything.
    ASSERT_TRUE(tried);
    EXPECT_EQ(crate->getParent(), root());
    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ(world()->GetBodyCount(), 2);
}

TEST_F(CuttingTest, ALineThatOnlyTouchesACornerLeavesTheSpriteWhole)
{
    LVSprite* diamond = make("diamond", 240, 160,
                             {LVLevelWriter::polygonShape(
                                 "d", {{{0, -32}, {32, 0}, {0, 32}, {-32, 0}}})});
    // Through the right corner (272, 160), at right angles to the diagonal.
    mgr()->cutBodiesOnLine(sg::SGPoint(272, 100), sg::SGPoint(272, 220), world());
    EXPECT_EQ(diamond->getParent(), root());
    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ(world()->GetBodyCount(), 1);
}

TEST_F(CuttingTest, TakingTheCutSpritesHandsThemOverAndEmptiesTheRegistry)
{
    box("crate", 240, 160);
    mgr()->cutBodiesOnLine(sg::SGPoint(240, 100), sg::SGPoint(240, 220), world());
    // After this the registry no longer knows the pieces, so removeCutSprites has nothing to
    // remove and both stay children of the root.
    sg::SGArray* taken = mgr()->takeCutSprites();
    ASSERT_EQ(taken->count(), 2u);
    EXPECT_TRUE(pieces().empty());
    mgr()->removeCutSprites();
    EXPECT_EQ(root()->getChildrenCount(), 2u) << "the taken pieces stay";
}

TEST(CuttingGeometryTest, ConvexPointsAreOrderedCounterClockwiseAndChecked)
{
    // The corners of a house shape in mixed order. All five lie on the convex outline, so ordering
    // must keep all of them.
    const std::vector<b2Vec2> scrambled = {{1, 1}, {0, 0}, {0.5f, 1.5f}, {1, 0}, {0, 1}};
    const std::vector<b2Vec2> ordered =
        LVCuttingEngineMgr::orderConvexVertices(scrambled.data(), 5);
    ASSERT_EQ(ordered.size(), 5u);
    EXPECT_GT(PolygonTriangulator::signedArea(ordered), 0.0f);
    EXPECT_TRUE(LVCuttingEngineMgr::isValidPolygon(ordered.data(), 5));
    EXPECT_TRUE(LVCuttingEngineMgr::hasPositiveArea(ordered.data(), 5));

    struct Case {
        const char* name;
        std::vector<b2Vec2> points;
        bool valid, positive;
    };
    // The two checks are independent. Validity ignores winding, so the clockwise square is valid
    // with a negative area, while the concave outline has a positive area of 3 and is not valid.
    // Fewer than three points or more than eight fail both.
    const std::vector<Case> cases = {
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, false},
        {"repeated point", {{0, 0}, {0, 0}, {1, 1}}, false, false},
        {"counter-clockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, true, true},
        {"two points", {{0, 0}, {1, 1}}, false, false},
        {"concave", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, false, true},
        {"nine points", std::vector<b2Vec2>(9, b2Vec2(0, 0)), false, false},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.points.size());
        EXPECT_EQ(LVCuttingEngineMgr::isValidPolygon(c.points.data(), n), c.valid) << c.name;
        EXPECT_EQ(LVCuttingEngineMgr::hasPositiveArea(c.points.data(), n), c.positive) << c.name;
    }
}

TEST(CuttingGeometryTest, APolygonTheTriangulatorRefusesStillGivesItsTriangles)
{
    // Too thin for an ear: the fan of the convex polygon stands in.
    b2PolygonShape sliver;
    // The fields are filled by hand because b2PolygonShape::Set does not keep points that lie this
    // close together.
    sliver.m_count = 3;
    sliver.m_vertices[0].Set(0, 0);
    sliver.m_vertices[1].Set(1e-6f, 0);
    sliver.m_vertices[2].Set(0, 1e-5f);
    std::vector<b2Vec2> refused;
    ASSERT_FALSE(PolygonTriangulator::triangulate(
        {sliver.m_vertices[0], sliver.m_vertices[1], sliver.m_vertices[2]}, refused));
    // The result is a flat list with three points per triangle, so 3 means one triangle.
    EXPECT_EQ(LVCuttingEngineMgr::trianglesOf(sliver).size(), 3u);
}

// --- Explosions and radial forces

class ExplosionTest : public CuttingTest
{
protected:
    // The generator seeds itself from the clock on first use; seed it after that.
    static void seed(unsigned int value)
    {
        LVCuttingEngineMgr::randomFloat(0, 1);
        std::srand(value);
    }
    // A square body without a sprite, for forces that act on bodies directly. With the default
    // half size it measures 0.4 x 0.4 metres and weighs 0.16 at density 1.
    b2Body* plainBody(b2BodyType type, float x, float y, float half = 0.2f)
    {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* body = LVBox2D::createBody(world(), def);
        b2PolygonShape shape;
        shape.SetAsBox(half, half);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        LVBox2D::createFixture(body, fixture);
        return body;
    }
};

TEST_F(ExplosionTest, LinesRunThroughTheCentreTwoRadiiLongAtSeededAngles)
{
    seed(7);
    const sg::SGPoint centre(200, 100);
    mgr()->makeExplosionLines(3, centre, 50);
    // Taken as a copy, so the later calls to makeExplosionLines cannot change what is compared at
    // the end.
    const std::vector<sg::SGPoint> lines = mgr()->explosionLines();
    ASSERT_EQ(lines.size(), 6u);
    // Seeding again with the same value replays the engine's random numbers. The loop draws one
    // per line, so it matches only as long as the engine does the same and in the same order.
    std::srand(7);
    for (size_t k = 0; k < lines.size(); k += 2) {
        const sg::SGPoint& a = lines[k];
        const sg::SGPoint& b = lines[k + 1];
        // The points are stored in pairs, start then end. Their midpoint must be the centre and
        // their distance twice the radius of 50.
        EXPECT_NEAR((a.x + b.x) * 0.5f, centre.x, 1e-3f);
        EXPECT_NEAR((a.y + b.y) * 0.5f, centre.y, 1e-3f);
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 100.0f, 1e-3f);
        const float angle = static_cast<float>(std::rand() & 0x7fffffff) * 4.656613e-10f * 360;
        EXPECT_NEAR(a.x, centre.x + cosf(angle) * 50, 1e-3f);
        EXPECT_NEAR(a.y, centre.y + sinf(angle) * 50, 1e-3f);
    }
    // Another seed gives other lines; count 0 leaves none.
    seed(8);
    mgr()->makeExplosionLines(3, centre, 50);
    EXPECT_NE(mgr()->explosionLines()[0].x, lines[0].x);
    // Each call replaces the earlier lines instead of adding to them, so a count of 0 empties the
    // list.
    mgr()->makeExplosionLines(0, centre, 50);
    EXPECT_TRUE(mgr()->explosionLines().empty());
}

TEST_F(ExplosionTest, AnExplosionCutsTheSpritesAroundItsCentreAlongEachLine)
{
    box("target", 240, 160, 2, 5);
    // Its nearest corner, (92, 92), is about 163 points from the explosion's centre, outside the
    // radius of 100.
    LVSprite* spared = box("spared", 60, 60, 2, 6);
    seed(3);
    mgr()->explodeBodiesWithTag(9, sg::SGPoint(240, 160), 2, world(), 100);
    EXPECT_TRUE(pieces().empty()) << "no sprite of that tag";
    mgr()->explodeBodies(sg::SGPoint(240, 160), 0, world(), 100);
    EXPECT_TRUE(pieces().empty());
    // One line through the middle of the target splits it into two.
    mgr()->explodeBodiesWithTag(5, sg::SGPoint(240, 160), 1, world(), 100);
    EXPECT_EQ(pieces().size(), 2u);
    // Two more lines through the centre cut both halves again.
    mgr()->explodeBodies(sg::SGPoint(240, 160), 2, world(), 100);
    // Only a lower bound, because the number of pieces each line crosses depends on the random
    // angles.
    EXPECT_GE(pieces().size(), 4u);
    float total = 0;
    for (LVSprite* piece : pieces()) {
        EXPECT_EQ(piece->getTag(), 5);
        total += area(piece->getBody());
    }
    // However the lines fall, the pieces must still add up to the box's 4 square metres, and they
    // keep its tag.
    EXPECT_NEAR(total, 4.0f, 1e-3f);
    EXPECT_EQ(spared->getParent(), root()) << "beyond the radius";
}

// A thousand polygons in one place, exploded again and again: the overlapping pairs stop at
// the budget while the sprites are made, and the pieces stop at the registry's bound, each
// with one log line.
TEST_F(ExplosionTest, PolygonsPiledInOnePlaceAndExplodedStopAtTheBounds)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1000; ++i) {
        // The centres differ by at most 6 and 4 points while the quads are 60 wide, so each
        // overlaps all the others: 1000 * 999 / 2 = 499500 possible pairs without a limit.
        make("p" + std::to_string(i), 240 + float(i % 7), 160 + float(i % 5),
             {LVLevelWriter::polygonShape("quad", {{sg::SGPoint(-30, -30), sg::SGPoint(30, -30),
                                                    sg::SGPoint(30, 30), sg::SGPoint(-30, 30)}})});
    }
    seed(11);
    for (int round = 0; round < 4; ++round) {
        // Each round cuts the pieces of the rounds before along four new lines, which would
        // multiply them quickly without the bound on the registry.
        mgr()->explodeBodies(sg::SGPoint(240, 160), 4, world(), 200);
        EXPECT_LE(LVBox2D::overlappingPairCount(world()), LVBox2D::kMaxOverlappingPairs);
        world()->Step(1.0f / 60, 8, 3);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const std::string line :
         {"pairs of overlapping fixtures", "cut pieces at most; no more cuts"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line;
        // The first and the last place of the text are the same only if it was printed once, so a
        // limit that is hit repeatedly must not fill the log.
        EXPECT_EQ(printed.find(line), printed.rfind(line)) << line << " logged once";
    }
    // A split makes two pieces of one: the last may take the registry one past the bound.
    EXPECT_GE(pieces().size(), LVCuttingEngineMgr::kMaxCutPieces);
    EXPECT_LE(pieces().size(), LVCuttingEngineMgr::kMaxCutPieces + 1);
    EXPECT_LE(world()->GetContactCount(), LVBox2D::kMaxOverlappingPairs);
    // Emptying the registry makes room for cuts again.
    mgr()->removeCutSprites();
    // Finishes the removal of the nodes marked for it, so the old pieces are out of the way before
    // the new box is made.
    LVSettings::sharedInstance()->removeMarkedNodes();
    sg::SGRef<LVSprite> fresh(box("fresh", 60, 60));
    mgr()->cutSpriteAlongLine(fresh, sg::SGPoint(0, 60), sg::SGPoint(120, 60));
    EXPECT_EQ(fresh->getParent(), nullptr) << "cut";
    // The registry was empty, so exactly this box's halves are in it: the bound depends on the
    // present number of pieces and not on having been reached once.
    EXPECT_EQ(pieces().size(), 2u);
}

TEST_F(ExplosionTest, RadialForcesFallOffWithDistanceAndMoveOnlyDynamicBodies)
{
    // Without gravity, the velocities below come from the applied force alone.
    world()->SetGravity(b2Vec2(0, 0));
    // Centre (160, 160) points = (5, 5) metres; radius 64 points = 2 metres.
    b2Body* atCentre = plainBody(b2_dynamicBody, 5, 5);
    b2Body* near = plainBody(b2_dynamicBody, 5, 6); // d = 1
    // The body's box reaches up to y = 3.1 and so into the searched area, which ends at 3, though
    // its centre is beyond the radius.
    b2Body* outside = plainBody(b2_dynamicBody, 5, 2.9f); // d = 2.1, box reaches the query
    b2Body* fixed = plainBody(b2_staticBody, 6, 5);
    b2Body* moving = plainBody(b2_kinematicBody, 4, 5);
    const float force = 60;
    mgr()->applyExplosion(sg::SGPoint(160, 160), world(), 64, force);
    step();
    const float dt = 1.0f / 60.0f;
    const float mass = atCentre->GetMass();
    // Full force along +x at the very centre.
    EXPECT_NEAR(atCentre->GetLinearVelocity().x, force / mass * dt, 1e-4f);
    EXPECT_NEAR(atCentre->GetLinearVelocity().y, 0, 1e-5f);
    // The strength falls in a straight line, (radius - d) / radius: at d = 1 of 2 it is one half,
    // or 3.125 metres per second.
    EXPECT_NEAR(near->GetLinearVelocity().y, 0.5f * force / mass * dt, 1e-4f);
    // At d = 2.1 the remaining distance would be negative. It is held at 0.01, so the body is
    // still pushed slightly outwards, here downwards, and not pulled in.
    EXPECT_NEAR(outside->GetLinearVelocity().y, -(0.01f / 2) * force / mass * dt, 1e-5f);
    EXPECT_EQ(fixed->GetLinearVelocity().x, 0);
    EXPECT_EQ(moving->GetLinearVelocity().x, 0);

    // The pull draws towards the centre with the same fall-off.
    b2Body* pulled = plainBody(b2_dynamicBody, 6.5f, 5); // d = 1.5
    mgr()->applyImplosion(sg::SGPoint(160, 160), world(), 64, force);
    step();
    EXPECT_NEAR(pulled->GetLinearVelocity().x, -0.25f * force / mass * dt, 1e-4f);

    // Numbers that are not finite move nothing.
    const b2Vec2 before = pulled->GetLinearVelocity();
    mgr()->applyExplosion(sg::SGPoint(NAN, 160), world(), 64, force);
    mgr()->applyExplosion(sg::SGPoint(160, 160), world(), NAN, force);
    mgr()->applyImplosion(sg::SGPoint(160, 160), world(), 64, INFINITY);
    EXPECT_EQ(pulled->GetLinearVelocity().x, before.x);
    // Box2D turns forces into velocity only inside Step, so the position is read after another
    // one; a force that was not finite would have spread to it.
    step();
    EXPECT_TRUE(std::isfinite(pulled->GetPosition().x));
    for (b2Body* body : {atCentre, near, outside, fixed, moving, pulled}) {
        LVBox2D::destroyBody(body);
    }
}

} // namespace
