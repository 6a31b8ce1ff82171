/*
 * Replaces a physics sprite with smaller ones, either along a line or around a point. The line
 * cuts all go through cutOnLine, which casts a ray in each direction to learn where bodies are
 * entered and left, picks among them and hands its picks to splitBodyAlongLine; breaks go through
 * shatterSprite. Both paths work in the old body's local metres, give the piece bodies the old
 * transform, render the matching part of the picture into a new texture, and remove the old sprite
 * last. m_cutSprites registers pieces by unique name, and its size decides whether further cuts
 * are let through. The work needs an unlocked world, so it cannot run inside a Box2D step, and a
 * current GL context, because pieces are drawn at once.
 */
#include "level/cutting/LVCuttingEngineMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/SGArray.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVDocumentReading.h"
#include "level/cutting/PolygonTriangulator.h"
#include "level/physics/LVBox2D.h"
#include "level/physics/LVUnits.h"
#include "level/sprites/LVSprite.h"

namespace {

// Piece names for the whole run: "0", "1", ...
uint64_t cutSpriteCounter = 0;

// Position and angle are the old body's, so polygon points in its local coordinates can be used
// for a piece unchanged. Velocities and damping keep b2BodyDef's zero defaults: a piece starts at
// rest even if the old body was moving.
b2BodyDef pieceBodyDef(b2Body* oldBody)
{
    b2BodyDef def;
    def.type = oldBody->GetType();
    def.position = oldBody->GetPosition();
    def.angle = oldBody->GetAngle();
    def.fixedRotation = oldBody->IsFixedRotation();
    return def;
}

// The definition only borrows the shape, which must therefore live until the fixture is created;
// Box2D clones it at that moment, so a shape on the caller's stack is enough.
b2FixtureDef pieceFixtureDef(b2Fixture* oldFixture, const b2Shape* shape)
{
    b2FixtureDef def;
    def.shape = shape;
    def.density = oldFixture->GetDensity();
    def.friction = oldFixture->GetFriction();
    def.restitution = oldFixture->GetRestitution();
    def.filter = oldFixture->GetFilterData();
    def.isSensor = oldFixture->IsSensor();
    return def;
}

// Callers check this before they cast fixture shapes to b2PolygonShape without a further test. A
// body with no fixtures passes too.
bool allPolygons(b2Body* body)
{
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_polygon) {
            return false;
        }
    }
    return true;
}

std::vector<b2Fixture*> fixturesOf(b2Body* body)
{
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        fixtures.push_back(f);
    }
    // Box2D keeps the newest first: walk them in the order they were made.
    std::reverse(fixtures.begin(), fixtures.end());
    return fixtures;
}

std::vector<b2Vec2> verticesOf(const b2PolygonShape& polygon)
{
    return std::vector<b2Vec2>(polygon.m_vertices, polygon.m_vertices + polygon.m_count);
}

} // namespace

// --- Query callbacks

float AllBodiesRayCastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2& point,
                                              const b2Vec2&, float)
{
    b2Body* body = fixture->GetBody();
    if (LVSprite::spriteForBody(body)) {
        // A body with several fixtures is reported once per fixture and the last report wins.
        // Box2D gives no order along the ray, so this need not be the hit nearest the start, but
        // all the points lie on the same line.
        hits[body] = point;
    }
    return 1.0f; // never shorten the ray: every fixture on the segment is wanted
}

bool BodiesInAABBCallback::ReportFixture(b2Fixture* fixture)
{
    // Unlike the ray callback, this also keeps bodies that have no level sprite, so users of the
    // map must check for one themselves.
    foundBodies[fixture->GetBody()] = fixture;
    return true;
}

// --- The manager

LVCuttingEngineMgr* LVCuttingEngineMgr::sharedInstance()
{
    // Created at the first call and never deleted, so the registry's destructor does not run at
    // program exit.
    static LVCuttingEngineMgr* instance = new LVCuttingEngineMgr();
    return instance;
}

LVCuttingEngineMgr::LVCuttingEngineMgr() = default;

LVCuttingEngineMgr::~LVCuttingEngineMgr() = default;

void LVCuttingEngineMgr::cutNearestBodyOnLine(const sg::SGPoint& a, const sg::SGPoint& b,
                                              b2World* world)
{
    cutOnLine(Pick::Nearest, 0, nullptr, a, b, world);
}

