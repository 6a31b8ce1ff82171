// World boundaries and gravity: the four walls around the level's world rectangle, their
// nodes and fixture settings, and the level's gravity.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "level/loader/LevelLoader.h"
#include "level/nodes/LVNode.h"
#include "level/physics/LVBox2D.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using leveldoc::point;
using leveldoc::rect;

namespace {

// Holds a fresh world for each test. The loader's destruction destroys its walls in that world, so
// a test releases its loader while the world is still alive.
class BoundariesTest : public leveldoc::LevelDocumentTest
{
protected:
    // A document with no nodes and the given boundaries; gravity as given.
    Dict level(const Dict* boundaries, const std::string& gravity = point(0, -10))
    {
        Dict doc = leveldoc::document(sg::SGArray::create());
        doc.set("Gravity", gravity);
        // A null pointer leaves the "WBInfo" key out altogether, which is a different case from an
        // entry whose rectangle is empty.
        if (boundaries) {
            doc.set("WBInfo", *boundaries);
        }
        return doc;
    }
    // Settings that mostly differ from Box2D's defaults, so a value lost on the way to the fixture
    // shows up. The four tags differ to tell the walls apart. Mask 65533 is 0xFFFF without bit 2,
    // the walls' own category, and fixtures that share a negative group such as -3 never collide.
    static Dict walls()
    {
        Dict info;
        info.set("WBRect", rect(0, 0, 480, 320))
            .set("TagLeft", 5)
            .set("TagRight", 6)
            .set("TagTop", 7)
            .set("TagBottom", 8)
            .flag("CanSleep", false)
            .set("Density", 0.0)
            .set("Friction", 0.7)
            .set("Restitution", 0.1)
            .set("Category", 2)
            .set("Mask", 65533)
            .set("Group", -3)
            .flag("IsSensor", false);
        return info;
    }
    // Gives the shape of the body's first fixture, or null when there is no body or it has no
    // fixture. The cast is unchecked, so pass only bodies whose first fixture is an edge.
    static b2EdgeShape* edge(b2Body* body)
    {
        return body && body->GetFixtureList()
                   ? static_cast<b2EdgeShape*>(body->GetFixtureList()->GetShape())
                   : nullptr;
    }
    // Starts without gravity, so that a test that needs things to fall has to set it.
    b2World world{b2Vec2(0, 0)};
};

// Compares both end points in order, so an edge with its ends swapped fails. A null shape ends
// only this helper, and the calling test goes on with the next side.
void expectEdge(b2EdgeShape* shape, b2Vec2 a, b2Vec2 b, const char* side)
{
    ASSERT_NE(shape, nullptr) << side;
    EXPECT_NEAR(shape->m_vertex1.x, a.x, 1e-5) << side;
    EXPECT_NEAR(shape->m_vertex1.y, a.y, 1e-5) << side;
    EXPECT_NEAR(shape->m_vertex2.x, b.x, 1e-5) << side;
    EXPECT_NEAR(shape->m_vertex2.y, b.y, 1e-5) << side;
}

TEST_F(BoundariesTest, WallsRunAlongTheWorldRectangle)
{
    Dict info = walls();
    // The test owns this reference and gives it back with release() at the end.
    auto* loader = new LevelLoader(level(&info).get());
    loader->createPhysicBoundaries(&world);
    // One body for each wall, not one body with four edges.
    ASSERT_EQ(world.GetBodyCount(), 4);
    // 480 x 320 at 32 points per metre on a 320-point-high window.
    expectEdge(edge(loader->topPhysicBoundary()), {0, 10}, {15, 10}, "top");
    // The rectangle starts at y 0 and is 320 points high, yet its bottom lies at 0 m and its top
    // at 320 / 32 = 10 m: y is flipped between the document and the world.
    expectEdge(edge(loader->bottomPhysicBoundary()), {0, 0}, {15, 0}, "bottom");
    expectEdge(edge(loader->leftPhysicBoundary()), {0, 10}, {0, 0}, "left");
    expectEdge(edge(loader->rightPhysicBoundary()), {15, 10}, {15, 0}, "right");

    LVNode* left = loader->leftPhysicBoundaryNode();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getTag(), 5);
    // The node exists to carry the tag and the name, and is hidden.
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(left->uniqueName(), "LVPhysicBoundarieLeft");
    EXPECT_EQ(left->body(), loader->leftPhysicBoundary());
    // The link runs both ways: the node knows its body, and the body's user data leads back to the
    // node.
    EXPECT_EQ(LVBox2D::userData(left->body()), left);
    EXPECT_EQ(loader->bottomPhysicBoundaryNode()->getTag(), 8);

