// The control base: target-action dispatch, states, and the shared colour helpers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "extensions/gui/SGControl.h"
#include "extensions/gui/SGControlUtils.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Points at the log of the running fixture. Target's destructor checks it for null because a
// target can outlive the fixture's pointer, but onEvent writes without a check, so events may be
// sent only between SetUp and TearDown. Targets on a test's stack die before TearDown and append
// their "freed" entries after the last expectation.
std::vector<std::string>* g_log = nullptr;

class Target : public SGObject
{
public:
    explicit Target(const char* name) : name(name) {}
    ~Target() override
    {
        if (g_log)
            g_log->push_back(name + " freed");
    }
    // Logs first, then releases, then clears, so the entry for this event precedes whatever the
    // other two steps cause. The released object may write its own "freed" entry from inside
    // release().
    void onEvent(SGObject*, SGControlEvent event)
    {
        g_log->push_back(name + " " + std::to_string(event));
        if (toRelease) {
            // The field is emptied before the release, so a second event cannot give up the same
            // reference twice.
            SGObject* victim = toRelease;
            toRelease = nullptr;
            victim->release();
        }
        // 0x1FF sets the nine lowest event bits, 1 to 256, and a null target with a null handler
        // matches any registration.
        if (clearOn)
            clearOn->removeTargetWithActionForControlEvents(nullptr, nullptr, 0x1FF);
    }
    std::string name;
    SGObject* toRelease = nullptr;
    SGControl* clearOn = nullptr;
};

class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool is pushed before the control is created, so the pop in TearDown drains what the
        // test autoreleased; the fixture holds a plain pointer and releases nothing itself.
        SGPoolManager::sharedPoolManager()->push();
        g_log = &log;
        control = SGControl::create();
    }
    void TearDown() override
    {
        // Popping comes before the log pointer is cleared, so objects freed by the pop can still
        // write their entries.
        SGPoolManager::sharedPoolManager()->pop();
        g_log = nullptr;
    }
    std::vector<std::string> log;
    SGControl* control = nullptr;
};

const SEL_SGControlHandler kOnEvent = sgcontrol_selector(Target::onEvent);

} // namespace

TEST_F(ControlTest, MaskHandlersRunLowestBitFirstWithTheirOwnBit)
{
    Target t("t");
    Target u("u");
    // 33 is 1 + 32, so one call registers t for two events. Sending 33 works through bit 1 (t,
    // then u twice, as the same registration made twice is kept twice) and then bit 32, where u
    // has nothing. Each handler receives the single bit, not the mask.
    control->addTargetWithActionForControlEvents(&t, kOnEvent, 33);
    control->addTargetWithActionForControlEvents(&u, kOnEvent, 1);
    control->addTargetWithActionForControlEvents(&u, kOnEvent, 1);
    control->sendActionsForControlEvents(33);
    EXPECT_EQ(log, (std::vector<std::string>{"t 1", "u 1", "u 1", "t 32"}));
    log.clear();
    // An event without registrations sends nothing, and its dispatch list can still be asked for
    // and is empty.
    control->sendActionsForControlEvents(256);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(control->dispatchListforControlEvent(256)->count(), 0u);
}

TEST_F(ControlTest, RemovalMatchesTargetAndHandlerWhereGiven)
{
    Target t("t");
    Target u("u");
    // The order is t, t, u, t. A removal that stepped past the next entry after erasing one would
    // leave a t behind.
    control->addTargetWithActionForControlEvents(&t, kOnEvent, 32);
    control->addTargetWithActionForControlEvents(&t, kOnEvent, 32);
    control->addTargetWithActionForControlEvents(&u, kOnEvent, 32);
    control->addTargetWithActionForControlEvents(&t, kOnEvent, 32);
    // A null handler matches whatever handler t was registered with; below, both arguments are
    // null and the event's whole list goes.
    control->removeTargetWithActionForControlEvents(&t, nullptr, 32);
    control->sendActionsForControlEvents(32);
    EXPECT_EQ(log, std::vector<std::string>{"u 32"});
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, 32);
    EXPECT_EQ(control->dispatchListforControlEvent(32)->count(), 0u);
}

