// The world's stages played through the game's own level runner, as the level screen runs
// it: the stage chosen in the save data, its level file named by the catalogue the build
// wrote, one fixed step per frame, and a death starting the stage again at the saved
// checkpoint. The stage bot presses the pad; every stage ends in the win with every atom
// and the molecule, within its target time.
#include <gtest/gtest.h>

#include <string>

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
    int deaths = 0;
    const int bound = static_cast<int>(facts.time) * 60;
    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    for (int frame = 0; frame < bound && !ending.won; ++frame) {
        bot.look();
        // The director's frame: the scheduler runs the runner's update, the sprites'
        // animations and the camera.
        scheduler->update(1.0f / 60);
        if (ending.died) {
            ++deaths;
            build();
        }
    }
    EXPECT_TRUE(ending.won) << "not won within " << facts.time << " s, after " << deaths << " deaths";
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
