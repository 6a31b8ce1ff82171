/*
 * Checks the actions that change a node's rotation, skew, scale, position, visibility, opacity and
 * colour. The tests mostly start an action on the fixture's node and update it by hand with a
 * fraction of its duration; two go through SGActionManager, whose update takes seconds. A start
 * has to come before the updates, because it reads the state the action works from, and starting
 * the same action again reads it afresh. The last tests compare copies with their originals.
 */
#include <limits>

#include <gtest/gtest.h>

#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGAppearanceActions.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGNodeRGBA.h"

using namespace sg;

namespace {

class PropertyActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGPoolManager::sharedPoolManager()->push();
        node = SGNodeRGBA::create();
        node->init();
    }
    // What create returned goes with the pool, so the tests do not release it. A copy or a manager
    // made with new is owned by the test and needs its own autorelease or release.
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }

    // Starts the action on the node and updates it once with t.
    template <class A> A* startAt(A* action, float t)
    {
        // Starting here means that a second startAt with the same action begins again from the
        // node's present state. To go on with a started action, tests call update on the returned
        // pointer instead.
        action->startWithTarget(node);
        action->update(t);
        return action;
    }

    SGNodeRGBA* node = nullptr;
};

void expectPoint(const SGPoint& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

} // namespace

TEST_F(PropertyActionsTest, RotateToTakesTheShorterWay)
{
    struct Case
    {
        // The angles expected at t = 0.5 and t = 1. They are not wrapped into one turn: from 350
        // to 10 the node ends at 370, which is 350 + 20.
        float start, destination, atHalf, atEnd;
    };
    const Case cases[] = {
        {350, 10, 360, 370},    // -340 becomes +20
        {-350, 10, -350, -350}, // 360 becomes 0: no turn at all
        {10, 350, 0, -10},      // +340 becomes -20
        {450, 0, 45, 0},        // the start is reduced to 90 first
        {0, 180, 90, 180},      // exactly 180 is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        node->setRotation(c.start);
        SGRotateTo* action = startAt(SGRotateTo::create(1.0f, c.destination), 0.5f);
        EXPECT_NEAR(node->getRotationX(), c.atHalf, 1e-4f);
        EXPECT_NEAR(node->getRotationY(), c.atHalf, 1e-4f);
        action->update(1.0f);
        EXPECT_NEAR(node->getRotationX(), c.atEnd, 1e-4f);
    }
    EXPECT_EQ(SGRotateTo::create(1.0f, 10.0f)->reverse(), nullptr);
}

