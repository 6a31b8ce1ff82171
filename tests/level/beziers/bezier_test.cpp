// Bezier shapes: sampled paths, border segments, tile triangles, bodies that collide from
// both sides, hit tests, touch, removal and drawing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_world_support.h"

namespace {

using leveltest::WorldTest;
using Curve = LVLevelWriter::Curve;

const float kH = 320; // window height: level y runs down from the top

// Documents give level points with y down, while paths, borders and bodies use node coordinates
// with y up, so the expectations turn y into kH - y. Bodies are measured in metres of 32 points
// each.
class BezierTest : public WorldTest
{
protected:
    LVBezier* make(const LVDictBuilder& entry)
    {
        LVBezier* bezier = LVBezier::bezierWithDictionary(entry.get());
        root()->addChild(bezier);
        return bezier;
    }
    // A curve from a to b with its controls a third of the way, bowed by `bow` in y.
    static Curve curve(sg::SGPoint a, sg::SGPoint b, float bow = 0)
    {
        // With bow 0 the controls sit on the line at even thirds and the curve is straight. A bow
        // moves the middle by 3/8 + 3/8 of itself, so a bow of 10 bends it by 7.5.
        sg::SGPoint d = b - a;
        return Curve{a, a + d * (1.0f / 3) + sg::SGPoint(0, bow), a + d * (2.0f / 3) + sg::SGPoint(0, bow), b};
    }
    static void expectPoint(const sg::SGPoint& p, float x, float y)
    {
        EXPECT_NEAR(p.x, x, 1e-3f);
        EXPECT_NEAR(p.y, y, 1e-3f);
    }
};

TEST_F(BezierTest, ACurvedCurveGivesTwentyFivePathPointsWithoutItsEnd)
{
    const Curve c{{0, 0}, {30, 60}, {90, 60}, {120, 0}};
    LVBezier* one = make(LVLevelWriter::bezier("one", {c}, false, 0));
    ASSERT_EQ(one->pathPoints().size(), 25u);
    expectPoint(one->pathPoints().front(), 0, kH);
    // Twenty-five samples 1/25 apart start at t = 0, so the last is at 24/25 = 0.96, about level
    // (116.26, 6.91), short of the end at (120, 0).
    sg::SGPoint last = LVBezier::pointOnCurve(c.start, c.startControl, c.endControl, c.end, 0.96f);
    expectPoint(one->pathPoints().back(), last.x, kH - last.y);
    // The curve's end is not a path point; the border reaches it.
    ASSERT_EQ(one->borderSegments().size(), 50u);
    // Twenty-five segments with two points each make the 50; the last one joins the final sample
    // to the curve's end.
    expectPoint(one->borderSegments().back(), 120, kH);

    // The second curve is straight but not flagged as a simple line, so it is sampled too. The
    // point they share, (120, 0), comes in once, as the second curve's first sample.
    LVBezier* two = make(LVLevelWriter::bezier("two", {c, curve({120, 0}, {200, 0})}, false, 0));
    EXPECT_EQ(two->pathPoints().size(), 50u);
}

// A document of thousands of curves or tile polygons reads only as many as a level could
// ever hold.
TEST_F(BezierTest, CurvesAndTilePolygonsStopAtTheirCaps)
{
    std::vector<Curve> curves;
    for (unsigned int i = 0; i < LVBezier::kMaxCurves + 50; ++i) {
        curves.push_back(curve({float(i), 10}, {float(i) + 1, 20}));
    }
    LVDictBuilder entry = LVLevelWriter::bezier("long", curves, false, 0);
    LVArrayBuilder tiles;
    for (unsigned int i = 0; i < LVBezier::kMaxTilePolygons + 10; ++i) {
        // Side by side: piled up, Box2D would pair each with every other.
        const float x = float(i % 64) * 8;
        // Cells are 8 points wide and high, 64 to a row, and the triangles 6, so neighbours keep a
        // gap of 2. Index 70 lands in column 6 of row 1, at (48, 8).
        const float y = float(i / 64) * 8;
        LVArrayBuilder triangle;
        triangle.addPoint(x, y + 6).addPoint(x + 6, y + 6).addPoint(x + 3, y);
        tiles.add(triangle);
    }
    LVArrayBuilder huge;
    for (int i = 0; i < 1000; ++i) {
        huge.addPoint(float(i), 0);
    }
    LVArrayBuilder first;
    first.add(huge);
    entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    testing::internal::CaptureStdout();
    LVBezier* bezier = make(entry);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Each curve gives 25 path points.
    EXPECT_EQ(bezier->pathPoints().size(), 25u * LVBezier::kMaxCurves);
    EXPECT_EQ(bezier->tileTriangles().size(), LVBezier::kMaxTilePolygons);
    EXPECT_NE(printed.find("only the first " + std::to_string(LVBezier::kMaxCurves) + " are read"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("tile polygons past " + std::to_string(LVBezier::kMaxTilePolygons)),
              std::string::npos)
        << printed;
    step();

    LVDictBuilder wide = LVLevelWriter::bezier("wide", {curve({0, 10}, {50, 10})}, false, 0);
    wide.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, first);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(make(wide)->tileTriangles().empty()) << "a polygon of 1000 points";
    // The text isn't needed, but the capture must be ended: gtest allows one stdout capture at a
    // time.
    testing::internal::GetCapturedStdout();
}

TEST_F(BezierTest, SimpleLinesGiveTheirStartsAndTheLastEnd)
{
    // Simple lines aren't sampled: three curves give three starts and the last end, four points in
    // all, and three segments of two points give the six border entries.
    LVBezier* line = make(LVLevelWriter::bezier(
        "line", {curve({0, 10}, {50, 10}), curve({50, 10}, {50, 60}), curve({50, 60}, {100, 60})},
        true, 3));
    ASSERT_EQ(line->pathPoints().size(), 4u);
    expectPoint(line->pathPoints()[0], 0, kH - 10);
    expectPoint(line->pathPoints()[1], 50, kH - 10);
    expectPoint(line->pathPoints()[2], 50, kH - 60);
    expectPoint(line->pathPoints()[3], 100, kH - 60);
    ASSERT_EQ(line->borderSegments().size(), 6u);
    expectPoint(line->borderSegments()[4], 50, kH - 60);
    expectPoint(line->borderSegments()[5], 100, kH - 60);
    EXPECT_EQ(line->getBody(), nullptr); // type 3
}

TEST_F(BezierTest, ThePointOnACurveFollowsTheCubicFormula)
{
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: x = 3/8 * 30 + 1/8 * 30 = 15 and y = 3/8 *
    // 30 + 3/8 * 30 = 22.5.
    sg::SGPoint p = LVBezier::pointOnCurve({0, 0}, {0, 30}, {30, 30}, {30, 0}, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 15.0f);
    EXPECT_FLOAT_EQ(p.y, 22.5f);
    expectPoint(LVBezier::pointOnCurve({1, 2}, {5, 5}, {6, 6}, {7, 8}, 0), 1, 2);
    expectPoint(LVBezier::pointOnCurve({1, 2}, {5, 5}, {6, 6}, {7, 8}, 1), 7, 8);
}

TEST_F(BezierTest, UndrawableShapesBuildNoBorderButKeepTheirTiles)
{
    LVDictBuilder entry = LVLevelWriter::bezier("hill", {curve({0, 100}, {100, 100})}, true, 0);
    entry.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
    LVArrayBuilder tiles;
    LVArrayBuilder triangle;
    triangle.addPoint(0, 100).addPoint(100, 100).addPoint(50, 50);
    tiles.add(triangle);
    entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    LVBezier* hill = make(entry);
    EXPECT_TRUE(hill->borderSegments().empty());
    ASSERT_EQ(hill->tileTriangles().size(), 1u);
    ASSERT_NE(hill->getBody(), nullptr);
    int polygons = 0;
    for (b2Fixture* f = hill->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        polygons += f->GetType() == b2Shape::e_polygon;
    }
    EXPECT_EQ(polygons, 1);
}

TEST_F(BezierTest, BodiesAreMadeOnlyForShapesThatAreNotPaths)
{
    // Types 0, 1 and 2 become static, kinematic and dynamic; 3 and a negative number make no body,
    // and the path flag outweighs a type that would. Where body is false, expected is not looked
    // at.
    struct
    {
        const char* name;
        int type;
        bool isPath;
        b2BodyType expected;
        bool body;
    } cases[] = {{"static", 0, false, b2_staticBody, true},
                 {"kinematic", 1, false, b2_kinematicBody, true},
                 {"dynamic", 2, false, b2_dynamicBody, true},
                 {"none", 3, false, b2_staticBody, false},
                 {"negative", -1, false, b2_staticBody, false},
                 {"path", 2, true, b2_staticBody, false}};
    for (const auto& c : cases) {
        LVDictBuilder entry = LVLevelWriter::bezier(c.name, {curve({0, 100}, {100, 100})}, true, c.type);
        entry.at(LVKey::TextureProperties).flag(LVKey::IsPath, c.isPath);
        testing::internal::CaptureStdout();
        LVBezier* bezier = make(entry);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(bezier->getBody() != nullptr, c.body) << c.name;
        if (bezier->getBody()) {
            EXPECT_EQ(bezier->getBody()->GetType(), c.expected) << c.name;
            // The body's user data leads back to the shape, so the bezier and its name can be
            // found from a body alone.
            EXPECT_EQ(LVBezier::bezierOfBody(bezier->getBody()), bezier);
            EXPECT_EQ(LVBezier::uniqueNameOfBody(bezier->getBody()), c.name);
        }
    }
}

TEST_F(BezierTest, ADynamicShapeHasItsTilePolygonAndAChainCollidingOnBothSides)
{
    LVDictBuilder entry = LVLevelWriter::bezier("slab", {curve({0, 100}, {100, 100})}, true, 2);
    LVArrayBuilder tiles;
    LVArrayBuilder triangle;
    triangle.addPoint(0, 100).addPoint(50, 150).addPoint(100, 100);
    tiles.add(triangle);
    entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    LVBezier* slab = make(entry);
    ASSERT_NE(slab->getBody(), nullptr);
    int polygons = 0, chains = 0;
    for (b2Fixture* f = slab->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        polygons += f->GetType() == b2Shape::e_polygon;
        chains += f->GetType() == b2Shape::e_chain;
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    }
    EXPECT_EQ(polygons, 1);
    // A Box2D chain collides on one side, set by the order of its points, so the second chain runs
    // backwards to catch bodies coming from the other side.
    EXPECT_EQ(chains, 2); // one along the points, one back
    EXPECT_GT(slab->getBody()->GetMass(), 0.0f);
}

TEST_F(BezierTest, AbsentFixtureKeysKeepBox2dsDefaults)
{
    LVDictBuilder entry = LVLevelWriter::bezier("bare", {curve({0, 100}, {100, 100})}, true, 0);
    // An absent key must not be read as 0: a mask of 0 would let the shape collide with nothing,
    // and a friction of 0 would leave it slippery. Box2D's own defaults are mask 0xFFFF, category
    // 1 and friction 0.2.
    entry.at(LVKey::PhysicsProperties).remove(LVKey::Mask).remove(LVKey::Category).remove(LVKey::Friction);
    LVBezier* bare = make(entry);
    b2Fixture* f = bare->getBody()->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().categoryBits, 1);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
}

