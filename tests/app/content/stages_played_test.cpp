// The world's stages played through the game's own level runner, as the level screen runs
// it: the stage chosen in the save data, its level file named by the catalogue the build
// wrote, one fixed step per frame, and a death starting the stage again at the saved
// checkpoint. The stage bot presses the pad; every stage ends in the win with every atom
// and the molecule, within its target time. The clock starts only once the player walks,
// the hero stops at the goal, and a lift rests in the floor and carries him to the ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <box2d/box2d.h>

#include "app/level/QZLevelNode.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "game/commons/GameNotifications.h"
#include "game/objects/object_test_support.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"
#include "support/stage_bot.h"
#include "tools/content/Stages.h"

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;

class Ending : public sg::SGObject
{
public:
    Ending()
    {
        addCharacterDieObserver(this, static_cast<sg::SEL_SGCallFuncO>(&Ending::onDie));
        addCharacterWinObserver(this, static_cast<sg::SEL_SGCallFuncO>(&Ending::onWin));
    }
    ~Ending() override
    {
        removeCharacterDieObserver(this);
        removeCharacterWinObserver(this);
    }
    void onDie(sg::SGObject*) { died = true; }
    void onWin(sg::SGObject*) { won = true; }
    bool died = false;
    bool won = false;
};

class StagesPlayedTest : public objecttest::ObjectTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        sg::SGUserDefault::purgeSharedUserDefault();
        sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths = m_savedPaths;
        paths.push_back(kResources + "/");
        paths.push_back(kResources + "/Levels/");
        files->setSearchPaths(paths);
        m_catalogue = sg::SGDictionary::createWithContentsOfFile((kResources + "/pibo.plist").c_str());
        ASSERT_NE(m_catalogue, nullptr);
        m_catalogue->retain();
        pibo::user::setCatalogueSource([this] { return m_catalogue; });
        pibo::user::instance().setWorld(1);
        pibo::user::instance().setStage(static_cast<unsigned int>(GetParam()));
        pibo::user::instance().resetCheckpoint();
        sg::SGDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    }
    void TearDown() override
    {
        pibo::user::setCatalogueSource(nullptr);
        if (m_catalogue) {
            m_catalogue->release();
        }
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths(m_savedPaths);
        sg::SGUserDefault::purgeSharedUserDefault();
        ObjectTest::TearDown();
    }

    sg::SGDictionary* m_catalogue = nullptr;
    std::vector<std::string> m_savedPaths;
};

TEST_P(StagesPlayedTest, TheLevelRunnerPlaysTheStageToTheWin)
{
    const stages::Facts& facts = stages::facts(GetParam());
    Ending ending;
    sg::SGRef<quenza::QZLevelNode> node;
    // The level screen builds the runner anew after a death; the items collected stay.
    auto build = [&] {
        if (node) {
            node->cleanup();
        }
        node = quenza::QZLevelNode::create();
        ASSERT_NE(node->getCharacter(), nullptr) << stages::fileName(GetParam());
        node->onEnter();
        play.gameIsRunning_ = true;
        ending.died = false;
    };
    build();
    play._iElements._ids.clear();
    play._mElements._ids.clear();
    StageBot bot(StageBot::Level{[&] { return node ? node->getCharacter() : nullptr; },
                                 [&] { return node ? node->getWorld() : nullptr; },
                                 [&] { return node ? node->getLoader() : nullptr; },
                                 [&] { return &play; }});
    // The top of a sprite's body, in metres.
    auto top = [&](const char* name) {
        LVSprite* sprite = node->getLoader()->spriteWithUniqueName(name);
        b2AABB box;
        sprite->getBody()->GetFixtureList()->GetShape()->ComputeAABB(&box, sprite->getBody()->GetTransform(), 0);
        return box;
    };
    const bool lift = node->getLoader()->spriteWithUniqueName("piston_lift") != nullptr;
    float liftHighest = -1e9f;
    if (lift) {
        // The lift's floor and the ledge above it, where the flags stand.
        EXPECT_NEAR(top("piston_lift").upperBound.y, top("checkpoint_2").lowerBound.y, 0.1f)
            << "the lift rests flush with the floor";
    }
    // The level screen stops the clock as the stage fades in; a checkpoint starts it.
    play.resetTime();
    play.stopTime();
    float clockAtControl = -1;
    int deaths = 0;
    const int bound = static_cast<int>(facts.time) * 60;
    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    auto frame = [&] {
        bot.look();
        // The director's frame: the scheduler runs the runner's update, the sprites'
        // animations and the camera; the head-up display reads the clock.
        scheduler->update(1.0f / 60);
        play.updateTime(1.0f / 60);
        if (clockAtControl < 0 && node->getCharacter()->isControllable()) {
            clockAtControl = play.getTime();
        }
        if (lift) {
            liftHighest = std::max(liftHighest, top("piston_lift").upperBound.y);
        }
        if (ending.died) {
            ++deaths;
            build();
        }
    };
    for (int f = 0; f < bound && !ending.won; ++f) {
        frame();
    }
    EXPECT_TRUE(ending.won) << "not won within " << facts.time << " s, after " << deaths << " deaths";
    EXPECT_EQ(clockAtControl, 0.0f) << "the clock ran before the player could move";
    if (lift) {
        EXPECT_NEAR(liftHighest, top("checkpoint_3").lowerBound.y, 0.25f) << "the lift stops at the ledge's lip";
    }
    // The hero stops where the goal stands, on the ground.
    for (int f = 0; f < 120; ++f) {
        frame();
    }
    const float goal = node->getLoader()->spriteWithUniqueName("checkpoint_goal")->getPosition().x;
    EXPECT_LT(node->getCharacter()->getPosition().x, goal + 96) << "the hero ran past the goal";
    EXPECT_EQ(play._iElements._size, facts.atoms);
    EXPECT_EQ(play._iElements._ids.size(), facts.atoms);
    EXPECT_EQ(play._mElements._ids.size(), facts.molecules);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(static_cast<unsigned int>(GetParam())), facts.checkpoints);
    if (node) {
        node->cleanup();
    }
}

INSTANTIATE_TEST_SUITE_P(World1, StagesPlayedTest, ::testing::Range(stages::kFirst, stages::kLast + 1));

} // namespace