TEST_F(PropertyActionsTest, RotateBySkewAndScale)
{
    node->setRotationX(30);
    node->setRotationY(-30);
    // The axes start and turn differently, so swapping them would show: 30 + 90 = 120 and -30 + 45
    // = 15.
    SGRotateBy* rotate = startAt(SGRotateBy::create(1.0f, 90.0f, 45.0f), 1.0f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 120.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 15.0f);
    startAt(rotate->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), -30.0f);

    // Skew X is reduced by 180 at start: 190 becomes 10, then delta -10; skew Y by 360 only,
    // so 190 stays and turns by -160.
    node->setSkewX(190);
    node->setSkewY(190);
    SGSkewTo* skew = startAt(SGSkewTo::create(1.0f, 0.0f, 30.0f), 0.0f);
    // The update at t = 0 already writes the reduced start, so skew X goes from 190 to 10 at once;
    // a skew of 180 degrees more has the same tangent.
    EXPECT_FLOAT_EQ(node->getSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 190.0f);
    skew->update(0.5f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 110.0f);
    skew->update(1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 30.0f);

    node->setSkewX(190);
    SGSkewBy* skewBy = startAt(SGSkewBy::create(1.0f, 20.0f, 5.0f), 1.0f);
    // The relative skew reduces its start too: 190 becomes 10, and 10 + 20 = 30.
    EXPECT_FLOAT_EQ(node->getSkewX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 35.0f);
    // A copy of a started skew-by still skews by the deltas, not to the last end skews.
    auto* skewCopy = static_cast<SGSkewBy*>(skewBy->copy());
    skewCopy->autorelease();
    startAt(skewCopy, 1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 50.0f);
    startAt(skewBy->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 30.0f);

    node->setScale(1.5f);
    SGScaleBy* scale = startAt(SGScaleBy::create(1.0f, 2.0f), 0.5f);
    // The factor applies to the scale at the start: the end is 1.5 * 2 = 3, and half way is 1.5 +
    // 1.5 * 0.5 = 2.25. The reverse therefore has to scale by 1/2, not by -2, to get from 3 back
    // to 1.5.
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.25f);
    scale->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    startAt(scale->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    startAt(SGScaleTo::create(1.0f, 0.5f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4.0f);
}

TEST_F(PropertyActionsTest, MovesStackWithOtherChanges)
{
    SGActionManager* manager = new SGActionManager();
    node->setPosition(SGPoint(10, 20));
    manager->addAction(SGMoveBy::create(1.0f, SGPoint(100, 0)), node, false);
    manager->addAction(SGMoveBy::create(1.0f, SGPoint(0, 100)), node, false);
    manager->addAction(SGJumpBy::create(1.0f, SGPoint(0, 0), 30.0f, 1), node, false);
    int frames = 0;
    while (manager->numberOfRunningActionsInTarget(node) > 0) {
        // Each action must add only its own step to the position it finds; writing start plus
        // offset would wipe out the other actions and the push of 5 below.
        manager->update(0.25f);
        // Someone else moves the node between frames.
        node->setPosition(node->getPosition() + SGPoint(0, 5));
        ++frames;
    }
    // A one-second action takes five updates of 0.25 because the first one counts no time. The
    // push also follows the last update, so y ends at 20 + 100 + 5 * 5 = 145, and the jump adds
    // nothing once it has landed.
    EXPECT_EQ(frames, 5);
    expectPoint(node->getPosition(), 110, 120 + 5 * frames);
    manager->release();
}

TEST_F(PropertyActionsTest, MoveToStartsFromWhereverTheNodeIs)
{
    SGMoveTo* move = SGMoveTo::create(1.0f, SGPoint(100, 100));
    // Before its first start the reverse does not move.
    node->setPosition(SGPoint(7, 7));
    // The delta is worked out at the start, so until then there is nothing to reverse and the node
    // stays put.
    startAt(move->reverse(), 1.0f);
    expectPoint(node->getPosition(), 7, 7);

    node->setPosition(SGPoint(0, 0));
    startAt(move, 0.5f);
    expectPoint(node->getPosition(), 50, 50);
    move->update(1.0f);
    node->setPosition(SGPoint(200, 0));
    startAt(move, 0.5f); // restarted, as a repeat does
    // The second start works out a new delta of (-100, 100) from (200, 0), half of which leads to
    // (150, 50). The reverse then adds (100, -100) to that point.
    expectPoint(node->getPosition(), 150, 50);
    startAt(move->reverse(), 1.0f); // by minus the delta of the last start
    expectPoint(node->getPosition(), 250, -50);

    auto* copy = static_cast<SGMoveTo*>(move->copy());
    copy->autorelease();
    node->setPosition(SGPoint(0, 0));
    startAt(copy, 1.0f);
    // The copy heads for the destination, not along the last delta, which would have led to (-100,
    // 100).
    expectPoint(node->getPosition(), 100, 100);
}

TEST_F(PropertyActionsTest, JumpsHopAboveTheStraightLine)
{
    const SGPoint start(10, 10);
    SGJumpBy* jump = SGJumpBy::create(1.0f, SGPoint(100, 0), 50.0f, 2);
    const struct
    {
        float t, x, y;
    } cases[] = {
        {0.0f, 0, 0}, {0.25f, 25, 50}, {0.5f, 50, 0}, {0.625f, 62.5f, 37.5f}, {1.0f, 100, 0}};
    // With two hops of height 50, each takes half the time and follows 4 * 50 * f * (1 - f), where
    // f is the fraction of the hop. At t = 0.625 the second hop is a quarter done: 200 * 0.25 *
    // 0.75 = 37.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        node->setPosition(start);
        startAt(jump, c.t);
        expectPoint(node->getPosition(), start.x + c.x, start.y + c.y);
    }
    node->setPosition(SGPoint(0, 0));
    startAt(jump->reverse(), 0.25f);
    // The reverse negates the distance but keeps the height, so it still hops upwards.
    expectPoint(node->getPosition(), -25, 50);

    node->setPosition(SGPoint(20, 30));
    startAt(SGJumpTo::create(1.0f, SGPoint(0, 0), 10.0f, 3), 1.0f);
    expectPoint(node->getPosition(), 0, 0);
}