void LVCuttingEngineMgr::cutNearestBodyWithTagOnLine(int tag, const sg::SGPoint& a,
                                                     const sg::SGPoint& b, b2World* world)
{
    cutOnLine(Pick::NearestWithTag, tag, nullptr, a, b, world);
}

void LVCuttingEngineMgr::cutSpriteAlongLine(LVSprite* sprite, const sg::SGPoint& a,
                                            const sg::SGPoint& b)
{
    if (!sprite || !sprite->getBody()) {
        return;
    }
    // The world comes from the sprite's own body. The rays still hit other bodies on the line;
    // cutOnLine filters them by owner.
    cutOnLine(Pick::Sprite, 0, sprite, a, b, sprite->getBody()->GetWorld());
}

void LVCuttingEngineMgr::cutBodiesOnLine(const sg::SGPoint& a, const sg::SGPoint& b,
                                         b2World* world)
{
    cutOnLine(Pick::All, 0, nullptr, a, b, world);
}

void LVCuttingEngineMgr::cutBodiesWithTagOnLine(int tag, const sg::SGPoint& a,
                                                const sg::SGPoint& b, b2World* world)
{
    cutOnLine(Pick::AllWithTag, tag, nullptr, a, b, world);
}

// Finds the bodies the segment passes right through, keeps those that pick asks for, and splits
// them. tag matters only to the two tag picks and sprite only to Pick::Sprite.
void LVCuttingEngineMgr::cutOnLine(Pick pick, int tag, LVSprite* sprite, const sg::SGPoint& a,
                                   const sg::SGPoint& b, b2World* world)
{
    const b2Vec2 ma = LVPointsToMeters(a);
    const b2Vec2 mb = LVPointsToMeters(b);
    // A line of no length, or not finite (a NaN point or meter ratio), cuts nothing.
    AllBodiesRayCastCallback forward;
    // A Box2D ray reports where it enters a shape, not where it leaves, so the reversed ray
    // supplies the exit. For a box from x = 4 to 6 and a line from 0 to 10, forward gives 4 and
    // backward 6. Were the line to end at 5, the backward ray would start inside the box and miss
    // it.
    AllBodiesRayCastCallback backward;
    if (!LVBox2D::rayCast(world, &forward, ma, mb) || !LVBox2D::rayCast(world, &backward, mb, ma)) {
        return;
    }

    struct Crossed {
        b2Body* body;
        b2Vec2 entry, exit;
    };
    // Picks are collected before the first split because splitting creates and destroys bodies. It
    // also means that pieces made by this cut are not cut again by it.
    std::vector<Crossed> chosen;
    Crossed nearest{nullptr, b2Vec2_zero, b2Vec2_zero};
    float nearestDistance = FLT_MAX;
    for (const auto& hit : forward.hits) {
        auto back = backward.hits.find(hit.first);
        if (back == backward.hits.end()) {
            continue; // hit from one side only: the line starts or ends inside
        }
        const Crossed crossed{hit.first, hit.second, back->second};
        LVSprite* owner = LVSprite::spriteForBody(hit.first);
        switch (pick) {
        case Pick::NearestWithTag:
            // This break leaves the switch, so a body with another tag never reaches the distance
            // test below.
            if (!owner || owner->getTag() != tag) {
                break;
            }
            // fall through
        case Pick::Nearest: {
            // Distance runs from the line's first point to the body's origin, not to the hit
            // point. A large body hit first can thus lose to a smaller one whose origin is closer
            // to a. On a tie the body met first in the map stays.
            const float distance = vertexDistance(hit.first->GetPosition(), ma);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = crossed;
            }
            break;
        }
        case Pick::Sprite:
            if (owner == sprite) {
                chosen.push_back(crossed);
            }
            break;
        case Pick::All:
            chosen.push_back(crossed);
            break;
        case Pick::AllWithTag:
            if (owner && owner->getTag() == tag) {
                chosen.push_back(crossed);
            }
            break;
        }
    }
    if (nearest.body) {
        chosen.push_back(nearest);
    }
    // A split removes only its own body, so the others stay valid.
    for (const Crossed& crossed : chosen) {
        splitBodyAlongLine(crossed.body, a, b, crossed.entry, crossed.exit);
    }
}

// Asked once before a cut, not per piece, so the count can end above the limit: with 255
// registered, cutting an original sprite adds two and leaves 257. The log flag is cleared as soon
// as there is room again, so reaching the limit later logs once more.
bool LVCuttingEngineMgr::roomForPieces()
{
    if (m_cutSprites.count() < kMaxCutPieces) {
        m_piecesCapLogged = false;
        return true;
    }
    if (!m_piecesCapLogged) {
        sg::SGLog("ERROR: %u cut pieces at most; no more cuts", kMaxCutPieces);
        m_piecesCapLogged = true;
    }
    return false;
}

