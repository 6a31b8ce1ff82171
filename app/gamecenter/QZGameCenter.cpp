/*
 * Plays the part of a remote score service inside the process. Each public request wraps its work
 * in a closure, enqueue() stores it with the outcome scripted for its kind, and deliver() runs it
 * on a later scheduler update. The work happens when the closure runs, so a request queued right
 * behind authenticate() already finds the player signed in if that succeeded. Scores are read from
 * disk once, on first need, and the whole table is written back when a score improves.
 */
#include "app/gamecenter/QZGameCenter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/SGLog.h"
#include "engine/files/SGPlatformFolders.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGScheduler.h"

namespace quenza {

namespace {

const char* kScoreFileName = "gamecenter.txt";

// Takes the first of the two environment variables that is set and not empty, else "Player".
std::string localAlias()
{
    for (const char* name : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return "Player";
}

} // namespace

QZGameCenter* QZGameCenter::shared()
{
    // Allocated once and not deleted, so pointers to it, such as the scheduler's, stay valid until
    // the process ends.
    static QZGameCenter* centre = new QZGameCenter();
    return centre;
}

QZGameCenter::QZGameCenter()
{
    m_localPlayer.playerID = "G:local";
    m_localPlayer.alias = localAlias();
    m_localPlayer.displayName = m_localPlayer.alias;
}

std::string QZGameCenter::scoreFilePath()
{
    return sg::sgpDataFolder() + "/" + kScoreFileName;
}

// Queued completions are dropped without being run. The score file is left alone, and clearing
// m_loaded makes the next score request read it again.
void QZGameCenter::resetForTesting()
{
    if (m_scheduled) {
        sg::SGDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
        m_scheduled = false;
    }
    m_pending.clear();
    m_script.clear();
    m_scores.clear();
    m_loaded = false;
    m_authenticated = false;
}

void QZGameCenter::enqueue(Request request, std::function<void(const QZGameCenterError*)> run)
{
    // The outcome is copied now, so a later script() call does not alter requests already queued.
    // The scripted entry stays and applies to further requests of its kind.
    Outcome outcome;
    auto scripted = m_script.find(request);
    if (scripted != m_script.end()) {
        outcome = scripted->second;
    }
    m_pending.push_back({outcome.delayFrames, outcome.fail, std::move(run)});
    // Every time: the director ends and its scheduler forgets everything
    // when the game quits, and scheduling an entry twice keeps one.
    m_scheduled = true;
    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    scheduler->scheduleUpdateForTarget(this, 0, false);
    // Waiting changes nothing on screen; a completion marks the frame when it runs.
    scheduler->setUpdateQuiet(this, true);
}

void QZGameCenter::update(float)
{
    deliver();
}

void QZGameCenter::deliver()
{
    // Only what was queued before this round; completions queued by these
    // callbacks wait for the next frame.
    std::size_t count = m_pending.size();
    // The round is sorted into two lists before any callback runs, so a callback may queue
    // requests or reset the queue without disturbing the loops here.
    std::deque<Pending> waiting;
    std::vector<Pending> due;
    for (std::size_t i = 0; i < count; ++i) {
        Pending entry = std::move(m_pending.front());
        m_pending.pop_front();
        // With a delay of 2, the first two rounds count down to 1 and 0, and the third runs the
        // entry.
        if (entry.framesLeft > 0) {
            --entry.framesLeft;
            waiting.push_back(std::move(entry));
        } else {
            due.push_back(std::move(entry));
        }
    }
    // Keep the order: the waiting ones go ahead of anything queued meanwhile.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        // Going backwards with push_front restores the order: for waiting A and B, B goes in first
        // and then A before it.
        m_pending.push_front(std::move(*it));
    }
    if (!due.empty()) {
        sg::sgMarkFrameChanged();
    }
    for (Pending& entry : due) {
        // The error lives only for this pass of the loop; a completion that wants to keep it must
        // copy it.
        QZGameCenterError error{1, "The request failed (scripted)."};
        entry.run(entry.fail ? &error : nullptr);
    }
}

void QZGameCenter::authenticate(ErrorCompletion completion)
{
    enqueue(Request::Authenticate, [this, completion](const QZGameCenterError* error) {
        // A failed attempt does not sign out a player who was signed in earlier.
        if (!error) {
            m_authenticated = true;
        }
        if (completion) {
            completion(error);
        }
    });
}

void QZGameCenter::loadFriends(IdentifiersCompletion completion)
{
    enqueue(Request::LoadFriends, [this, completion](const QZGameCenterError* error) {
        // Declared outside the check because the pointer to it has to stay valid until the
        // completion returns. A scripted failure takes precedence over this error.
        QZGameCenterError notSignedIn{2, "The local player is not authenticated."};
        if (!error && !m_authenticated) {
            error = &notSignedIn;
        }
        // Success hands over an empty list, while a null list is kept for errors.
        std::vector<std::string> none;
        completion(error ? nullptr : &none, error);
    });
}

void QZGameCenter::loadPlayers(const std::vector<std::string>& identifiers,
                               PlayersCompletion completion)
{
    enqueue(Request::LoadPlayers, [this, identifiers, completion](const QZGameCenterError* error) {
        QZGameCenterError notSignedIn{2, "The local player is not authenticated."};
        if (!error && !m_authenticated) {
            error = &notSignedIn;
        }
        std::vector<QZGameCenterPlayer> players;
        for (const std::string& id : identifiers) {
            // The local player is the one record known here; an identifier listed twice gives two
            // entries.
            if (id == m_localPlayer.playerID) {
                players.push_back(m_localPlayer);
            }
        }
        completion(error ? nullptr : &players, error);
    });
}

void QZGameCenter::reportScore(const std::string& leaderboard, int64_t value,
                               ErrorCompletion completion)
{
    enqueue(Request::ReportScore,
            [this, leaderboard, value, completion](const QZGameCenterError* error) {
                QZGameCenterError notSignedIn{2, "The local player is not authenticated."};
                QZGameCenterError notSaved{3, "The score could not be saved."};
                if (!error && !m_authenticated) {
                    error = &notSignedIn;
                }
                if (!error) {
                    // Must come before the comparison and the save: otherwise an older best would
                    // go unseen, and saveFile() would replace the file with a table lacking its
                    // earlier scores.
                    loadFile();
                    auto& board = m_scores[leaderboard];
                    auto old = board.find(m_localPlayer.playerID);
                    // Only a strictly higher value is stored. With 500 saved, reporting 500 or 450
                    // succeeds without touching the file.
                    if (old == board.end() || old->second < value) {
                        // Noted before the assignment, which overwrites the value the iterator
                        // refers to; needed to undo it below.
                        bool had = old != board.end();
                        int64_t previous = had ? old->second : 0;
                        board[m_localPlayer.playerID] = value;
                        // saveFile() writes m_scores, so the new value has to be in the table
                        // first. On failure it is taken back, keeping memory in step with the last
                        // successful save.
                        if (!saveFile()) {
                            if (had)
                                board[m_localPlayer.playerID] = previous;
                            else
                                board.erase(m_localPlayer.playerID);
                            error = &notSaved;
                        }
                    }
                }
                if (completion) {
                    completion(error);
                }
            });
}

void QZGameCenter::loadScores(const std::string& leaderboard,
                              const std::vector<std::string>& players, unsigned int first,
                              unsigned int length, ScoresCompletion completion)
{
    enqueue(Request::LoadScores, [this, leaderboard, players, first, length,
                                  completion](const QZGameCenterError* error) {
        QZGameCenterError notSignedIn{2, "The local player is not authenticated."};
        if (!error && !m_authenticated) {
            error = &notSignedIn;
        }
        std::vector<QZGameCenterScore> scores;
        if (!error) {
            loadFile();
            // An unknown leaderboard gets an empty entry here, which saveFile() writes no line
            // for.
            const auto& board = m_scores[leaderboard];
            for (const std::string& id : players) {
                auto found = board.find(id);
                if (found != board.end()) {
                    scores.push_back({id, found->second, 0});
                }
            }
            // Being stable, the sort leaves equal scores in the order of the players list; they
            // still get different ranks.
            std::stable_sort(scores.begin(), scores.end(),
                             [](const QZGameCenterScore& a, const QZGameCenterScore& b) {
                                 return a.value > b.value;
                             });
            std::vector<QZGameCenterScore> ranged;
            for (std::size_t i = 0; i < scores.size(); ++i) {
                int64_t rank = int64_t(i) + 1;
                // For 900, 700, 500 and 300 with first 2 and length 2, this keeps 700 as rank 2
                // and 500 as rank 3. The sum is done in 64 bits so that a large length cannot wrap
                // around.
                if (rank >= int64_t(first) && rank < int64_t(first) + int64_t(length)) {
                    scores[i].rank = rank;
                    ranged.push_back(scores[i]);
                }
            }
            scores.swap(ranged);
        }
        completion(error ? nullptr : &scores, error);
    });
}

// One line per score: leaderboard, player identifier and value, separated by
// tabs. Lines that do not read back are skipped.
void QZGameCenter::loadFile()
{
    if (m_loaded) {
        return;
    }
    // Set before opening, so a missing file counts as an empty table and is not tried again.
    m_loaded = true;
    std::ifstream in(scoreFilePath());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string board, player, value;
        // The value is everything after the second tab, so a line with a fourth field fails the
        // number check below.
        if (!std::getline(fields, board, '\t') || !std::getline(fields, player, '\t') ||
            !std::getline(fields, value) || board.empty() || player.empty()) {
            continue;
        }
        char* end = nullptr;
        long long number = std::strtoll(value.c_str(), &end, 10);
        // Rejects a value with no digits and one with anything after the number, such as "12x".
        if (end == value.c_str() || *end != '\0') {
            continue;
        }
        // If a board and player occur twice in the file, the later line wins.
        m_scores[board][player] = number;
    }
}

bool QZGameCenter::saveFile() const
{
    std::string text;
    for (const auto& board : m_scores) {
        for (const auto& score : board.second) {
            text += board.first + "\t" + score.first + "\t" + std::to_string(score.second) + "\n";
        }
    }
    // The folder is made first, since on a first run it may not exist; if that fails, no write is
    // attempted.
    if (!sg::sgpMakeFolders(sg::sgpDataFolder()) ||
        !sg::sgpWriteFileAtomically(scoreFilePath(), text.data(), text.size())) {
        sg::SGLog("ERR: cannot write the scores to %s", scoreFilePath().c_str());
        return false;
    }
    return true;
}

} // namespace quenza
