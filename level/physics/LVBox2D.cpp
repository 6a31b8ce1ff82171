/*
 * Passes requests on to Box2D once null, a locked world, bad numbers and the caps have been ruled
 * out, so a refused request leaves the world as it was. Creating, destroying, retyping or enabling
 * also updates a per-world tally of moving bodies and overlapping pairs: the counts are fetched
 * before the change, adjusted around it and closed with seal(world). Shapes are filled by the set
 * helpers and then go to createFixture; joint definitions get their spring or rope values first
 * and then go to createJoint. User data travels through the library as a plain integer and is cast
 * back on reading.
 */
#include "level/physics/LVBox2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/base/SGLog.h"
#include "engine/base/SGObject.h"
#include "level/base/LVSettings.h"
#include "level/physics/LVWorldTally.h"

namespace {

// Lengths past this many metres are refused: the library's bounding boxes stop being
// finite long before the float range ends.
constexpr float kMaxCoordinate = 1.0e7f;
// The smallest polygon area accepted; the library asserts on areas near its epsilon.
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

bool finite(float value) { return std::isfinite(value); }
// The limit itself is accepted. NaN and infinities fail here, so callers need no separate test for
// them.
bool inRange(float value) { return finite(value) && std::fabs(value) <= kMaxCoordinate; }
bool inRange(const b2Vec2& v) { return inRange(v.x) && inRange(v.y); }

// The integer must have been written from a pointer of this same T, because reinterpret_cast
// adjusts no base-class offsets.
template <typename T> T* object(uintptr_t pointer) { return reinterpret_cast<T*>(pointer); }

// True means the caller must stop. A null world answers false, so callers test for null
// themselves, before this call.
bool refuseLocked(const b2World* world, const char* what)
{
    if (world && world->IsLocked()) {
        sg::SGLog("ERROR: Box2D world is locked; cannot %s now", what);
        return true;
    }
    return false;
}

// False, with one log line for each kind and count reached, once the count is at the cap.
bool belowCap(int count, int cap, const char* what)
{
    if (count < cap) {
        return true;
    }
    // Shared by all worlds and remembers just the last refusal, so a loop that keeps asking at the
    // same count logs once, while alternating between two kinds logs each time. The names are
    // compared by address, which suits the string literals passed in.
    static int lastLogged = -1;
    static const char* lastWhat = nullptr;
    if (lastWhat != what || lastLogged != count) {
        sg::SGLog("ERROR: a world holds at most %d %s; no more are made", cap, what);
        lastWhat = what;
        lastLogged = count;
    }
    return false;
}

bool validBodyDef(const b2BodyDef& def)
{
    // Box2D asserts on non-finite values and on negative damping. The gravity scale may be
    // negative, and neither it nor the dampings have an upper limit beyond being finite.
    if (!inRange(def.position) || !inRange(def.linearVelocity) || !finite(def.angle) ||
        std::fabs(def.angle) > kMaxCoordinate || !finite(def.angularVelocity) ||
        std::fabs(def.angularVelocity) > kMaxCoordinate || !finite(def.gravityScale) ||
        !finite(def.linearDamping) || def.linearDamping < 0.0f ||
        !finite(def.angularDamping) || def.angularDamping < 0.0f) {
        sg::SGLog("ERROR: body refused: position, angle, velocity or damping out of range");
        return false;
    }
    return true;
}

bool validFixtureDef(const b2FixtureDef& def)
{
    // Tested first because createFixture reads def.shape right after this check succeeds.
    if (!def.shape) {
        sg::SGLog("ERROR: fixture refused: no shape");
        return false;
    }
    if (!finite(def.friction) || !finite(def.restitution) || !finite(def.density) ||
        def.density < 0.0f || std::fabs(def.friction) > kMaxCoordinate ||
        std::fabs(def.restitution) > kMaxCoordinate || def.density > kMaxCoordinate) {
        sg::SGLog("ERROR: fixture refused: density, friction or restitution out of range");
        return false;
    }
    return true;
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when collinear.
// For (0,0), (1,0), (0,1) it is 1.
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull without collinear points (monotone chain), counter-clockwise.
std::vector<b2Vec2> hull(std::vector<b2Vec2> points)
{
    // The chain needs the points ordered by x, then y. At least one point is required, since
    // points.size() - 1 below is unsigned; setPolygon passes three or more.
    std::sort(points.begin(), points.end(), [](const b2Vec2& a, const b2Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // The lower and upper passes together write fewer than twice the number of points, so indexing
    // by k stays inside.
    std::vector<b2Vec2> result(points.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Using <= also pops the middle one of three collinear points, not just right turns.
        while (k >= 2 && cross(result[k - 2], result[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        result[k++] = points[i];
    }
    // Walks back from the last but one point. The bound t keeps the end of the lower chain from
    // being popped by the upper one.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(result[k - 2], result[k - 1], points[i - 1]) <= 0.0f) {
            --k;
        }
        result[k++] = points[i - 1];
    }
    // The upper pass ends on the starting point again, so that copy is cut. The unit square's
    // corners reach k = 5 and leave 4 points; three points on a line leave 2.
    result.resize(k > 1 ? k - 1 : k);
    return result;
}

// Shoelace formula, positive for the counter-clockwise order that hull produces. The modulo joins
// the last point to the first; a unit square sums to 2 and gives 1.
float area(const std::vector<b2Vec2>& polygon)
{
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const b2Vec2& a = polygon[i];
        const b2Vec2& b = polygon[(i + 1) % polygon.size()];
        twiceArea += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twiceArea;
}

// Returns a reference, so callers change the stored counts directly.
LVWorldTally& tally(const b2World* world)
{
    return LVWorldTally::of(world, LVBox2D::kMaxOverlappingPairs);
}

// Kinematic bodies count as moving too, although forces do not affect them.
bool moves(b2BodyType type)
{
    return type != b2_staticBody;
}

} // namespace

int LVBox2D::movingBodyCount(const b2World* world)
{
    return world ? tally(world).moving : 0;
}

long LVBox2D::overlappingPairCount(const b2World* world)
{
    return world ? tally(world).pairs : 0;
}

// Converting to sg::SGObject* before the integer cast matters: userData casts back to exactly that
// type, and a dynamic_cast from there can reach other bases. No reference is taken, so the object
// must outlive its use here or be cleared.
void LVBox2D::setUserData(b2BodyDef& def, sg::SGObject* o)
{
    def.userData.pointer = reinterpret_cast<uintptr_t>(o);
}

void LVBox2D::setUserData(b2FixtureDef& def, sg::SGObject* o)
{
    def.userData.pointer = reinterpret_cast<uintptr_t>(o);
}

void LVBox2D::setUserData(b2JointDef& def, sg::SGObject* o)
{
    def.userData.pointer = reinterpret_cast<uintptr_t>(o);
}

void LVBox2D::setUserData(b2Body* body, sg::SGObject* o)
{
    if (body) {
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(o);
    }
}

void LVBox2D::setUserData(b2Fixture* fixture, sg::SGObject* o)
{
    if (fixture) {
        fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(o);
    }
}

void LVBox2D::setUserData(b2Joint* joint, sg::SGObject* o)
{
    if (joint) {
        joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(o);
    }
}

sg::SGObject* LVBox2D::userData(b2Body* body)
{
    return body ? object<sg::SGObject>(body->GetUserData().pointer) : nullptr;
}

sg::SGObject* LVBox2D::userData(b2Fixture* fixture)
{
    return fixture ? object<sg::SGObject>(fixture->GetUserData().pointer) : nullptr;
}

sg::SGObject* LVBox2D::userData(b2Joint* joint)
{
    return joint ? object<sg::SGObject>(joint->GetUserData().pointer) : nullptr;
}

bool LVBox2D::isLocked(const b2World* world) { return world && world->IsLocked(); }

bool LVBox2D::isLocked(const b2Body* body) { return body && body->GetWorld()->IsLocked(); }

b2Body* LVBox2D::createBody(b2World* world, const b2BodyDef& def)
{
    // The order matters: the null test protects the calls after it, and the total body cap is
    // checked before the tally is fetched.
    if (!world || refuseLocked(world, "create a body") || !validBodyDef(def) ||
        !belowCap(world->GetBodyCount(), kMaxBodies, "bodies")) {
        return nullptr;
    }
    LVWorldTally& counts = tally(world);
    // Static bodies skip this cap and can still be made when the moving bodies are full.
    if (moves(def.type) && !belowCap(counts.moving, kMaxMovingBodies, "moving bodies")) {
        return nullptr;
    }
    b2Body* body = world->CreateBody(&def);
    // The bool adds 1 for a moving body and 0 for a static one.
    counts.moving += moves(def.type);
    counts.seal(world);
    return body;
}

bool LVBox2D::destroyBody(b2Body* body)
{
    if (!body || refuseLocked(body->GetWorld(), "destroy a body")) {
        return false;
    }
    // Kept in a local because the body is gone after DestroyBody, while seal still needs the
    // world.
    b2World* world = body->GetWorld();
    LVWorldTally& counts = tally(world);
    // Must run while the fixtures exist. The body may have moved since its pairs were counted, so
    // it can overlap more now than was added; with 3 on the tally and 5 found, the count stops at
    // 0 instead of going negative.
    counts.pairs = std::max(0L, counts.pairs - LVWorldTally::pairsOf(body));
    counts.moving -= moves(body->GetType());
    // Box2D also destroys the body's fixtures and the joints attached to it, so pointers to those
    // are dead afterwards.
    world->DestroyBody(body);
    counts.seal(world);
    return true;
}

b2Fixture* LVBox2D::createFixture(b2Body* body, const b2FixtureDef& def)
{
    // Each child of a shape takes one proxy, and the - 1 turns "below the cap" into "still within
    // it once added". With 32760 proxies, a chain of 8 edges gives 32767 and passes; one of 9
    // gives 32768 and is refused.
    if (!body || refuseLocked(body->GetWorld(), "create a fixture") || !validFixtureDef(def) ||
        !belowCap(body->GetWorld()->GetProxyCount() + def.shape->GetChildCount() - 1,
                  kMaxFixtures, "fixtures")) {
        return nullptr;
    }
    b2World* world = body->GetWorld();
    LVWorldTally& counts = tally(world);
    // A fixture that overlaps nothing is always made, even once a body enabled again has
    // taken the world past the budget.
    const long room = std::max(0L, kMaxOverlappingPairs - counts.pairs);
    // Counted before the fixture exists, so a refusal has nothing to undo. With 131070 pairs on
    // the tally the room is 2: a shape overlapping 2 others passes, one overlapping 3 does not.
    const long pairs = LVWorldTally::pairsOfNewShape(body, *def.shape, room);
    if (pairs > room) {
        // The flag belongs to the world's tally and is not cleared here, so later refusals in that
        // world are silent.
        if (!counts.pairsLogged) {
            sg::SGLog("ERROR: a world holds at most %ld pairs of overlapping fixtures; fixtures "
                      "piled on those are refused",
                      kMaxOverlappingPairs);
            counts.pairsLogged = true;
        }
        return nullptr;
    }
    b2Fixture* fixture = body->CreateFixture(&def);
    counts.pairs += pairs;
    counts.seal(world);
    return fixture;
}

bool LVBox2D::destroyFixture(b2Fixture* fixture)
{
    if (!fixture || refuseLocked(fixture->GetBody()->GetWorld(), "destroy a fixture")) {
        return false;
    }
    b2World* world = fixture->GetBody()->GetWorld();
    LVWorldTally& counts = tally(world);
    // The pairs are counted and the world is fetched before DestroyFixture, because the fixture
    // pointer is invalid after it.
    counts.pairs = std::max(0L, counts.pairs - LVWorldTally::pairsOf(fixture));
    fixture->GetBody()->DestroyFixture(fixture);
    counts.seal(world);
    return true;
}

bool LVBox2D::destroyAllFixtures(b2Body* body)
{
    if (!body || refuseLocked(body->GetWorld(), "destroy fixtures")) {
        return false;
    }
    b2World* world = body->GetWorld();
    LVWorldTally& counts = tally(world);
    // Taken off once for the whole body, before the first fixture goes; counting inside the loop
    // would see a shrinking set.
    counts.pairs = std::max(0L, counts.pairs - LVWorldTally::pairsOf(body));
    // The head is read afresh each round because the previous one has been freed. The body itself
    // stays, without fixtures.
    while (b2Fixture* fixture = body->GetFixtureList()) {
        body->DestroyFixture(fixture);
    }
    counts.seal(world);
    return true;
}

b2Joint* LVBox2D::createJoint(b2World* world, const b2JointDef& def)
{
    // Joints are not on the tally; the world's own count is enough for their cap.
    if (!world || refuseLocked(world, "create a joint") ||
        !belowCap(world->GetJointCount(), kMaxJoints, "joints")) {
        return nullptr;
    }
    // Box2D asserts on a joint from a body to itself. The null tests must come before the GetWorld
    // calls below.
    if (!def.bodyA || !def.bodyB || def.bodyA == def.bodyB) {
        sg::SGLog("ERROR: joint refused: it needs two different bodies");
        return nullptr;
    }
    if (def.bodyA->GetWorld() != world || def.bodyB->GetWorld() != world) {
        sg::SGLog("ERROR: joint refused: its bodies belong to another world");
        return nullptr;
    }
    // The definition is passed by reference and its type field selects the joint, so the caller
    // must hand over the full derived definition, not a sliced copy.
    return world->CreateJoint(&def);
}

bool LVBox2D::destroyJoint(b2Joint* joint)
{
    if (!joint) {
        return false;
    }
    // A joint does not expose its world, so it is reached through one of its bodies.
    b2World* world = joint->GetBodyA()->GetWorld();
    if (refuseLocked(world, "destroy a joint")) {
        return false;
    }
    world->DestroyJoint(joint);
    return true;
}

bool LVBox2D::setType(b2Body* body, b2BodyType type)
{
    if (!body || refuseLocked(body->GetWorld(), "change a body's type")) {
        return false;
    }
    b2World* world = body->GetWorld();
    LVWorldTally& counts = tally(world);
    // 1 when a static body starts to move, -1 for the reverse, 0 otherwise. Dynamic to kinematic
    // is therefore allowed even at the cap, and a refused change leaves the old type.
    const int change = int(moves(type)) - int(moves(body->GetType()));
    if (change > 0 && !belowCap(counts.moving, kMaxMovingBodies, "moving bodies")) {
        return false;
    }
    body->SetType(type);
    counts.moving += change;
    counts.seal(world);
    return true;
}

bool LVBox2D::setTransform(b2Body* body, const b2Vec2& position, float angle)
{
    if (!body || refuseLocked(body->GetWorld(), "move a body")) {
        return false;
    }
    // The same limits as in validBodyDef, so a body cannot be moved to where it could not have
    // been created.
    if (!inRange(position) || !finite(angle) || std::fabs(angle) > kMaxCoordinate) {
        sg::SGLog("ERROR: body move refused: position or angle out of range");
        return false;
    }
    body->SetTransform(position, angle);
    return true;
}

bool LVBox2D::setActive(b2Body* body, bool active)
{
    if (!body || refuseLocked(body->GetWorld(), "enable or disable a body")) {
        return false;
    }
    // Besides saving work, this keeps the tally right: enabling an enabled body would add its
    // pairs a second time.
    if (body->IsEnabled() == active) {
        return true;
    }
    // A disabled body's fixtures leave the broad phase, and come back when it is enabled.
    b2World* world = body->GetWorld();
    LVWorldTally& counts = tally(world);
    // The count is taken while the fixtures are in the broad phase: before disabling, but after
    // enabling. Enabling is not held to the pair budget, so it can push the tally past it.
    if (!active) {
        counts.pairs = std::max(0L, counts.pairs - LVWorldTally::pairsOf(body));
    }
    body->SetEnabled(active);
    if (active) {
        counts.pairs += LVWorldTally::pairsOf(body);
    }
    counts.seal(world);
    return true;
}

bool LVBox2D::rayCast(b2World* world, b2RayCastCallback* callback, const b2Vec2& from,
                      const b2Vec2& to)
{
    // Box2D asserts on a ray without length. Ends so close that their squared distance underflows
    // to zero are refused as well. True means that the ray was cast, not that it hit something.
    if (!world || !callback || !inRange(from) || !inRange(to) ||
        !(b2DistanceSquared(from, to) > 0.0f)) {
        return false;
    }
    world->RayCast(callback, from, to);
    return true;
}

bool LVBox2D::queryAABB(b2World* world, b2QueryCallback* callback, const b2AABB& box)
{
    // An inverted box is refused, but one of zero width or height is allowed. True says that the
    // query ran, even if the callback was not called.
    if (!world || !callback || !inRange(box.lowerBound) || !inRange(box.upperBound) ||
        !(box.lowerBound.x <= box.upperBound.x && box.lowerBound.y <= box.upperBound.y)) {
        return false;
    }
    world->QueryAABB(callback, box);
    return true;
}

void LVBox2D::applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point)
{
    // Forces and impulses share the coordinate limit, so finite components beyond it are dropped
    // silently too. The world's lock is not tested, so contact callbacks may call these.
    if (body && inRange(force) && inRange(point)) {
        body->ApplyForce(force, point, true);
    }
}

void LVBox2D::applyForceToCenter(b2Body* body, const b2Vec2& force)
{
    if (body && inRange(force)) {
        body->ApplyForceToCenter(force, true);
    }
}

void LVBox2D::applyTorque(b2Body* body, float torque)
{
    if (body && inRange(torque)) {
        body->ApplyTorque(torque, true);
    }
}

void LVBox2D::applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point)
{
    if (body && inRange(impulse) && inRange(point)) {
        body->ApplyLinearImpulse(impulse, point, true);
    }
}

void LVBox2D::applyAngularImpulse(b2Body* body, float impulse)
{
    if (body && inRange(impulse)) {
        body->ApplyAngularImpulse(impulse, true);
    }
}

bool LVBox2D::setPolygon(b2PolygonShape& shape, const std::vector<b2Vec2>& points,
                         const char* what)
{
    // Each point is compared with all kept ones, not just its neighbour, and the original order
    // survives.
    std::vector<b2Vec2> distinct;
    for (const b2Vec2& p : points) {
        if (!inRange(p)) {
            sg::SGLog("ERROR: %s: polygon point out of range; polygon skipped", what);
            return false;
        }
        // The library welds points closer than half the linear slop.
        bool close = false;
        for (const b2Vec2& q : distinct) {
            // Squared form of "closer than half the slop", which avoids a square root. With a slop
            // of 0.005, points 0.002 apart merge and points 0.003 apart stay separate.
            if (b2DistanceSquared(p, q) < 0.25f * b2_linearSlop * b2_linearSlop) {
                close = true;
                break;
            }
        }
        if (!close) {
            distinct.push_back(p);
        }
    }
    // Tested after merging, so nine points of which two coincide still pass as eight.
    if (distinct.size() < 3 || distinct.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
        sg::SGLog("ERROR: %s: a polygon needs 3 to %d distinct points, it has %d; polygon "
                  "skipped",
                  what, b2_maxPolygonVertices, static_cast<int>(distinct.size()));
        return false;
    }
    // The hull is built just for this test: the library would assert on collinear or nearly flat
    // input. The shape gets the distinct points, from which Set builds its own hull, so a concave
    // outline is accepted but loses its dents.
    std::vector<b2Vec2> convex = hull(distinct);
    if (convex.size() < 3 || area(convex) <= kMinArea) {
        sg::SGLog("ERROR: %s: polygon without area; polygon skipped", what);
        return false;
    }
    shape.Set(distinct.data(), static_cast<int32>(distinct.size()));
    return true;
}

bool LVBox2D::setBox(b2PolygonShape& shape, float halfWidth, float halfHeight,
                     const b2Vec2& center, float angle, const char* what)
{
    if (!inRange(halfWidth) || !inRange(halfHeight) || !inRange(center) || !finite(angle) ||
        std::fabs(angle) > kMaxCoordinate) {
        sg::SGLog("ERROR: %s: box size or place out of range; box skipped", what);
        return false;
    }
    // A mirrored size is taken as its positive twin: -2 by 1 gives the same box as 2 by 1.
    halfWidth = std::fabs(halfWidth);
    halfHeight = std::fabs(halfHeight);
    // The half sizes multiply to a quarter of the area, hence the 4. A zero width or height is
    // refused here.
    if (4.0f * halfWidth * halfHeight <= kMinArea) {
        sg::SGLog("ERROR: %s: box without area; box skipped", what);
        return false;
    }
    shape.SetAsBox(halfWidth, halfHeight, center, angle);
    return true;
}

bool LVBox2D::setCircle(b2CircleShape& shape, const b2Vec2& center, float radius,
                        const char* what)
{
    // A radius of zero is accepted; a negative one is not.
    if (!inRange(center) || !inRange(radius) || radius < 0.0f) {
        sg::SGLog("ERROR: %s: circle size or place out of range; circle skipped", what);
        return false;
    }
    shape.m_p = center;
    shape.m_radius = radius;
    return true;
}

std::vector<b2Vec2> LVBox2D::chainPoints(const std::vector<b2Vec2>& points)
{
    std::vector<b2Vec2> kept;
    for (const b2Vec2& p : points) {
        // Skipped without a log line, which joins the neighbours of a bad point directly.
        if (!inRange(p)) {
            continue;
        }
        // Measured from the last kept point, not the last one read, so a run of tiny steps still
        // advances. With a slop of 0.005 and steps of 0.002, the points at 0 and 0.006 are kept.
        // The final point can be dropped.
        if (kept.empty() || b2DistanceSquared(kept.back(), p) > b2_linearSlop * b2_linearSlop) {
            kept.push_back(p);
        }
    }
    if (kept.size() < 2) {
        kept.clear();
    }
    return kept;
}

std::vector<b2Fixture*> LVBox2D::createTwoSidedChain(b2Body* body,
                                                     const std::vector<b2Vec2>& points,
                                                     const b2FixtureDef& def, const char* what)
{
    std::vector<b2Fixture*> made;
    std::vector<b2Vec2> kept = chainPoints(points);
    // A dropped point only warns; the chain is still made if two points remain.
    if (kept.size() != points.size()) {
        sg::SGLog("LevelLoader WARNING: %s: %d chain points out of range or closer than the "
                  "linear slop dropped",
                  what, static_cast<int>(points.size() - kept.size()));
    }
    if (kept.empty()) {
        sg::SGLog("ERROR: %s: a chain needs 2 points apart; chain skipped", what);
        return made;
    }
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass turns the kept points round, and the ghost vertices are then worked out
        // again for the new direction.
        if (pass == 1) {
            std::reverse(kept.begin(), kept.end());
        }
        const std::size_t n = kept.size();
        // Ghost vertices continue the end segments straight on.
        b2Vec2 previous = 2.0f * kept[0] - kept[1];
        // For points (0,0) and (1,0) the ghosts are (-1,0) and (2,0); after the reversal they swap
        // roles.
        b2Vec2 next = 2.0f * kept[n - 1] - kept[n - 2];
        b2ChainShape chain;
        chain.CreateChain(kept.data(), static_cast<int32>(n), previous, next);
        b2FixtureDef chainDef = def;
        // Set on a copy, so the caller's definition is untouched. The local chain may go out of
        // scope because CreateFixture clones the shape.
        chainDef.shape = &chain;
        // Each direction passes the caps separately, so the result can hold one fixture when the
        // second is refused.
        if (b2Fixture* fixture = createFixture(body, chainDef)) {
            made.push_back(fixture);
        }
    }
    return made;
}

bool LVBox2D::setEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, const char* what)
{
    if (!inRange(a) || !inRange(b)) {
        sg::SGLog("ERROR: %s: edge end out of range; edge skipped", what);
        return false;
    }
    if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) {
        sg::SGLog("ERROR: %s: edge shorter than %g m; edge skipped", what, b2_linearSlop);
        return false;
    }
    shape.SetTwoSided(a, b);
    return true;
}