TEST_F(BezierTest, TilesThatWouldTripBox2dAreSkippedWithALogLine)
{
    LVDictBuilder entry = LVLevelWriter::bezier("odd", {curve({0, 100}, {100, 100})}, true, 0);
    LVArrayBuilder tiles;
    LVArrayBuilder flat, pair, good;
    // A Box2D polygon needs at least three corners that span an area. flat has its three on one
    // line and pair has two, so just good becomes a fixture; it comes last to show that reading
    // goes on after a skipped tile.
    flat.addPoint(0, 100).addPoint(50, 100).addPoint(100, 100);
    pair.addPoint(0, 100).addPoint(50, 150);
    good.addPoint(0, 100).addPoint(50, 150).addPoint(100, 100);
    tiles.add(flat).add(pair).add(good);
    entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    testing::internal::CaptureStdout();
    LVBezier* odd = make(entry);
    std::string out = testing::internal::GetCapturedStdout();
    int polygons = 0;
    for (b2Fixture* f = odd->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        polygons += f->GetType() == b2Shape::e_polygon;
    }
    EXPECT_EQ(polygons, 1);
    EXPECT_NE(out.find("bezier odd"), std::string::npos) << out;
}

// A box dropped onto a bowed static shape from above and, with gravity upwards, from below
// stops on the side it came from.
TEST_F(BezierTest, ABoxDroppedFromAboveOrBelowCollidesWithTheChain)
{
    writeImage("box.png", 16, 16);
    for (bool curved : {false, true}) {
        for (float gravity : {-10.0f, 10.0f}) {
            world()->SetGravity(b2Vec2(0, gravity));
            // Across the window at level y 160 (node y 160, 5 m), bowed a little when curved.
            LVBezier* ground = make(LVLevelWriter::bezier(
                "ground", {curve({0, 160}, {480, 160}, curved ? 10.0f : 0.0f)}, !curved, 0));
            // Level y 100 is node y 220, 60 above the ground's 160; level y 220 is node y 100, 60
            // below it.
            const float startY = gravity < 0 ? 100 : 220; // level y: above, then below
            LVDictBuilder e = LVLevelWriter::sprite("box", "box.png", 16, 16, 240, startY);
            LVDictBuilder physics = LVLevelWriter::physics(2);
            physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 16, 16));
            e.dict(LVKey::PhysicProperties, physics);
            LVSprite* box = LVSprite::spriteWithDictionary(e.get());
            root()->addChild(box);
            step(180);
            const float y = box->getBody()->GetPosition().y * 32; // node points
            // The box falls at x 240, the middle of the curve, where a bow of 10 moves level y by
            // 7.5 to 167.5: node y 320 - 167.5 = 152.5.
            const float surface = kH - 160 - (curved ? 7.5f : 0.0f);
            if (gravity < 0) {
                // The box is 16 high, so its centre should rest about 8 from the surface. A place
                // within 16 on the side it started from passes; a box that went through would end
                // up on the other side.
                EXPECT_GT(y, surface) << "from above, curved " << curved;
                EXPECT_LT(y, surface + 16) << "from above, curved " << curved;
            } else {
                EXPECT_LT(y, surface) << "from below, curved " << curved;
                EXPECT_GT(y, surface - 16) << "from below, curved " << curved;
            }
            EXPECT_NEAR(box->getBody()->GetLinearVelocity().y, 0.0f, 0.05f);
            box->removeFromParentAndCleanup(true);
            ground->removeFromParentAndCleanup(true);
            // The pool may still hold references to the removed nodes; draining it lets them and
            // their bodies go, so the next round starts with an empty world.
            drainPool();
            EXPECT_EQ(world()->GetBodyCount(), 0);
        }
    }
}