// Sorts the corners of each fixture to one side of the line or the other, adds the cut points to
// both, and builds up to two bodies from the result. The old body stays untouched until the end,
// so the early returns leave the sprite whole.
void LVCuttingEngineMgr::splitBodyAlongLine(b2Body* body, const sg::SGPoint& a,
                                            const sg::SGPoint& b, const b2Vec2& entry,
                                            const b2Vec2& exit)
{
    LVSprite* oldSprite = LVSprite::spriteForBody(body);
    // roomForPieces comes last so that its log line appears only for a cut that passed the tests
    // before it. A sprite without an image file is refused because the pieces' pictures are
    // rendered from that file.
    if (!oldSprite || oldSprite->imageFile().empty() || LVBox2D::isLocked(body) ||
        !roomForPieces()) {
        return;
    }
    // A circle or chain cannot be split: leave the sprite whole. A line that only touches a
    // corner (entry and exit as one point) has nothing to cut: splitting there would only
    // lose the body.
    if (!allPolygons(body) || (exit - entry).LengthSquared() < b2_linearSlop * b2_linearSlop) {
        return;
    }
    // Holds the old sprite through the whole split: the first piece already takes it out of the
    // registry, while the second still reads its picture, scale and parent.
    sg::SGRef<LVSprite> keep(oldSprite);
    b2World* world = body->GetWorld();
    const b2Transform xf = body->GetTransform();
    const b2Vec2 ma = LVPointsToMeters(a);
    const b2Vec2 mb = LVPointsToMeters(b);

    const b2BodyDef def = pieceBodyDef(body);
    b2Body* pieces[2] = {LVBox2D::createBody(world, def), LVBox2D::createBody(world, def)};
    if (!pieces[0] || !pieces[1]) {
        LVBox2D::destroyBody(pieces[0]);
        LVBox2D::destroyBody(pieces[1]);
        return;
    }

    // Entry and exit are brought into body coordinates, where the fixture vertices are stored, so
    // the side test needs no transform per vertex.
    const b2Vec2 L1 = b2MulT(xf, entry);
    const b2Vec2 L2 = b2MulT(xf, exit);
    const b2Vec2 d = L2 - L1;
    for (b2Fixture* fixture : fixturesOf(body)) {
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        b2RayCastInput in1{ma, mb, 1.0f};
        b2RayCastInput in2{mb, ma, 1.0f};
        b2RayCastOutput out1, out2;
        // Both rays must hit for this fixture to get cut points, since a ray that starts inside a
        // polygon does not hit it. A fixture strictly on one side of the line gets none, and its
        // corners go over unchanged to a single piece.
        const bool hit1 = polygon->RayCast(&out1, in1, xf, 0);
        const bool hit2 = polygon->RayCast(&out2, in2, xf, 0);
        std::vector<b2Vec2> sides[2];
        const bool through = hit1 && hit2;
        if (through) {
            // The fraction runs along the ray from its own start, so the entry is measured from ma
            // and the exit further down from mb. From 0 to 10, an entry at 4 has fraction 0.4, and
            // an exit at 6 has fraction 0.4 from the other end.
            const b2Vec2 in = b2MulT(xf, ma + out1.fraction * (mb - ma));
            sides[0].push_back(in);
            sides[1].push_back(in);
        }
        for (int i = 0; i < polygon->m_count; ++i) {
            const b2Vec2& v = polygon->m_vertices[i];
            // Cross product of the cut direction and the vector to the corner: positive means left
            // of the line from entry to exit. With L1 = (0, 0) and d = (2, 0), corner (1, 1) gives
            // 2 and goes to side 0, while (1, -1) gives -2 and goes to side 1. A corner exactly on
            // the line gives 0 and goes to side 1.
            const float s = (v.y - L1.y) * d.x - (v.x - L1.x) * d.y;
            sides[s > 0.0f ? 0 : 1].push_back(v);
        }
        if (through) {
            // Kept even past Box2D's vertex limit: the part is then made of two fixtures.
            const b2Vec2 out = b2MulT(xf, mb + out2.fraction * (ma - mb));
            sides[0].push_back(out);
            sides[1].push_back(out);
        }
        for (int side = 0; side < 2; ++side) {
            // Fewer than three points enclose no area, as happens on the empty side of a fixture
            // the line does not cross.
            if (sides[side].size() >= 3) {
                addPieceFixture(sides[side], pieces[side], fixture);
            }
        }
    }

    if (!pieces[0]->GetFixtureList() && !pieces[1]->GetFixtureList()) {
        // Nothing could be made of it: the sprite stays rather than vanish.
        LVBox2D::destroyBody(pieces[0]);
        LVBox2D::destroyBody(pieces[1]);
        return;
    }
    for (b2Body* piece : pieces) {
        // Only one side may have received fixtures; the empty body must go, or it would stay in
        // the world with neither shape nor sprite.
        if (!piece->GetFixtureList()) {
            LVBox2D::destroyBody(piece);
            continue;
        }
        // linkPiece destroys the body when no sprite could be made, so the settings are copied
        // only after it has answered with a sprite.
        if (linkPiece(piece, makePieceSprite(piece, oldSprite))) {
            copyBodySettings(piece, body);
        }
    }
    removeOldSprite(oldSprite);
}