// A handler may release another registered target or clear the registrations: the send
// goes on over what was registered when it began, with every target alive.
TEST_F(ControlTest, HandlersMayReleaseTargetsAndRegistrationsWhileSending)
{
    // Both targets are on the heap with one reference held by the test, so the handler's release
    // can really be the last one outside the send.
    auto* first = new Target("first");
    auto* second = new Target("second");
    first->toRelease = second;
    first->clearOn = control;
    control->addTargetWithActionForControlEvents(first, kOnEvent, 32);
    control->addTargetWithActionForControlEvents(second, kOnEvent, 32);
    control->sendActionsForControlEvents(32);
    // The first handler gives up the test's reference to second and empties the list, yet second
    // is still called. Its "freed" entry comes last because the send keeps it alive until its own
    // call is over.
    EXPECT_EQ(log, (std::vector<std::string>{"first 32", "second 32", "second freed"}));
    EXPECT_EQ(control->dispatchListforControlEvent(32)->count(), 0u);
    first->release();
}

TEST_F(ControlTest, StatesFollowEnabledAndVisibilityFollowsTheAncestors)
{
    EXPECT_EQ(control->getState(), SGControlStateNormal);
    EXPECT_TRUE(control->isEnabled());
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), SGControlStateDisabled);
    // Highlighting while disabled leaves no trace: enabling gives the normal state, not the
    // highlighted one.
    control->setHighlighted(true);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), SGControlStateNormal);

    SGNode* grand = SGNode::create();
    SGNode* parent = SGNode::create();
    grand->addChild(parent);
    parent->addChild(control);
    EXPECT_TRUE(control->hasVisibleParents());
    // Only the topmost node is hidden and the direct parent stays visible, so the check has to
    // climb past the first ancestor.
    grand->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
}

TEST(ControlUtilsTest, ColourConversions)
{
    struct ToHSV
    {
        RGBA in;
        HSV out;
    };
    // Black has no hue, which is reported as -1 with zero saturation. In the last row the largest
    // channel, 0.5, is the value, and the smallest is 0, so saturation is (0.5 - 0) / 0.5 = 1.
    const ToHSV toHSV[] = {
        {{0, 0, 0, 1}, {-1, 0, 0}},
        {{1, 0, 0, 1}, {0, 1, 1}},
        {{0, 0, 1, 1}, {240, 1, 1}},
        {{0, 0.5, 0, 1}, {120, 1, 0.5}},
    };
    for (const ToHSV& c : toHSV) {
        HSV hsv = SGControlUtils::HSVfromRGB(c.in);
        EXPECT_DOUBLE_EQ(hsv.h, c.out.h);
        EXPECT_DOUBLE_EQ(hsv.s, c.out.s);
        EXPECT_DOUBLE_EQ(hsv.v, c.out.v);
    }
    struct ToRGB
    {
        HSV in;
        RGBA out;
    };
    // Hue 360 wraps round to red. For hue 90, 90 / 60 = 1.5 is halfway through the second sector:
    // green holds the value 1, blue is 1 - 0.5 = 0.5 and red is 1 - 0.5 * 0.5 = 0.75.
    const ToRGB toRGB[] = {
        {{360, 1, 1}, {1, 0, 0, 1}},
        {{90, 0.5, 1}, {0.75, 1, 0.5, 1}},
        // No saturation is the grey of the value, whatever the hue.
        {{0, 0, 0.4}, {0.4, 0.4, 0.4, 1}},
        {{-1, 0, 1}, {1, 1, 1, 1}},
    };
    for (const ToRGB& c : toRGB) {
        RGBA rgb = SGControlUtils::RGBfromHSV(c.in);
        EXPECT_DOUBLE_EQ(rgb.r, c.out.r) << c.in.h << " " << c.in.s << " " << c.in.v;
        EXPECT_DOUBLE_EQ(rgb.g, c.out.g);
        EXPECT_DOUBLE_EQ(rgb.b, c.out.b);
        EXPECT_DOUBLE_EQ(rgb.a, 1);
    }
    // The union spans the gap between the two: right edge 20 + 10 = 30, top edge 5 + 10 = 15.
    const SGRect u = SGControlUtils::SGRectUnion(SGRect(0, 0, 10, 10), SGRect(20, 5, 10, 10));
    EXPECT_TRUE(u.equals(SGRect(0, 0, 30, 15)));
}
