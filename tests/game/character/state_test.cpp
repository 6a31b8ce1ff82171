// The hero's state machine: animations and sounds per state and input, the appearance,
// death and victory with their notifications, the jetpack table and the pushed name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/commons/GameNotifications.h"
#include "hero_test_support.h"
#include "support/level_document_support.h"

namespace {

using herotest::HeroTest;
using pibo::character::state;
using pibo::sprites::character;

// Drives the hero's state machine by hand. The tests here never step the world, so a velocity they
// set stands until they change it.
class StateTest : public HeroTest
{
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        h = hero(240, 100);
        ASSERT_NE(h, nullptr);
        h->getBody()->SetGravityScale(0);
    }
    // One step of the machine; then the animation playing and the last sound asked for.
    void step(bool g, bool m, bool d = false, bool t = false, const std::string& pushed = "")
    {
        // Cleared first, so that lastSound() tells what this step alone asked for; a step that
        // asks for nothing leaves -1.
        sound.characterSounds.clear();
        h->stateMachine().step(g, m, d, pushed, t);
    }
    std::string playing() { return h->animationName(); }
    int lastSound() { return sound.lastCharacterSound(); }
    // Plays the current animation to its end.
    void finishAnimation()
    {
        // Five updates make 0.5 s, longer than a one-shot of two frames at 0.1 s.
        for (int i = 0; i < 5; ++i) {
            h->update(0.1f);
        }
    }
    // The hero has appeared on the ground and taken the controls.
    void appear()
    {
        // The step in the air comes first, so the next one is a landing, which starts the respawn
        // animation; control comes only when that has played out.
        step(false, false);
        step(true, false);
        finishAnimation();
        ASSERT_TRUE(h->isControllable());
    }
    state& machine() { return h->stateMachine(); }

    character* h = nullptr;
};

TEST_F(StateTest, ANewHeroAppearsWhenItFirstLands)
{
    step(false, false);
    EXPECT_EQ(machine().current(), state::falling);
    EXPECT_EQ(playing(), "fall");
    EXPECT_FALSE(h->isVisible());
    // The appearance goes before the run: the same flags make the hero run only once it is
    // controllable.
    step(true, true);
    EXPECT_EQ(playing(), "respawn");
    EXPECT_EQ(lastSound(), state::kAppearanceSound);
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(h->isControllable());
    step(true, true); // the appearance is under way: nothing
    EXPECT_TRUE(sound.characterSounds.empty());
    finishAnimation();
    EXPECT_TRUE(h->isControllable());
    step(true, true);
    EXPECT_EQ(machine().current(), state::running);
    EXPECT_EQ(playing(), "run");
    EXPECT_EQ(lastSound(), state::kRunSound);
}

TEST_F(StateTest, AHeroOnTheGroundAtItsFirstStepStillAppears)
{
    step(true, false);
    EXPECT_EQ(playing(), "respawn");
    EXPECT_EQ(lastSound(), state::kAppearanceSound);
    EXPECT_TRUE(h->isVisible());
    finishAnimation();
    EXPECT_TRUE(h->isControllable());
    step(true, false);
    EXPECT_EQ(machine().current(), state::waiting);
    EXPECT_EQ(playing(), "wait");
}

TEST_F(StateTest, RunningJumpingDoubleJumpingAndLanding)
{
    appear();
    struct Step
    {
        bool g, m, d, t;
        float vy;
        unsigned int state;
        const char* animation;
        int sound; // -1: none asked for
    };
    // The rows are one continuous run: each starts in the state the one before it left, so none
    // can be moved or dropped alone. Landing from a double jump into waiting asks for no sound,
    // while going from running to waiting asks for silence.
    const Step steps[] = {
        {true, true, false, false, 0, state::running, "run", state::kRunSound},
        {true, true, false, true, 0, state::jumping, "jump", state::kJumpSound},
        {false, true, false, false, 8, state::jumping, "jump", -1},
        {false, true, true, false, 12, state::jumping, "jumpdouble", state::kDoubleJumpSound},
        // While the request waits it is replayed at every step.
        {false, true, true, false, 11, state::jumping, "jumpdouble", state::kDoubleJumpSound},
        // Landing while still rising (inverted gravity, say): still jumping.
        {true, true, false, false, 1, state::jumping, "jumpdouble", -1},
        {true, true, false, false, 0, state::running, "run", state::kRunSound},
        {true, false, false, false, 0, state::waiting, "wait", state::kSilence},
        {false, false, false, false, 0, state::falling, "fall", state::kSilence},
        {false, false, true, false, 0, state::jumping, "jumpdouble", state::kDoubleJumpSound},
        {true, false, false, false, -1, state::waiting, "wait", -1},
        {true, false, false, true, 0, state::jumping, "jump", state::kJumpSound},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // Set before the step, because the vertical speed decides whether a jump is over on the
        // ground: with vy 1 the hero stays jumping, with 0 or -1 it goes on to running or waiting.
        h->getBody()->SetLinearVelocity(b2Vec2(0, s.vy));
        step(s.g, s.m, s.d, s.t);
        EXPECT_EQ(machine().current(), s.state);
        EXPECT_EQ(playing(), s.animation);
        EXPECT_EQ(lastSound(), s.sound);
    }
}

