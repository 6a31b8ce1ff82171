/*
 * Drives the pad notifier and the controller notification from the listener's side. A Recorder
 * joins the shared notifier when built, leaves it when destroyed and appends each report it hears
 * to a vector owned by the test, so the order of calls can be read back from one log. The notifier
 * outlives the tests, so recorders must be gone before their log is.
 */
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGBool.h"
#include "engine/base/SGObject.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/pad.h"

namespace {

using namespace pibo::commons::notification;

struct Heard
{
    const pad::observer* who;
    pad::button button;
    bool pressed;
};

struct Recorder : pad::observer
{
    explicit Recorder(std::vector<Heard>& l) : log(l) { pad::notifier::instance().insert(this); }
    ~Recorder() override { pad::notifier::instance().erase(this); }
    void handle(pad::button b, bool pressed) override
    {
        log.push_back({this, b, pressed});
        // Runs after the entry is logged, so a hook that destroys another observer still leaves
        // this call on record.
        if (then) {
            then();
        }
    }
    std::vector<Heard>& log;
    std::function<void()> then;
};

TEST(PadTest, EveryObserverHearsEveryReportInAddressOrder)
{
    std::vector<Heard> log;
    // Joined in the reverse of address order.
    std::vector<std::unique_ptr<Recorder>> recorders;
    recorders.push_back(std::make_unique<Recorder>(log));
    recorders.push_back(std::make_unique<Recorder>(log));
    // Heap addresses need not follow creation order, so the expected order is worked out from the
    // pointers themselves.
    const pad::observer* low = std::min<const pad::observer*>(recorders[0].get(), recorders[1].get());
    const pad::observer* high = std::max<const pad::observer*>(recorders[0].get(), recorders[1].get());

    pad::notifier::instance().notify(pad::jump, true);
    pad::notifier::instance().notify(pad::jump, true); // repeats are passed on
    pad::notifier::instance().notify(pad::left, false);
    ASSERT_EQ(log.size(), 6u);
    // Three reports to two observers give six entries in pairs: 0 and 1 for the first press, 2 and
    // 3 for the repeat, 4 and 5 for left.
    for (size_t i = 0; i < log.size(); i += 2) {
        EXPECT_EQ(log[i].who, low);
        EXPECT_EQ(log[i + 1].who, high);
    }
    EXPECT_EQ(log[0].button, pad::jump);
    EXPECT_TRUE(log[2].pressed);
    EXPECT_EQ(log[4].button, pad::left);
    EXPECT_FALSE(log[4].pressed);

    recorders.clear();
    EXPECT_EQ(pad::notifier::instance().size(), 0u);
}

TEST(PadTest, AnObserverDestroyedDuringAPassIsNotCalled)
{
    std::vector<Heard> log;
    auto a = std::make_unique<Recorder>(log);
    auto b = std::make_unique<Recorder>(log);
    Recorder* first = a.get() < b.get() ? a.get() : b.get();
    // Refers to the owning pointer, so reset() in the hook empties a or b itself and nothing is
    // deleted twice at the end of the scope.
    std::unique_ptr<Recorder>& second = a.get() < b.get() ? b : a;
    // The first one to hear destroys the other (as a screen leaving would).
    first->then = [&] { second.reset(); };
    pad::notifier::instance().notify(pad::back, true);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].who, first);
    first->then = nullptr;
}

struct ControllerWatcher : sg::SGObject
{
    void onController(sg::SGObject* sender)
    {
        auto* flag = dynamic_cast<sg::SGBool*>(sender);
        // A false in seen can mean a false flag or a sender of another type; boxed tells the two
        // apart.
        seen.push_back(flag != nullptr && flag->getValue());
        boxed.push_back(flag != nullptr);
    }
    std::vector<bool> seen, boxed;
};

TEST(GameNotificationsTest, ControllerNotificationCarriesItsFlagAsSender)
{
    ControllerWatcher watcher;
    addControllerObserver(&watcher, sg_callfuncO_selector(ControllerWatcher::onController));
    postControllerNotification(false);
    postControllerNotification(true);
    removeControllerObserver(&watcher);
    postControllerNotification(false);
    EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(watcher.boxed, (std::vector<bool>{true, true}));
}

} // namespace