// Takes the points in any order, because they are sorted into a counter-clockwise outline here.
// They must be the corners of a convex shape, in the body's local metres.
bool LVCuttingEngineMgr::addPieceFixture(const std::vector<b2Vec2>& points, b2Body* body,
                                         b2Fixture* oldFixture)
{
    // A corner on the cut line comes in twice (as itself and as a cut point): keep one, or
    // the part would fail the polygon checks and its half of the picture would be lost.
    std::vector<b2Vec2> distinct;
    for (const b2Vec2& p : points) {
        if (std::none_of(distinct.begin(), distinct.end(), [&](const b2Vec2& q) {
                return (p - q).LengthSquared() <= FLT_EPSILON * FLT_EPSILON;
            })) {
            distinct.push_back(p);
        }
    }
    const std::vector<b2Vec2> ordered =
        orderConvexVertices(distinct.data(), static_cast<int>(distinct.size()));
    // Past the limit, a fan from the first point into convex parts of at most 8 points.
    std::vector<std::vector<b2Vec2>> parts;
    if (ordered.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
        parts.push_back(ordered);
    } else {
        // Each part shares point 0 and begins with the last point of the part before, so
        // neighbours meet along an edge without a gap. With 9 points and a limit of 8, the first
        // part is 0 to 7 and the second is 0, 7, 8.
        for (size_t start = 1; start + 1 < ordered.size();) {
            const size_t end =
                std::min(start + b2_maxPolygonVertices - 2, ordered.size() - 1);
            std::vector<b2Vec2> part = {ordered[0]};
            part.insert(part.end(), ordered.begin() + start, ordered.begin() + end + 1);
            parts.push_back(part);
            start = end;
        }
    }
    bool made = false;
    for (const std::vector<b2Vec2>& part : parts) {
        const int count = static_cast<int>(part.size());
        if (!isValidPolygon(part.data(), count) || !hasPositiveArea(part.data(), count)) {
            continue;
        }
        b2PolygonShape shape;
        if (!LVBox2D::setPolygon(shape, part, "cut piece")) {
            continue;
        }
        // The call stands left of || on purpose: the other way round, one success would skip the
        // creation of all later parts.
        made = LVBox2D::createFixture(body, pieceFixtureDef(oldFixture, &shape)) || made;
    }
    return made;
}

// Splits the points by the line from the leftmost (A) to the rightmost (C), fills the lower chain
// from the front and the upper from the back, which yields counter-clockwise order. The points
// (0,0), (2,0), (2,2), (0,2) sort to (0,0), (0,2), (2,0), (2,2); (0,2) goes to the last slot,
// (2,0) to slot 1 and C to slot 2. Fewer than two points come back as they are.
std::vector<b2Vec2> LVCuttingEngineMgr::orderConvexVertices(const b2Vec2* points, int count)
{
    std::vector<b2Vec2> sorted(points, points + std::max(count, 0));
    if (count < 2) {
        return sorted;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const b2Vec2& l, const b2Vec2& r) { return l.x < r.x; });
    std::vector<b2Vec2> result(count);
    const b2Vec2 A = sorted.front();
    const b2Vec2 C = sorted.back();
    result[0] = A;
    int front = 1;
    int back = count - 1;
    for (int i = 1; i < count - 1; ++i) {
        const b2Vec2& P = sorted[i];
        // Twice the signed area of the triangle A, C, P. With A = (0,0) and C = (2,2), P = (2,0)
        // gives -4 and belongs below, P = (0,2) gives 4 and belongs above. A point exactly on the
        // line gives 0 and joins the upper chain.
        const float det = A.x * C.y + C.x * P.y + A.y * P.x - A.y * C.x - P.x * C.y - P.y * A.x;
        if (det < 0.0f) {
            result[front++] = P; // right of A to C: the lower chain, left to right
        } else {
            result[back--] = P; // the upper chain, right to left
        }
    }
    // The chains have met by now: front stands on the one slot left, between the lower and the
    // upper points.
    result[front] = C;
    return result;
}

