/*
 * Checks the order and the lifetime rules of a typed notification channel. Listeners write what
 * they hear into one shared log, so a single comparison shows who was called, with what and in
 * which order. A listener can also run an action while a post is under way, which is how observers
 * are added and removed in the middle of a pass.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/commons/notification.h"

namespace {

using checkpoint = notification<unsigned int, bool, bool>;

// Records what it hears under its name and then runs an optional action.
struct Listener : checkpoint::observer
{
    Listener(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void handle(const checkpoint::record& r) override
    {
        // The record becomes one short word: (3, true, false) heard by b gives "b:3L-", and (4,
        // false, true) heard by a gives "a:4-N".
        log.push_back(name + ":" + std::to_string(std::get<0>(r)) +
                      (std::get<1>(r) ? "L" : "-") + (std::get<2>(r) ? "N" : "-"));
        if (then) {
            then();
        }
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> then;
};

TEST(TypedNotificationTest, PostsOneRecordFrontToBackAndRemoveTakesEveryOccurrence)
{
    std::vector<std::string> log;
    checkpoint channel;
    Listener a("a", log), b("b", log);
    channel.add(&b);
    channel.add(&a);
    // The channel keeps duplicates, so b hears each post twice until one remove takes both entries
    // out.
    channel.add(&b);
    channel.post(3, true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"b:3L-", "a:3L-", "b:3L-"}));

    log.clear();
    channel.remove(&b);
    channel.post(4, false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:4-N"}));
    EXPECT_FALSE(channel.contains(&b));
}

TEST(TypedNotificationTest, ObserversThatComeOrGoDuringAPassAreSafe)
{
    std::vector<std::string> log;
    checkpoint channel;
    Listener first("first", log), second("second", log), late("late", log);
    // The first observer removes itself and the second, then adds a third:
    // the second is skipped, the third waits for the next post.
    first.then = [&] {
        // An observer may take itself out while it is being called; as it is then gone, this
        // action does not run again at the second post.
        channel.remove(&first);
        channel.remove(&second);
        channel.add(&late);
    };
    channel.add(&first);
    channel.add(&second);
    channel.post(1, false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1--"}));

    log.clear();
    channel.post(2, false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"late:2--"}));
}

TEST(TypedNotificationTest, PostingWithoutObserversDoesNothing)
{
    notification<bool> score;
    score.post(true);
    EXPECT_TRUE(score._observers.empty());
}

} // namespace
