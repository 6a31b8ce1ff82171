// The slider, potentiometer and stepper under touches sent through the GL view: the values
// they give, value-changed on every setting, the tint under a touch, disabled opacity, and
// refusing to be made without their images.
#include <gtest/gtest.h>

#include "engine/nodes/SGProgressTimer.h"
#include "extensions/gui/SGControlPotentiometer.h"
#include "extensions/gui/SGControlSlider.h"
#include "extensions/gui/SGControlStepper.h"
#include "tests/extensions/gui/gui_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Drives a slider, a potentiometer and a stepper with presses, moves and releases at view
// coordinates and checks the values they end up with. Each fixture builds its control from sprites
// of known size at a fixed place, so every touch position maps to a value that can be worked out
// by hand. The control is added to the scene to receive touches and watched by the counter, whose
// total runs on through a whole test. This colour is what a sprite shows while its part is held;
// 255 in every channel is its normal state.
const sgColor3B kTinted = {166, 166, 166};

// Compares channel by channel. Used inside EXPECT_TRUE, a failure says only that the colours
// differ, not what they were.
bool same(sgColor3B a, sgColor3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class SliderTest : public guitest::TouchTest
{
protected:
    // A 100 x 10 bar with a 10 x 20 thumb, its bottom left at (100, 100): 100 x 20.
    SGControlSlider* slider()
    {
        SGControlSlider* s = SGControlSlider::create(guitest::solidSprite(100, 10), guitest::solidSprite(100, 10),
                                                     guitest::solidSprite(10, 20));
        // With the anchor at the bottom left, view x less 100 is the distance along the bar, so x
        // 150 is 50 of 100, or 0.5.
        s->setAnchorPoint(SGPoint(0, 0));
        s->setPosition(SGPoint(100, 100));
        scene->addChild(s);
        counter->watch(s);
        return s;
    }
};

class PotentiometerTest : public guitest::TouchTest
{
protected:
    // A 100 x 100 dial centred on (240, 160).
    SGControlPotentiometer* knob()
    {
        auto* p = sgCreate<SGControlPotentiometer>([](SGControlPotentiometer* k) {
            return k->initWithTrackSprite_ProgressTimer_ThumbSprite(
                guitest::solidSprite(100, 100), SGProgressTimer::create(guitest::solidSprite(100, 100)),
                guitest::solidSprite(20, 20));
        });
        // The anchor is left alone here, so the position is the dial's centre and touches are
        // placed around (240, 160).
        p->setPosition(SGPoint(240, 160));
        scene->addChild(p);
        counter->watch(p);
        return p;
    }
};

class StepperTest : public guitest::TouchTest
{
protected:
    // Two 40 x 30 buttons from (100, 100): minus left of x 140, plus right of it.
    SGControlStepper* stepper()
    {
        // The two buttons side by side give a control of 80 x 30. Their centres lie at x 120 and x
        // 160, the two places the tests touch.
        SGControlStepper* s = SGControlStepper::create(guitest::solidSprite(40, 30), guitest::solidSprite(40, 30));
        s->setAnchorPoint(SGPoint(0, 0));
        s->setPosition(SGPoint(100, 100));
        scene->addChild(s);
        counter->watch(s);
        return s;
    }
};

} // namespace

