#pragma once
// The one place that knows which Box2D the level runtime runs on. The level code speaks
// the older interface's terms; this adapter maps them onto the installed library and
// checks first everything the library would stop the process for (its assertions stay
// on): such requests are logged and refused.
//
// - User data is always an engine object (sg::SGObject*), kept in the pointer field.
// - Bodies, fixtures and joints are never created, destroyed or retyped while the world
//   is locked (inside a step or a contact callback).
// - Polygons need 3 to 8 distinct points that enclose an area; chains need 2 points or
//   more, consecutive ones farther apart than the linear slop (closer ones are dropped).
// - Chains collide from both sides, as the older library's did: the installed library's
//   chains are one-sided, so a chain is made of two fixtures, one along the points and
//   one along them reversed.
// - Rope joints are distance joints with a maximum length; spring frequency and damping
//   ratio go through the stiffness helpers.
#include <box2d/box2d.h>

#include <vector>

namespace sg {
class SGObject;
}

class LVBox2D
{
public:
    // What one world takes at most, far past any level made for the game (its stages hold
    // about 150 bodies, 4 of them moving, 110 fixtures and 2 joints) and past large real
    // levels (thousands of crates or decorations): beyond these a hostile document would only
    // cost time and memory. A level at every limit still loads in seconds and steps in
    // milliseconds (level-bench). Refused past them, with a log line.
    static constexpr int kMaxBodies = 16384;
    static constexpr int kMaxMovingBodies = 8192; // dynamic and kinematic
    // Counted as broad-phase proxies. Box2D pairs every new proxy with every one it
    // overlaps before it filters the pairs, so fixtures piled in one place cost their
    // square in time and memory at the next step.
    static constexpr int kMaxFixtures = 32768;
    static constexpr int kMaxJoints = 4096;
    // Pairs of overlapping fixture boxes (as the broad phase grows them), counted as each
    // fixture is made: the broad phase's pair buffer and the contacts grow with them, and
    // fixtures piled in one place make the square of their number. A fixture that would
    // take the world past this is refused, with one log line.
    static constexpr long kMaxOverlappingPairs = 1L << 17;

    // What the caps count: moving bodies, and overlapping pairs as counted when their
    // fixtures were made (bodies that move since are not counted again).
    static int movingBodyCount(const b2World* world);
    static long overlappingPairCount(const b2World* world);

    // User data.
    static void setUserData(b2BodyDef& def, sg::SGObject* object);
    static void setUserData(b2FixtureDef& def, sg::SGObject* object);
    static void setUserData(b2JointDef& def, sg::SGObject* object);
    static void setUserData(b2Body* body, sg::SGObject* object);
    static void setUserData(b2Fixture* fixture, sg::SGObject* object);
    static void setUserData(b2Joint* joint, sg::SGObject* object);
    static sg::SGObject* userData(b2Body* body);       // null for a null body
    static sg::SGObject* userData(b2Fixture* fixture); // null for a null fixture
    static sg::SGObject* userData(b2Joint* joint);     // null for a null joint

    // The world's lock; false for a null world.
    static bool isLocked(const b2World* world);
    static bool isLocked(const b2Body* body);

    // Lifetime, refused (null or false, with a log line) while the world is locked or when
    // an argument would trip the library.
    static b2Body* createBody(b2World* world, const b2BodyDef& def);
    static bool destroyBody(b2Body* body);
    // The shape in the definition must be valid (made by the shape helpers below).
    static b2Fixture* createFixture(b2Body* body, const b2FixtureDef& def);
    static bool destroyFixture(b2Fixture* fixture);
    // Destroys every fixture of the body, head first.
    static bool destroyAllFixtures(b2Body* body);
    static b2Joint* createJoint(b2World* world, const b2JointDef& def);
    static bool destroyJoint(b2Joint* joint);

    // Body state that the library refuses while locked. A static body does not become a
    // moving one past the moving bodies' cap.
    static bool setType(b2Body* body, b2BodyType type);
    static bool setTransform(b2Body* body, const b2Vec2& position, float angle);
    static bool setActive(b2Body* body, bool active); // the older name of "enabled"

    // Queries. A ray whose ends are out of range or coincide, and a box that is not finite,
    // find nothing (false) instead of tripping the library.
    static bool rayCast(b2World* world, b2RayCastCallback* callback, const b2Vec2& from,
                        const b2Vec2& to);
    static bool queryAABB(b2World* world, b2QueryCallback* callback, const b2AABB& box);

    // Forces and impulses always wake the body, as the older calls did; values that are not
    // finite are dropped.
    static void applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point);
    static void applyForceToCenter(b2Body* body, const b2Vec2& force);
    static void applyTorque(b2Body* body, float torque);
    static void applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point);
    static void applyAngularImpulse(b2Body* body, float impulse);

    // Shapes. Each answers false (with a log line naming `what`) and leaves the shape as
    // it was when the input would not make a valid shape.
    static bool setPolygon(b2PolygonShape& shape, const std::vector<b2Vec2>& points,
                           const char* what);
    static bool setBox(b2PolygonShape& shape, float halfWidth, float halfHeight,
                       const b2Vec2& center, float angle, const char* what);
    static bool setCircle(b2CircleShape& shape, const b2Vec2& center, float radius,
                          const char* what);
    // The points with neighbours closer than the linear slop dropped; empty when fewer
    // than 2 remain.
    static std::vector<b2Vec2> chainPoints(const std::vector<b2Vec2>& points);
    // An open chain through the points that collides from both sides: two fixtures made
    // from `def` (its shape is ignored). Answers the fixtures made (none when refused).
    static std::vector<b2Fixture*> createTwoSidedChain(b2Body* body,
                                                       const std::vector<b2Vec2>& points,
                                                       const b2FixtureDef& def,
                                                       const char* what);
    // A two-sided straight edge; its ends must lie in range and farther apart than the
    // linear slop.
    static bool setEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, const char* what);

    // Joints: springs and ropes in the older interface's terms.
    static void setDistanceSpring(b2DistanceJointDef& def, float frequencyHz,
                                  float dampingRatio);
    static void setWeldSpring(b2WeldJointDef& def, float frequencyHz, float dampingRatio);
    static void setWheelSpring(b2WheelJointDef& def, float frequencyHz, float dampingRatio);
    // A rope: a distance joint from length 0 up to maxLength, no spring.
    static void makeRope(b2DistanceJointDef& def, b2Body* bodyA, b2Body* bodyB,
                         const b2Vec2& localAnchorA, const b2Vec2& localAnchorB,
                         float maxLength);
};

// A debug drawer for the older interface: the point call, which it lacked, is drawn as a
// small solid circle unless a subclass draws points itself.
class LVDebugDraw : public b2Draw
{
public:
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
};
