// The contact fan-out: every world callback reaches every member, in address order, and a
// member may leave or join during a pass.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/commons/contact.h"
#include "support/game_test_support.h"

namespace {

using pibo::commons::contact::listeners;

// Counts the raw callbacks, and runs an action at the first begin.
class Member : public b2ContactListener
{
public:
    explicit Member(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name))
    {
    }
    void BeginContact(b2Contact*) override
    {
        m_log->push_back(m_name);
        if (onBegin) {
            onBegin();
            onBegin = nullptr;
        }
    }
    std::function<void()> onBegin;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class ContactTest : public gametest::GameWorldTest
{
};

TEST_F(ContactTest, MembersAreCalledInAddressOrderAndMayLeaveDuringAPass)
{
    std::vector<std::string> log;
    Member members[3] = {Member(&log, "a"), Member(&log, "b"), Member(&log, "c")};
    for (Member& m : members) {
        listeners::instance().insert(&m);
    }
    // The first member to be called takes the last out and brings a new one in.
    Member late(&log, "late");
    members[0].onBegin = [&] {
        listeners::instance().erase(&members[2]);
        listeners::instance().insert(&late);
    };
    floor();
    auto* crate = make<pibo::sprites::plain>(
        entry("crate", 240, 270, 2, {LVLevelWriter::boxShape("crate", 16, 16)}));
    ASSERT_NE(crate, nullptr);
    while (log.empty()) {
        step();
    }
    for (Member& m : members) {
        listeners::instance().erase(&m);
    }
    listeners::instance().erase(&late);
    // Array elements lie in ascending address order: a, b; c left before its turn; the
    // newcomer waits for the next callback.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}
} // namespace