void LVBox2D::setDistanceSpring(b2DistanceJointDef& def, float frequencyHz, float dampingRatio)
{
    // The helper reads both bodies' masses now, so def.bodyA and def.bodyB must be set and their
    // fixtures made beforehand. Two dynamic bodies of mass 2 have a reduced mass of 1: 1 Hz with
    // ratio 0.5 gives a stiffness of about 39.5 and a damping of about 6.28.
    if (frequencyHz > 0.0f && finite(frequencyHz) && finite(dampingRatio)) {
        b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA,
                          def.bodyB);
        // The older spring pulled towards its rest length with no limits.
        def.minLength = 0.0f;
        def.maxLength = FLT_MAX;
    } else {
        // No spring: the length limits keep whatever the caller put in the definition.
        def.stiffness = 0.0f;
        def.damping = 0.0f;
    }
}

void LVBox2D::setWeldSpring(b2WeldJointDef& def, float frequencyHz, float dampingRatio)
{
    // The angular helper works from the bodies' rotational inertia instead of their masses; both
    // bodies must be set here too.
    if (frequencyHz > 0.0f && finite(frequencyHz) && finite(dampingRatio)) {
        b2AngularStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA,
                           def.bodyB);
    } else {
        // Zero stiffness makes the weld rigid.
        def.stiffness = 0.0f;
        def.damping = 0.0f;
    }
}

