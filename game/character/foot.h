#pragma once
// The hero's ground probe: a fan of short vertical rays through the box of its foot
// sensor, cast once a frame, whose averaged hit normal is the ground normal (zero in the
// air). The probe is kept until the next frame for the physics debug view.
#include <list>
#include <memory>
#include <string>

#include <box2d/box2d.h>

namespace pibo::sprites {
class character;
}

namespace pibo::contact {

class informations : public b2RayCastCallback
{
public:
    // Builds count + 1 rays across the box and casts them at once.
    informations(bool inverted, b2Body* ownerBody, const b2AABB& box, unsigned int count);

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override;
    void drawDebug(b2Draw* draw) const;

    const std::list<b2Vec2>& hitPoints() const { return m_hitPoints; }
    const std::list<b2Vec2>& hitNormals() const { return m_hitNormals; }
    const std::list<b2Vec2>& rayStarts() const { return m_starts; }
    const std::list<b2Vec2>& rayEnds() const { return m_ends; }
    // The component-wise average of the hit normals; zero without hits.
    b2Vec2 averageNormal() const;

private:
    bool m_hit = false;
    float m_closest = 100.0f;
    b2Vec2 m_normal{0.0f, 0.0f};
    b2Vec2 m_point{0.0f, 0.0f};
    std::list<b2Vec2> m_hitPoints;
    std::list<b2Vec2> m_hitNormals;
    b2Body* m_owner;
    std::list<b2Vec2> m_starts;
    std::list<b2Vec2> m_ends;
};

} // namespace pibo::contact

namespace pibo::character::listeners {

class foot : public b2ContactListener
{
public:
    // Joins the contact fan-out.
    foot(pibo::sprites::character* hero, const char* fixtureName);
    ~foot() override;
    foot(const foot&) = delete;
    foot& operator=(const foot&) = delete;

    // This frame's ground normal; rebuilds the probe.
    b2Vec2 groundNormal();
    void drawDebug(b2Draw* draw);
    const pibo::contact::informations* probe() const { return m_probe.get(); }

private:
    pibo::sprites::character* m_hero;
    std::string m_fixtureName;
    std::unique_ptr<pibo::contact::informations> m_probe;
};

} // namespace pibo::character::listeners