// Checks the number of points, that neighbours do not coincide, and convexity. It does not settle
// orientation or size, so callers pair it with hasPositiveArea.
bool LVCuttingEngineMgr::isValidPolygon(const b2Vec2* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const b2Vec2 edge = points[(i + 1) % count] - points[i];
        if (edge.LengthSquared() <= FLT_EPSILON * FLT_EPSILON) {
            return false;
        }
    }
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = points[i];
        const b2Vec2& q = points[(i + 1) % count];
        area += (p.x * q.y - q.x * p.y) * 0.5f;
    }
    // Tiny outlines skip the convexity test, and so do clockwise ones, whose area is negative.
    // hasPositiveArea turns the clockwise ones away afterwards.
    if (static_cast<double>(area) <= 0.0001) {
        return true;
    }
    // The turn at point 0 is the reference: in a convex outline no other corner turns the opposite
    // way. A straight corner gives a product of 0 and is accepted.
    const float t0 = b2Cross(points[0] - points[count - 1], points[1] - points[0]);
    for (int i = 1; i < count - 1; ++i) {
        if (t0 * b2Cross(points[i] - points[i - 1], points[i + 1] - points[i]) < 0.0f) {
            return false;
        }
    }
    return t0 * b2Cross(points[count - 1] - points[count - 2], points[0] - points[count - 1]) >=
           0.0f;
}

// Signed shoelace area, positive for counter-clockwise order: (0,0), (1,0), (0,1) gives 0.5, the
// reverse order -0.5. The lower bound also drops slivers whose points lie almost on one line.
bool LVCuttingEngineMgr::hasPositiveArea(const b2Vec2* points, int count)
{
    if (count < 3) {
        return false;
    }
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = points[i];
        const b2Vec2& q = points[(i + 1) % count];
        area += (p.x * q.y - p.y * q.x) * 0.5f;
    }
    return area >= FLT_EPSILON;
}