    b2Fixture* fixture = loader->topPhysicBoundary()->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.7f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.1f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 2);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 65533);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -3);
    // Static bodies of this Box2D never count as awake; that they may not sleep is what stays.
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        // Comes from the "CanSleep" flag that walls() sets to false.
        EXPECT_FALSE(body->IsSleepingAllowed());
        EXPECT_EQ(body->GetType(), b2_staticBody);
    }

    loader->removePhysicBoundaries();
    EXPECT_EQ(world.GetBodyCount(), 0);
    // The accessor answers null after the removal, not a pointer to a destroyed body.
    EXPECT_EQ(loader->leftPhysicBoundary(), nullptr);
    loader->release();
}

TEST_F(BoundariesTest, AbsentMaskAndFrictionKeepBoxTwoDsDefaults)
{
    Dict info;
    // Only the rectangle is given. The values expected below, category 1, mask 0xFFFF and friction
    // 0.2, are those a Box2D fixture has when nothing is set.
    info.set("WBRect", rect(0, 0, 480, 320));
    auto* loader = new LevelLoader(level(&info).get());
    // Set by hand because applyLevelGravity is not called here and the fixture's world has none.
    world.SetGravity(b2Vec2(0, -10));
    loader->createPhysicBoundaries(&world);
    b2Fixture* fixture = loader->bottomPhysicBoundary()->GetFixtureList();
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);

    // A ball dropped inside rests on the floor instead of falling through it.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(7, 3);
    b2Body* ball = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1);
    // The ball falls 2.5 m from its centre at 3 to its rest at 0.5, which takes about 0.7 s at 10
    // m/s². The 180 steps make 3 s and leave time to settle.
    for (int i = 0; i < 180; ++i) {
        world.Step(1.0f / 60, 8, 3);
    }
    // The centre rests one radius above the floor at y 0; the tolerance leaves room for Box2D's
    // contact slop.
    EXPECT_NEAR(ball->GetPosition().y, 0.5f, 0.05f);
    // The ball belongs to the test, and the loader removes only its own walls.
    world.DestroyBody(ball);
    loader->release();
}

TEST_F(BoundariesTest, WithoutBoundariesNothingIsBuilt)
{
    Dict empty;
    empty.set("WBRect", rect(0, 0, 0, 320));
    // Two ways to have no boundaries: the entry is missing, or its rectangle has zero width. Both
    // must give the same warning and leave the world empty.
    const Dict* infos[] = {nullptr, &empty};
    for (const Dict* info : infos) {
        auto* loader = new LevelLoader(level(info).get());
        EXPECT_FALSE(loader->hasPhysicBoundaries());
        testing::internal::CaptureStdout();
        loader->createPhysicBoundaries(&world);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("LevelLoader WARNING - Please create physic boundaries in the level "
                               "editor in order to call method \"createPhysicBoundaries\""),
                  std::string::npos);
        EXPECT_EQ(world.GetBodyCount(), 0);
        EXPECT_EQ(loader->leftPhysicBoundaryNode(), nullptr);
        loader->release();
    }
}

TEST_F(BoundariesTest, CreatingThemAgainReplacesTheWalls)
{
    Dict info = walls();
    auto* loader = new LevelLoader(level(&info).get());
    loader->createPhysicBoundaries(&world);
    b2Body* first = loader->leftPhysicBoundary();
    loader->createPhysicBoundaries(&world);
    // The second call has destroyed the body that first points to, so only the address is compared
    // and it must not be dereferenced.
    EXPECT_NE(loader->leftPhysicBoundary(), first);
    EXPECT_EQ(world.GetBodyCount(), 4) << "the replaced walls are destroyed";
    loader->release();
    EXPECT_EQ(world.GetBodyCount(), 0) << "the loader's destruction takes the walls";
}

