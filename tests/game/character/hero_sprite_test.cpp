// The hero sprite: its reshaped body, its records, hits, moves and turn-over, and the
// ground probe under its feet.
#include <cmath>


#include <gtest/gtest.h>

#include "engine/particles/SGParticleSystemQuad.h"
#include "hero_test_support.h"
#include "level/physics/LVBox2D.h"

namespace {

using herotest::HeroTest;
using pibo::sprites::character;

// The box of a polygon's own vertices (without the collision skin).
b2AABB shapeBox(b2Fixture* fixture)
{
    auto* polygon = static_cast<b2PolygonShape*>(fixture->GetShape());
    b2AABB box;
    box.lowerBound = box.upperBound = polygon->m_vertices[0];
    for (int i = 1; i < polygon->m_count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, polygon->m_vertices[i]);
        box.upperBound = b2Max(box.upperBound, polygon->m_vertices[i]);
    }
    return box;
}

TEST_F(HeroTest, PostInitReshapesTheFixturesAroundTheBodyBox)
{
    // The body polygon's bounding box, skin included, is 1.0 x 2.0 metres at (0, 0).
    const float skin = 2.0f * b2_polygonRadius * 32.0f;
    character* h = hero(240, 100, 1.0f, 32.0f - skin, 64.0f - skin);
    ASSERT_NE(h, nullptr);
    b2Body* body = h->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(h->isControllable());
    EXPECT_TRUE(body->IsBullet());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FALSE(body->IsSleepingAllowed());
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 5.0f);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2.3f);

    // The body box: 1.0 wide and 1.5 high at (0, 0.125) after.
    const b2AABB box = shapeBox(h->fixtureWithName("body"));
    EXPECT_NEAR(box.GetCenter().x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.GetCenter().y, 0.125f, 1e-5f);
    EXPECT_NEAR(box.GetExtents().x, 0.5f, 1e-5f);
    EXPECT_NEAR(box.GetExtents().y, 0.75f, 1e-5f);
    auto* foot = static_cast<b2CircleShape*>(h->fixtureWithName("foot")->GetShape());
    EXPECT_NEAR(foot->m_p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(foot->m_p.y, -0.5f, 1e-5f);
    EXPECT_NEAR(foot->m_radius, 0.55f, 1e-6f);
    const b2AABB sensor = shapeBox(h->fixtureWithName("sensor"));
    EXPECT_NEAR(sensor.GetCenter().y, -1.0f, 1e-5f);
    EXPECT_NEAR(sensor.GetExtents().x, 0.5f, 1e-5f);
    EXPECT_NEAR(sensor.GetExtents().y, 0.5f, 1e-5f);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_FLOAT_EQ(f->GetFriction(), 10.0f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.0f);
    }
    // The mass is the one the level's fixtures gave, not recomputed from density 0.
    EXPECT_GT(body->GetMass(), 0.0f);
}

