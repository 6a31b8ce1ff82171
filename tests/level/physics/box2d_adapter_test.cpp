// The Box2D adapter: counts stop at the caps and follow type changes, destruction and
// changes made behind the adapter's back; piled fixtures stop at the overlapping pairs'
// budget; and numbers that are not finite never reach Box2D, whose assertions would stop
// the process.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "level/physics/LVBox2D.h"

namespace {

b2Body* staticBody(b2World& world)
{
    b2BodyDef def;
    return LVBox2D::createBody(&world, def);
}

TEST(Box2DAdapter, CountsStopAtTheirCaps)
{
    struct Case
    {
        const char* name;
        int cap;
        // Makes one more; false when refused.
        std::function<bool(b2World&)> makeOne;
        std::string logged;
    };
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    const Case cases[] = {
        {"bodies", LVBox2D::kMaxBodies, [](b2World& w) { return staticBody(w) != nullptr; },
         "at most " + std::to_string(LVBox2D::kMaxBodies) + " bodies"},
        {"moving bodies", LVBox2D::kMaxMovingBodies,
         [](b2World& w) {
             b2BodyDef def;
             def.type = b2_dynamicBody;
             def.position.Set(static_cast<float>(w.GetBodyCount()) * 3, 0);
             return LVBox2D::createBody(&w, def) != nullptr;
         },
         "at most " + std::to_string(LVBox2D::kMaxMovingBodies) + " moving bodies"},
        {"fixtures", LVBox2D::kMaxFixtures,
         [&](b2World& w) {
             b2Body* body = w.GetBodyList() ? w.GetBodyList() : staticBody(w);
             // Apart, so that the broad phase does not pair every one with every other.
             circle.m_p.Set(static_cast<float>(w.GetProxyCount()) * 2, 0);
             b2FixtureDef def;
             def.shape = &circle;
             return LVBox2D::createFixture(body, def) != nullptr;
         },
         "at most " + std::to_string(LVBox2D::kMaxFixtures) + " fixtures"},
        {"joints", LVBox2D::kMaxJoints,
         [](b2World& w) {
             if (!w.GetBodyList()) {
                 staticBody(w);
                 b2BodyDef def;
                 def.type = b2_dynamicBody;
                 LVBox2D::createBody(&w, def);
             }
             b2Body* a = w.GetBodyList();
             b2Body* b = a->GetNext();
             b2DistanceJointDef joint;
             joint.Initialize(a, b, b2Vec2(0, 0), b2Vec2(1, 0));
             return LVBox2D::createJoint(&w, joint) != nullptr;
         },
         "at most " + std::to_string(LVBox2D::kMaxJoints) + " joints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2World world(b2Vec2(0, -10));
        int made = 0;
        testing::internal::CaptureStdout();
        while (made <= c.cap && c.makeOne(world)) {
            ++made;
        }
        EXPECT_FALSE(c.makeOne(world)) << "still refused";
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(made, c.cap);
        EXPECT_NE(printed.find(c.logged), std::string::npos) << printed;
        EXPECT_EQ(printed.find(c.logged), printed.rfind(c.logged)) << "logged once";
        world.Step(1.0f / 60, 8, 3);
    }
}

int walkedMovingBodies(const b2World& world)
{
    int moving = 0;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        moving += body->GetType() != b2_staticBody;
    }
    return moving;
}

b2Body* bodyOf(b2World& world, b2BodyType type, float x = 0, float y = 0)
{
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    return LVBox2D::createBody(&world, def);
}

// The moving-body cap holds however bodies come to move: made so, turned so by a type
// change, or made behind the adapter's back; destruction and a turn to static free room.
TEST(Box2DAdapter, TheMovingBodyCountFollowsTypeChangesAndDestruction)
{
    const int cap = LVBox2D::kMaxMovingBodies;
    b2World world(b2Vec2(0, -10));
    std::vector<b2Body*> moving;
    for (int i = 0; i < cap; ++i) {
        moving.push_back(bodyOf(world, i % 2 ? b2_kinematicBody : b2_dynamicBody, i * 3.0f));
        ASSERT_NE(moving.back(), nullptr) << i;
    }
    testing::internal::CaptureStdout();
    b2Body* still = bodyOf(world, b2_staticBody);
    ASSERT_NE(still, nullptr) << "static bodies are not capped with the moving ones";
    EXPECT_EQ(bodyOf(world, b2_dynamicBody), nullptr);
    EXPECT_FALSE(LVBox2D::setType(still, b2_dynamicBody)) << "a type change is capped too";
    EXPECT_FALSE(LVBox2D::setType(still, b2_kinematicBody));
    EXPECT_EQ(still->GetType(), b2_staticBody);
    EXPECT_TRUE(LVBox2D::setType(moving[0], b2_kinematicBody)) << "moving to moving";
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("moving bodies"), std::string::npos) << printed;
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), cap);

    // A moving body turned static makes room for another, once.
    ASSERT_TRUE(LVBox2D::setType(moving[1], b2_staticBody));
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), cap - 1);
    EXPECT_TRUE(LVBox2D::setType(still, b2_dynamicBody));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bodyOf(world, b2_dynamicBody), nullptr);
    testing::internal::GetCapturedStdout();

    // Destroying a moving body makes room; destroying a static one does not.
    ASSERT_TRUE(LVBox2D::destroyBody(moving[1]));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bodyOf(world, b2_dynamicBody), nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(LVBox2D::destroyBody(moving[2]));
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), cap - 1);
    moving[2] = bodyOf(world, b2_dynamicBody);
    EXPECT_NE(moving[2], nullptr);

    // Behind the adapter's back: a body destroyed, then one made, with Box2D's own calls.
    world.DestroyBody(moving[3]);
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), cap - 1);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    world.CreateBody(&def);
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), cap);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bodyOf(world, b2_dynamicBody), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LVBox2D::movingBodyCount(&world), walkedMovingBodies(world));
}