TEST_F(SliderTest, TouchesGiveValuesAlongTheBarAndTintTheThumb)
{
    SGControlSlider* s = slider();
    EXPECT_EQ(s->getContentSize().width, 100);
    EXPECT_EQ(s->getContentSize().height, 20);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(s->getThumbSprite()->getPosition().x, 0);
    EXPECT_EQ(s->getProgressSprite()->getTextureRect().size.width, 0) << "an empty progress bar";

    press(150, 110);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    EXPECT_TRUE(same(s->getThumbSprite()->getColor(), kTinted));
    EXPECT_EQ(s->getProgressSprite()->getTextureRect().size.width, 50) << "cut off at the thumb";
    move(300, 110);
    EXPECT_FLOAT_EQ(s->getValue(), 1) << "right of the bar is its end";
    move(20, 110);
    EXPECT_FLOAT_EQ(s->getValue(), 0) << "left of the bar is its start";
    // y 140 is above the control, which ends at 120, but a thumb once grabbed keeps following x:
    // 125 gives 0.25.
    move(125, 140);
    release(125, 140);
    EXPECT_NEAR(s->getValue(), 0.25f, 1e-5) << "the release snaps to what the thumb shows";
    EXPECT_TRUE(same(s->getThumbSprite()->getColor(), sgColor3B{255, 255, 255}));
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(counter->changes, 5) << "press, three moves and the release each send";

    // Half a thumb width outside the box still grabs it; further out does not.
    press(96, 110);
    EXPECT_TRUE(s->isSelected());
    release(96, 110);
    press(94, 110);
    EXPECT_FALSE(s->isSelected());
    release(94, 110);
}

TEST_F(SliderTest, SettingsClampAndAlwaysSend)
{
    SGControlSlider* s = slider();
    s->setValue(2);
    EXPECT_EQ(s->getValue(), 1);
    EXPECT_EQ(s->getThumbSprite()->getPosition().x, 100);
    s->setValue(-1);
    EXPECT_EQ(s->getValue(), 0);
    s->setValue(0);
    EXPECT_EQ(counter->changes, 3) << "an unchanged value is sent too";

    // The allowed range limits touches only. The press at 101 would give 0.01 and is raised to
    // 0.2, and the move to 199 would give 0.99 and is lowered to 0.8. setValue is held to the
    // value range alone.
    s->setMinimumAllowedValue(0.2f);
    s->setMaximumAllowedValue(0.8f);
    press(101, 110);
    EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
    move(199, 110);
    EXPECT_FLOAT_EQ(s->getValue(), 0.8f);
    release(199, 110);
    s->setValue(1);
    EXPECT_EQ(s->getValue(), 1) << "setValue still reaches the ends";
}

