// The physics rules the level objects share: body boxes and their widening, motor
// reversal of a body's joints, and the one-way platform's judgement of a beginning contact.
#include <cmath>
#include <memory>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "game/physics/BodyBoxes.h"
#include "game/physics/OneWayRule.h"

namespace {

// Checks the pibo::physics functions against real Box2D bodies, fixtures and joints. Each test
// builds its bodies through the fixture's two helpers, calls a function directly and compares the
// result with numbers worked out by hand. The world is never stepped, so gravity moves nothing and
// no contact arises: positions and velocities stay as set, and contact points are passed in as
// plain arrays.
class PhysicsRules : public ::testing::Test
{
protected:
    b2Body* body(b2BodyType type, b2Vec2 at, float angle = 0.0f)
    {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.angle = angle;
        return world.CreateBody(&def);
    }
    // The sizes are half extents and the centre is in the body's own coordinates. CreateFixture
    // clones the shape, so the local one may go out of scope.
    static b2Fixture* box(b2Body* b, float hw, float hh, b2Vec2 centre, bool sensor = false)
    {
        b2PolygonShape shape;
        shape.SetAsBox(hw, hh, centre, 0.0f);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = sensor;
        def.density = 1.0f;
        return b->CreateFixture(&def);
    }
    b2World world{b2Vec2(0.0f, -10.0f)};
};

TEST_F(PhysicsRules, BodyBoxJoinsSolidFixturesOnlyAndWidensUpwards)
{
    b2Body* hero = body(b2_dynamicBody, b2Vec2(3.0f, 4.0f));
    box(hero, 0.5f, 0.5f, b2Vec2(0.0f, 0.5f));
    box(hero, 0.25f, 0.5f, b2Vec2(0.0f, -0.5f));
    box(hero, 3.0f, 3.0f, b2Vec2(0.0f, 0.0f), true); // a sensor never counts
    b2AABB b;
    bool started = false;
    // The upper box spans x 2.5 to 3.5 and y 4 to 5, the lower one x 2.75 to 3.25 and y 3 to 4, so
    // they join to 2.5 to 3.5 by 3 to 5. Had the sensor counted, the box would reach from 0 to 6
    // in x.
    pibo::physics::bodyBox(hero, b, started);
    ASSERT_TRUE(started);
    // Box2D pads a polygon's bounding box by this skin on every side; the tolerance below is far
    // smaller, so a missing skin would show.
    const float r = b2_polygonRadius;
    EXPECT_NEAR(b.lowerBound.x, 2.5f - r, 1e-5f);
    EXPECT_NEAR(b.upperBound.x, 3.5f + r, 1e-5f);
    EXPECT_NEAR(b.lowerBound.y, 3.0f - r, 1e-5f);
    EXPECT_NEAR(b.upperBound.y, 5.0f + r, 1e-5f);

    // A 1 m by 2 m box widened by 2.5 and 3.5: 2.5 m wide about its centre, 7 m tall
    // with the same bottom.
    b2AABB w;
    w.lowerBound.Set(0.0f, 0.0f);
    w.upperBound.Set(1.0f, 2.0f);
    pibo::physics::widen(w, 2.5f, 3.5f);
    // The centre stays at 0.5 and half of the new width, 1.25, lies on either side of it.
    EXPECT_FLOAT_EQ(w.lowerBound.x, -0.75f);
    EXPECT_FLOAT_EQ(w.upperBound.x, 1.75f);
    EXPECT_FLOAT_EQ(w.lowerBound.y, 0.0f);
    EXPECT_FLOAT_EQ(w.upperBound.y, 7.0f);

    // The corners of this box are never set, so only the flag may be read after the call with a
    // null body.
    b2AABB none;
    bool noneStarted = false;
    pibo::physics::bodyBox(nullptr, none, noneStarted);
    EXPECT_FALSE(noneStarted);
}

TEST_F(PhysicsRules, ReverseMotorsTurnsPrismaticRevoluteAndWheelOnly)
{
    b2Body* piston = body(b2_dynamicBody, b2Vec2(0.0f, 0.0f));
    box(piston, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f));
    b2Body* ground = body(b2_staticBody, b2Vec2(0.0f, -2.0f));
    box(ground, 5.0f, 0.5f, b2Vec2(0.0f, 0.0f));