// A zero gravity is warned about and still applied to the world, and isGravityZero() agrees with
// the warning.
TEST_F(BoundariesTest, GravityComesFromTheDocumentAndZeroIsWarnedAbout)
{
    struct Case
    {
        std::string gravity;
        b2Vec2 expected;
        bool warned;
    };
    const Case cases[] = {{point(0, -10), {0, -10}, false}, {point(0, 0), {0, 0}, true},
                          {point(3, 4), {3, 4}, false}};
    for (const Case& c : cases) {
        // A value that no case expects, so a call that left the world's gravity alone would fail.
        world.SetGravity(b2Vec2(9, 9));
        auto* loader = new LevelLoader(level(nullptr, c.gravity).get());
        testing::internal::CaptureStdout();
        loader->applyLevelGravity(&world);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(world.GetGravity().x, c.expected.x) << c.gravity;
        EXPECT_FLOAT_EQ(world.GetGravity().y, c.expected.y) << c.gravity;
        EXPECT_EQ(loader->isGravityZero(), c.warned);
        EXPECT_EQ(printed.find("Gravity is not defined in the level") != std::string::npos,
                  c.warned)
            << c.gravity;
        loader->release();
    }
}

// A gravity that is not finite, or past the bound in either component, is refused with a
// log line for the editor's default; one at the bound is kept.
TEST_F(BoundariesTest, GravityNotFiniteOrPastTheBoundIsRefusedForTheDefault)
{
    const float bound = LevelLoader::kMaxGravity;
    struct Value
    {
        const char* text;
        float value;
        bool refused;
    };
    // The values 0.1 % to either side of the bound, and the bound itself, fix the comparison:
    // equal is kept. NaN needs its own row because it compares false with everything and would
    // slip through a plain "greater than" check.
    const Value values[] = {{"nan", NAN, true},
                            {"inf", INFINITY, true},
                            {"-inf", -INFINITY, true},
                            {"1e30", 1e30f, true},
                            {"-1e30", -1e30f, true},
                            {"just past", bound * 1.001f, true},
                            {"just past, negative", -bound * 1.001f, true},
                            {"at the bound", bound, false},
                            {"at the bound, negative", -bound, false},
                            {"just within", bound * 0.999f, false}};
    for (int component = 0; component < 2; ++component) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(component == 0 ? "x " : "y ") + v.text);
            // Only one component is odd at a time and the other is ordinary, so a refusal must
            // come from the component under test.
            const b2Vec2 given = component == 0 ? b2Vec2(v.value, -10) : b2Vec2(3, v.value);
            world.SetGravity(b2Vec2(9, 9));
            // The capture covers both construction and applying, so the line is found whichever of
            // the two writes it.
            testing::internal::CaptureStdout();
            auto* loader = new LevelLoader(level(nullptr, point(given.x, given.y)).get());
            loader->applyLevelGravity(&world);
            const std::string printed = testing::internal::GetCapturedStdout();
            // A refusal replaces the whole vector: with a bad y the good x of 3 is dropped too,
            // and the world gets (0, -10).
            const b2Vec2 expected = v.refused ? b2Vec2(0, -10) : given;
            EXPECT_FLOAT_EQ(world.GetGravity().x, expected.x);
            EXPECT_FLOAT_EQ(world.GetGravity().y, expected.y);
            EXPECT_EQ(printed.find("\"Gravity\"") != std::string::npos, v.refused) << printed;
            // The substitute is not zero, so a refused gravity is not taken for a missing one.
            EXPECT_FALSE(loader->isGravityZero());
            loader->release();
        }
    }
}

