// The hero's walk and jump controls: the pad buttons they take, and the impulses and
// forces of their steps with the built-in tuning and a body of mass 1.
#include <cmath>

#include <gtest/gtest.h>

#include "hero_test_support.h"

namespace {

using herotest::HeroTest;
using pibo::sprites::character;
namespace pad = pibo::commons::notification::pad;

class ControlsTest : public HeroTest
{
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        h = hero(240, 100);
        ASSERT_NE(h, nullptr);
        massOne(h);
        h->setControllable(true);
        // The world's gravity is (0, -10).
    }
    void TearDown() override
    {
        for (pad::button b : {pad::left, pad::right, pad::jump}) {
            press(b, false);
        }
        HeroTest::TearDown();
    }
    b2Vec2 jumpStep(b2Vec2 n)
    {
        bool d = false;
        bool t = false;
        return h->jumpObserver().step(n, 1.0f / 60.0f, d, t);
    }
    b2Vec2 walkStep(b2Vec2 n)
    {
        return h->walkObserver().step(n, 1.0f / 60.0f, false, std::string(), false);
    }
    float friction() { return h->getBody()->GetFixtureList()->GetFriction(); }

    character* h = nullptr;
};

TEST_F(ControlsTest, WalkButtonsSetFacingAndFriction)
{
    auto& walk = h->walkObserver();
    struct Step
    {
        pad::button button;
        bool pressed;
        bool held0, held1, flipped, moving;
        float friction;
    };
    const Step steps[] = {
        {pad::right, true, true, false, false, true, 0.0f},
        {pad::left, true, true, true, true, true, 0.0f},
        {pad::left, false, true, false, false, true, 0.0f}, // turns back to the right
        {pad::right, false, false, false, false, false, 10.0f},
        {pad::jump, true, false, false, false, false, 10.0f}, // not a walk button
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.button) + (s.pressed ? " down" : " up"));
        press(s.button, s.pressed);
        EXPECT_EQ(walk.isHeld(0), s.held0);
        EXPECT_EQ(walk.isHeld(1), s.held1);
        EXPECT_EQ(h->isFlipX(), s.flipped);
        EXPECT_EQ(walk.isMoving(), s.moving);
        EXPECT_FLOAT_EQ(friction(), s.friction);
    }
}

TEST_F(ControlsTest, UnderInvertedGravityRightFacesTheFlippedWay)
{
    h->getBody()->SetGravityScale(-5.0f);
    press(pad::right);
    EXPECT_TRUE(h->walkObserver().isHeld(1));
    EXPECT_TRUE(h->isFlipX());
    EXPECT_EQ(h->walkObserver().gravityClass(), 1u);
    // Turned back while the button is held: the next event swaps the held facing.
    h->getBody()->SetGravityScale(5.0f);
    press(pad::up);
    EXPECT_TRUE(h->walkObserver().isHeld(0));
    EXPECT_FALSE(h->walkObserver().isHeld(1));
}

TEST_F(ControlsTest, ButtonsAreIgnoredWhileTheHeroCannotBeControlled)
{
    for (int way = 0; way < 2; ++way) {
        h->setControllable(way == 1);
        m_play.gameIsRunning_ = way == 0;
        press(pad::right);
        press(pad::jump);
        EXPECT_FALSE(h->walkObserver().isMoving());
        EXPECT_FALSE(h->jumpObserver().isHeld());
        EXPECT_EQ(jumpStep(b2Vec2(0, 1)).y, 0.0f);
    }
}

TEST_F(ControlsTest, ADirectionHeldWhenControlReturnsCountsAsHeld)
{
    // Right goes down while the hero cannot move (a respawn, the start of a level) and is
    // still held when control returns: the next walk step walks.
    h->setControllable(false);
    press(pad::right);
    h->setControllable(true);
    EXPECT_FALSE(h->walkObserver().isMoving());
    EXPECT_GT(walkStep(b2Vec2(0, 1)).x, 0.0f);
    EXPECT_TRUE(h->walkObserver().isMoving());
    // Let go while control is away again: the hero stops once it is back.
    m_play.gameIsRunning_ = false;
    press(pad::right, false);
    m_play.gameIsRunning_ = true;
    EXPECT_TRUE(h->walkObserver().isMoving());
    EXPECT_EQ(walkStep(b2Vec2(0, 1)).x, 0.0f);
    EXPECT_FALSE(h->walkObserver().isMoving());
}