    b2PrismaticJointDef prismatic;
    prismatic.Initialize(ground, piston, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 1.0f));
    // Only this joint's motor is switched on. The revolute and wheel motors keep the default of
    // off, yet their speeds must change sign as well.
    prismatic.enableMotor = true;
    prismatic.motorSpeed = 2.0f;
    auto* p = static_cast<b2PrismaticJoint*>(world.CreateJoint(&prismatic));
    b2RevoluteJointDef revolute;
    revolute.Initialize(ground, piston, b2Vec2(0.0f, 0.0f));
    revolute.motorSpeed = -1.5f;
    auto* r = static_cast<b2RevoluteJoint*>(world.CreateJoint(&revolute));
    b2WheelJointDef wheel;
    wheel.Initialize(ground, piston, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 1.0f));
    wheel.motorSpeed = 0.25f;
    auto* w = static_cast<b2WheelJoint*>(world.CreateJoint(&wheel));
    b2DistanceJointDef distance;
    distance.Initialize(ground, piston, b2Vec2(0.0f, -2.0f), b2Vec2(0.0f, 0.0f));
    // Initialize took the length from the anchors, which are 2 apart; 3 replaces it, and the
    // reversal must leave that value alone.
    distance.length = 3.0f;
    auto* d = static_cast<b2DistanceJoint*>(world.CreateJoint(&distance));
    b2WeldJointDef weld;
    weld.Initialize(ground, piston, b2Vec2(1.0f, 0.0f));
    world.CreateJoint(&weld);

    // Put to sleep first, so that the awake check below holds only if the reversal woke the body.
    piston->SetAwake(false);
    // The result counts the reversed joints: three of the five, since the distance and weld joints
    // have no motor.
    EXPECT_EQ(pibo::physics::reverseMotors(piston), 3);
    EXPECT_FLOAT_EQ(p->GetMotorSpeed(), -2.0f);
    EXPECT_FLOAT_EQ(r->GetMotorSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(w->GetMotorSpeed(), -0.25f);
    EXPECT_FLOAT_EQ(d->GetLength(), 3.0f);
    EXPECT_TRUE(piston->IsAwake());
    // Through the other body of the joints as well, and back again.
    EXPECT_EQ(pibo::physics::reverseMotors(ground), 3);
    EXPECT_FLOAT_EQ(p->GetMotorSpeed(), 2.0f);
    EXPECT_EQ(pibo::physics::reverseMotors(nullptr), 0);
}

