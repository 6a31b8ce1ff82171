// The hero in a running scene: it falls onto the floor, appears, takes the controls, and
// walks, jumps and double-jumps under the virtual pad.
#include <gtest/gtest.h>

#include "hero_test_support.h"

namespace {

using herotest::HeroTest;
using pibo::sprites::character;
using pibo::character::state;
namespace pad = pibo::commons::notification::pad;

TEST_F(HeroTest, TheHeroLandsAppearsAndPlaysUnderThePad)
{
    ground(b2Vec2(0, 0), 100, 1); // a long floor, its top at 1 m
    character* h = hero(240, 200);
    ASSERT_NE(h, nullptr);
    int frames = 0;
    while (!h->isVisible() && frames < 300) {
        frame(h);
        ++frames;
    }
    ASSERT_TRUE(h->isVisible()) << "never landed";
    EXPECT_EQ(h->animationName(), "respawn");
    EXPECT_EQ(sound.lastCharacterSound(), state::kAppearanceSound);
    press(pad::right); // too early: not controllable yet
    EXPECT_FALSE(h->walkObserver().isMoving());
    press(pad::right, false);
    frame(h, 20);
    ASSERT_TRUE(h->isControllable());
    EXPECT_EQ(h->stateMachine().current(), state::waiting);
    const float startX = h->getBody()->GetPosition().x;
    const float groundY = h->getBody()->GetPosition().y;

    press(pad::right);
    frame(h, 60);
    EXPECT_EQ(h->stateMachine().current(), state::running);
    EXPECT_EQ(h->animationName(), "run");
    EXPECT_GT(h->getBody()->GetPosition().x, startX + 1.0f);
    EXPECT_NEAR(h->getBody()->GetPosition().y, groundY, 0.05f);
    // Held at the limit, give or take one frame's push.
    EXPECT_GT(h->getBody()->GetLinearVelocity().x, 15.0f);
    EXPECT_LT(h->getBody()->GetLinearVelocity().x, 16.98f + 1.5f);

    press(pad::jump);
    frame(h, 2);
    EXPECT_EQ(h->stateMachine().current(), state::jumping);
    EXPECT_EQ(sound.lastCharacterSound(), state::kJumpSound);
    frame(h, 10);
    const float risen = h->getBody()->GetPosition().y;
    EXPECT_GT(risen, groundY + 0.2f);
    press(pad::jump, false);
    press(pad::jump); // double jump
    frame(h, 20);
    EXPECT_EQ(sound.lastCharacterSound(), state::kDoubleJumpSound);
    EXPECT_FALSE(h->jumpObserver().isDoubleJumpAvailable());
    press(pad::jump, false);
    for (frames = 0; frames < 300 && h->stateMachine().current() != state::running; ++frames) {
        frame(h);
    }
    EXPECT_EQ(h->stateMachine().current(), state::running);
    frame(h, 30); // the probe finds the ground a little before the wheel touches it
    EXPECT_NEAR(h->getBody()->GetPosition().y, groundY, 0.05f);

    press(pad::right, false);
    frame(h, 60);
    EXPECT_EQ(h->stateMachine().current(), state::waiting);
    EXPECT_NEAR(h->getBody()->GetLinearVelocity().x, 0.0f, 0.05f);
}

} // namespace