void LVCuttingEngineMgr::copyBodySettings(b2Body* body, b2Body* oldBody)
{
    if (!SG_ASSERT(body && oldBody, "cutting engine: a piece's body and the body it comes from")) {
        return;
    }
    body->SetGravityScale(oldBody->GetGravityScale());
    if (!oldBody->IsSleepingAllowed()) {
        // Only the non-default case needs handling, because a new body is allowed to sleep.
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
    body->SetBullet(oldBody->IsBullet());
}

b2Body* LVCuttingEngineMgr::makePieceBody(const b2Vec2* points, int count, b2Body* oldBody,
                                          b2Fixture* oldFixture)
{
    if (!oldBody || LVBox2D::isLocked(oldBody)) {
        return nullptr;
    }
    // The shape is set up before the body is created, so a rejected outline leaves nothing in the
    // world to undo.
    b2PolygonShape shape;
    if (!LVBox2D::setPolygon(shape, std::vector<b2Vec2>(points, points + count), "break piece")) {
        return nullptr;
    }
    b2Body* body = LVBox2D::createBody(oldBody->GetWorld(), pieceBodyDef(oldBody));
    if (!body) {
        return nullptr;
    }
    LVBox2D::createFixture(body, pieceFixtureDef(oldFixture, &shape));
    copyBodySettings(body, oldBody);
    return body;
}

LVSprite* LVCuttingEngineMgr::makePiece(const b2Vec2* points, int count, LVSprite* oldSprite,
                                        b2Body* oldBody, b2Fixture* oldFixture,
                                        float minimumMass)
{
    b2Body* body = makePieceBody(points, count, oldBody, oldFixture);
    if (!body) {
        return nullptr;
    }
    // Mass is known only once the fixture is attached, hence the test on a finished body. Box2D
    // gives static bodies mass 0, so a positive minimum rejects all pieces of a static sprite; a
    // minimum of 0 rejects none.
    if (minimumMass > body->GetMass()) {
        LVBox2D::destroyBody(body);
        return nullptr;
    }
    return linkPiece(body, makePieceSprite(body, oldSprite));
}

LVSprite* LVCuttingEngineMgr::linkPiece(b2Body* body, LVSprite* sprite)
{
    if (!sprite) {
        // A body nobody draws or tracks would stay in the world for good.
        LVBox2D::destroyBody(body);
        return nullptr;
    }
    // The piece sprite was given no position of its own, while the body already stands where the
    // old one was, so the body has to lead. The user data is what lets spriteForBody find the
    // piece for a later cut.
    sprite->setTransformDrivesBody(false);
    LVBox2D::setUserData(body, sprite);
    sprite->setBody(body);
    return sprite;
}

std::vector<b2Vec2> LVCuttingEngineMgr::trianglesOf(const b2PolygonShape& polygon)
{
    const std::vector<b2Vec2> contour = verticesOf(polygon);
    std::vector<b2Vec2> triangles;
    if (!PolygonTriangulator::triangulate(contour, triangles)) {
        // Box2D polygons are convex, so a fan from the first corner always covers them.
        triangles.clear();
        // Corners 0 to 3 give the triangles 0, 1, 2 and 0, 2, 3; n corners give n - 2 triangles.
        // The clear before this drops whatever the failed attempt may have left behind.
        for (size_t k = 1; k + 1 < contour.size(); ++k) {
            triangles.insert(triangles.end(), {contour[0], contour[k], contour[k + 1]});
        }
    }
    return triangles;
}

// Turns the body's polygons into triangles in the old picture's coordinates and has them rendered.
// Run it after all fixtures are attached, because the picture is cut from the body's shape as it
// is now.
LVSprite* LVCuttingEngineMgr::makePieceSprite(b2Body* body, LVSprite* oldSprite)
{
    if (!SG_ASSERT(body && oldSprite,
                   "cutting engine: a piece's body and the sprite it comes from")) {
        return nullptr;
    }
    const sg::SGSize size = oldSprite->getContentSize();
    const float scaleX = oldSprite->getScaleX();
    const float scaleY = oldSprite->getScaleY();
    std::vector<sg::SGPoint> points;
    for (b2Fixture* f : fixturesOf(body)) {
        if (f->GetType() != b2Shape::e_polygon) {
            continue;
        }
        const std::vector<b2Vec2> triangles =
            trianglesOf(*static_cast<const b2PolygonShape*>(f->GetShape()));
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            for (size_t k = i; k < i + 3; ++k) {
                sg::SGPoint p = LVMetersToPoints(triangles[k]);
                // The body's shape has the sprite's scale in it but the picture does not, so the
                // scale is divided out here; the new sprite gets the same scale set again later.
                p.x /= scaleX;
                p.y /= scaleY;
                // Moves the origin from the centre to a corner and mirrors both axes, to match the
                // picture that spriteFromTriangles draws flipped both ways. For a 100 by 60
                // sprite, a point at (10, 5) from the centre becomes (40, 25).
                points.emplace_back(size.width * 0.5f - p.x, size.height * 0.5f - p.y);
            }
        }
    }
    LVSprite* sprite =
        spriteFromTriangles(points.data(), static_cast<int>(points.size()), oldSprite);
    if (sprite) {
        // Undoes the horizontal mirroring of the points and the picture; without it the piece
        // would show its part reversed left to right.
        sprite->setFlipX(true);
    }
    return sprite;
}

