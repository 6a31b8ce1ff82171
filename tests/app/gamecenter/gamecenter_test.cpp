// The local Game Center, its client and the leaderboard glue, driven frame by
// frame through the Game Center's delivery.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/gamecenter/QZGameCenter.h"
#include "app/gamecenter/QZGameKitClient.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "game/user/user.h"
#include "game/user/user_test_support.h"
#include "support/platform_test_support.h"

namespace {

using quenza::QZGameCenter;
using quenza::QZGameKitClient;
using Request = QZGameCenter::Request;

QZGameCenter* centre()
{
    return QZGameCenter::shared();
}

// One delivery is often not enough: a scripted delay uses up rounds, and a request made by a
// completion waits for the next one. The loop stops as soon as nothing is pending, and the bound
// ends it if requests keep queuing.
void deliverAll(int rounds = 20)
{
    for (int i = 0; i < rounds && centre()->pendingCount() > 0; ++i) {
        centre()->deliver();
    }
}

struct Entry
{
    std::string alias;
    int64_t score;
    int64_t rank;
    bool operator==(const Entry& o) const
    {
        return alias == o.alias && score == o.score && rank == o.rank;
    }
};

std::vector<Entry> table()
{
    std::vector<Entry> rows;
    for (const LeaderboardEntry* e : copyLeaderboard()) {
        rows.push_back({e->alias, e->score, e->rank});
    }
    return rows;
}

class GameCenterTest : public ::testing::Test
{
protected:
    // The centre and the leaderboard glue are process-wide, so both are reset before and after
    // each test to keep sign-ins, scripts and rows from passing to the next.
    GameCenterTest() : progress(usertest::catalogueText(kWorlds))
    {
        centre()->resetForTesting();
        pibo::gamecenter::resetForTesting();
    }
    ~GameCenterTest() override
    {
        centre()->resetForTesting();
        pibo::gamecenter::resetForTesting();
    }
    QZGameKitClient* signIn()
    {
        QZGameKitClient* client = nullptr;
        // The callback writes to a local, so the answer has to arrive before the return: at once
        // if already signed in, otherwise during deliverAll. Null means that no answer came.
        QZGameKitClient::authenticate([&client](QZGameKitClient* c) { client = c; });
        deliverAll();
        return client;
    }
    // Start-up's callback, then its load.
    void startUp()
    {
        QZGameKitClient::authenticate(pibo::gamecenter::onAuthenticated);
        deliverAll();
    }
    const std::string local = centre()->localPlayer().alias;
    // Must stay declared before progress: members are initialised in declaration order, and the
    // constructor builds progress from this list.
    const std::vector<usertest::World> kWorlds = {{"Lab", 0, {{"a", 90}, {"b", 60}}}};
    usertest::Fixture progress;
};

TEST_F(GameCenterTest, CompletionsArriveOnDeliveryAfterTheirScriptedDelay)
{
    int answers = 0;
    bool failed = false;
    // Scripts a failure delayed by two rounds: the first two deliveries use up the delay and the
    // third runs the completion with an error.
    centre()->script(Request::Authenticate, {true, 2});
    centre()->authenticate([&](const quenza::QZGameCenterError* error) {
        ++answers;
        failed = error != nullptr;
    });
    EXPECT_EQ(answers, 0); // never inside the request
    centre()->deliver();
    centre()->deliver();
    EXPECT_EQ(answers, 0);
    centre()->deliver();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(centre()->isAuthenticated());

    // A request made by a completion waits for the next round.
    centre()->script(Request::Authenticate, {});
    // Stays 0 until the friends are answered, then becomes 1 for a list or -1 for none, so a
    // failed answer cannot pass for a late one.
    int later = 0;
    centre()->authenticate([&](const quenza::QZGameCenterError*) {
        centre()->loadFriends([&](const std::vector<std::string>* ids, const quenza::QZGameCenterError*) {
            later = ids ? 1 : -1;
        });
    });
    centre()->deliver();
    EXPECT_EQ(later, 0);
    centre()->deliver();
    EXPECT_EQ(later, 1);
}

TEST_F(GameCenterTest, ScoresAreKeptBestFirstInTheDataFolderAcrossRuns)
{
    ASSERT_NE(signIn(), nullptr);
    std::vector<bool> ok;
    // A report below the best is still a success: 300 after 500 gets no error, yet the file ends
    // up with a single line holding 800.
    for (int64_t value : {500, 300, 800}) {
        centre()->reportScore(quenza::kQZLeaderboardIdentifier, value,
                              [&](const quenza::QZGameCenterError* e) { ok.push_back(!e); });
    }
    deliverAll();
    EXPECT_EQ(ok, (std::vector<bool>{true, true, true}));
    const std::string path = QZGameCenter::scoreFilePath();
    EXPECT_EQ(path.rfind(std::getenv("XDG_DATA_HOME"), 0), 0u) << path;
    EXPECT_EQ(testsupport::readFile(path),
              std::string(quenza::kQZLeaderboardIdentifier) + "\tG:local\t800\n");

    // A new run reads the file back; broken lines are skipped.
    testsupport::writeFile(path, testsupport::readFile(path) + "junk\nx\ty\tnotanumber\n");
    // The reset drops what is held in memory and leaves the file, as the end of a run would, so
    // the player has to sign in again.
    centre()->resetForTesting();
    QZGameKitClient* client = signIn();
    ASSERT_NE(client, nullptr);
    quenza::QZScoreDictionary rows;
    int calls = 0;
    client->loadScores([&](const quenza::QZScoreDictionary& r) {
        rows = r;
        ++calls;
    });
    deliverAll();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows["G:local"].score, 800);
    EXPECT_EQ(rows["G:local"].rank, 1);
    EXPECT_EQ(rows["G:local"].alias, local);
}

