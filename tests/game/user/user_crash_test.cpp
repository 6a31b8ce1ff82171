// A process killed in the middle of saving results leaves a store that a fresh
// reader sees in one whole state: the result of some complete run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "game/user/user.h"
#include "game/user/user_test_support.h"
#include "engine/files/SGUserDefaultStore.h"

namespace {

const int kStart = 100000; // run i takes kStart - i seconds against a target of kStart

unsigned int scoreOfRun(int i)
{
    return static_cast<unsigned int>(2 * i + 10 * i);
}

int readInt(const sg::SGUserDefaultStore& store, const std::string& key, int fallback)
{
    const sg::SGUserDefaultStore::Value* value = store.find(key);
    return value != nullptr ? value->toInt() : fallback;
}

TEST(UserCrashTest, AKilledWriterLeavesOneWholeResult)
{
    usertest::Fixture fixture(usertest::catalogueText({{"one", 0, {{"a"}, {"b"}, {"c"}}}}));
    pibo::user progress; // the reset, before any child starts
    for (unsigned int stage : {101u, 102u, 103u}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each run beats the one before in score and time; every second
            // run collects every atom.
            pibo::user writer;
            writer.setStage(stage);
            for (int i = 1; i < kStart; ++i) {
                writer.recordResult(i, i + i % 2, kStart - i, kStart, 0, 0, nullptr);
            }
            _exit(0);
        }
        // Wait until some runs are saved, then kill it mid-stream.
        const std::string scoreKey = pibo::user::stageKey(stage, "score");
        for (int tries = 0; tries < 2000; ++tries) {
            sg::SGUserDefaultStore seen(fixture.storePath());
            if (readInt(seen, scoreKey, 0) >= static_cast<int>(scoreOfRun(int(stage) % 100 * 5))) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * (stage % 100)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

        sg::SGUserDefaultStore fresh(fixture.storePath());
        const int time = readInt(fresh, pibo::user::stageKey(stage, "time"), -1);
        const int score = readInt(fresh, scoreKey, -1);
        const sg::SGUserDefaultStore::Value* atoms =
            fresh.find(pibo::user::stageKey(stage, "atoms"));
        ASSERT_GT(time, 0);
        ASSERT_LT(time, kStart);
        const int run = kStart - time;
        EXPECT_EQ(static_cast<unsigned int>(score), scoreOfRun(run)) << "run " << run;
        ASSERT_NE(atoms, nullptr);
        EXPECT_EQ(atoms->toBool(), run >= 2) << "run " << run;
        EXPECT_EQ(readInt(fresh, "stage.id", -1), static_cast<int>(stage));
        EXPECT_EQ(readInt(fresh, "initialized", 0), 1);
    }
}

} // namespace