TEST_F(PropertyActionsTest, BezierFollowsTheCubicCurve)
{
    // Unequal control points, so that mixing them up shows.
    sgBezierConfig config;
    config.controlPoint_1 = SGPoint(0, 64);
    config.controlPoint_2 = SGPoint(64, 128);
    config.endPosition = SGPoint(128, 0);
    const SGPoint start(10, 10);
    const struct
    {
        float t, x, y;
    } cases[] = {{0.0f, 0, 0}, {0.25f, 11, 45}, {0.5f, 40, 72}, {0.75f, 81, 63}, {1.0f, 128, 0}};
    // The curve starts at the node, and its points are offsets from there. At t = 0.5 the weights
    // are 3/8 for each control point and 1/8 for the end: x = 64 * 3/8 + 128 / 8 = 40 and y = (64
    // + 128) * 3/8 = 72.
    SGBezierBy* bezier = SGBezierBy::create(1.0f, config);
    // To retrace the curve the reverse needs the control points swapped and measured from the end:
    // (64, 128) - (128, 0) = (-64, 128) comes first, then (-128, 64). Negating them in place would
    // give another curve.
    SGActionInterval* back = bezier->reverse();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        node->setPosition(start);
        startAt(bezier, c.t);
        expectPoint(node->getPosition(), start.x + c.x, start.y + c.y);
        // The reverse, started at the end, retraces the curve: at t it is where the forward
        // move is at 1 - t.
        node->setPosition(start + config.endPosition);
        startAt(back, 1 - c.t);
        expectPoint(node->getPosition(), start.x + c.x, start.y + c.y);
    }

    // Absolute points are taken relative to the node at each start.
    sgBezierConfig absolute;
    absolute.controlPoint_1 = start + config.controlPoint_1;
    absolute.controlPoint_2 = start + config.controlPoint_2;
    absolute.endPosition = start + config.endPosition;
    node->setPosition(start);
    SGBezierTo* to = startAt(SGBezierTo::create(1.0f, absolute), 0.25f);
    expectPoint(node->getPosition(), start.x + 11, start.y + 45);
    node->setPosition(SGPoint(0, 0));
    startAt(to, 1.0f);
    // Starting from (0, 0) instead of (10, 10) changes the path but not its end, which is still
    // (138, 10).
    expectPoint(node->getPosition(), start.x + 128, start.y);
}

TEST_F(PropertyActionsTest, BlinkShowsTheSecondHalfOfEachSliceAndRestores)
{
    node->setVisible(true);
    SGBlink* blink = SGBlink::create(1.0f, 2);
    blink->startWithTarget(node);
    const struct
    {
        float t;
        bool visible;
    } cases[] = {{0.1f, false}, {0.3f, true}, {0.6f, false}, {0.8f, true}};
    // Two blinks make slices of 0.5, hidden for the first 0.25 of each. At t = 0.8 the second
    // slice is 0.3 in, so the node shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        blink->update(c.t);
        EXPECT_EQ(node->isVisible(), c.visible);
    }
    blink->stop();
    EXPECT_TRUE(node->isVisible());

    // Under the manager the final update leaves visibility to stop.
    node->setVisible(false);
    // The node begins hidden this time, so the end must bring back the visibility found at the
    // start rather than simply show the node. The first update counts no time, 0.8 falls in a
    // visible half, and 1.3 ends the action.
    SGActionManager* manager = new SGActionManager();
    manager->addAction(SGBlink::create(1.0f, 2), node, false);
    manager->update(0.0f);
    manager->update(0.8f);
    EXPECT_TRUE(node->isVisible());
    manager->update(0.5f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_FALSE(node->isVisible());
    manager->release();
}

