/*
 * Checks the actions that drive a percentage and the one that sends a keyed value to a delegate.
 * Two small nodes record what they are handed, and play starts an action on a node and then feeds
 * it fractions of its duration, with no manager or clock involved. The expectations compare the
 * recorded values in order. Objects from create belong to the pool that the fixture pushes and
 * pops, while copies are released by hand.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGActionProgress.h"
#include "engine/actions/SGActionTween.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGNode.h"

using namespace sg;

namespace {

// Stands in for the progress timer: clamps and records every percentage it is given.
class PercentageNode : public SGNode, public SGProgressTarget
{
public:
    static PercentageNode* create(float percentage)
    {
        auto* node = new PercentageNode();
        // Written directly rather than through setPercentage, so that the initial value does not
        // show up in given.
        node->m_percentage = percentage;
        node->autorelease();
        return node;
    }
    float getPercentage() override { return m_percentage; }
    void setPercentage(float percentage) override
    {
        m_percentage = std::clamp(percentage, 0.0f, 100.0f);
        // The raw argument is recorded, not the clamped one: an action that overshot to 120 would
        // show here although the node holds 100.
        given.push_back(percentage);
    }

    std::vector<float> given;

private:
    float m_percentage = 0.0f;
};

class TweenNode : public SGNode, public SGActionTweenDelegate
{
public:
    void updateTweenAction(float value, const char* key) override
    {
        received.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, float>> received;
};

class ProgressTweenTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }
};

// Updates the started action with each fraction.
void play(SGActionInterval* action, SGNode* target, const std::vector<float>& fractions)
{
    action->startWithTarget(target);
    for (float t : fractions) {
        action->update(t);
    }
}

} // namespace

TEST_F(ProgressTweenTest, ProgressToStartsFromTheTimerAndAFullTimerFromZero)
{
    const struct
    {
        float initial;
        std::vector<float> given;
    } cases[] = {{100.0f, {0, 50, 100}}, {40.0f, {40, 70, 100}}, {99.5f, {99.5f, 99.75f, 100}}};
    // One action serves the three timers, since the start percentage is read again at each start.
    // From 40 the half-way value is 40 + 60 * 0.5 = 70; a timer at 100 is swept again from 0,
    // while 99.5 is not yet full and goes on to 99.75.
    SGProgressTo* progress = SGProgressTo::create(1.0f, 100.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        PercentageNode* timer = PercentageNode::create(c.initial);
        play(progress, timer, {0.0f, 0.5f, 1.0f});
        EXPECT_EQ(timer->given, c.given);
    }
    EXPECT_EQ(progress->reverse(), nullptr);

    auto* copy = static_cast<SGProgressTo*>(progress->copy());
    PercentageNode* timer = PercentageNode::create(20.0f);
    // The copy takes the destination but not the original's last start of 99.5: 20 + 80 * 0.5 =
    // 60.
    play(copy, timer, {0.5f});
    EXPECT_EQ(timer->given, std::vector<float>{60.0f});
    copy->release();

    // A target without a percentage is left alone.
    play(SGProgressTo::create(1.0f, 50.0f), SGNode::create(), {0.5f});
}

TEST_F(ProgressTweenTest, ProgressFromToKeepsItsValuesAndReverses)
{
    SGProgressFromTo* progress = SGProgressFromTo::create(1.0f, 0.0f, 100.0f);
    PercentageNode* timer = PercentageNode::create(70.0f);
    // The timer's own 70 plays no part, because both ends were given at creation.
    play(progress, timer, {0.0f, 0.25f, 1.0f});
    EXPECT_EQ(timer->given, (std::vector<float>{0, 25, 100}));

    timer->given.clear();
    play(progress->reverse(), timer, {0.0f, 0.25f, 1.0f});
    EXPECT_EQ(timer->given, (std::vector<float>{100, 75, 0}));

    timer->given.clear();
    auto* copy = static_cast<SGProgressFromTo*>(progress->copy());
    play(copy, timer, {0.5f});
    EXPECT_EQ(timer->given, std::vector<float>{50.0f});
    copy->release();
}

TEST_F(ProgressTweenTest, TweenSendsTheKeyAndEndsExactlyOnTheEndValue)
{
    auto* node = new TweenNode();
    SGActionTween* tween = SGActionTween::create(1.0f, "knob", 10.0f, 20.0f);
    play(tween, node, {0.0f, 0.5f, 1.0f});
    ASSERT_EQ(node->received.size(), 3u);
    EXPECT_EQ(node->received[0].first, "knob");
    EXPECT_FLOAT_EQ(node->received[0].second, 10.0f);
    EXPECT_FLOAT_EQ(node->received[1].second, 15.0f);
    // Computed from the end, so even awkward values land exactly: 1 + (1e-8 - 1) would round
    // to 0.
    SGActionTween* awkward = SGActionTween::create(1.0f, "x", 1.0f, 1e-8f);
    play(awkward, node, {1.0f});
    EXPECT_EQ(node->received.back().second, 1e-8f);
    // Index 2 is still the last value of the first tween; the awkward one was appended after it,
    // at index 3.
    EXPECT_EQ(node->received[2].second, 20.0f);

    node->received.clear();
    auto* copy = static_cast<SGActionTween*>(tween->copy());
    play(copy, node, {1.0f});
    // The copy adds one entry and the reverse adds two, running from 20 back to 10.
    play(tween->reverse(), node, {0.0f, 1.0f});
    ASSERT_EQ(node->received.size(), 3u);
    EXPECT_EQ(node->received[0], (std::pair<std::string, float>("knob", 20.0f)));
    EXPECT_EQ(node->received[1], (std::pair<std::string, float>("knob", 20.0f)));
    EXPECT_EQ(node->received[2], (std::pair<std::string, float>("knob", 10.0f)));
    copy->release();

    // A plain node is left alone.
    play(SGActionTween::create(1.0f, "knob", 0.0f, 1.0f), SGNode::create(), {0.5f});
    node->release();
}
