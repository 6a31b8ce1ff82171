/*
 * Checks the saved progress against small catalogues and a user-defaults store that belongs to
 * each test. A fixture must exist before the progress object, whose constructor resets a store
 * that is not yet initialised. Setters and record functions write to that store, and the tests
 * read the result back through the getters, through the raw keys or through a walk. The walk joins
 * both sources and hands its records to a visitor, which notes their order as well as their
 * content.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/user/user.h"
#include "game/user/user_test_support.h"
#include "engine/files/SGUserDefault.h"

namespace {

using pibo::user;
using usertest::Fixture;
using usertest::Stage;
using usertest::World;

// Asked for anew at each use: a purge ends the current instance, so a pointer kept across one
// would no longer be the store in use.
sg::SGUserDefault* defaults()
{
    return sg::SGUserDefault::sharedUserDefault();
}

// Gives the stage ids 101, 102 and 201, with target times of 90, 60 and 120 seconds. The second
// world asks for 10 badges.
const std::vector<World> kTwoWorlds = {
    {"Lab", 0, {{"a", 90}, {"b", 60}}},
    {"Mine", 10, {{"c", 120}}},
};

TEST(UserTest, AFreshStoreIsResetOnFirstUse)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    // Values unlike those of a reset are stored first, so the checks below show that the reset
    // overwrites them and does not merely fill in missing keys.
    defaults()->setBoolForKey("settings.music", false);
    defaults()->setIntegerForKey("stage.id", 102);
    user progress;
    EXPECT_TRUE(defaults()->getBoolForKey("initialized", false));
    // Each fallback here differs from the expected value, so a key that the reset failed to write
    // makes the check fail.
    EXPECT_TRUE(defaults()->getBoolForKey("settings.music", false));
    EXPECT_TRUE(defaults()->getBoolForKey("settings.effects", false));
    EXPECT_EQ(defaults()->getIntegerForKey("world.id", -1), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("stage.id", -1), 0);
    for (const char* id : {"101", "102", "201"}) {
        const std::string stage = std::string("stage.") + id + ".";
        // This large number stands for a stage never finished, so that any real time is lower and
        // counts as better.
        EXPECT_EQ(defaults()->getIntegerForKey((stage + "time").c_str(), -1), 100000000) << id;
        EXPECT_EQ(defaults()->getIntegerForKey((stage + "score").c_str(), -1), 0) << id;
        EXPECT_EQ(defaults()->getIntegerForKey((stage + "checkpoint").c_str(), -1), 0) << id;
        EXPECT_FALSE(defaults()->getBoolForKey((stage + "atoms").c_str(), true)) << id;
        EXPECT_FALSE(defaults()->getBoolForKey((stage + "molecules").c_str(), true)) << id;
    }
    // An initialised store is left alone by the next instance.
    progress.setScore(101, 5);
    user again;
    EXPECT_EQ(again.getScore(101), 5u);
}

TEST(UserTest, SettingsReadTrueWhenAbsent)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    EXPECT_TRUE(progress.getSetting("vibration"));
    progress.setSetting("music", false);
    EXPECT_FALSE(progress.getSetting("music"));
    EXPECT_EQ(user::stageKey(101, "checkpoint"), "stage.101.checkpoint");
}

TEST(UserTest, RecordResultScoresTheRunAndKeepsWhatItBeat)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    progress.setStage(101);
    struct Case
    {
        int atoms, atomsTotal, time, target, molecules, moleculesTotal;
        unsigned int score;
        bool record;
        unsigned int bestTime;
    };
    // The score is (2 x atoms + 10 x seconds under the target) doubled once for each molecule, and
    // not below 0. The fourth row has 20 seconds to spare and 3 molecules: 200 x 8 = 1600. The
    // rows share one store and their order matters, since each is judged against the best of those
    // before it.
    const Case cases[] = {
        {12, 20, 75, 90, 1, 2, 348, true, 75},   // bonus 150: 2 x (24 + 150)
        {12, 20, 95, 90, 1, 2, 48, false, 75},   // no bonus
        {12, 20, 90, 90, 0, 2, 24, false, 75},   // time equal to the target, factor 1
        {0, 0, 70, 90, 3, 3, 1600, true, 70},    // 8 x 200; both flags now set
        {-50, 9, 200, 90, 0, 1, 0, false, 70},   // nothing above 0 scores 0
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
        bool record = !c.record;
        EXPECT_EQ(progress.recordResult(c.atoms, c.atomsTotal, c.time, c.target, c.molecules,
                                        c.moleculesTotal, &record),
                  c.score)
            << c.atoms << " " << c.time;
        EXPECT_EQ(record, c.record) << c.atoms << " " << c.time;
        EXPECT_EQ(progress.getTime(101), c.bestTime) << c.atoms << " " << c.time;
    }
    // The last row scored 0 and collected too little, yet the best score and both flags stay as
    // the fourth row left them.
    EXPECT_EQ(progress.getScore(101), 1600u);
    EXPECT_TRUE(progress.hasAtoms(101));
    EXPECT_TRUE(progress.hasMolecules(101));
    // A huge molecule count saturates instead of overflowing.
    EXPECT_EQ(progress.recordResult(1, 1, 0, 0, 200, 200, nullptr), 4294967295u);
}

TEST(UserTest, AStageWithoutASavedTimeTakesItsFirstTime)
{
    // A stage added to the catalogue after the reset has no time key.
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    // Stage 103 is not in the catalogue, so the reset wrote nothing for it and the read falls back
    // to the never-finished time, which 80 then beats.
    progress.setStage(103);
    EXPECT_EQ(progress.getTime(103), user::kNeverFinished);
    progress.recordResult(1, 2, 80, 90, 0, 1, nullptr);
    EXPECT_EQ(progress.getTime(103), 80u);
}

TEST(UserTest, RecordCheckpointKeepsTheHighest)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    progress.setStage(102);
    // The reset left 0, so 2 is an advance. Reaching the same checkpoint again is not, and a lower
    // one does not replace it.
    EXPECT_TRUE(progress.recordCheckpoint(2));
    EXPECT_FALSE(progress.recordCheckpoint(2));
    EXPECT_FALSE(progress.recordCheckpoint(1));
    EXPECT_EQ(progress.getCheckpoint(102), 2u);
    progress.resetCheckpoint();
    EXPECT_EQ(progress.getCheckpoint(102), 0u);
}

// Checkpoint times keep the best time per checkpoint of the current stage and survive a
// reset; the sound query is true while either setting is off.
TEST(UserTest, CheckpointTimesKeepTheBestAndTheSoundQuerySeesEitherSetting)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    progress.setStage(102);
    // Here 0 means that no time is saved. It must not be compared as a time, or no later run could
    // ever be faster.
    EXPECT_EQ(progress.getCheckpointTime(102, 1), 0u) << "none saved";
    // The first time is taken whatever it is. After that only a strictly lower one counts: 40
    // again and 55 are refused, 31 replaces it.
    EXPECT_TRUE(progress.recordCheckpointTime(1, 40));
    EXPECT_FALSE(progress.recordCheckpointTime(1, 40));
    EXPECT_FALSE(progress.recordCheckpointTime(1, 55));
    EXPECT_TRUE(progress.recordCheckpointTime(1, 31));
    EXPECT_TRUE(progress.recordCheckpointTime(2, 70));
    EXPECT_EQ(progress.getCheckpointTime(102, 1), 31u);
    EXPECT_EQ(progress.getCheckpointTime(102, 2), 70u);
    EXPECT_EQ(progress.getCheckpointTime(101, 1), 0u) << "another stage's";
    // The raw key shows the layout: stage id, then checkpoint number, so each checkpoint of each
    // stage has a time of its own.
    EXPECT_EQ(defaults()->getIntegerForKey("stage.102.checkpointTime.1", -1), 31);
    progress.reset();
    EXPECT_EQ(progress.getCheckpointTime(102, 1), 31u) << "a reset leaves them";

    // The reset has just set both settings to true. From here one is switched off at a time, so
    // each is shown to be enough by itself.
    EXPECT_FALSE(progress.isSoundSwitchedOff());
    progress.setSetting("effects", false);
    EXPECT_TRUE(progress.isSoundSwitchedOff());
    progress.setSetting("effects", true);
    progress.setSetting("music", false);
    EXPECT_TRUE(progress.isSoundSwitchedOff());
    progress.setSetting("music", true);
    EXPECT_FALSE(progress.isSoundSwitchedOff());
}

// The write-back functions answer the stored value or the default, and leave the key
// holding what they answered.
TEST(UserTest, WriteBackFunctionsStoreWhatTheyRead)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    // The key does not exist yet, so the default is answered and also stored. Once 3 is stored
    // below, it wins over the same default.
    EXPECT_EQ(progress.writeBackInteger("volume", 7, true), 7);
    EXPECT_EQ(defaults()->getIntegerForKey("volume", -1), 7) << "the default is now stored";
    defaults()->setIntegerForKey("volume", 3);
    EXPECT_EQ(progress.writeBackInteger("volume", 7, false), 3);
    EXPECT_FLOAT_EQ(progress.writeBackFloat("gain", 0.5f, true), 0.5f);
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("gain", -1), 0.5f);
    EXPECT_EQ(progress.writeBackString("name", "Pibo", true), "Pibo");
    defaults()->setStringForKey("name", "Hero");
    EXPECT_EQ(progress.writeBackString("name", "Pibo", true), "Hero");
    // Flushed: a new run of the store reads them.
    sg::SGUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getIntegerForKey("volume", -1), 3);
    EXPECT_EQ(defaults()->getStringForKey("name", ""), "Hero");
}

// Keeps copies of the records, so they can be examined after the walk. The lists and the order
// string grow over several walks, while the totals hold those of the latest one.
struct Walk : user::visitor
{
    void onStage(const user::stage_record& r) override
    {
        stages.push_back(r);
        order += "s" + std::to_string(r.id) + " ";
    }
    void onWorld(const user::world_record& w) override
    {
        worlds.push_back(w);
        order += "w" + std::to_string(w.world) + " ";
    }
    void onEnd(const user::totals& t) override
    {
        end = t;
        order += "end";
    }
    std::vector<user::stage_record> stages;
    std::vector<user::world_record> worlds;
    user::totals end;
    std::string order;
};

TEST(UserTest, TheWalkJoinsTheCatalogueWithTheSavedProgress)
{
    Fixture fixture(usertest::catalogueText(kTwoWorlds));
    user progress;
    progress.setWorld(1);
    progress.setStage(102);
    // 101: finished fast with everything: 3 badges.
    progress.setScore(101, 500);
    // 80 seconds is under the target of 90, which earns the time badge. With the atoms and the
    // molecules that makes 3.
    progress.setTime(101, 80);
    progress.setAtoms(101, true);
    progress.setMolecules(101, true);
    // 102: flags but no score: no badges, and a best time of 0 earns none.
    progress.setAtoms(102, true);
    // 0 is under the target of 60, yet it earns no time badge. The atoms flag shows as a badge,
    // but without a score none of them counts.
    progress.setTime(102, 0);
    progress.setCheckpoint(102, 4);

    Walk walk;
    progress.visit(walk);
    // A world is reported after its own stages, and the totals come once at the very end.
    EXPECT_EQ(walk.order, "s101 s102 w1 s201 w2 end");
    ASSERT_EQ(walk.stages.size(), 3u);
    const user::stage_record& first = walk.stages[0];
    EXPECT_EQ(first.world, 1u);
    EXPECT_TRUE(first.currentWorld);
    EXPECT_EQ(first.time, 90u);
    EXPECT_TRUE(first.timeBadge);
    EXPECT_EQ(first.badges, 3u);
    // There is no stage before the first one, and it counts as following a played one. Otherwise a
    // new game could not begin.
    EXPECT_TRUE(first.previousPlayed);
    EXPECT_TRUE(first.played);
    EXPECT_FALSE(first.current);
    EXPECT_EQ(first.filename, "a.plist");
    EXPECT_EQ(first.background, "/Music/a");
    EXPECT_EQ(first.name, "a");

    const user::stage_record& second = walk.stages[1];
    EXPECT_TRUE(second.atomsBadge);
    EXPECT_FALSE(second.timeBadge);
    EXPECT_EQ(second.badges, 0u);
    EXPECT_TRUE(second.current);
    EXPECT_EQ(second.checkpoint, 4u);
    // The stage before, 101, has a score. What counts is the score and not the flags or the time,
    // which is why 102 itself is not played.
    EXPECT_TRUE(second.previousPlayed);
    EXPECT_FALSE(second.played);

    const user::stage_record& third = walk.stages[2];
    EXPECT_FALSE(third.previousPlayed); // the last stage of world 1 has no score
    EXPECT_FALSE(third.timeBadge);      // never finished: 100000000
    EXPECT_FALSE(third.currentWorld);

    ASSERT_EQ(walk.worlds.size(), 2u);
    EXPECT_EQ(walk.worlds[0].badges, 3u);
    // World 1 asks for 0 badges and is open from the start. World 2 asks for 10 and only 3 have
    // been earned.
    EXPECT_TRUE(walk.worlds[0].unlocked);
    EXPECT_TRUE(walk.worlds[0].previousPlayed);
    EXPECT_TRUE(walk.worlds[0].current);
    EXPECT_EQ(walk.worlds[0].name, "Lab");
    EXPECT_EQ(walk.worlds[1].requiredBadges, 10u);
    EXPECT_FALSE(walk.worlds[1].unlocked);
    EXPECT_FALSE(walk.worlds[1].previousPlayed);
    EXPECT_EQ(walk.end.score, 500u);
    EXPECT_EQ(walk.end.badges, 3u);
    EXPECT_FALSE(walk.end.lastPlayed);

    EXPECT_EQ(progress.getFilename(), "b.plist");
    EXPECT_EQ(progress.getBackground(), "/Music/b");
    // No stage has the id 0, so the look-up answers an empty string and not the last file name.
    progress.setStage(0);
    EXPECT_EQ(progress.getFilename(), "");
}

TEST(UserTest, AWorldIsUnlockedOnTheBadgesOfAllWorldsUpToIt)
{
    Fixture fixture(usertest::catalogueText({
        {"one", 0, {{"a", 90}, {"b", 90}, {"c", 90}}},
        {"two", 10, {{"d", 90}}},
    }));
    user progress;
    // Nine badges in world 1 and one in world 2 make ten.
    for (unsigned int id : {101u, 102u, 103u}) {
        // Without a score the badges would not count. With it, a time of 10 against 90 and both
        // flags, each stage brings 3.
        progress.setScore(id, 1);
        progress.setTime(id, 10);
        progress.setAtoms(id, true);
        progress.setMolecules(id, true);
    }
    // No time is set and the molecules are missing, so this stage earns the atoms badge alone.
    // World 2 has 1 badge of its own and opens only because the 9 of world 1 are added.
    progress.setScore(201, 1);
    progress.setAtoms(201, true);
    Walk walk;
    progress.visit(walk);
    ASSERT_EQ(walk.worlds.size(), 2u);
    EXPECT_EQ(walk.worlds[0].badges, 9u);
    EXPECT_EQ(walk.worlds[1].badges, 1u);
    EXPECT_TRUE(walk.worlds[1].unlocked);
    EXPECT_TRUE(walk.end.lastPlayed);
}

TEST(UserTest, StagesBeyondNinetyNineAndOddEntriesAreSkipped)
{
    World big{"big", 0, {}};
    // Stage numbers end at 99: a 100th and a 101st would get the ids 200 and 201, and the second
    // is the first stage of the next world.
    for (int i = 1; i <= 101; ++i) {
        big.stages.push_back({"s" + std::to_string(i), 90, ""});
    }
    // Entries that are not dictionaries are skipped as well.
    Fixture fixture(usertest::catalogueText({big, {"next", 0, {{"n", 90}}}},
                                            "<string>not a world</string>"));
    testing::internal::CaptureStdout();
    user progress;
    // Saved under 201, which must be read once, for the next world, and not for the 101st stage of
    // the big one.
    progress.setScore(201, 7);
    Walk walk;
    progress.visit(walk);
    progress.visit(walk);
    // Both walks added to the same list, so half of it is the first walk: 99 stages of the big
    // world and 1 of the next.
    walk.stages.resize(walk.stages.size() / 2);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(walk.stages.size(), 100u);
    EXPECT_EQ(walk.stages[98].id, 199u);
    EXPECT_EQ(walk.stages[99].id, 201u);
    EXPECT_EQ(walk.stages[99].score, 7u);
    EXPECT_EQ(walk.end.score, 7u); // nothing of the skipped stages counts
    // One line for what the catalogue loses, however often it is walked.
    EXPECT_NE(log.find("0 worlds and 2 stages of the catalogue are left out"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("left out"), log.rfind("left out")) << log;
}

TEST(UserTest, NoticesAreLookedUpWithinTheCatalogue)
{
    Fixture fixture(usertest::catalogueText({
        {"one", 0, {{"a", 90, "<key>jump</key><string>Press space</string>"}, {"b", 90, ""}}},
    }));
    user progress;
    struct Case
    {
        unsigned int world, stage;
        const char* key;
        const char* text;
    };
    // The rows go from a hit to a miss at each level: key, notices, saved world, stage number, and
    // the ends of both lists. Each miss answers an empty string.
    const Case cases[] = {
        {1, 101, "jump", "Press space"},
        {1, 101, "fly", ""},  // no such key
        {1, 102, "jump", ""}, // no notices
        {0, 0, "jump", ""},   // nothing saved yet
        {1, 100, "jump", ""}, // stage number 0
        {1, 103, "jump", ""}, // beyond the world's stages
        {2, 201, "jump", ""}, // beyond the catalogue's worlds
    };
    for (const Case& c : cases) {
        progress.setWorld(c.world);
        progress.setStage(c.stage);
        EXPECT_EQ(progress.getNotice(c.key), c.text) << c.world << " " << c.stage << " " << c.key;
    }
}

TEST(UserTest, WithoutACatalogueTheWalkOnlyEnds)
{
    Fixture fixture("not a property list");
    user progress;
    Walk walk;
    progress.visit(walk);
    EXPECT_EQ(walk.order, "end");
    // With no stage walked there is none without a score, so the flag stays true, as it does ahead
    // of a first stage.
    EXPECT_TRUE(walk.end.lastPlayed);
    EXPECT_EQ(progress.getNotice("x"), "");
}

} // namespace