TEST_F(HeroTest, HitsTakeLifeDownToZeroAndADeadHeroIsNotPushed)
{
    struct Case
    {
        float life, damage, left;
    };
    for (const Case& c : {Case{2.0f, 3.0f, 0.0f}, Case{2.0f, 0.5f, 1.5f}, Case{1.0f, -1.0f, 2.0f}}) {
        character* h = hero(240, 100, c.life);
        h->hit(c.damage);
        EXPECT_FLOAT_EQ(h->life(), c.left);
        h->removeFromParentAndCleanup(true);
    }
    character* h = hero(240, 100, 2.0f);
    h->hit(3.0f);
    h->setControllable(true);
    h->getBody()->SetGravityScale(0);
    press(pibo::commons::notification::pad::right);
    h->updateMotion(1.0f / 60.0f); // a ground normal would not matter: no impulse at all
    EXPECT_EQ(h->getBody()->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(h->getBody()->GetLinearVelocity().y, 0.0f);
    press(pibo::commons::notification::pad::right, false);
}

TEST_F(HeroTest, AChangeOfGravityDirectionTurnsTheHeroOverOnce)
{
    character* h = hero(240, 100);
    b2Body* body = h->getBody();
    LVCharacterStateInfo& inverted = keep(*character::builtInStateInfo());
    inverted.gravityScale = -5.0f;
    LVCharacterStateInfo& none = keep(*character::builtInStateInfo());
    none.gravityScale = 0.0f;

    const float angle = body->GetAngle();
    h->setStateInfo(&inverted);
    EXPECT_TRUE(h->isTurnPending());
    EXPECT_FLOAT_EQ(body->GetGravityScale(), -5.0f);
    h->updateMotion(1.0f / 60.0f);
    EXPECT_NEAR(body->GetAngle(), angle + 3.14159265f, 1e-5f);
    EXPECT_TRUE(h->isFlipX());
    h->updateMotion(1.0f / 60.0f);
    EXPECT_NEAR(body->GetAngle(), angle + 3.14159265f, 1e-5f);

    // Back to 0, which is not inverted: it turns back.
    h->setStateInfo(&none);
    EXPECT_TRUE(h->isTurnPending());
    h->updateMotion(1.0f / 60.0f);
    EXPECT_FALSE(h->isFlipX());
    // From 0 to 5: same side, no turn.
    h->setStateInfo(character::builtInStateInfo());
    EXPECT_FALSE(h->isTurnPending());
}

TEST_F(HeroTest, MoveToPlacesTheHeroBesideThePointFacingItsWay)
{
    character* h = hero(240, 100);
    h->getBody()->SetTransform(h->getBody()->GetPosition(), 0.5f);
    h->moveTo(b2Vec2(10, 4), true);
    EXPECT_FLOAT_EQ(h->getBody()->GetPosition().x, 11.0f);
    EXPECT_FLOAT_EQ(h->getBody()->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(h->getBody()->GetAngle(), 0.5f);
    EXPECT_TRUE(h->isFlipX());
    h->moveTo(b2Vec2(10, 4), false);
    EXPECT_FLOAT_EQ(h->getBody()->GetPosition().x, 9.0f);
    EXPECT_FALSE(h->isFlipX());
}

TEST_F(HeroTest, TheJumpTiltFollowsTheHorizontalVelocity)
{
    character* h = hero(240, 100);
    EXPECT_EQ(h->inclineImpulse(b2Vec2(0, 10)).x, 0.0f); // built-in tilt 0
    LVCharacterStateInfo& tilted = keep(*character::builtInStateInfo());
    tilted.walkInclinaisonMax = 0.01f;
    tilted.velocityMax = 10.0f;
    h->setStateInfo(&tilted);
    for (float vx : {3.0f, -3.0f}) {
        h->getBody()->SetLinearVelocity(b2Vec2(vx, 0));
        const b2Vec2 out = h->inclineImpulse(b2Vec2(0, 10));
        const float a = (vx > 0 ? 1.0f : -1.0f) * 0.1f;
        EXPECT_NEAR(out.x, std::sin(a) * 10.0f, 1e-5f) << vx;
        EXPECT_NEAR(out.y, std::cos(a) * 10.0f, 1e-5f) << vx;
    }
}

TEST_F(HeroTest, AZoneRecordStartsFromTheBuiltInTuning)
{
    LVDictBuilder zone = entry("zone", 10, 10, 0, {});
    zone.dict("CustomClassInfo", LVLevelWriter::customClass(
                                     "LVCharacterStateInfo",
                                     LVDictBuilder().text("jetPacked", "1").text("gravityScale", "-5")));
    LVCharacterStateInfo record;
    character::readZoneStateInfo(&record, zone.get());
    EXPECT_TRUE(record.jetPacked);
    EXPECT_FLOAT_EQ(record.gravityScale, -5.0f);
    EXPECT_FLOAT_EQ(record.velocityMax, 16.98f);
    EXPECT_FLOAT_EQ(record.friction, 10.0f);
    EXPECT_FLOAT_EQ(record.jumpImpulseMagnitude, 0.68f);
    EXPECT_FLOAT_EQ(record.walkNormalRotationRatio, 1.3f);
}

// The ground probe.

TEST_F(HeroTest, TheProbeAveragesTheNormalsOfWhatLiesUnderTheFeet)
{
    character* h = hero(240, 100);
    h->getBody()->SetGravityScale(0);
    auto probeAt = [&](b2Vec2 position) {
        LVBox2D::setTransform(h->getBody(), position, 0);
        return h->footListener().groundNormal();
    };
    // Flat ground whose top is 1.05 m below the body centre (under the foot wheel).
    ground(b2Vec2(5, 0), 5, 1);
    b2Vec2 n = probeAt(b2Vec2(5, 2.05f));
    ASSERT_NE(h->footListener().probe(), nullptr);
    EXPECT_EQ(h->footListener().probe()->hitNormals().size(), 6u);
    EXPECT_EQ(h->footListener().probe()->rayStarts().size(), 6u);
    EXPECT_NEAR(n.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);

    // Half over the ledge at x = 10: only the rays over the ground hit.
    n = probeAt(b2Vec2(10.05f, 2.05f));
    const size_t hits = h->footListener().probe()->hitNormals().size();
    EXPECT_GT(hits, 0u);
    EXPECT_LT(hits, 6u);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);

    // In the air, and over a sensor only: nothing.
    EXPECT_EQ(probeAt(b2Vec2(5, 6)).Length(), 0.0f);
    ground(b2Vec2(30, 0), 5, 1, 0.0f, true);
    EXPECT_EQ(probeAt(b2Vec2(30, 2.05f)).Length(), 0.0f);

    // Over the corner at x = 45 between flat ground (top y 1) and a slope rising at 0.5.
    ground(b2Vec2(40, 0), 5, 1);
    b2BodyDef def;
    b2Body* slope = world()->CreateBody(&def);
    b2Vec2 corners[4] = {{45, 1}, {48, 1 + 3 * std::tan(0.5f)}, {48, -1}, {45, -1}};
    b2PolygonShape wedge;
    wedge.Set(corners, 4);
    slope->CreateFixture(&wedge, 0);
    n = probeAt(b2Vec2(45, 2.05f));
    const b2Vec2 slopeNormal(-std::sin(0.5f), std::cos(0.5f));
    EXPECT_LT(n.Length(), 0.999f);
    EXPECT_LT(n.x, 0.0f);
    EXPECT_GT(n.x, slopeNormal.x);
}

TEST_F(HeroTest, UnderInvertedGravityTheProbeLooksUpAndTurnsTheNormal)
{
    character* h = hero(240, 100);
    LVCharacterStateInfo& inverted = keep(*character::builtInStateInfo());
    inverted.gravityScale = -5.0f;
    h->setStateInfo(&inverted);
    h->getBody()->SetGravityScale(0);
    ground(b2Vec2(5, 10), 5, 1); // a ceiling whose surface (y 9) faces down
    // Turned over, the sensor lies above the body centre.
    LVBox2D::setTransform(h->getBody(), b2Vec2(5, 9 - 1.05f), 3.14159265f);
    const b2Vec2 n = h->footListener().groundNormal();
    const auto* probe = h->footListener().probe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->hitNormals().size(), 6u);
    // Rays go from the bottom of the box up, right to left.
    EXPECT_LT(probe->rayStarts().front().y, probe->rayEnds().front().y);
    EXPECT_GT(probe->rayStarts().front().x, probe->rayStarts().back().x);
    EXPECT_NEAR(n.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

TEST_F(HeroTest, PassingThroughAPlatformMakesNoProbe)
{
    character* h = hero(240, 100);
    ground(b2Vec2(5, 0), 5, 1);
    LVBox2D::setTransform(h->getBody(), b2Vec2(5, 2.05f), 0);
    h->setPassThrough(true);
    EXPECT_EQ(h->footListener().groundNormal().Length(), 0.0f);
    EXPECT_EQ(h->footListener().probe(), nullptr);
    struct Counter : LVDebugDraw
    {
        int segments = 0;
        void DrawPolygon(const b2Vec2*, int32, const b2Color&) override {}
        void DrawSolidPolygon(const b2Vec2*, int32, const b2Color&) override {}
        void DrawCircle(const b2Vec2&, float, const b2Color&) override {}
        void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override {}
        void DrawSegment(const b2Vec2&, const b2Vec2&, const b2Color&) override { ++segments; }
        void DrawTransform(const b2Transform&) override {}
    } draw;
    h->drawDebug(&draw);
    EXPECT_EQ(draw.segments, 0);
    h->setPassThrough(false);
    h->footListener().groundNormal();
    h->drawDebug(&draw);
    EXPECT_EQ(draw.segments, 6 + 6 + 1); // rays, hit normals, the average
}

} // namespace

namespace {

class TrailTest : public HeroTest
{
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        writeParticles("particlpibo");
    }
};

TEST_F(TrailTest, TheTrailFollowsTheFeetAndGrowsWithSpeed)
{
    character* h = hero(240, 100);
    character::particle* trail = h->trail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), layer());
    sg::SGParticleSystemQuad* system = trail->system();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPositionType(), sg::kSGPositionTypeRelative);

    // The feet lie half the image's height (64 points) below the hero's position.
    h->setPosition(sg::SGPoint(3, 36));
    system->setPosition(sg::SGPoint(0, 0));
    struct Case
    {
        float speed;
        sg::SGPoint after;
        float factor;
    };
    const Case cases[] = {
        {5.0f, {1.5f, 2.0f}, 0.5f},   // a gap over a point is halved
        {20.0f, {2.25f, 3.0f}, 1.0f}, // fast: the full sizes
        {0.0f, {2.625f, 3.5f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        h->getBody()->SetLinearVelocity(b2Vec2(c.speed, 0));
        trail->update(1.0f / 60.0f);
        EXPECT_NEAR(system->getPosition().x, c.after.x, 1e-4f);
        EXPECT_NEAR(system->getPosition().y, c.after.y, 1e-4f);
        EXPECT_FLOAT_EQ(system->getStartSize(), 8.0f * c.factor);
        EXPECT_FLOAT_EQ(system->getEndSize(), 4.0f * c.factor);
        EXPECT_EQ(system->getStartSizeVar(), 0.0f);
    }
    // Within a point of the feet it lands on them.
    system->setPosition(sg::SGPoint(2.4f, 3.2f));
    trail->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(system->getPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(system->getPosition().y, 4.0f);

    // The hero goes first: the trail stays, and its update no longer reads the hero.
    h->removeFromParentAndCleanup(true);
    drainPool();
    trail->update(1.0f / 60.0f);
    trail->unscheduleUpdate();
}

} // namespace
