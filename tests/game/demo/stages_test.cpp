// The world's four stages as the build wrote them into the resources, each played from
// its file by the bot that looks at the level and presses the pad: every stage can be won
// within its target time with every atom and the molecule collected, and each holds what
// its facts and the game's rules ask of a stage.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGFileUtils.h"
#include "game/objects/checkpoint.h"
#include "support/game_test_support.h"
#include "support/stage_bot.h"
#include "tests/game/demo/demo_session.h"
#include "tools/content/Stages.h"

namespace {

class StagesTest : public gametest::GameWorldTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_LEVEL_ART_DIR);
        pibo::user::instance().resetCheckpoint();
    }

    // The stage's level document as the build wrote it.
    static LVDictBuilder written(int id)
    {
        const std::string path = std::string(PIBO_LEVEL_ART_DIR) + "stage" + std::to_string(id) + ".plist";
        return LVDictBuilder(sg::SGDictionary::createWithContentsOfFile(path.c_str()));
    }
};

TEST_P(StagesTest, TheBotWinsTheStageWithEveryItemWithinItsTargetTime)
{
    const stages::Facts& facts = stages::facts(GetParam());
    DemoSession s;
    ASSERT_TRUE(s.start(written(GetParam())));
    StageBot bot(s);
    const int bound = static_cast<int>(facts.time) * 60;
    ASSERT_TRUE(bot.play(bound)) << "not won after " << bot.frames << " frames, the hero at x "
                                 << s.hero()->getBody()->GetPosition().x << " m, y "
                                 << s.hero()->getBody()->GetPosition().y << " m";
    EXPECT_TRUE(bot.skipped.empty()) << *bot.skipped.begin() << " out of reach";
    EXPECT_EQ(s.play()._iElements._size, facts.atoms);
    EXPECT_EQ(s.play()._mElements._size, facts.molecules);
    std::string missed;
    sg::SGArray* items = s.loader()->spritesWithTag(14);
    for (unsigned int i = 0; i < items->count(); ++i) {
        auto* item = dynamic_cast<LVSprite*>(items->objectAtIndex(i));
        const auto& ids = s.play()._iElements._ids;
        const auto& mids = s.play()._mElements._ids;
        if (item && std::find(ids.begin(), ids.end(), item->uniqueName()) == ids.end() &&
            std::find(mids.begin(), mids.end(), item->uniqueName()) == mids.end()) {
            missed += " " + item->uniqueName();
        }
    }
    EXPECT_EQ(s.play()._iElements._ids.size(), facts.atoms) << "every atom collected; missed" << missed;
    EXPECT_EQ(s.play()._mElements._ids.size(), facts.molecules) << "the molecule collected";
    EXPECT_EQ(pibo::user::instance().getCheckpoint(pibo::user::instance().getStage()), facts.checkpoints)
        << "the goal is the last checkpoint";
}

INSTANTIATE_TEST_SUITE_P(World1, StagesTest, ::testing::Range(stages::kFirst, stages::kLast + 1));

} // namespace