TEST_F(PropertyActionsTest, FadesTruncate)
{
    startAt(SGFadeIn::create(1.0f), 0.5f);
    // Half of 255 is 127.5, cut to 127. Fade-in and fade-out run over the full range whatever the
    // node's opacity is: the fade-out below gives 255 * 0.75 = 191.25, not a share of 127.
    EXPECT_EQ(node->getOpacity(), 127);
    SGFadeOut* out = startAt(SGFadeOut::create(1.0f), 0.25f);
    EXPECT_EQ(node->getOpacity(), 191);
    startAt(out->reverse(), 1.0f);
    EXPECT_EQ(node->getOpacity(), 255);

    node->setOpacity(200);
    SGFadeTo* fade = startAt(SGFadeTo::create(1.0f, 55), 0.5f);
    EXPECT_EQ(node->getOpacity(), 127); // 200 - 72.5, truncated
    fade->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 55);

    // A node without colour and opacity is left alone.
    SGNode* plain = SGNode::create();
    // No expectation follows for these two actions; getting through start and update is the check.
    SGFadeIn* onPlain = SGFadeIn::create(1.0f);
    onPlain->startWithTarget(plain);
    onPlain->update(0.5f);
    SGTintBy* tintPlain = SGTintBy::create(1.0f, 10, 10, 10);
    tintPlain->startWithTarget(plain);
    tintPlain->update(1.0f);
}

// Progress a file's durations can make (not a number, infinite, past the end) still gives
// an opacity or a channel in range, with no conversion left undefined.
TEST_F(PropertyActionsTest, FadesAndTintsSaturateForProgressOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float t;
        int opacity;
        int red;
    } cases[] = {{nan, 0, 0}, {inf, 255, 255}, {-inf, 0, 0}, {3.0f, 255, 255}, {-2.0f, 0, 0}};
    for (const Case& c : cases) {
        node->setOpacity(100);
        node->setColor({100, 0, 0});
        // Opacity and red both go from 100 towards 200, so t = 3 asks for 400 and gets 255, and t
        // = -2 asks for -100 and gets 0. NaN has no side to saturate to and is taken as 0.
        startAt(SGFadeTo::create(1.0f, 200), c.t);
        startAt(SGTintTo::create(1.0f, 200, 0, 0), c.t);
        EXPECT_EQ(node->getOpacity(), c.opacity) << c.t;
        EXPECT_EQ(node->getColor().r, c.red) << c.t;
    }
    // A sequence whose durations add up to no number hands the part it reaches its end.
    node->setOpacity(100);
    SGSequence* both = SGSequence::createWithTwoActions(SGFadeTo::create(inf, 30),
                                                        SGFadeTo::create(-inf, 60));
    startAt(both, 1.0f);
    // Infinity plus minus infinity is NaN, so no split between the parts can be worked out. The
    // second fade is the one reached, and it lands on its 60.
    EXPECT_EQ(node->getOpacity(), 60);
}

TEST_F(PropertyActionsTest, TintsTruncateAndTintByStopsAtTheChannelLimits)
{
    node->setColor({0, 100, 255});
    startAt(SGTintTo::create(1.0f, 255, 0, 0), 0.5f);
    EXPECT_EQ(node->getColor().r, 127);
    EXPECT_EQ(node->getColor().g, 50);
    EXPECT_EQ(node->getColor().b, 127);

    // Past 0 or 255 a channel saturates instead of wrapping round to a bright or dark value.
    node->setColor({50, 250, 128});
    SGTintBy* tint = startAt(SGTintBy::create(1.0f, -100, 20, 0), 0.5f);
    // Half way, red is 50 - 50 = 0 and green would be 250 + 10 = 260. At the end they would be -50
    // and 270, which a plain cast to a byte could turn into 206 and 14.
    EXPECT_EQ(node->getColor().r, 0);
    EXPECT_EQ(node->getColor().g, 255);
    tint->update(1.0f);
    EXPECT_EQ(node->getColor().r, 0);
    EXPECT_EQ(node->getColor().g, 255);
    EXPECT_EQ(node->getColor().b, 128);

    node->setColor({200, 100, 0});
    startAt(tint->reverse(), 1.0f);
    // The reverse adds (100, -20, 0): red would be 300 and stops at 255, green is 100 - 20 = 80.
    EXPECT_EQ(node->getColor().r, 255);
    EXPECT_EQ(node->getColor().g, 80);
}

TEST_F(PropertyActionsTest, CopiesRunIndependently)
{
    SGMoveBy* move = SGMoveBy::create(2.0f, SGPoint(10, 0));
    move->setTag(5);
    auto* copy = static_cast<SGMoveBy*>(move->copy());
    copy->autorelease();
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getDuration(), 2.0f);

    SGNode* other = SGNode::create();
    move->startWithTarget(node);
    copy->startWithTarget(other);
    // The argument is a fraction, not seconds: 1.0 completes the two-second move, and 0.5 takes
    // the copy half way.
    move->update(1.0f);
    copy->update(0.5f);
    expectPoint(node->getPosition(), 10, 0);
    expectPoint(other->getPosition(), 5, 0);
}