TEST_F(BezierTest, FlagsImagesAndDefaultsAreRead)
{
    writeImage("rock.png", 8, 4);
    LVDictBuilder entry = LVLevelWriter::bezier("rock", {curve({0, 100}, {100, 100})}, true, 3);
    entry.at(LVKey::TextureProperties)
        .remove(LVKey::DrawBorder)
        .text(LVKey::ImageFile, "rock.png")
        .number(LVKey::Tag, 6)
        .number(LVKey::Opacity, 0.25)
        .rect(LVKey::Color, 0.1f, 0.2f, 0.3f, 1)
        .flag(LVKey::IsClosed, true);
    LVBezier* rock = make(entry);
    EXPECT_TRUE(rock->drawsBorder());
    ASSERT_NE(rock->texture(), nullptr);
    EXPECT_EQ(rock->getTag(), 6);
    EXPECT_FLOAT_EQ(rock->opacity(), 0.25f);
    // The colour is kept as a rectangle with red and green in its origin, so origin.y is the green
    // 0.2.
    EXPECT_FLOAT_EQ(rock->color().origin.y, 0.2f);
    EXPECT_TRUE(rock->isClosed());
    EXPECT_EQ(rock->userInfoClassName(), "No Class");

    LVDictBuilder plain = LVLevelWriter::bezier("plain", {curve({0, 100}, {100, 100})}, true, 3);
    plain.at(LVKey::TextureProperties).flag(LVKey::DrawBorder, false);
    LVBezier* none = make(plain);
    EXPECT_FALSE(none->drawsBorder());
    EXPECT_EQ(none->texture(), nullptr); // "No Image"
}