// With device adjustment on a large window the convert ratio (2, 2) differs from the real
// one and the position offset is (32, 64): the no-stretching walls take the first and half
// the offset, the plain walls the real ratio and no offset.
TEST_F(BoundariesTest, WallsWithoutStretchingKeepTheConvertRatioAndHalfTheOffset)
{
    leveltest::useWindow(1024, 768);
    // The window and the adjustment have to be set before the loader is made, because the ratios
    // are already in place after its construction.
    LevelLoader::enableDeviceAdjustment();
    Dict info = walls();
    auto* loader = new LevelLoader(level(&info).get());
    // The metre values in the table hold only at 64 points per metre, so the test stops here if
    // the ratio differs.
    ASSERT_FLOAT_EQ(LevelLoader::meterRatio(), 64);
    struct Case
    {
        const char* name;
        bool stretching;
        b2Vec2 topLeft, bottomRight;
    };
    // Stretched, the walls span the whole window: 1024 / 64 = 16 m by 768 / 64 = 12 m. Without
    // stretching the rectangle is 960 x 640 points, or 15 x 10 m, with margins of 32 points (0.5
    // m) at the sides and 64 points (1 m) above and below.
    const Case cases[] = {{"real ratio", true, {0, 12}, {16, 0}},
                          {"no stretching", false, {0.5f, 11}, {15.5f, 1}}};
    for (const Case& c : cases) {
        if (c.stretching) {
            loader->createPhysicBoundaries(&world);
        } else {
            loader->createPhysicBoundariesNoStretching(&world);
        }
        const b2Vec2 tl = c.topLeft;
        const b2Vec2 br = c.bottomRight;
        expectEdge(edge(loader->topPhysicBoundary()), tl, {br.x, tl.y}, c.name);
        expectEdge(edge(loader->leftPhysicBoundary()), tl, {tl.x, br.y}, c.name);
        expectEdge(edge(loader->rightPhysicBoundary()), {br.x, tl.y}, br, c.name);
        expectEdge(edge(loader->bottomPhysicBoundary()), {tl.x, br.y}, br, c.name);
        // The second round starts with the first round's walls still in place, so the count also
        // shows that either form of the call replaces them.
        EXPECT_EQ(world.GetBodyCount(), 4);
    }
    // The rectangle in points takes the convert ratio.
    const sg::SGRect r = loader->physicBoundariesRect();
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.size.width, 960);
    EXPECT_FLOAT_EQ(r.size.height, 640);
    loader->release();
    // The window size outlives the test, so it is put back to the size the other tests count on.
    leveltest::useWindow(480, 320);
}

TEST_F(BoundariesTest, TheRectangleTakesTheConvertRatioPerAxis)
{
    Dict info = walls();
    info.set("WBRect", rect(10, 20, 100, 50));
    Dict doc = level(&info);
    // A 240 x 320 design frame on the 480 x 320 window gives a ratio of 2 in x and 1 in y. So x 10
    // and width 100 become 20 and 200, while y 20 and height 50 stay.
    doc.set("ScenePreference", Dict().set("SafeFrame", point(240, 320)));
    auto* loader = new LevelLoader(doc.get());
    const sg::SGRect r = loader->physicBoundariesRect();
    EXPECT_FLOAT_EQ(r.origin.x, 20);
    EXPECT_FLOAT_EQ(r.origin.y, 20);
    EXPECT_FLOAT_EQ(r.size.width, 200);
    EXPECT_FLOAT_EQ(r.size.height, 50);
    EXPECT_TRUE(loader->hasPhysicBoundaries());
    loader->release();
}

// Walls too short or too far out for Box2D are refused one by one, with a log line, and
// the world still steps.
TEST_F(BoundariesTest, WallsBoxTwoDCannotTakeAreRefused)
{
    struct Case
    {
        const char* name;
        float frame;    // safe frame side
        float width;    // of the world rectangle
        int edges;      // walls that keep an edge
    };
    // In the narrow rectangles the top and bottom edges shrink to almost nothing, 0.01 points
    // being about 0.0003 m, and are refused; the two sides keep their full height. The tiny frame
    // makes the ratio about 4.8e32, which puts all four walls out of reach.
    const Case cases[] = {{"tiny rectangle", 480, 1e-30f, 2},
                          {"tiny safe frame", 1e-30f, 480, 0},
                          {"thin rectangle", 480, 0.01f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict info = walls();
        info.set("WBRect", rect(0, 0, c.width, 320));
        Dict doc = level(&info);
        doc.set("ScenePreference", Dict().set("SafeFrame", point(c.frame, c.frame)));
        auto* loader = new LevelLoader(doc.get());
        testing::internal::CaptureStdout();
        loader->createPhysicBoundaries(&world);
        const std::string printed = testing::internal::GetCapturedStdout();
        int edges = 0;
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
            // Counts bodies that have a fixture and not bodies alone, since a refused wall may
            // still have a body without an edge.
            edges += body->GetFixtureList() != nullptr;
        }
        EXPECT_EQ(edges, c.edges);
        EXPECT_NE(printed.find("edge skipped"), std::string::npos) << printed;
        // Stepping shows that what is left of the refused walls does not upset the solver.
        world.Step(1.0f / 60, 8, 3);
        loader->release();
        // Walls without an edge must go with the loader just like the others.
        EXPECT_EQ(world.GetBodyCount(), 0);
    }
}

} // namespace