TEST_F(ControlsTest, TheWalkStepPushesAlongTheGroundAndCarriesTheWeight)
{
    press(pad::right);
    const b2Vec2 impulse = walkStep(b2Vec2(0, 1));
    EXPECT_NEAR(impulse.x, 1.1137583f, 1e-6f);
    EXPECT_NEAR(impulse.y, -0.5674881f, 1e-6f);
    // The applied force cancels the weight: a step leaves the vertical speed at 0.
    h->getBody()->SetLinearDamping(0);
    world()->Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(h->getBody()->GetLinearVelocity().y, 0.0f, 1e-5f);

    // Flipped: pushes left and down.
    press(pad::left);
    const b2Vec2 left = walkStep(b2Vec2(0, 1));
    EXPECT_NEAR(left.x, -1.1137583f, 1e-6f);
    EXPECT_NEAR(left.y, -0.5674881f, 1e-6f);
}

TEST_F(ControlsTest, TheSpeedIsHeldAtTheLimitOnlyInTheFacedDirection)
{
    press(pad::right);
    h->getBody()->SetLinearVelocity(b2Vec2(20, 0));
    EXPECT_EQ(walkStep(b2Vec2(0, 1)).Length(), 0.0f);
    EXPECT_NEAR(h->getBody()->GetLinearVelocity().x, 16.98f, 1e-4f);
    // Sliding against the facing counts no speed: no limit, full push.
    h->getBody()->SetLinearVelocity(b2Vec2(-20, 0));
    EXPECT_GT(walkStep(b2Vec2(0, 1)).x, 1.0f);
    EXPECT_FLOAT_EQ(h->getBody()->GetLinearVelocity().x, -20.0f);
    // In the air with no direction held: nothing.
    press(pad::right, false);
    EXPECT_EQ(walkStep(b2Vec2(0, 0)).Length(), 0.0f);
}

TEST_F(ControlsTest, ARecordWithoutSpeedLimitSpreadsNoNonNumbers)
{
    // A zone record read with the zero defaults, velocityMax left out.
    LVCharacterStateInfo& zeros = keep(LVCharacterStateInfo());
    zeros.gravityScale = 5.0f;
    h->setStateInfo(&zeros);
    for (bool moving : {false, true}) {
        press(pad::right, moving);
        h->getBody()->SetLinearVelocity(b2Vec2(0, 0));
        const b2Vec2 impulse = walkStep(b2Vec2(0, 1));
        const b2Vec2 v = h->getBody()->GetLinearVelocity();
        EXPECT_TRUE(std::isfinite(impulse.x) && std::isfinite(impulse.y));
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << moving;
    }
    frame(h, 3);
    EXPECT_TRUE(std::isfinite(h->getBody()->GetPosition().x));
}

TEST_F(ControlsTest, AGroundJumpGivesOneImpulseAndTakesOff)
{
    auto& jump = h->jumpObserver();
    jumpStep(b2Vec2(0, 1));
    press(pad::jump);
    EXPECT_TRUE(jump.isHeld());
    bool d = true;
    bool t = false;
    const b2Vec2 impulse = jump.step(b2Vec2(0, 1), 1.0f / 60.0f, d, t);
    EXPECT_NEAR(impulse.x, 0.0f, 1e-6f);
    EXPECT_NEAR(impulse.y, 29.58f, 1e-4f);
    EXPECT_FALSE(d);
    EXPECT_TRUE(t);
    EXPECT_FALSE(jump.isHeld());
    // Still on ground the takeoff stays; in the air it falls.
    EXPECT_EQ(jumpStep(b2Vec2(0, 1)).y, 0.0f);
    EXPECT_TRUE(jump.isTakeoff());
    jumpStep(b2Vec2(0, 0));
    EXPECT_FALSE(jump.isTakeoff());

    // Under inverted gravity on a ceiling the impulse points away from it.
    h->getBody()->SetGravityScale(-5.0f);
    jumpStep(b2Vec2(0, 1));
    press(pad::jump);
    EXPECT_NEAR(jumpStep(b2Vec2(0, 1)).y, -29.58f, 1e-4f);
}