void LVBox2D::setWheelSpring(b2WheelJointDef& def, float frequencyHz, float dampingRatio)
{
    if (frequencyHz > 0.0f && finite(frequencyHz) && finite(dampingRatio)) {
        b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA,
                          def.bodyB);
    } else {
        // Zero stiffness switches the suspension spring off.
        def.stiffness = 0.0f;
        def.damping = 0.0f;
    }
}

void LVBox2D::makeRope(b2DistanceJointDef& def, b2Body* bodyA, b2Body* bodyB,
                       const b2Vec2& localAnchorA, const b2Vec2& localAnchorB, float maxLength)
{
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = localAnchorA;
    def.localAnchorB = localAnchorB;
    def.minLength = 0.0f;
    // A zero or negative length becomes the slop, so the upper limit stays above the lower one.
    // Nothing is created here; the filled definition still has to go through createJoint.
    def.maxLength = std::max(maxLength, b2_linearSlop);
    def.length = def.maxLength;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
}

void LVDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    // The size is a diameter in screen units, so half of it divided by the meter ratio is the
    // radius in metres: size 10 at a ratio of 32 gives about 0.156. The axis only sets the
    // direction of the circle's radius line.
    DrawSolidCircle(p, 0.5f * size / LVSettings::sharedInstance()->meterRatio(), b2Vec2(1, 0),
                    color);
}