// Worlds made one after another, likely at one address: each one's count is its own.
TEST(Box2DAdapter, EachNewWorldIsCountedAfresh)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto world = std::make_unique<b2World>(b2Vec2(0, -10));
        b2BodyDef def;
        def.type = round % 2 ? b2_staticBody : b2_dynamicBody;
        // The first body made with Box2D's call, the others through the adapter.
        world->CreateBody(&def);
        for (int i = 0; i < round + 1; ++i) {
            bodyOf(*world, b2_dynamicBody, i * 3.0f);
        }
        EXPECT_EQ(LVBox2D::movingBodyCount(world.get()), walkedMovingBodies(*world));
        EXPECT_EQ(LVBox2D::overlappingPairCount(world.get()), 0);
    }
}

// Overlapping pairs of the world's fixture boxes as the broad phase grows them, counted one
// by one: what the adapter's tally must agree with.
long pairsInWorld(const b2World& world)
{
    std::vector<b2AABB> boxes;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
                boxes.push_back({f->GetAABB(i).lowerBound - r, f->GetAABB(i).upperBound + r});
            }
        }
    }
    long pairs = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            pairs += b2TestOverlap(boxes[i], boxes[j]);
        }
    }
    return pairs;
}

b2Fixture* smallBox(b2Body* body, float x, float y, bool sensor = false)
{
    b2PolygonShape box;
    box.SetAsBox(0.05f, 0.05f, b2Vec2(x, y), 0);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1;
    def.isSensor = sensor;
    return LVBox2D::createFixture(body, def);
}

