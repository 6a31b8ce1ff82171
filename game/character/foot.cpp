/*
 * Finds the ground under the hero by casting vertical rays through its sensor's box and averaging
 * the normals they hit. groundNormal builds a new probe on each call; the probe's constructor does
 * all the casting, with ReportFixture collecting the nearest hit of the current ray in members
 * that are reset before the next one. The finished probe then only serves reading and debug
 * drawing.
 */
#include "game/character/foot.h"

#include "game/character/character.h"
#include "game/commons/contact.h"

namespace pibo::contact {

informations::informations(bool inverted, b2Body* ownerBody, const b2AABB& box,
                           unsigned int count)
    : m_owner(ownerBody)
{
    // Rays run from b.y to a.y: downwards from the top of the box normally, upwards from its
    // bottom when gravity is inverted.
    const b2Vec2 a = inverted ? box.upperBound : box.lowerBound;
    const b2Vec2 b = inverted ? box.lowerBound : box.upperBound;
    for (unsigned int i = 0; i <= count; ++i) {
        // Count 5 over a box from x 0 to 1 gives six rays at 0, 0.2, 0.4, 0.6, 0.8 and 1. Count
        // divides here, so it must be at least 1.
        const float x = a.x + static_cast<float>(i) * (b.x - a.x) / static_cast<float>(count);
        m_starts.push_back(b2Vec2(x, b.y));
        m_ends.push_back(b2Vec2(x, a.y));
    }
    b2World* world = m_owner != nullptr ? m_owner->GetWorld() : nullptr;
    auto end = m_ends.begin();
    for (auto start = m_starts.begin(); start != m_starts.end(); ++start, ++end) {
        m_hit = false;
        // Hit fractions lie between 0 and 1, so the first accepted hit is always nearer than this.
        m_closest = 10.0f;
        // The library refuses a ray of no length (a box of no height).
        if (world == nullptr || !((*end - *start).LengthSquared() > 0.0f)) {
            continue;
        }
        world->RayCast(this, *start, *end);
        if (m_hit) {
            m_hitPoints.push_back(m_point);
            m_hitNormals.push_back(m_normal);
        }
    }
}

float informations::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                  float fraction)
{
    if (fixture->IsSensor() || fixture->GetBody() == m_owner) {
        // Returning -1 makes Box2D ignore this fixture and carry on with the ray at full length.
        return -1.0f;
    }
    if (m_closest > fraction) {
        m_hit = true;
        m_point = point;
        m_normal = normal;
        m_closest = fraction;
    }
    // Returning the fraction clips the ray there, so farther fixtures drop out.
    return fraction;
}

b2Vec2 informations::averageNormal() const
{
    b2Vec2 sum(0.0f, 0.0f);
    for (const b2Vec2& n : m_hitNormals) {
        sum += n;
    }
    if (m_hitNormals.empty()) {
        return sum;
    }
    // Only rays that hit are counted, and the result is not normalised: (0.6, 0.8) and (-0.6, 0.8)
    // average to (0, 0.8).
    const float count = static_cast<float>(m_hitNormals.size());
    return b2Vec2(sum.x / count, sum.y / count);
}

void informations::drawDebug(b2Draw* draw) const
{
    auto end = m_ends.begin();
    for (auto start = m_starts.begin(); start != m_starts.end(); ++start, ++end) {
        draw->DrawSegment(*start, *end, b2Color(1, 1, 1));
    }
    b2Vec2 pointSum(0.0f, 0.0f);
    auto normal = m_hitNormals.begin();
    for (auto point = m_hitPoints.begin(); point != m_hitPoints.end(); ++point, ++normal) {
        draw->DrawSegment(*point, *point + 5.0f * *normal, b2Color(0, 0, 1));
        pointSum += *point;
    }
    if (!m_hitPoints.empty()) {
        const float count = static_cast<float>(m_hitPoints.size());
        const b2Vec2 at(pointSum.x / count, pointSum.y / count);
        draw->DrawSegment(at, at + 10.0f * averageNormal(), b2Color(1, 0, 1));
    }
}

} // namespace pibo::contact

namespace pibo::character::listeners {

foot::foot(pibo::sprites::character* hero, const char* fixtureName)
    : m_hero(hero), m_fixtureName(fixtureName)
{
    pibo::commons::contact::listeners::instance().insert(this);
}

foot::~foot()
{
    pibo::commons::contact::listeners::instance().erase(this);
}

b2Vec2 foot::groundNormal()
{
    const float gs = m_hero->getStateInfo()->gravityScale;
    b2Vec2 result(0.0f, 0.0f);
    // Dropped before the early returns, so that drawDebug cannot show an earlier frame's rays.
    m_probe.reset();
    // Passing through a one-way platform counts as being in the air.
    if (m_hero->isPassThrough()) {
        return result;
    }
    b2Fixture* sensor = m_hero->fixtureWithName(m_fixtureName);
    if (sensor == nullptr) {
        return result;
    }
    m_probe.reset(new pibo::contact::informations(gs < 0.0f, sensor->GetBody(),
                                                  sensor->GetAABB(0), 5));
    result = m_probe->averageNormal();
    // A ceiling normal of (0, -1) becomes (0, 1), as if the hero stood upright; the negative
    // gravity scale in jump::step turns the impulse back.
    if (gs < 0.0f) {
        result.y *= -1.0f;
    }
    return result;
}

void foot::drawDebug(b2Draw* draw)
{
    if (m_probe && draw != nullptr) {
        m_probe->drawDebug(draw);
    }
}

} // namespace pibo::character::listeners
