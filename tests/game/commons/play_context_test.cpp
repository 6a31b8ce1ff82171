/*
 * Checks the play context's clock, its reaction to checkpoint posts and its state when new.
 * updateTime adds the step only while the clock runs, and returns the total either way. The
 * context observes its own checkpoint notification, and an observer added later reads the clock
 * flag inside its handler to show which of the two was called first.
 */
#include <gtest/gtest.h>

#include "game/commons/context.h"

namespace {

TEST(PlayContextTest, ClockRunsOnlyBetweenStartAndStop)
{
    pibo::context play;
    EXPECT_FLOAT_EQ(play.updateTime(1.0f), 0.0f); // stopped at first
    play.startTime();
    EXPECT_FLOAT_EQ(play.updateTime(0.5f), 0.5f);
    // The reset drops the 0.5 gathered so far: the next step gives 0.25, where 0.75 would mean the
    // old total was kept.
    play.resetTime(); // keeps running from 0
    EXPECT_FLOAT_EQ(play.updateTime(0.25f), 0.25f);
    play.stopTime();
    EXPECT_FLOAT_EQ(play.updateTime(3.0f), 0.25f);
    EXPECT_FLOAT_EQ(play.getTime(), 0.25f);
}

struct Order : notification<unsigned int, bool, bool>::observer
{
    explicit Order(pibo::context& c) : play(c) {}
    void handle(const notification<unsigned int, bool, bool>::record&) override
    {
        // Sampled during the call, because once post has returned the flag looks the same
        // whichever observer came first.
        clockRunningWhenHeard = play.timeIsUpdatable_;
    }
    pibo::context& play;
    bool clockRunningWhenHeard = true;
};

TEST(PlayContextTest, CheckpointsSwitchTheClockBeforeOtherObserversHear)
{
    pibo::context play;
    Order screen(play);
    play._notifications._checkpoint.add(&screen);

    play.startTime();
    play._notifications._checkpoint.post(3, true, false); // the last one stops it
    EXPECT_FALSE(play.timeIsUpdatable_);
    EXPECT_FALSE(screen.clockRunningWhenHeard);

    play.stopTime();
    play._notifications._checkpoint.post(2, false, true); // any other starts it again
    EXPECT_TRUE(play.timeIsUpdatable_);
    EXPECT_TRUE(screen.clockRunningWhenHeard);
    // screen is destroyed before play, so it has to leave the list that play still holds.
    play._notifications._checkpoint.remove(&screen);
}

TEST(PlayContextTest, StartsEmptyWithItselfAsFirstCheckpointObserver)
{
    EXPECT_EQ(pibo::context::instance(), nullptr);
    pibo::context play;
    EXPECT_EQ(pibo::context::instance(), &play);
    EXPECT_FALSE(play.gameIsRunning_);
    EXPECT_FALSE(play.timeIsUpdatable_);
    EXPECT_EQ(play._iElements._size, 0u);
    EXPECT_EQ(play._mElements._current, 0u);
    EXPECT_TRUE(play._notifications._item._observers.empty());
    ASSERT_EQ(play._notifications._checkpoint._observers.size(), 1u);
    using checkpointObserver = notification<unsigned int, bool, bool>::observer;
    EXPECT_EQ(play._notifications._checkpoint._observers.front(),
              static_cast<checkpointObserver*>(&play));
}

} // namespace
