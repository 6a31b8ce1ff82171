/*
 * Chains the asynchronous requests of QZGameCenter into the operations the game calls: sign in,
 * report a score and get the table back, look up a player. Each step starts in the completion of
 * the one before, so a score table takes three requests in turn: friends, players, scores. Errors
 * take two routes: loadScores() logs them and tells the caller's handler, while the request
 * helpers pass on the client's own m_errorFunction. Several closures hold this, so a client must
 * outlive the requests it has started.
 */
#include "app/gamecenter/QZGameKitClient.h"

#include "engine/base/SGLog.h"

namespace quenza {

const char* const kQZLeaderboardIdentifier = "rer.EdirozuDUdiz.oriro";

namespace {

void logError(const QZGameCenterError& error)
{
    sg::SGLog("ERR: %s", error.message.c_str());
}

// Logs, then tells the caller's handler (if any).
std::function<void(const QZGameCenterError&)> loggingThen(QZGameKitClient::ErrorFunction onError)
{
    // The handler is captured by value, so the returned function can be kept after the caller's
    // copy is gone.
    return [onError](const QZGameCenterError& error) {
        logError(error);
        if (onError)
            onError(error);
    };
}

} // namespace

QZGameKitClient::QZGameKitClient(ErrorFunction errorFunction)
    : m_localPlayer(QZGameCenter::shared()->localPlayer()),
      m_errorFunction(std::move(errorFunction))
{
}

QZGameKitClient::~QZGameKitClient() = default;

QZGameKitClient::ErrorFunction QZGameKitClient::defaultErrorFunction()
{
    static const ErrorFunction function = logError;
    return function;
}

void QZGameKitClient::authenticate(std::function<void(QZGameKitClient*)> callback)
{
    // Built on the first call and shared by all later ones, so the pointer given to callbacks
    // stays good until the program exits.
    static QZGameKitClient client(defaultErrorFunction());
    QZGameCenter* centre = QZGameCenter::shared();
    // When already signed in, the callback runs before this function returns; otherwise it runs in
    // a later delivery round.
    if (centre->isAuthenticated()) {
        if (callback)
            callback(&client);
        return;
    }
    centre->authenticate([callback](const QZGameCenterError* error) {
        if (error) {
            sg::SGLog("ERR: authentication failed: %s", error->message.c_str());
        }
        // The game goes on without Game Center; its loads will fail and log.
        if (callback)
            callback(&client);
    });
}

void QZGameKitClient::reportScore(int64_t score, ScoresCallback callback)
{
    reportScore(score, std::move(callback), nullptr);
}

void QZGameKitClient::reportScore(int64_t score, ScoresCallback callback, ErrorFunction onError)
{
    // Captured by value next to the caller's handler. If the report fails, the client's function
    // is told first, then onError, and no scores are loaded.
    ErrorFunction errorFunction = m_errorFunction;
    QZGameCenter::shared()->reportScore(
        kQZLeaderboardIdentifier, score,
        [this, callback, errorFunction, onError](const QZGameCenterError* error) {
            if (error) {
                if (errorFunction)
                    errorFunction(*error);
                if (onError)
                    onError(*error);
                return;
            }
            // Started only after the report has succeeded, so the table read back includes a new
            // best. Failures from here on are logged and go to onError, not to m_errorFunction.
            loadScores(callback, onError);
        });
}

void QZGameKitClient::loadScores(ScoresCallback callback, ErrorFunction onError)
{
    QZGameCenter* centre = QZGameCenter::shared();
    std::string localID = centre->localPlayer().playerID;
    centre->loadFriends([callback, onError, localID](const std::vector<std::string>* friends,
                                                     const QZGameCenterError* error) {
        if (error || !friends) {
            // A null list without an error is treated as a failure too, with code -1 made up here
            // so that the handler still gets an error to read.
            loggingThen(onError)(error ? *error : QZGameCenterError{-1, "No friends list."});
            return;
        }
        std::vector<std::string> identifiers = *friends;
        // The friends list does not include the player, whose own score would otherwise be
        // missing. With no friends, the list is just the local identifier.
        identifiers.push_back(localID);
        QZGameCenter::shared()->loadPlayers(identifiers, [callback, onError, identifiers](
                                                             const std::vector<QZGameCenterPlayer>* players,
                                                             const QZGameCenterError* error) {
            if (error || !players) {
                loggingThen(onError)(error ? *error : QZGameCenterError{-1, "No players."});
                return;
            }
            // Scores carry only an identifier, so the names are looked up here when the rows are
            // built.
            std::map<std::string, QZGameCenterPlayer> byID;
            for (const QZGameCenterPlayer& player : *players) {
                byID[player.playerID] = player;
            }
            // Asks for ranks 1 to 25, counted among these identifiers only.
            QZGameCenter::shared()->loadScores(
                kQZLeaderboardIdentifier, identifiers, 1, 25,
                [callback, onError, byID](const std::vector<QZGameCenterScore>* scores,
                                          const QZGameCenterError* error) {
                    if (error || !scores) {
                        loggingThen(onError)(error ? *error : QZGameCenterError{-1, "No scores."});
                        return;
                    }
                    QZScoreDictionary rows;
                    for (const QZGameCenterScore& score : *scores) {
                        auto player = byID.find(score.playerID);
                        if (player == byID.end()) {
                            continue; // no alias to show for it
                        }
                        // Rows are keyed by player, so the place in the table has to be read from
                        // the stored rank.
                        rows[player->first] = {score.value, score.rank, player->second.alias,
                                               player->second.displayName};
                    }
                    if (callback)
                        callback(rows);
                });
        });
    });
}

void QZGameKitClient::loadPlayer(const std::string& playerID,
                                 std::function<void(const QZGameCenterPlayer*)> callback)
{
    // A known player is answered at once, before this function returns. The pointer leads into the
    // cache, not to a copy made for the caller.
    auto cached = m_playerCache.find(playerID);
    if (cached != m_playerCache.end()) {
        callback(&cached->second);
        return;
    }
    // A miss fetches all the friends and caches them together, so later lookups of other friends
    // need no request. An identifier still not found gives null and is not remembered, so asking
    // again repeats the requests.
    loadFriendPlayers([this, playerID, callback](const std::vector<QZGameCenterPlayer>& players) {
        for (const QZGameCenterPlayer& player : players) {
            m_playerCache[player.playerID] = player;
        }
        // Added by hand because the friends' records do not cover the local player; without it,
        // looking up one's own identifier would give null.
        m_playerCache[m_localPlayer.playerID] = m_localPlayer;
        auto found = m_playerCache.find(playerID);
        callback(found == m_playerCache.end() ? nullptr : &found->second);
    });
}

void QZGameKitClient::loadFriendPlayers(
    std::function<void(const std::vector<QZGameCenterPlayer>&)> callback)
{
    // The identifiers from the first answer feed the second request, so the caller's callback
    // waits for two completions.
    requestFriendIdentifiers([this, callback](const std::vector<std::string>& identifiers) {
        requestPlayers(identifiers, callback);
    });
}

void QZGameKitClient::requestFriendIdentifiers(
    std::function<void(const std::vector<std::string>&)> callback)
{
    QZGameCenter::shared()->loadFriends(
        QZGameCenterHandlerFunctor<std::vector<std::string>>::completion(callback,
                                                                         m_errorFunction));
}

void QZGameKitClient::requestPlayers(
    const std::vector<std::string>& identifiers,
    std::function<void(const std::vector<QZGameCenterPlayer>&)> callback)
{
    QZGameCenter::shared()->loadPlayers(
        identifiers,
        QZGameCenterHandlerFunctor<std::vector<QZGameCenterPlayer>>::completion(callback,
                                                                                m_errorFunction));
}

void QZGameKitClient::requestScores(
    const std::vector<std::string>& players,
    std::function<void(const std::vector<QZGameCenterScore>&)> callback)
{
    // Uses the same leaderboard and ranks as loadScores(), but for exactly the players given: the
    // local player is not added and no names are joined.
    QZGameCenter::shared()->loadScores(
        kQZLeaderboardIdentifier, players, 1, 25,
        QZGameCenterHandlerFunctor<std::vector<QZGameCenterScore>>::completion(callback,
                                                                               m_errorFunction));
}

} // namespace quenza