// Moving the range away from the allowed ends used to leave an allowed range outside the
// value range or inverted; the allowed ends now stay inside it.
TEST_F(SliderTest, AllowedRangeStaysInsideAMovedValueRange)
{
    struct Case
    {
        bool minimum;
        float value;
        float lo, hi;
    };
    // When one end passes the other, the other is placed 1 away from it: a minimum of 5 over a
    // maximum of 1 gives [5, 6]. In the last case 0.5 is still above the minimum 0, so only the
    // maximum changes.
    const Case cases[] = {
        {true, 5, 5, 6},     // [5, 6]: the old maximum allowed 1 lies below it
        {false, -3, -4, -3}, // [-4, -3]: the old minimum allowed 0 lies above it
        {false, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SGControlSlider* s = slider();
        if (c.minimum)
            s->setMinimumValue(c.value);
        else
            s->setMaximumValue(c.value);
        EXPECT_EQ(s->getMinimumValue(), c.lo);
        EXPECT_EQ(s->getMaximumValue(), c.hi);
        EXPECT_GE(s->getMinimumAllowedValue(), c.lo) << c.value;
        EXPECT_LE(s->getMaximumAllowedValue(), c.hi) << c.value;
        EXPECT_LE(s->getMinimumAllowedValue(), s->getMaximumAllowedValue()) << c.value;
        // These are positions along the bar in the slider's own coordinates: its start, middle and
        // end.
        for (float x : {0.0f, 50.0f, 100.0f}) {
            const float v = s->valueForLocation(SGPoint(x, 0));
            EXPECT_GE(v, c.lo) << c.value << " at " << x;
            EXPECT_LE(v, c.hi) << c.value << " at " << x;
        }
        // Every round puts its slider at the same place, so the old one is removed before the next
        // is made.
        scene->removeChild(s, true);
    }
}

// After a range end moves past the other, touches at the two ends of the bar still give
// the two ends of the new range: the allowed range follows without collapsing.
TEST_F(SliderTest, TouchesReachBothEndsOfAMovedRange)
{
    struct Case
    {
        bool minimum;
        float value;
        float lo, hi;
    };
    const Case cases[] = {{true, 5, 5, 6}, {false, -3, -4, -3}, {true, 0.25f, 0.25f, 1}};
    for (const Case& c : cases) {
        SGControlSlider* s = slider();
        if (c.minimum)
            s->setMinimumValue(c.value);
        else
            s->setMaximumValue(c.value);
        press(101, 110);
        // The press is 1 of 100 along the bar, so it gives the low end plus a hundredth of the
        // range: 5.01 for [5, 6] and -3.99 for [-4, -3].
        EXPECT_NEAR(s->getValue(), c.lo + 0.01f * (c.hi - c.lo), 1e-5) << c.value;
        move(300, 110);
        EXPECT_FLOAT_EQ(s->getValue(), c.hi) << c.value << ": right of the bar";
        move(20, 110);
        EXPECT_FLOAT_EQ(s->getValue(), c.lo) << c.value << ": left of the bar";
        release(20, 110);
        scene->removeChild(s, true);
    }
    // An allowed range set inside the value range stays as it was set.
    SGControlSlider* s = slider();
    s->setMinimumAllowedValue(0.2f);
    s->setMaximumAllowedValue(0.8f);
    // Moving a range end takes the allowed end on the same side with it and leaves the other
    // alone. The allowed maximum goes from 0.8 to 0.9 here, and the minimum set below takes the
    // allowed minimum from 0.2 to 0.1.
    s->setMaximumValue(0.9f);
    EXPECT_FLOAT_EQ(s->getMinimumAllowedValue(), 0.2f);
    EXPECT_FLOAT_EQ(s->getMaximumAllowedValue(), 0.9f);
    s->setMinimumValue(0.1f);
    EXPECT_FLOAT_EQ(s->getMinimumAllowedValue(), 0.1f);
    EXPECT_FLOAT_EQ(s->getMaximumAllowedValue(), 0.9f);
}

TEST_F(SliderTest, DisabledIsHalfTransparentAndIgnoresTouches)
{
    SGControlSlider* s = slider();
    s->setEnabled(false);
    // 128 of 255 is half opacity. Enabling the slider again has to bring back the full 255.
    EXPECT_EQ(s->getThumbSprite()->getOpacity(), 128);
    press(150, 110);
    release(150, 110);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(counter->changes, 0);
    s->setEnabled(true);
    EXPECT_EQ(s->getThumbSprite()->getOpacity(), 255);
}

// Images that cannot be loaded used to give a slider (and a knob, and a stepper) made of null
// sprites; now nothing is made.
TEST(ControlImagesTest, MissingImagesMakeNoControl)
{
    SGPoolManager::sharedPoolManager()->push();
    // This test has no fixture, so it makes the GL context current and pushes its own pool before
    // any sprite is made.
    ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
    EXPECT_EQ(SGControlSlider::create("missing-bar.png", "missing-progress.png", "missing-thumb.png"), nullptr);
    // One null sprite among valid ones is enough to refuse the control. The stepper is tried with
    // each of its two sprites missing.
    EXPECT_EQ(SGControlSlider::create(guitest::solidSprite(4, 4), nullptr, guitest::solidSprite(4, 4)), nullptr);
    EXPECT_EQ(SGControlPotentiometer::create("missing-track.png", "missing-progress.png", "missing-thumb.png"),
              nullptr);
    EXPECT_EQ(SGControlStepper::create(guitest::solidSprite(4, 4), nullptr), nullptr);
    EXPECT_EQ(SGControlStepper::create(nullptr, guitest::solidSprite(4, 4)), nullptr);
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(PotentiometerTest, TurningRoundTheCentreMovesTheValueByTheAngle)
{
    SGControlPotentiometer* p = knob();
    EXPECT_EQ(p->getValue(), 0);
    EXPECT_EQ(p->getProgressTimer()->getPercentage(), 0);

    // The press only sets the angle that the first move is measured from. It neither changes the
    // value nor sends a change, which is why the six moves alone make up the count at the end.
    press(240, 200); // straight above the centre
    EXPECT_TRUE(same(p->getThumbSprite()->getColor(), kTinted));
    move(280, 160); // a quarter turn clockwise
    EXPECT_NEAR(p->getValue(), 0.25f, 1e-5);
    EXPECT_NEAR(p->getProgressTimer()->getPercentage(), 25, 1e-3);
    EXPECT_NEAR(p->getThumbSprite()->getRotation(), 90, 1e-3);
    move(241, 120);
    // One point right of centre and 40 below it is atan(1/40), about 1.432 degrees, short of a
    // half turn, so the value is 0.5 less 1.432/360, about 0.496.
    EXPECT_NEAR(p->getValue(), 0.5f - 1.0f / 360 * 1.432f, 1e-3);
    // Crossing the line below the centre is a small step, not a whole turn back.
    const float before = p->getValue();
    // The touch goes from 1.432 degrees before the line to 1.432 past it, so the value grows by
    // 2.864/360, about 0.008.
    move(239, 120);
    EXPECT_NEAR(p->getValue() - before, 2.864f / 360, 1e-3);
    // The way back up to the top is about 178.6 degrees clockwise, just under a half turn, so it
    // counts as forward and brings the value to 1. The next quarter turn would give 1.25 and is
    // held at 1.
    move(240, 200);
    move(280, 160);
    EXPECT_EQ(p->getValue(), 1) << "it stops at the end rather than wrapping";
    // The quarter turned past the end is not stored up: going back by 90 degrees starts from 1 and
    // gives 0.75.
    move(240, 200);
    EXPECT_NEAR(p->getValue(), 0.75f, 1e-5) << "turning back moves it at once";
    release(240, 200);
    EXPECT_TRUE(same(p->getThumbSprite()->getColor(), sgColor3B{255, 255, 255}));
    EXPECT_EQ(counter->changes, 6) << "one per move";
}

TEST_F(PotentiometerTest, TouchesCountOnlyInsideTheCircle)
{
    SGControlPotentiometer* p = knob();
    // x 290 is exactly 50 from the centre and does not count as inside, while 289.5 is 49.5 away
    // and does.
    press(290, 160); // exactly on the circle of radius 50
    EXPECT_FALSE(p->isSelected());
    release(290, 160);
    press(289.5f, 160);
    EXPECT_TRUE(p->isSelected());
    release(289.5f, 160);

    p->setEnabled(false);
    EXPECT_EQ(p->getThumbSprite()->getOpacity(), 128);
    press(250, 160);
    EXPECT_FALSE(p->isSelected());
    release(250, 160);
}

TEST_F(PotentiometerTest, RangeSettersJumpToTheOtherEnd)
{
    SGControlPotentiometer* p = knob();
    // A quarter of the range shows as 25 percent on the progress timer and as 90 of 360 degrees on
    // the thumb.
    p->setValue(0.25f);
    EXPECT_EQ(p->getProgressTimer()->getPercentage(), 25);
    EXPECT_EQ(p->getThumbSprite()->getRotation(), 90);
    // Setting the minimum sends the value to the maximum, 1, and setting the maximum sends it to
    // the minimum. As 0.2 lies below the minimum 0.5, that minimum first moves to 0.2 - 1 = -0.8.
    // With setValue, each of the three setters sends one change.
    p->setMinimumValue(0.5f);
    EXPECT_EQ(p->getMinimumValue(), 0.5f);
    EXPECT_EQ(p->getMaximumValue(), 1);
    EXPECT_EQ(p->getValue(), 1);
    p->setMaximumValue(0.2f);
    EXPECT_FLOAT_EQ(p->getMinimumValue(), -0.8f);
    EXPECT_FLOAT_EQ(p->getValue(), -0.8f);
    EXPECT_EQ(counter->changes, 3);
}

TEST_F(StepperTest, TapsStepAndTheLabelsShowTheEnds)
{
    SGControlStepper* s = stepper();
    EXPECT_EQ(s->getContentSize().width, 80);
    EXPECT_EQ(s->getContentSize().height, 30);
    // The stepper starts at its minimum, so the minus label has the lighter grey of an end reached
    // and the plus label the darker one.
    EXPECT_TRUE(same(s->getMinusLabel()->getColor(), sgColor3B{147, 147, 147}));
    EXPECT_TRUE(same(s->getPlusLabel()->getColor(), sgColor3B{55, 55, 55}));

    // The press tints only the button under it. The step itself comes with the release, which
    // sends the single change counted below.
    press(160, 115);
    EXPECT_TRUE(same(s->getPlusSprite()->getColor(), kTinted));
    EXPECT_TRUE(same(s->getMinusSprite()->getColor(), sgColor3B{255, 255, 255}));
    release(160, 115);
    EXPECT_EQ(s->getValue(), 1);
    EXPECT_EQ(counter->changes, 1);
    EXPECT_TRUE(same(s->getPlusSprite()->getColor(), sgColor3B{255, 255, 255}));
    EXPECT_TRUE(same(s->getMinusLabel()->getColor(), sgColor3B{55, 55, 55}));
    tap(120, 115);
    EXPECT_EQ(s->getValue(), 0);

    s->setValue(100);
    EXPECT_TRUE(same(s->getPlusLabel()->getColor(), sgColor3B{147, 147, 147}));
    press(160, 115);
    EXPECT_EQ(s->getTouchedPart(), kSGControlStepperPartNone) << "an end reached cannot be pressed";
    release(160, 115);
    EXPECT_EQ(s->getValue(), 100);
}

TEST_F(StepperTest, WrappingJumpsToTheOtherEnd)
{
    struct Case
    {
        double start;
        float x;
        double expected;
    };
    // 9 + 3 passes 10 and lands on 0, and 1 - 3 passes 0 and lands on 10. The overshoot is dropped
    // and not carried over, so 12 does not become 2. 5 + 3 = 8 stays in range and does not wrap.
    const Case cases[] = {{9, 160, 0}, {1, 120, 10}, {5, 160, 8}};
    for (const Case& c : cases) {
        SGControlStepper* s = stepper();
        s->setMaximumValue(10);
        s->setStepValue(3);
        s->setWraps(true);
        s->setValue(c.start);
        tap(c.x, 115);
        EXPECT_EQ(s->getValue(), c.expected) << c.start;
        scene->removeChild(s, true);
    }
}

TEST_F(StepperTest, HoldingRepeatsUntilTheTouchLeaves)
{
    SGControlStepper* s = stepper();
    press(160, 115);
    // The first five repeats come 0.45 s apart and the sixth only 0.15 s after the fifth, so a
    // long hold steps faster. Each repeat sends a change, and with the release that makes seven.
    frames(150); // 2.5 s
    const double held = s->getValue();
    EXPECT_EQ(held, 6) << "steps at about 0.45, 0.9, 1.35, 1.8, 2.25 and 2.4 s";
    release(160, 115);
    EXPECT_EQ(s->getValue(), 7) << "and one on release";
    EXPECT_EQ(counter->changes, 7);

    press(160, 115);
    move(300, 300);
    EXPECT_TRUE(same(s->getPlusSprite()->getColor(), sgColor3B{255, 255, 255}));
    frames(60);
    EXPECT_EQ(s->getValue(), 7) << "no repeat outside";
    // Coming back restarts the full delay of about 0.45 s. After 20 frames, 0.33 s, nothing has
    // happened yet; after 30 frames, 0.5 s, one step has been made.
    move(160, 115);
    frames(20);
    EXPECT_EQ(s->getValue(), 7) << "back inside, the delay starts again";
    frames(10);
    EXPECT_EQ(s->getValue(), 8);
    release(300, 300);
    EXPECT_EQ(s->getValue(), 8) << "a release outside adds no step";
}
