// The demo level, played headless from start to finish by pad presses: walking, a jump, a
// double jump, the jetpack, one death and the respawn at a checkpoint, the items and the
// molecule, up to the win; the collected totals match what the level holds.
#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/files/SGFileUtils.h"
#include "game/commons/pad.h"
#include "support/game_test_support.h"
#include "tests/game/demo/demo_session.h"
#include "tools/content/DemoLevel.h"

namespace {

using pibo::commons::notification::pad::button;

class DemoLevelTest : public gametest::GameWorldTest
{
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_LEVEL_ART_DIR);
        pibo::user::instance().resetCheckpoint();
    }
public:
    static void press(button b, bool down)
    {
        pibo::commons::notification::pad::notifier::instance().notify(b, down);
    }
};

TEST_F(DemoLevelTest, AScriptedRunPlaysTheLevelToTheWin)
{
    DemoSession s;
    ASSERT_TRUE(s.start(demo::document()));
    ScriptedRun run(s);
    ASSERT_TRUE(run.appear()) << "the hero lands, appears and takes control";

    // Walk along the three floor atoms to below the one-way platform.
    // Released two metres before it, the hero brakes to a stop under the platform.
    ASSERT_TRUE(run.walkTo(ScriptedRun::meters(demo::kPassthruX) - 2.0f));
    run.settle();
    EXPECT_EQ(s.play()._iElements._ids.size(), 3u) << "three atoms on the way";
    EXPECT_NEAR(run.x(), ScriptedRun::meters(demo::kPassthruX), 1.5f);
    // Jump up through the platform, and double-jump to the molecule above it.
    run.tap(button::jump);
    run.frame(8);
    run.tap(button::jump);
    run.settle(90);
    EXPECT_EQ(s.play()._mElements._ids.size(), 1u) << "the molecule, with a double jump";
    EXPECT_GT(run.height(), 2.5f) << "standing on the one-way platform";

    // Off the platform and into the jetpack zone.
    ASSERT_TRUE(run.walkTo(ScriptedRun::meters(demo::kJetpackZoneX) + 0.5f));
    run.settle();
    EXPECT_TRUE(s.hero()->getStateInfo()->jetPacked);
    // Fly: climb to the flight height, then over the wall through the atom above it.
    const float flight = 8.5f;
    DemoLevelTest::press(button::jump, true);
    for (int i = 0; i < 300 && run.height() < flight; ++i) {
        run.frame();
    }
    DemoLevelTest::press(button::right, true);
    bool thrust = true;
    for (int i = 0; i < 600 && run.x() < ScriptedRun::meters(demo::kWallX) + 3.0f; ++i) {
        const bool want = run.height() < flight;
        if (want != thrust) {
            DemoLevelTest::press(button::jump, want);
            thrust = want;
        }
        run.frame();
    }
    DemoLevelTest::press(button::jump, false);
    DemoLevelTest::press(button::right, false);
    EXPECT_GT(run.x(), ScriptedRun::meters(demo::kWallX)) << "over the wall";
    run.settle(90);
    EXPECT_EQ(s.play()._iElements._ids.size(), 4u) << "the atom above the wall";

    // Through the walking zone and the middle checkpoint into the spikes.
    ASSERT_TRUE(run.walkTo(ScriptedRun::meters(demo::kMiddleCheckpointX) + 1.0f));
    EXPECT_FALSE(s.hero()->getStateInfo()->jetPacked);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(pibo::user::instance().getStage()), 2u);
    run.walkTo(ScriptedRun::meters(demo::kSpikesX) + 5.0f);
    for (int i = 0; i < 300 && s.deaths() == 0; ++i) {
        run.frame();
    }
    ASSERT_EQ(s.deaths(), 1) << "the spikes take the hero's one life";
    // Rebuilt: the hero comes back beside the middle checkpoint.
    EXPECT_NEAR(run.x(), ScriptedRun::meters(demo::kMiddleCheckpointX) - 1.0f, 0.5f);
    run.deathsAtStart = 1;
    ASSERT_TRUE(run.appear());

    // Hop over the spikes, the crate and the piston, collect the last atoms, reach the goal.
    run.walkTo(ScriptedRun::meters(demo::kGoalX) + 1.0f,
               {ScriptedRun::meters(demo::kSpikesX), ScriptedRun::meters(demo::kCrateX),
                ScriptedRun::meters(demo::kPistonX)});
    for (int i = 0; i < 300 && !s.won(); ++i) {
        run.frame();
    }
    EXPECT_EQ(s.deaths(), 1);
    EXPECT_TRUE(s.won()) << "the win notification after the victory";
    EXPECT_EQ(s.play()._iElements._ids.size(), demo::kAtoms);
    EXPECT_EQ(s.play()._mElements._ids.size(), demo::kMolecules);
    EXPECT_EQ(s.play()._iElements._size, demo::kAtoms);
    EXPECT_EQ(s.play()._mElements._size, demo::kMolecules);
    // The triggers on the way did their part.
    auto* mover = dynamic_cast<LVSprite*>(s.loader()->spriteWithUniqueName("mover"));
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->isPathRunning()) << "the path trigger started the platform";
    auto* fan = dynamic_cast<LVSprite*>(s.loader()->spriteWithUniqueName("fan"));
    ASSERT_NE(fan, nullptr);
    EXPECT_NE(fan->getBody()->GetAngularVelocity(), 0.0f) << "the rotation trigger spun the fan";
}

TEST_F(DemoLevelTest, TheHeroForgetsItsTrailWhenTheLevelsLayerGoesFirst)
{
    auto* session = new DemoSession();
    ASSERT_TRUE(session->start(demo::document()));
    pibo::sprites::character* hero = session->hero();
    ASSERT_NE(hero->trail(), nullptr) << "the trail of the content tools' particle list";
    hero->retain();
    session->release(); // the level's layer and its trail go; the hero is still held
    EXPECT_EQ(hero->trail(), nullptr);
    hero->release();
}

} // namespace
