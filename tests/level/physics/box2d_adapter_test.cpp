// The Box2D adapter: counts stop at the caps, and numbers that are not finite never reach
// Box2D, whose assertions would stop the process.
#include <cmath>
#include <functional>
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