TEST_F(StateTest, TheJetpackPlaysFromItsOwnTable)
{
    appear();
    LVCharacterStateInfo& jet = keep(*character::builtInStateInfo());
    jet.jetPacked = true;
    step(true, false); // waiting
    h->setStateInfo(&jet);
    step(true, false);
    EXPECT_EQ(playing(), "waitjetpack"); // the change replays the state's animation
    step(true, false, false, true);
    EXPECT_EQ(machine().current(), state::jumping);
    EXPECT_EQ(playing(), "JumpJetpack");
    EXPECT_EQ(lastSound(), state::kJetpackSound);
    // The third flag, which gives a double jump without the jetpack, does not give one here: the
    // hero falls.
    step(false, false, true, false); // released in the air
    EXPECT_EQ(machine().current(), state::falling);
    EXPECT_EQ(playing(), "fallJetpack");
    EXPECT_EQ(lastSound(), state::kSilence);
    // With the jetpack the last flag starts a jump in mid-air, with no ground needed.
    step(false, false, false, true); // pressed again
    EXPECT_EQ(machine().current(), state::jumping);
    EXPECT_EQ(playing(), "JumpJetpack");
    EXPECT_EQ(lastSound(), state::kJetpackSound);
    // Leaving the jetpack zone in the air: the normal jump, and silence.
    h->setStateInfo(character::builtInStateInfo());
    step(false, false, false, true);
    EXPECT_EQ(playing(), "jump");
    // The state was already jumping and only its table changed, so the animation is replayed with
    // silence instead of the jump sound.
    EXPECT_EQ(lastSound(), state::kSilence);
}

TEST_F(StateTest, APushedNameRestartsTheRunOnceEachChange)
{
    appear();
    step(true, true);
    ASSERT_EQ(playing(), "run");
    // Moves off frame 0, so that a restart shows as a return to it; no update runs in between that
    // could move the frame.
    h->setFrame(1);
    step(true, true, false, false, "runpush");
    EXPECT_EQ(h->currentFrame(), 0); // restarted, still the run entry
    EXPECT_EQ(playing(), "run");
    h->setFrame(1);
    step(true, true, false, false, "runpush");
    EXPECT_EQ(h->currentFrame(), 1);
    step(true, true, false, false, "");
    EXPECT_EQ(h->currentFrame(), 0);
}

TEST_F(StateTest, DeathPlaysOnceAndAnnouncesItselfAtItsEnd)
{
    leveldoc::Listener died(kCharacterDieNotification);
    appear();
    step(true, true);
    m_play.startTime();
    // The hit only takes the life from 1 to 0; the death itself begins at the next step.
    h->hit(5.0f);
    step(true, true);
    EXPECT_EQ(playing(), "death02");
    EXPECT_EQ(lastSound(), state::kSilence);
    EXPECT_FALSE(h->isControllable());
    EXPECT_FALSE(m_play.timeIsUpdatable_);
    EXPECT_TRUE(m_play.gameIsRunning_);
    EXPECT_EQ(died.count, 0);
    // The loop runs 0.5 s, past the 0.2 s of the animation, so a count of 1 also shows that later
    // steps announce nothing more.
    for (int i = 0; i < 5; ++i) {
        step(false, false, true, true);
        EXPECT_TRUE(sound.characterSounds.empty());
        EXPECT_EQ(playing(), "death02");
        h->update(0.1f);
    }
    EXPECT_EQ(died.count, 1);
    EXPECT_FALSE(m_play.gameIsRunning_);
}

TEST_F(StateTest, TheLastCheckpointBringsVictoryAndNothingAfter)
{
    leveldoc::Listener won(kCharacterWinNotification);
    leveldoc::Listener died(kCharacterDieNotification);
    appear();
    // The second value marks the last checkpoint, so this post lets the run go on, and the next
    // one brings victory at the following step.
    m_play._notifications._checkpoint.post(2, false, true);
    step(true, true);
    EXPECT_EQ(playing(), "run");
    m_play._notifications._checkpoint.post(3, true, true);
    step(true, true);
    EXPECT_EQ(playing(), "victory");
    EXPECT_EQ(lastSound(), state::kSilence);
    EXPECT_FALSE(h->isControllable());
    EXPECT_TRUE(machine().hasEnded());
    // Victory has ended the machine, so even a hit larger than the whole life brings no death
    // animation and no notification.
    h->hit(5.0f);
    for (int i = 0; i < 5; ++i) {
        step(true, false);
        h->update(0.1f);
    }
    EXPECT_EQ(playing(), "victory");
    EXPECT_EQ(won.count, 1);
    EXPECT_EQ(died.count, 0);
}

TEST(HeroAnimationTables, NamesByIndexAndTable)
{
    const char* normal[] = {"jump", "fall", "jumpdouble", "run", "wait",
                            "death02", "runpush", "victory", "respawn"};
    const char* jet[] = {"JumpJetpack", "fallJetpack", "fallJetpack", "runJetpack", "waitjetpack",
                         "death02", "runpush", "victory", "respawn"};
    // Only the first five names differ between the tables. The jetpack has no double-jump
    // animation of its own, so index 2 repeats fallJetpack.
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(state::animation(i, false).second, normal[i]);
        EXPECT_STREQ(state::animation(i, true).second, jet[i]);
        EXPECT_STREQ(state::animation(i, true).first, "Character.sheet");
    }
    // One past the last index gives a null name.
    EXPECT_EQ(state::animation(9, false).second, nullptr);
}

} // namespace