TEST_F(PropertyActionsTest, CopiesCarryWhatTheyWereMadeWith)
{
    sgBezierConfig curve;
    curve.controlPoint_1 = SGPoint(0, 64);
    curve.controlPoint_2 = SGPoint(64, 128);
    curve.endPosition = SGPoint(128, 0);
    const struct
    {
        const char* name;
        SGActionInterval* action;
    } cases[] = {
        {"rotate to", SGRotateTo::create(2.0f, 100.0f, -50.0f)},
        {"rotate by", SGRotateBy::create(2.0f, 90.0f, 45.0f)},
        {"move by", SGMoveBy::create(2.0f, SGPoint(30, -40))},
        {"move to", SGMoveTo::create(2.0f, SGPoint(30, -40))},
        {"skew to", SGSkewTo::create(2.0f, 40.0f, -20.0f)},
        {"skew by", SGSkewBy::create(2.0f, 40.0f, -20.0f)},
        {"jump by", SGJumpBy::create(2.0f, SGPoint(30, -40), 25.0f, 3)},
        {"jump to", SGJumpTo::create(2.0f, SGPoint(30, -40), 25.0f, 3)},
        {"bezier by", SGBezierBy::create(2.0f, curve)},
        {"bezier to", SGBezierTo::create(2.0f, curve)},
        {"scale to", SGScaleTo::create(2.0f, 0.5f, 2.0f)},
        {"scale by", SGScaleBy::create(2.0f, 2.0f, 3.0f)},
        {"blink", SGBlink::create(2.0f, 3)},
        {"fade in", SGFadeIn::create(2.0f)},
        {"fade out", SGFadeOut::create(2.0f)},
        {"fade to", SGFadeTo::create(2.0f, 40)},
        {"tint to", SGTintTo::create(2.0f, 200, 30, 90)},
        {"tint by", SGTintBy::create(2.0f, 60, -50, 20)},
    };
    // Gives both nodes the same state, away from the usual defaults, so that an action that
    // ignores its start shows.
    auto reset = [](SGNodeRGBA* n) {
        n->setPosition(SGPoint(10, 20));
        n->setRotationX(30);
        n->setRotationY(-60);
        n->setSkewX(5);
        n->setSkewY(-15);
        n->setScaleX(1.5f);
        n->setScaleY(0.5f);
        n->setVisible(true);
        n->setOpacity(100);
        n->setColor({10, 100, 200});
    };
    SGNodeRGBA* other = SGNodeRGBA::create();
    other->init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run the original once first: what a start works out must not leak into the copy.
        reset(node);
        // A start far from the later one makes leaks visible: the move to (30, -40) has a delta of
        // (330, -340) from here but (20, -60) from the reset position.
        node->setPosition(SGPoint(-300, 300));
        startAt(c.action, 0.5f);
        auto* copy = static_cast<SGActionInterval*>(c.action->copy());
        copy->autorelease();
        EXPECT_EQ(copy->getDuration(), 2.0f);

        reset(node);
        reset(other);
        c.action->startWithTarget(node);
        copy->startWithTarget(other);
        for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
            SCOPED_TRACE(t);
            c.action->update(t);
            copy->update(t);
            // The original serves as the reference, so no numbers are needed here. The properties
            // an action should not touch are compared as well.
            expectPoint(other->getPosition(), node->getPosition().x, node->getPosition().y);
            EXPECT_FLOAT_EQ(other->getRotationX(), node->getRotationX());
            EXPECT_FLOAT_EQ(other->getRotationY(), node->getRotationY());
            EXPECT_FLOAT_EQ(other->getSkewX(), node->getSkewX());
            EXPECT_FLOAT_EQ(other->getSkewY(), node->getSkewY());
            EXPECT_FLOAT_EQ(other->getScaleX(), node->getScaleX());
            EXPECT_FLOAT_EQ(other->getScaleY(), node->getScaleY());
            EXPECT_EQ(other->isVisible(), node->isVisible());
            EXPECT_EQ(other->getOpacity(), node->getOpacity());
            EXPECT_EQ(other->getColor().r, node->getColor().r);
            EXPECT_EQ(other->getColor().g, node->getColor().g);
            EXPECT_EQ(other->getColor().b, node->getColor().b);
        }
    }
}