TEST_F(GameCenterTest, TheTableIsReplacedOnlyBySuccessfulLoads)
{
    startUp();
    EXPECT_TRUE(table().empty()); // no score yet: an empty answer

    // Rows come out by rank, not in the order given, so B leads. A and C both claim rank 2; A's
    // row is kept and C's does not appear.
    parseLeaderboard({{"A", {10, 2, "two", "Two"}},
                      {"B", {20, 1, "one", "One"}},
                      {"C", {5, 2, "dup", "Dup"}}});
    EXPECT_EQ(table(), (std::vector<Entry>{{"one", 20, 1}, {"two", 10, 2}}));

    // Each failing step logs and leaves the rows as they were.
    QZGameKitClient* client = signIn();
    for (Request step : {Request::LoadFriends, Request::LoadPlayers, Request::LoadScores}) {
        centre()->script(step, {true, 0});
        testing::internal::CaptureStdout();
        client->loadScores(parseLeaderboard);
        deliverAll();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("ERR: "), std::string::npos) << int(step);
        EXPECT_EQ(table().size(), 2u) << int(step);
        // Clears the scripted failure, so that the next pass can fail only at its own step.
        centre()->script(step, {});
    }
}

TEST_F(GameCenterTest, TheTotalIsKeptAsReportedOnlyWhenTheReportSucceeds)
{
    pibo::user& user = pibo::user::instance();
    // The two scores add up to the total of 42 that is reported further down.
    user.setScore(101, 40);
    user.setScore(102, 2);

    // Before authentication has answered, nothing is asked.
    pibo::gamecenter::updateGameCenterScore();
    EXPECT_EQ(centre()->pendingCount(), 0u);

    startUp();
    centre()->script(Request::ReportScore, {true, 1});
    testing::internal::CaptureStdout();
    pibo::gamecenter::updateGameCenterScore();
    deliverAll();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERR: "), std::string::npos);
    // The total is recorded on success and not when the request is made. Had 42 been stored here,
    // the next call would take it for unchanged and never report it.
    EXPECT_EQ(pibo::gamecenter::lastReportedTotal(), 0u);
    EXPECT_TRUE(table().empty());

    // The next showing tries the same total again.
    centre()->script(Request::ReportScore, {});
    pibo::gamecenter::updateGameCenterScore();
    deliverAll();
    EXPECT_EQ(pibo::gamecenter::lastReportedTotal(), 42u);
    EXPECT_EQ(table(), (std::vector<Entry>{{local, 42, 1}}));

    // An unchanged total only reloads.
    testsupport::writeFile(QZGameCenter::scoreFilePath(), "");
    pibo::gamecenter::updateGameCenterScore();
    deliverAll();
    EXPECT_EQ(testsupport::readFile(QZGameCenter::scoreFilePath()), "");
}

TEST_F(GameCenterTest, AFailedAuthenticationIsLoggedAndTheCallbackStillRuns)
{
    centre()->script(Request::Authenticate, {true, 0});
    QZGameKitClient* client = nullptr;
    testing::internal::CaptureStdout();
    QZGameKitClient::authenticate([&](QZGameKitClient* c) { client = c; });
    deliverAll();
    std::string log = testing::internal::GetCapturedStdout();
    // A client is handed over even after a failure, so a non-null client does not prove that the
    // player is signed in.
    EXPECT_NE(client, nullptr);
    EXPECT_NE(log.find("ERR: authentication failed"), std::string::npos) << log;

    // Loads through it fail and log; once signed in, a second authenticate answers at once.
    centre()->script(Request::Authenticate, {});
    signIn();
    bool atOnce = false;
    QZGameKitClient::authenticate([&](QZGameKitClient*) { atOnce = true; });
    // Nothing is delivered between the request and this check, so callers must be ready for the
    // callback to run before authenticate returns.
    EXPECT_TRUE(atOnce);
}

} // namespace