// Draws in two passes: the old picture goes into a texture of its own size, then the triangles
// copy their parts of it into a second one. The new sprite takes over the old one's look, parent
// and place in the registry. With a count of 0 the texture stays transparent, but a sprite is
// still made.
LVSprite* LVCuttingEngineMgr::spriteFromTriangles(const sg::SGPoint* points, int count,
                                                  sg::SGObject* old)
{
    if (!old) {
        sg::SGLog("OLD SPRITE WAS NIL");
        return nullptr;
    }
    auto* oldSprite = dynamic_cast<LVSprite*>(old);
    if (!oldSprite) {
        sg::SGLog("OLD SPRITE IS NOT LVSprite");
        return nullptr;
    }
    const sg::SGRect rect = oldSprite->imageRect();
    sg::SGTexture2D* image =
        sg::SGTextureCache::sharedTextureCache()->addImage(oldSprite->imageFile().c_str());
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    if (!image || width <= 0 || height <= 0) {
        return nullptr;
    }
    sg::SGSprite* picture = sg::SGSprite::createWithTexture(image, rect);
    sg::SGRenderTexture* source = sg::SGRenderTexture::create(width, height);
    sg::SGRenderTexture* target = sg::SGRenderTexture::create(width, height);
    if (!picture || !source || !target) {
        return nullptr;
    }
    // Both flips match the mirrored points from makePieceSprite, so a change to one needs the same
    // change in the other.
    picture->setFlipX(true);
    picture->setFlipY(true);
    source->beginWithClear(1, 1, 1, 0);
    picture->draw();
    source->end();

    target->beginWithClear(1, 1, 1, 0);
    // Program and uniform location are looked up once and kept. If the program is not found, the
    // drawing is skipped and the lookup is tried again for the next piece.
    if (!m_pieceProgram) {
        m_pieceProgram = sg::SGShaderCache::sharedShaderCache()->programForKey(
            kSGShader_PositionTexture);
        m_pieceColorLocation =
            m_pieceProgram ? m_pieceProgram->getUniformLocationForName("u_color") : -1;
    }
    sg::SGTexture2D* sourceTexture = source->getSprite()->getTexture();
    if (m_pieceProgram && count > 0 && sourceTexture) {
        m_pieceProgram->use();
        m_pieceProgram->setUniformsForBuiltins();
        const float scale = sg::SGDirector::sharedDirector()->getContentScaleFactor();
        const float wide = static_cast<float>(sourceTexture->getPixelsWide());
        const float high = static_cast<float>(sourceTexture->getPixelsHigh());
        std::vector<float> positions;
        std::vector<float> coordinates;
        for (int i = 0; i < count; ++i) {
            positions.insert(positions.end(), {points[i].x, points[i].y});
            // Points times the content scale are pixels, and pixels over the texture's size are
            // coordinates from 0 to 1. At scale 2 on a texture 200 pixels wide, x = 50 gives 50 /
            // 200 * 2 = 0.5.
            coordinates.insert(coordinates.end(),
                               {points[i].x / wide * scale, points[i].y / high * scale});
        }
        sg::sgGLBindTexture2D(sourceTexture->getName());
        if (m_pieceColorLocation >= 0) {
            m_pieceProgram->setUniformLocationWith4f(m_pieceColorLocation, 1, 1, 1, 1);
        }
        sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Position |
                                    sg::kSGVertexAttribFlag_TexCoords);
        // GL gets pointers into the two vectors and reads them only in glDrawArrays, so the
        // vectors must neither grow nor go out of scope before that call.
        glVertexAttribPointer(sg::kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                              coordinates.data());
        glVertexAttribPointer(sg::kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0,
                              positions.data());
        glDrawArrays(GL_TRIANGLES, 0, count);
        ++sg::g_drawCount;
    }
    target->end();

    LVSprite* sprite = LVSprite::spriteWithTexture(target->getSprite()->getTexture());
    if (!sprite) {
        return nullptr;
    }
    sprite->setImageRect(oldSprite->imageRect());
    sprite->setImageFile(oldSprite->imageFile());
    sprite->setTag(oldSprite->getTag());
    sprite->setOpacity(oldSprite->getOpacity());
    sprite->setColor(oldSprite->getColor());
    sprite->setScaleX(oldSprite->getScaleX());
    sprite->setScaleY(oldSprite->getScaleY());
    sprite->setPhysicsSprite(true);
    // The counter never goes back during a run, since the registry is keyed by this name and a
    // repeated name would push out an earlier piece. Only its low 32 bits enter the name.
    sprite->setUniqueName(LVLevelStringFromInt(static_cast<int>(
        static_cast<uint32_t>(cutSpriteCounter & 0xffffffffu))));
    ++cutSpriteCounter;

    sg::SGNode* parent = oldSprite->getParent();
    if (sg::SGSpriteBatchNode* batch = oldSprite->getBatchNode()) {
        // A batch node draws its children from one shared texture and the piece has its own, so
        // the piece is added beside the batch instead of inside it.
        parent = batch->getParent();
    }
    if (parent) {
        parent->addChild(sprite);
    }
    m_cutSprites.setObject(sprite, sprite->uniqueName());
    // When a piece is cut again, its parts replace it in the registry, so it no longer counts
    // towards the limit.
    m_cutSprites.removeObjectForKey(oldSprite->uniqueName());
    return sprite;
}