TEST_F(BezierTest, HelpersOfBodiesAnswerForOtherUserData)
{
    b2BodyDef def;
    b2Body* bare = world()->CreateBody(&def);
    // A fresh body has no user data, and the helpers must answer -1, an empty name and null
    // instead of following it.
    EXPECT_EQ(LVBezier::tagOfBody(bare), -1);
    EXPECT_EQ(LVBezier::uniqueNameOfBody(bare), "");
    EXPECT_EQ(LVBezier::bezierOfBody(bare), nullptr);
    sg::SGRef<sg::SGNode> node;
    node.adopt(new sg::SGNode());
    node->init();
    node->setTag(4);
    // The address is stored as that of an sg::SGObject, because an integer forgets its type and
    // must be read back as the type it was written from. A plain node has a tag to give but no
    // unique name.
    bare->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<sg::SGObject*>(node.get()));
    EXPECT_EQ(LVBezier::tagOfBody(bare), 4);
    EXPECT_EQ(LVBezier::uniqueNameOfBody(bare), "");
    EXPECT_EQ(LVBezier::tagOfBody(nullptr), -1);
    // The body goes first, while the node its user data points at is still held by the reference
    // above.
    world()->DestroyBody(bare);
}

class Observer : public sg::SGObject
{
public:
    // The cast takes for granted that the object is an LVTouchInfo, so this handler fits touch
    // callbacks and nothing else. It copies the bezier out rather than keeping the info object.
    void touched(sg::SGObject* object)
    {
        ++calls;
        bezier = static_cast<LVTouchInfo*>(object)->bezier;
    }
    int calls = 0;
    LVBezier* bezier = nullptr;
};