TEST_F(ControlsTest, TheDoubleJumpWaitsForTheRiseToSlowAndComesOncePerLanding)
{
    auto& jump = h->jumpObserver();
    jumpStep(b2Vec2(0, 1)); // on ground: the double jump becomes available
    jumpStep(b2Vec2(0, 0)); // in the air
    press(pad::jump);
    EXPECT_TRUE(jump.isDoubleJumpRequested());
    EXPECT_FALSE(jump.isHeld());
    h->getBody()->SetLinearVelocity(b2Vec2(0, 12));
    EXPECT_EQ(jumpStep(b2Vec2(0, 0)).y, 0.0f);
    EXPECT_TRUE(jump.isDoubleJumpRequested());
    h->getBody()->SetLinearVelocity(b2Vec2(0, 5));
    EXPECT_NEAR(jumpStep(b2Vec2(0, 0)).y, 34.0f, 1e-4f);
    EXPECT_FALSE(jump.isDoubleJumpAvailable());
    // Pressed again in the air: nothing until the hero has touched ground.
    press(pad::jump);
    EXPECT_EQ(jumpStep(b2Vec2(0, 0)).y, 0.0f);
    jumpStep(b2Vec2(0, 1));
    jumpStep(b2Vec2(0, 0));
    press(pad::jump);
    EXPECT_NEAR(jumpStep(b2Vec2(0, 0)).y, 34.0f, 1e-4f);
}

TEST_F(ControlsTest, WithoutGravityScaleAWaitingDoubleJumpStaysWaiting)
{
    // The sign of a gravity scale of 0 is not a number: the rise test must fail.
    auto& jump = h->jumpObserver();
    jumpStep(b2Vec2(0, 1));
    jumpStep(b2Vec2(0, 0));
    press(pad::jump);
    h->getBody()->SetGravityScale(0.0f);
    const b2Vec2 impulse = jumpStep(b2Vec2(0, 0));
    EXPECT_EQ(impulse.x, 0.0f);
    EXPECT_EQ(impulse.y, 0.0f);
    EXPECT_TRUE(jump.isDoubleJumpRequested());
}

TEST_F(ControlsTest, TheJetpackThrustsWhileHeld)
{
    LVCharacterStateInfo& jet = keep(*character::builtInStateInfo());
    jet.jetPacked = true;
    h->setStateInfo(&jet);
    jumpStep(b2Vec2(0, 0));
    press(pad::jump); // in the air with the jetpack: held, no double jump
    EXPECT_TRUE(h->jumpObserver().isHeld());
    for (b2Vec2 n : {b2Vec2(0, 0), b2Vec2(0, 1), b2Vec2(0, 0)}) {
        bool d = false;
        bool t = false;
        const b2Vec2 impulse = h->jumpObserver().step(n, 1.0f / 60.0f, d, t);
        EXPECT_NEAR(impulse.x, 0.0f, 1e-5f);
        EXPECT_NEAR(impulse.y, 1.479f, 1e-4f);
        EXPECT_FALSE(d); // held: thrust, not a hero in the air without it
    }
    press(pad::jump, false);
    bool d = false;
    bool t = false;
    EXPECT_EQ(h->jumpObserver().step(b2Vec2(0, 0), 1.0f / 60.0f, d, t).y, 0.0f);
    EXPECT_TRUE(d);
}

} // namespace