// One body given 20,000 small boxes piled at 64 places: boxes are made until the pairs reach
// the budget, then refused with one log line; a box away from the piles is still made.
TEST(Box2DAdapter, FixturesPiledInOnePlaceStopAtThePairBudget)
{
    const long budget = LVBox2D::kMaxOverlappingPairs;
    b2World world(b2Vec2(0, -10));
    b2Body* body = bodyOf(world, b2_staticBody);
    testing::internal::CaptureStdout();
    int kept = 0;
    for (int i = 0; i < 20000; ++i) {
        kept += smallBox(body, float(i % 8) * 2, float(i / 8 % 8) * 2) != nullptr;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string line = "at most " + std::to_string(budget) + " pairs of overlapping";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find(line), printed.rfind(line)) << "logged once";
    const long pairs = pairsInWorld(world);
    EXPECT_EQ(LVBox2D::overlappingPairCount(&world), pairs);
    EXPECT_LE(pairs, budget);
    // Each pile holds the same number, give or take one, so the next box on any pile would
    // add about as many pairs as a pile holds boxes: the refusals start at the budget.
    EXPECT_LT(budget - pairs, kept / 64 + 1) << kept << " kept";
    EXPECT_NE(smallBox(body, 100, 100), nullptr) << "a box that overlaps nothing";
    world.Step(1.0f / 60, 8, 3);
    EXPECT_EQ(world.GetContactCount(), 0);
}

