#pragma once

// The game's client of its Game Center: authenticates the local player,
// reports the total score to the game's one leaderboard and loads the rows of
// the local player and the player's friends. Every operation returns at once;
// callbacks run later on the main thread, when the Game Center answers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/gamecenter/QZGameCenter.h"

namespace quenza {

// The game's leaderboard.
extern const char* const kQZLeaderboardIdentifier;

// One row of a loaded leaderboard.
struct QZScoreRow
{
    int64_t score = 0;
    int64_t rank = 0;
    std::string alias;
    std::string displayName;
};

// Rows by player identifier.
using QZScoreDictionary = std::map<std::string, QZScoreRow>;

// A request's two outcomes.
template <typename Result>
class QZGameCenterHandler
{
public:
    virtual void onSuccess(const Result& result) = 0;
    virtual void onError(const QZGameCenterError& error) = 0;
    virtual ~QZGameCenterHandler() = default;
};

template <typename Result>
class QZGameCenterHandlerFunctor : public QZGameCenterHandler<Result>
{
public:
    QZGameCenterHandlerFunctor(std::function<void(const Result&)> success,
                               std::function<void(const QZGameCenterError&)> error)
        : m_success(std::move(success)), m_error(std::move(error))
    {
    }
    void onSuccess(const Result& result) override
    {
        if (m_success)
            m_success(result);
    }
    void onError(const QZGameCenterError& error) override
    {
        if (m_error)
            m_error(error);
    }

    // The completion handed to the Game Center; it keeps the functor alive
    // until it has run, and looks at the error first.
    static std::function<void(const Result*, const QZGameCenterError*)>
    completion(std::function<void(const Result&)> success,
               std::function<void(const QZGameCenterError&)> error)
    {
        auto functor = std::make_shared<QZGameCenterHandlerFunctor>(std::move(success),
                                                                    std::move(error));
        return [functor](const Result* result, const QZGameCenterError* failure) {
            if (failure || !result) {
                functor->onError(failure ? *failure : QZGameCenterError{-1, "No result."});
            } else {
                functor->onSuccess(*result);
            }
        };
    }

private:
    std::function<void(const Result&)> m_success;
    std::function<void(const QZGameCenterError&)> m_error;
};

class QZGameKitClient
{
public:
    using ErrorFunction = std::function<void(const QZGameCenterError&)>;
    using ScoresCallback = std::function<void(const QZScoreDictionary&)>;

    explicit QZGameKitClient(ErrorFunction errorFunction);
    virtual ~QZGameKitClient();

    // Makes the process's one client on the first call, then authenticates
    // the local player unless that is done; the callback gets the client
    // either way (at once when already authenticated). A failed
    // authentication is logged.
    static void authenticate(std::function<void(QZGameKitClient*)> callback);

    // Logs "ERR: <message>".
    static ErrorFunction defaultErrorFunction();

    // Reports the score; on success loads the rows and hands them to the
    // callback. A failure goes to the error function and the callback is not called.
    void reportScore(int64_t score, ScoresCallback callback);
    void reportScore(int64_t score, ScoresCallback callback, ErrorFunction onError);
    // Friends, then their players with the local player last, then the
    // all-time scores of ranks 1 to 25. The callback runs only when all three
    // succeed; each failure is logged and ends the load (and calls onError).
    void loadScores(ScoresCallback callback, ErrorFunction onError = nullptr);

    void loadPlayer(const std::string& playerID,
                    std::function<void(const QZGameCenterPlayer*)> callback);
    void loadFriendPlayers(std::function<void(const std::vector<QZGameCenterPlayer>&)> callback);
    void requestFriendIdentifiers(std::function<void(const std::vector<std::string>&)> callback);
    void requestPlayers(const std::vector<std::string>& identifiers,
                        std::function<void(const std::vector<QZGameCenterPlayer>&)> callback);
    void requestScores(const std::vector<std::string>& players,
                       std::function<void(const std::vector<QZGameCenterScore>&)> callback);

    const QZGameCenterPlayer& localPlayer() const { return m_localPlayer; }

private:
    QZGameCenterPlayer m_localPlayer;
    ErrorFunction m_errorFunction;
    std::map<std::string, QZGameCenterPlayer> m_playerCache;
};

} // namespace quenza