// The caller must hold a reference to the sprite: leaving the registry and the parent may drop the
// last other ones while this still runs.
void LVCuttingEngineMgr::removeOldSprite(LVSprite* sprite)
{
    m_cutSprites.removeObjectForKey(sprite->uniqueName());
    sprite->removeBodyFromWorld();
    sprite->removeSelf();
}

// Sign of the cross product of b - a and c - a: (0,0), (1,0), (0,1) gives 1 and true. Three points
// on one line give 0 and false.
bool LVCuttingEngineMgr::isCounterClockwise(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f;
}

float LVCuttingEngineMgr::vertexDistance(const b2Vec2& a, const b2Vec2& b)
{
    return (a - b).Length();
}

void LVCuttingEngineMgr::breakSpriteAtPoint(LVSprite* sprite, const sg::SGPoint& point)
{
    // A minimum mass of 0 means that no piece is discarded for being light.
    shatterSprite(sprite, point, false, 0.0f);
}

// First collects the outlines of all parts, then makes one body and sprite per outline, and
// finally removes the old sprite. The collected fixture pointers stay valid because the old body
// lives until that last step.
void LVCuttingEngineMgr::shatterSprite(LVSprite* sprite, const sg::SGPoint& point,
                                       bool triangulateWhole, float minimumMass)
{
    b2Body* body = sprite ? sprite->getBody() : nullptr;
    if (!body || LVBox2D::isLocked(body) || !roomForPieces()) {
        return;
    }
    // Every fixture is checked before any piece is made: a break that stopped half-way
    // would leave pieces lying over the intact sprite.
    if (!allPolygons(body)) {
        return;
    }
    sg::SGRef<LVSprite> keep(sprite);
    const b2Vec2 p = LVPointsToMeters(point);
    const b2Transform xf = body->GetTransform();

    struct Part {
        std::vector<b2Vec2> points;
        b2Fixture* fixture;
    };
    std::vector<Part> parts;
    for (b2Fixture* fixture : fixturesOf(body)) {
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        const std::vector<b2Vec2> q = verticesOf(*polygon);
        // The test uses world coordinates. Where fixtures overlap, more than one can contain the
        // point, and each of those gets its own fan.
        if (!polygon->TestPoint(xf, p)) {
            if (!triangulateWhole) {
                parts.push_back({q, fixture});
                continue;
            }
            const std::vector<b2Vec2> triangles = trianglesOf(*polygon);
            for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
                parts.push_back({{triangles[i], triangles[i + 1], triangles[i + 2]}, fixture});
            }
            continue;
        }
        const b2Vec2 L = b2MulT(xf, p);
        const size_t n = q.size();
        // One triangle per edge, all meeting at the point: a square gives four, the last one
        // closing from corner 3 back to corner 0. Box2D keeps corners counter-clockwise and the
        // point is inside, so the triangles are counter-clockwise too and pass the area check.
        for (size_t k = 1; k < n; ++k) {
            parts.push_back({{q[k - 1], q[k], L}, fixture});
        }
        parts.push_back({{q[n - 1], q[0], L}, fixture});
    }
    for (const Part& part : parts) {
        const int count = static_cast<int>(part.points.size());
        // A point on or near an edge gives slivers Box2D cannot hold.
        if (!isValidPolygon(part.points.data(), count) ||
            !hasPositiveArea(part.points.data(), count)) {
            continue;
        }
        makePiece(part.points.data(), count, sprite, body, part.fixture, minimumMass);
    }
    removeOldSprite(sprite);
}

void LVCuttingEngineMgr::removeCutSprites()
{
    // The sprites are gathered as references first, so the loop that removes them does not walk
    // the registry itself, and each one stays alive until its removal is done.
    std::vector<sg::SGRef<LVSprite>> sprites;
    for (sg::SGDictElement* element : m_cutSprites) {
        if (auto* sprite = dynamic_cast<LVSprite*>(element->getObject())) {
            sprites.emplace_back(sprite);
        }
    }
    for (const sg::SGRef<LVSprite>& sprite : sprites) {
        sprite->removeSelf();
    }
    m_cutSprites.removeAllObjects();
}

// Hands the pieces to the caller and leaves them in the scene. The array is filled before the
// registry is emptied, and the emptied registry makes room for new cuts.
sg::SGArray* LVCuttingEngineMgr::takeCutSprites()
{
    sg::SGArray* sprites = sg::SGArray::create();
    for (sg::SGDictElement* element : m_cutSprites) {
        sprites->addObject(element->getObject());
    }
    m_cutSprites.removeAllObjects();
    return sprites;
}