// Moving bodies piled in one place: each pair becomes a contact at the first step (sensors,
// so that the step does not solve them), and the budget holds the contacts; destroying,
// disabling or enabling a body gives its pairs back or takes them again.
TEST(Box2DAdapter, MovingBodiesPiledInOnePlaceStopAtThePairBudget)
{
    const long budget = LVBox2D::kMaxOverlappingPairs;
    b2World world(b2Vec2(0, -10));
    std::vector<b2Body*> piled;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1000; ++i) {
        b2Body* body = bodyOf(world, b2_dynamicBody);
        if (smallBox(body, 0, 0, true)) {
            piled.push_back(body);
        }
    }
    testing::internal::GetCapturedStdout();
    const long n = long(piled.size());
    EXPECT_LE(n * (n - 1) / 2, budget);
    EXPECT_GT(n * (n + 1) / 2, budget) << "one more would pass the budget";
    EXPECT_EQ(LVBox2D::overlappingPairCount(&world), n * (n - 1) / 2);
    world.Step(1.0f / 60, 8, 3);
    EXPECT_EQ(world.GetContactCount(), n * (n - 1) / 2);

    // What the piled bodies give back is counted again when they are made anew.
    struct Case
    {
        const char* name;
        std::function<void(b2Body*)> giveBack;
        std::function<void(b2Body*)> takeAgain;
    };
    const Case cases[] = {
        {"destroyed", [](b2Body* b) { LVBox2D::destroyBody(b); },
         [&](b2Body*) {
             piled.push_back(bodyOf(world, b2_dynamicBody));
             smallBox(piled.back(), 0, 0, true);
         }},
        {"fixtures destroyed", [](b2Body* b) { LVBox2D::destroyAllFixtures(b); },
         [](b2Body* b) { smallBox(b, 0, 0, true); }},
        {"disabled", [](b2Body* b) { LVBox2D::setActive(b, false); },
         [](b2Body* b) { LVBox2D::setActive(b, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = LVBox2D::overlappingPairCount(&world);
        b2Body* body = piled.front();
        piled.erase(piled.begin());
        c.giveBack(body);
        EXPECT_LT(LVBox2D::overlappingPairCount(&world), before);
        if (c.takeAgain) {
            c.takeAgain(body);
            if (body->GetWorld() && body->GetFixtureList()) {
                piled.push_back(body);
            }
        }
        EXPECT_LE(LVBox2D::overlappingPairCount(&world), budget);
    }

    // A body enabled again over a pile that filled up meanwhile takes the world past the
    // budget: a fixture that overlaps nothing is still made, a piled one is not.
    b2Body* sleeper = piled.front();
    ASSERT_TRUE(LVBox2D::setActive(sleeper, false));
    ASSERT_NE(smallBox(bodyOf(world, b2_dynamicBody), 0, 0, true), nullptr);
    ASSERT_TRUE(LVBox2D::setActive(sleeper, true));
    EXPECT_GT(LVBox2D::overlappingPairCount(&world), budget);
    testing::internal::CaptureStdout();
    EXPECT_NE(smallBox(bodyOf(world, b2_dynamicBody), 50, 50, true), nullptr);
    EXPECT_EQ(smallBox(bodyOf(world, b2_dynamicBody), 0, 0, true), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST(Box2DAdapter, NumbersThatAreNotFiniteAreRefused)
{
    b2World world(b2Vec2(0, -10));
    b2BodyDef moving;
    moving.type = b2_dynamicBody;
    b2Body* body = LVBox2D::createBody(&world, moving);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef solid;
    solid.shape = &circle;
    solid.density = 1;
    ASSERT_NE(LVBox2D::createFixture(body, solid), nullptr);

    struct Probe : b2RayCastCallback, b2QueryCallback
    {
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override { return 1; }
        bool ReportFixture(b2Fixture*) override { return true; }
    } probe;
    const float nan = NAN;
    const float inf = INFINITY;
    struct Case
    {
        const char* name;
        std::function<bool()> accepted;
    };
    const Case cases[] = {
        {"body at NaN", [&] { b2BodyDef d; d.position.Set(nan, 0); return LVBox2D::createBody(&world, d) != nullptr; }},
        {"body moving at infinity", [&] { b2BodyDef d; d.linearVelocity.Set(0, inf); return LVBox2D::createBody(&world, d) != nullptr; }},
        {"body spinning at NaN", [&] { b2BodyDef d; d.angularVelocity = nan; return LVBox2D::createBody(&world, d) != nullptr; }},
        {"fixture of NaN density", [&] { b2FixtureDef d = solid; d.density = nan; return LVBox2D::createFixture(body, d) != nullptr; }},
        {"fixture of infinite friction", [&] { b2FixtureDef d = solid; d.friction = inf; return LVBox2D::createFixture(body, d) != nullptr; }},
        {"box of NaN width", [&] { b2PolygonShape s; return LVBox2D::setBox(s, nan, 1, b2Vec2_zero, 0, "test"); }},
        {"circle of infinite radius", [&] { b2CircleShape s; return LVBox2D::setCircle(s, b2Vec2_zero, inf, "test"); }},
        {"polygon with a NaN point", [&] { b2PolygonShape s; return LVBox2D::setPolygon(s, {{0, 0}, {1, 0}, {nan, 1}}, "test"); }},
        {"edge to NaN", [&] { b2EdgeShape s; return LVBox2D::setEdge(s, {0, 0}, {nan, 1}, "test"); }},
        {"edge of no length", [&] { b2EdgeShape s; return LVBox2D::setEdge(s, {1, 1}, {1, 1 + 1e-31f}, "test"); }},
        {"ray to NaN", [&] { return LVBox2D::rayCast(&world, &probe, {0, 0}, {nan, 1}); }},
        {"ray of no length", [&] { return LVBox2D::rayCast(&world, &probe, {1, 1}, {1, 1}); }},
        {"box query to infinity", [&] {
             b2AABB box;
             box.lowerBound.Set(-1, -1);
             box.upperBound.Set(inf, 1);
             return LVBox2D::queryAABB(&world, &probe, box);
         }},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        EXPECT_FALSE(c.accepted()) << c.name;
    }
    b2EdgeShape edge;
    EXPECT_TRUE(LVBox2D::setEdge(edge, {0, 0}, {1, 0}, "test")) << "an ordinary edge";
    EXPECT_TRUE(LVBox2D::rayCast(&world, &probe, {-5, 0}, {5, 0})) << "an ordinary ray";
    testing::internal::GetCapturedStdout();

    // Forces that are not finite are dropped; the body stays where it was.
    LVBox2D::applyForce(body, b2Vec2(nan, 0), body->GetPosition());
    LVBox2D::applyForceToCenter(body, b2Vec2(0, inf));
    LVBox2D::applyTorque(body, nan);
    LVBox2D::applyLinearImpulse(body, b2Vec2(inf, 0), body->GetPosition());
    LVBox2D::applyAngularImpulse(body, nan);
    world.Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(std::isfinite(body->GetPosition().x));
    EXPECT_TRUE(std::isfinite(body->GetAngle()));
    EXPECT_TRUE(std::isfinite(body->GetLinearVelocity().y));
    EXPECT_EQ(world.GetBodyCount(), 1);
}

} // namespace