const sg::SEL_SGCallFuncO kTouched = static_cast<sg::SEL_SGCallFuncO>(&Observer::touched);

TEST_F(BezierTest, TouchesHitTheTilesAndAreClaimedOnlyWhenSwallowed)
{
    LVDictBuilder entry = LVLevelWriter::bezier("tile", {curve({0, 100}, {100, 100})}, true, 0);
    LVArrayBuilder tiles, triangle;
    triangle.addPoint(0, 100).addPoint(100, 100).addPoint(0, 0);
    tiles.add(triangle);
    entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    LVBezier* tile = make(entry);
    Observer began, moved;
    tile->setTouchMovedObserver(&moved, kTouched);
    tile->setTouchBeganObserver(&began, kTouched);
    // Set once more because the began observer just set dropped the first registration.
    tile->setTouchMovedObserver(&moved, kTouched);
    sg::SGTouchDispatcher* dispatcher = sg::SGDirector::sharedDirector()->getTouchDispatcher();
    EXPECT_NE(dispatcher->findHandler(tile), nullptr);

    sg::SGRef<sg::SGTouch> touch;
    touch.adopt(new sg::SGTouch());
    touch->setTouchInfo(1, 20, 30); // window y down: level (20, 30) lies in the triangle
    // The observer hears the touch even when the shape doesn't claim it; the return value says
    // whether it is claimed, and for a hit that follows the swallow flag.
    EXPECT_FALSE(tile->sgTouchBegan(touch, nullptr));
    EXPECT_EQ(began.calls, 1);
    EXPECT_EQ(began.bezier, tile);
    tile->setSwallowsTouches(true);
    EXPECT_TRUE(tile->sgTouchBegan(touch, nullptr));
    EXPECT_EQ(began.calls, 2);
    tile->sgTouchMoved(touch, nullptr);
    EXPECT_EQ(moved.calls, 1);

    // The triangle's slanted edge runs from (0, 0) to (100, 100), with the inside where y is at
    // least x: (20, 30) hits and (99, 5) misses, even with swallowing on.
    touch->setTouchInfo(1, 99, 5); // outside the triangle
    EXPECT_FALSE(tile->sgTouchBegan(touch, nullptr));
    EXPECT_EQ(began.calls, 2);

    // A began observer set after the moved one drops it.
    tile->setTouchBeganObserver(&began, kTouched);
    tile->sgTouchMoved(touch, nullptr);
    EXPECT_EQ(moved.calls, 1);

    // Leaving the stage drops the observers and runs the node's own exit.
    root()->onEnter();
    EXPECT_TRUE(tile->isRunning());
    root()->onExit();
    EXPECT_FALSE(tile->isRunning());
    EXPECT_EQ(dispatcher->findHandler(tile), nullptr);
}

TEST_F(BezierTest, RemovalInsideAStepIsDeferred)
{
    writeImage("box.png", 16, 16);
    LVBezier* ground = make(LVLevelWriter::bezier("ground", {curve({0, 160}, {480, 160})}, true, 0));
    // The box starts at level y 140 with its lower edge at 148, 12 above the ground, so it lands
    // and the begin hook fires within the 60 steps.
    LVDictBuilder e = LVLevelWriter::sprite("box", "box.png", 16, 16, 240, 140);
    LVDictBuilder physics = LVLevelWriter::physics(2);
    physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 16, 16));
    e.dict(LVKey::PhysicProperties, physics);
    root()->addChild(LVSprite::spriteWithDictionary(e.get()));
    bool stillThere = false;
    hook().begin = [&](b2Contact*) {
        // The hook runs inside the step, while Box2D has the world locked and bodies can't be
        // destroyed, so for now removeSelf leaves the shape under its parent.
        ground->removeSelf();
        stillThere = ground->getParent() == root();
    };
    step(60);
    // The hook holds references to this test's locals, so it is cleared as soon as the steps are
    // over.
    hook().begin = nullptr;
    EXPECT_TRUE(stillThere);
    // Outside the step the marked shape can really go; after the pool is drained, the box's body
    // is the one left.
    LVSettings::sharedInstance()->removeMarkedNodes();
    drainPool();
    EXPECT_EQ(world()->GetBodyCount(), 1);

    LVBezier* other = make(LVLevelWriter::bezier("other", {curve({0, 160}, {480, 160})}, true, 0));
    // With no step running there is nothing to wait for, and the shape leaves its parent at once.
    other->removeSelf();
    EXPECT_EQ(other->getParent(), nullptr);
}

} // namespace
