// The switch under touches sent through the GL view: taps toggle with a short slide, drags
// stop at the ends and snap to the nearer side, every setting sends value-changed, and the
// strip shows only where the mask does.
#include <gtest/gtest.h>

#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlSwitch.h"
#include "support/offscreen_test_support.h"
#include "tests/extensions/gui/gui_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

class SwitchTest : public guitest::TouchTest
{
protected:
    // A 60 x 20 switch centred on (240, 160): its left edge at x 210. The strip is 60 on
    // and 60 off with a 20-wide thumb, so the off position is 10 - 60 = -50.
    SGControlSwitch* makeSwitch()
    {
        SGControlSwitch* s = SGControlSwitch::create(
            guitest::solidSprite(60, 20), guitest::solidSprite(60, 20, 0, 255, 0),
            guitest::solidSprite(60, 20, 255, 0, 0), guitest::solidSprite(20, 20, 0, 0, 255));
        s->setPosition(SGPoint(240, 160));
        scene->addChild(s);
        counter->watch(s);
        return s;
    }
    float slider(SGControlSwitch* s) { return s->getSwitchSprite()->getSliderXPosition(); }
};

} // namespace

TEST_F(SwitchTest, ANewSwitchIsOnAndATapSlidesItOff)
{
    SGControlSwitch* s = makeSwitch();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isOn());
    EXPECT_EQ(slider(s), 0);
    EXPECT_EQ(s->getSwitchSprite()->getOffPosition(), -50);
    EXPECT_EQ(s->getContentSize().width, 60);

    press(230, 160);
    EXPECT_EQ(s->getSwitchSprite()->getThumbSprite()->getColor().r, 166);
    release(230, 160);
    EXPECT_EQ(s->getSwitchSprite()->getThumbSprite()->getColor().r, 255);
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(counter->changes, 1);
    frames(6);
    EXPECT_LT(slider(s), 0);
    EXPECT_GT(slider(s), -50) << "the strip slides for 0.2 s";
    frames(10);
    EXPECT_EQ(slider(s), -50);

    s->setOn(false);
    EXPECT_EQ(counter->changes, 2) << "the state it already has is sent too";
    s->setOn(true);
    EXPECT_EQ(slider(s), 0) << "without animation at once";
}

TEST_F(SwitchTest, DragsStopAtTheEndsAndTheReleaseSideDecides)
{
    struct Case
    {
        float releaseX; // window x; the middle of the switch is 240
        bool on;
    };
    for (const Case& c : {Case{239, false}, Case{241, true}, Case{265, true}, Case{215, false}}) {
        SGControlSwitch* s = makeSwitch();
        press(230, 160);
        move(150, 160);
        EXPECT_EQ(slider(s), -50) << "no further than the off position";
        move(400, 160);
        EXPECT_EQ(slider(s), 0) << "no further than the on position";
        move(c.releaseX, 160);
        release(c.releaseX, 160);
        EXPECT_EQ(s->isOn(), c.on) << c.releaseX;
        scene->removeChild(s, true);
    }
}

TEST_F(SwitchTest, DisabledDimsAndTakesNoTouchesKeepingItsState)
{
    SGControlSwitch* s = makeSwitch();
    s->setEnabled(false);
    EXPECT_EQ(s->getSwitchSprite()->getOpacity(), 128);
    EXPECT_EQ(s->getState(), SGControlStateNormal);
    tap(240, 160);
    EXPECT_TRUE(s->isOn());
    EXPECT_EQ(counter->changes, 0);
}

// The face's initialisation used to go unexamined, leaving a switch with a broken face.
TEST_F(SwitchTest, AFaceThatCannotBeMadeMakesNoSwitch)
{
    EXPECT_EQ(SGControlSwitch::create(nullptr, guitest::solidSprite(4, 4), guitest::solidSprite(4, 4),
                                      guitest::solidSprite(4, 4)),
              nullptr);
    EXPECT_EQ(SGControlSwitch::create(guitest::solidSprite(4, 4), guitest::solidSprite(4, 4), nullptr,
                                      guitest::solidSprite(4, 4)),
              nullptr);
    SGControlSwitch* bare = SGControlSwitch::create();
    EXPECT_FALSE(bare->setFace(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(bare->getSwitchSprite(), nullptr);
}

namespace {

class SwitchDrawTest : public offscreentest::OffscreenTest
{
};

// A 60 x 20 mask whose right third is transparent.
SGSprite* partMask()
{
    std::vector<std::uint8_t> pixels(60 * 20 * 4, 255);
    for (int y = 0; y < 20; ++y) {
        for (int x = 40; x < 60; ++x)
            pixels[size_t(y * 60 + x) * 4 + 3] = 0;
    }
    auto* texture = new SGTexture2D();
    texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, 60, 20, SGSize(60, 20));
    texture->autorelease();
    return SGSprite::createWithTexture(texture);
}

} // namespace

TEST_F(SwitchDrawTest, TheStripShowsOnlyThroughTheMaskAndTheThumbIsNotMasked)
{
    SGControlSwitch* s = SGControlSwitch::create(partMask(), guitest::solidSprite(60, 20, 0, 255, 0),
                                                 guitest::solidSprite(60, 20, 255, 0, 0),
                                                 guitest::solidSprite(20, 20, 0, 0, 255));
    ASSERT_NE(s, nullptr);
    s->setPosition(SGPoint(64, 64)); // its left edge at x 34
    clear();
    s->visit();
    EXPECT_EQ(at(54, 64), spritetest::kGreen) << "the on side, where the mask is opaque";
    EXPECT_EQ(at(79, 64), spritetest::kClear) << "the strip, where the mask is transparent";
    EXPECT_EQ(at(89, 64), spritetest::kBlue) << "the thumb at the seam, unmasked";

    s->setOn(false);
    clear();
    s->visit();
    EXPECT_EQ(at(64, 64), spritetest::kRed) << "off: the off side slid in";
    EXPECT_EQ(at(44, 64), spritetest::kBlue) << "the thumb follows the seam to the left end";
    EXPECT_EQ(at(79, 64), spritetest::kClear);
}
