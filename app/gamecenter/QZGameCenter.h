#pragma once

// The game's own Game Center: one local player with no friends, whose best
// score per leaderboard is kept in "gamecenter.txt" of the data folder
// ($XDG_DATA_HOME/pibo), rewritten atomically on every change. Requests
// return at once; their completions are queued and handed out on the main
// thread, at most one round per frame, by the director's scheduler (or by
// deliver() where no director runs). Tests script each kind of request to
// succeed, fail or wait a number of frames.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/SGObject.h"

namespace quenza {

struct QZGameCenterError
{
    int code = 0;
    std::string message;
};

struct QZGameCenterPlayer
{
    std::string playerID;
    std::string alias;
    std::string displayName;
};

struct QZGameCenterScore
{
    std::string playerID;
    int64_t value = 0;
    int64_t rank = 0; // 1 for the best score
};

class QZGameCenter : public sg::SGObject
{
public:
    enum class Request { Authenticate, LoadFriends, LoadPlayers, ReportScore, LoadScores };

    // What the next requests of a kind do; the default is success at the next frame.
    struct Outcome
    {
        bool fail = false;
        unsigned int delayFrames = 0;
    };

    static QZGameCenter* shared();

    // The file the scores are kept in.
    static std::string scoreFilePath();

    const QZGameCenterPlayer& localPlayer() const { return m_localPlayer; }
    bool isAuthenticated() const { return m_authenticated; }

    // An error is null on success.
    using ErrorCompletion = std::function<void(const QZGameCenterError*)>;
    using IdentifiersCompletion =
        std::function<void(const std::vector<std::string>*, const QZGameCenterError*)>;
    using PlayersCompletion =
        std::function<void(const std::vector<QZGameCenterPlayer>*, const QZGameCenterError*)>;
    using ScoresCompletion =
        std::function<void(const std::vector<QZGameCenterScore>*, const QZGameCenterError*)>;

    void authenticate(ErrorCompletion completion);
    void loadFriends(IdentifiersCompletion completion);
    // Unknown identifiers are left out of the answer.
    void loadPlayers(const std::vector<std::string>& identifiers, PlayersCompletion completion);
    // Keeps the score when it beats the player's saved one.
    void reportScore(const std::string& leaderboard, int64_t value, ErrorCompletion completion);
    // The saved scores of the given players, best first, ranks counted over
    // all of them, those ranked from `first` on, at most `length`.
    void loadScores(const std::string& leaderboard, const std::vector<std::string>& players,
                    unsigned int first, unsigned int length, ScoresCompletion completion);

    // Runs the completions that are due: each waits its delay, then runs in
    // the frame after it was asked for (or later). Main thread only.
    void deliver();
    std::size_t pendingCount() const { return m_pending.size(); }

    // Test hooks.
    void script(Request request, Outcome outcome) { m_script[request] = outcome; }
    void resetForTesting();

    // The scheduler's per-frame entry point.
    void update(float dt) override;

private:
    QZGameCenter();
    void enqueue(Request request, std::function<void(const QZGameCenterError*)> run);
    void loadFile();
    bool saveFile() const;

    struct Pending
    {
        unsigned int framesLeft;
        bool fail;
        std::function<void(const QZGameCenterError*)> run;
    };

    QZGameCenterPlayer m_localPlayer;
    bool m_authenticated = false;
    bool m_scheduled = false;
    bool m_loaded = false;
    std::deque<Pending> m_pending;
    std::map<Request, Outcome> m_script;
    // leaderboard -> player -> best score
    std::map<std::string, std::map<std::string, int64_t>> m_scores;
};

} // namespace quenza