TEST_F(PhysicsRules, OneWayJudgementAlongThePlatformsUpAxis)
{
    struct Case
    {
        const char* what;
        float platformAngle;
        b2Vec2 velocity; // of the other body
        std::vector<b2Vec2> points;
        // True when the body may pass through the platform, false when the contact is solid.
        bool passes;
    };
    const float tilt = 0.5f;
    // The world's up vector turned by the tilt, about (-0.479, 0.878). A velocity of (3, 1)
    // therefore has -1.438 + 0.878 = -0.56 along it: rising in the world, but sinking towards this
    // platform.
    const b2Vec2 tiltedUp(-std::sin(tilt), std::cos(tilt));
    // The rows mark the edges of the rule: a fast rise passes at any height, a slow one only while
    // the point is at most 0.45 m up, and a single solid point makes the whole contact solid.
    const std::vector<Case> cases = {
        {"falling onto it", 0.0f, b2Vec2(0.0f, -3.0f), {b2Vec2(0.0f, 0.1f)}, false},
        {"jumping up fast from below", 0.0f, b2Vec2(0.0f, 1.0f), {b2Vec2(0.0f, 2.0f)}, true},
        {"at rest, point 0.45 m up", 0.0f, b2Vec2(0.0f, 0.0f), {b2Vec2(0.0f, 0.45f)}, true},
        {"at rest, point above 0.45 m", 0.0f, b2Vec2(0.0f, 0.0f), {b2Vec2(0.0f, 0.46f)}, false},
        {"slow rise just under 1 m/s, high point", 0.0f, b2Vec2(0.0f, 0.99f),
         {b2Vec2(0.0f, 0.8f)}, false},
        {"two points, the second solid", 0.0f, b2Vec2(0.0f, 0.2f),
         {b2Vec2(-0.5f, 0.2f), b2Vec2(0.5f, 0.9f)}, false},
        {"two points, both pass", 0.0f, b2Vec2(0.0f, 0.2f),
         {b2Vec2(-0.5f, 0.2f), b2Vec2(0.5f, 0.3f)}, true},
        // Tilted: measured along the platform's own up axis, not the world's.
        {"tilted, rising fast along its up axis", tilt, 2.0f * tiltedUp,
         {b2Vec2(3.0f * tiltedUp.x, 3.0f * tiltedUp.y)}, true},
        {"tilted, rising in the world but against its up axis", tilt, b2Vec2(3.0f, 1.0f),
         {b2Vec2(0.0f, 0.0f)}, false},
        {"tilted, at rest, point 0.4 m along its up axis", tilt, b2Vec2(0.0f, 0.0f),
         {b2Vec2(0.4f * tiltedUp.x + 2.0f * std::cos(tilt), 0.4f * tiltedUp.y + 2.0f * std::sin(tilt))},
         true},
        {"no manifold point", 0.0f, b2Vec2(0.0f, 5.0f), {}, false},
    };
    for (const Case& c : cases) {
        // The platform stands at the origin, so each world point is also its offset from the
        // platform.
        b2Body* platform = body(b2_kinematicBody, b2Vec2(0.0f, 0.0f), c.platformAngle);
        b2Body* other = body(b2_dynamicBody, b2Vec2(0.0f, 1.0f));
        box(other, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f));
        other->SetLinearVelocity(c.velocity);
        EXPECT_EQ(pibo::physics::passesThrough(platform, other, c.points.data(),
                                               static_cast<int>(c.points.size())),
                  c.passes)
            << c.what;
        // Both bodies go after each row, so the next one starts with an empty world.
        world.DestroyBody(platform);
        world.DestroyBody(other);
    }
}

TEST_F(PhysicsRules, OneWayJudgementCountsThePlatformsOwnMotion)
{
    // A platform rising at 2 m/s under a body at rest: relative to it the body moves down.
    b2Body* platform = body(b2_kinematicBody, b2Vec2(0.0f, 0.0f));
    // The platform has to be kinematic for this, as Box2D ignores a velocity set on a static body.
    // The point is only 0.1 m up and would pass if the platform stood still, so the solid result
    // comes from its motion alone.
    platform->SetLinearVelocity(b2Vec2(0.0f, 2.0f));
    b2Body* other = body(b2_dynamicBody, b2Vec2(0.0f, 1.0f));
    const b2Vec2 point(0.0f, 0.1f);
    EXPECT_FALSE(pibo::physics::passesThrough(platform, other, &point, 1));
    // A spinning platform: at a point 2 m to the right, 1 rad/s gives 2 m/s upwards of
    // the platform's surface there, so a body still there is solid.
    platform->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    platform->SetAngularVelocity(1.0f);
    const b2Vec2 right(2.0f, 0.0f);
    EXPECT_FALSE(pibo::physics::passesThrough(platform, other, &right, 1));
    const b2Vec2 left(-2.0f, 0.0f);
    // Two metres to the left the same spin carries the surface down at 2 m/s, so the resting body
    // rises relative to it and passes.
    EXPECT_TRUE(pibo::physics::passesThrough(platform, other, &left, 1));
}

} // namespace
