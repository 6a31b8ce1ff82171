/*
 * Keeps one table of leaderboard rows keyed by rank and refills it whenever the client hands over
 * rows. Authentication stores the client; until then a score update does nothing. Afterwards an
 * update walks the saved progress for the total, compares it with the last accepted one and either
 * reports it or only reloads, and both ways end in parseLeaderboard.
 */
#include "app/gamecenter/QZLeaderboard.h"

#include <map>

#include "game/user/user.h"

namespace {

std::map<uint32_t, LeaderboardEntry>& table()
{
    static std::map<uint32_t, LeaderboardEntry> rows;
    return rows;
}

quenza::QZGameKitClient* s_client = nullptr;
uint32_t s_lastReported = 0;

class scoreVisitor : public pibo::user::visitor
{
public:
    void onEnd(const pibo::user::totals& totals) override { total = totals.score; }
    uint32_t total = 0;
};

} // namespace

void parseLeaderboard(const quenza::QZScoreDictionary& rows)
{
    // Gathered apart and assigned whole, so ranks missing from this load leave the table.
    std::map<uint32_t, LeaderboardEntry> fresh;
    for (const auto& row : rows) {
        int32_t rank = static_cast<int32_t>(row.second.rank);
        fresh.emplace(static_cast<uint32_t>(rank),
                      LeaderboardEntry(row.second.alias, row.first, row.second.displayName,
                                       row.second.score, int64_t(rank)));
    }
    table() = fresh;
}

std::list<LeaderboardEntry const*> copyLeaderboard()
{
    std::list<LeaderboardEntry const*> list;
    for (const auto& row : table()) {
        list.push_back(&row.second);
    }
    return list;
}

namespace pibo {
namespace gamecenter {

void onAuthenticated(quenza::QZGameKitClient* client)
{
    s_client = client;
    client->loadScores(parseLeaderboard);
}

void updateGameCenterScore()
{
    if (!s_client) {
        return;
    }
    scoreVisitor walk;
    user::instance().visit(walk);
    uint32_t total = walk.total;
    // At launch the last total is 0, so a total of 0 only reloads. A total of 120 is reported, and
    // once that succeeded further calls with 120 only reload.
    if (total != s_lastReported) {
        // Kept as reported only once the Game Center took it, so a failed
        // report is tried again the next time.
        s_client->reportScore(uint64_t(total), [total](const quenza::QZScoreDictionary& rows) {
            s_lastReported = total;
            parseLeaderboard(rows);
        });
    } else {
        s_client->loadScores(parseLeaderboard);
    }
}

uint32_t lastReportedTotal()
{
    return s_lastReported;
}

void resetForTesting()
{
    s_client = nullptr;
    s_lastReported = 0;
    table().clear();
}

} // namespace gamecenter
} // namespace pibo
