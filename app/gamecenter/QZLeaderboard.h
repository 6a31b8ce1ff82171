#pragma once

// The game's side of the leaderboard: the process-wide table of rows by rank
// that every successful load replaces, the authentication callback that keeps
// the client, and the report of the total score when the stage selection is
// shown. Main thread only.
#include <cstdint>
#include <list>
#include <string>

#include "app/gamecenter/QZGameKitClient.h"

struct LeaderboardEntry
{
    LeaderboardEntry(const std::string& alias, const std::string& playerID,
                     const std::string& displayName, const int64_t& score, const int64_t& rank)
        : alias(alias), playerID(playerID), displayName(displayName), score(score), rank(rank)
    {
    }
    std::string alias;
    std::string playerID;
    std::string displayName;
    int64_t score;
    int64_t rank;
};

// Replaces the table with the rows; of two rows with the same rank the one
// met first (by player identifier) stays.
void parseLeaderboard(const quenza::QZScoreDictionary& rows);

// The rows by rank; valid until the table is next replaced.
std::list<LeaderboardEntry const*> copyLeaderboard();

namespace pibo {
namespace gamecenter {

// Start-up's authentication callback: keeps the client and loads the table.
void onAuthenticated(quenza::QZGameKitClient* client);

// Nothing before authentication has answered. Otherwise walks the saved
// progress for the total score; when it differs from the last total that was
// reported successfully, reports it (and keeps it as reported only once the
// report succeeded), else only reloads the table.
void updateGameCenterScore();

// The last total whose report succeeded in this run (0 at launch).
uint32_t lastReportedTotal();

// Forgets the client, the table and the last total.
void resetForTesting();

} // namespace gamecenter
} // namespace pibo
