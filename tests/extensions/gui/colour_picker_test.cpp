// The colour pickers: the colour the panel gives for touches on the ring and the disc (by
// the hue and saturation/brightness formulas), setting a colour, dimming, and giving back
// every reference the panel holds.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/files/SGFileUtils.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTextureCache.h"
#include "extensions/gui/SGControlColourPicker.h"
#include "extensions/gui/SGControlUtils.h"
#include "tests/extensions/gui/gui_test_support.h"
#include "tools/content/ColourPickerArt.h"

using namespace sg;
using namespace sg::extension;

namespace {

class ColourPickerTest : public guitest::TouchTest
{
protected:
    void SetUp() override
    {
        TouchTest::SetUp();
        char pattern[] = "/tmp/pibo-picker-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = std::string(made) + "/";
        ASSERT_TRUE(content::writeColourPickerSheet(folder));
        SGFileUtils::sharedFileUtils()->addSearchPath(folder);
    }
    void TearDown() override
    {
        TouchTest::TearDown();
        SGFileUtils::sharedFileUtils()->removeSearchPath(folder);
        SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        SGTextureCache::purgeSharedTextureCache();
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }
    // The panel's origin (the centre of its background) at (240, 160).
    SGControlColourPicker* panel()
    {
        SGControlColourPicker* p = SGControlColourPicker::create();
        if (!p)
            return nullptr;
        p->setPosition(SGPoint(240, 160));
        scene->addChild(p);
        counter->watch(p);
        return p;
    }
    // Panel coordinates to window touches.
    void pressAt(float x, float y) { press(240 + x, 160 + y); }
    void moveTo(float x, float y) { move(240 + x, 160 + y); }
    void releaseAt(float x, float y) { release(240 + x, 160 + y); }

    std::string folder;
};

bool same(sgColor3B a, sgColor3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST_F(ColourPickerTest, SettingRedMovesBothKnobsToIt)
{
    SGControlColourPicker* p = panel();
    ASSERT_NE(p, nullptr);
    p->setColor(sgColor3B{255, 0, 0});
    EXPECT_DOUBLE_EQ(p->getHSV().h, 0);
    EXPECT_DOUBLE_EQ(p->getHSV().s, 1);
    EXPECT_DOUBLE_EQ(p->getHSV().v, 1);
    // The ring's centre is (-10, 0); its knob runs 65 from it, hue 0 at the left.
    EXPECT_NEAR(p->getHuePicker()->getSlider()->getPosition().x, -75, 1e-3);
    EXPECT_NEAR(p->getHuePicker()->getSlider()->getPosition().y, 0, 1e-3);
    EXPECT_TRUE(same(p->getColourPicker()->getBackground()->getColor(), sgColor3B{255, 0, 0}));
    // Saturation 1 and brightness 1: the square's top left corner, 35 and 95 from the disc's
    // bottom left at (-70, -60).
    EXPECT_EQ(p->getColourPicker()->getSlider()->getPosition().x, -35);
    EXPECT_EQ(p->getColourPicker()->getSlider()->getPosition().y, 35);
    EXPECT_FLOAT_EQ(p->getColourPicker()->getSaturation(), 1);
    EXPECT_FLOAT_EQ(p->getColourPicker()->getBrightness(), 1);
}

// A grey has no hue (its conversion divided 0 by 0): the panel keeps the hue it had, so
// the ring's knob stays where it was and the disc keeps its colour.
TEST_F(ColourPickerTest, AGreyKeepsTheHueTheRingShows)
{
    const HSV grey = SGControlUtils::HSVfromRGB(RGBA{0.5, 0.5, 0.5, 1});
    EXPECT_EQ(grey.h, -1) << "no hue, as for black";
    EXPECT_EQ(grey.s, 0);
    EXPECT_EQ(grey.v, 0.5);

    SGControlColourPicker* p = panel();
    ASSERT_NE(p, nullptr);
    p->setColor(sgColor3B{0, 0, 255});
    const SGPoint knob = p->getHuePicker()->getSlider()->getPosition();
    for (sgColor3B colour : {sgColor3B{128, 128, 128}, sgColor3B{255, 255, 255}, sgColor3B{0, 0, 0}}) {
        p->setColor(colour);
        EXPECT_DOUBLE_EQ(p->getHSV().h, 240) << int(colour.r);
        EXPECT_EQ(p->getHSV().s, 0);
        EXPECT_FLOAT_EQ(p->getHuePicker()->getHue(), 240);
        EXPECT_NEAR(p->getHuePicker()->getSlider()->getPosition().x, knob.x, 1e-3) << int(colour.r);
        EXPECT_NEAR(p->getHuePicker()->getSlider()->getPosition().y, knob.y, 1e-3) << int(colour.r);
        EXPECT_TRUE(same(p->getColourPicker()->getBackground()->getColor(), sgColor3B{0, 0, 255}));
        // No saturation: the knob 60 right of full saturation's.
        EXPECT_EQ(p->getColourPicker()->getSlider()->getPosition().x, 25) << int(colour.r);
    }
}

TEST_F(ColourPickerTest, TheRingTakesTouchesStrictlyBetweenItsRadii)
{
    SGControlColourPicker* p = panel();
    ASSERT_NE(p, nullptr);
    guitest::Counter* ring = new guitest::Counter();
    ring->autorelease();
    ring->watch(p->getHuePicker());
    struct Case
    {
        float y;
        bool taken;
    };
    // 59 from the ring's centre is the disc's (radius 60), not the ring's.
    for (const Case& c : {Case{-80, false}, Case{-59, false}, Case{-79.5f, true}, Case{-70, true}}) {
        const int before = ring->changes;
        pressAt(-10, c.y);
        releaseAt(-10, c.y);
        EXPECT_EQ(ring->changes - before, c.taken ? 1 : 0) << c.y;
    }
    p->setColor(sgColor3B{255, 0, 0});
    const int before = counter->changes;
    pressAt(-10, -70);
    releaseAt(-10, -70);
    EXPECT_EQ(counter->changes - before, 1) << "the panel passes the change on";
    // Straight below the centre is hue 90: (90, 1, 1) is (127, 255, 0), truncated.
    EXPECT_NEAR(p->getHSV().h, 90, 1e-3);
    EXPECT_TRUE(same(p->getColor(), sgColor3B{127, 255, 0}));
    EXPECT_TRUE(same(p->getColourPicker()->getBackground()->getColor(), sgColor3B{127, 255, 0}));
    EXPECT_NEAR(p->getHuePicker()->getSlider()->getPosition().y, -65, 1e-3) << "the knob at the bottom";
}

TEST_F(ColourPickerTest, TheDiscGivesSaturationAcrossAndBrightnessUp)
{
    SGControlColourPicker* p = panel();
    ASSERT_NE(p, nullptr);
    p->setColor(sgColor3B{0, 0, 255}); // hue 240
    // The square runs from -35 to 25 on both axes; the middle is saturation and value 0.5.
    pressAt(-5, 5);
    EXPECT_FLOAT_EQ(p->getColourPicker()->getSaturation(), 0.5f);
    EXPECT_FLOAT_EQ(p->getColourPicker()->getBrightness(), 0.5f);
    EXPECT_TRUE(same(p->getColor(), sgColor3B{63, 63, 127})) << "(240, 0.5, 0.5)";
    // A point on the disc but outside the square gives the values of the square's edge.
    moveTo(40, -30);
    EXPECT_NEAR(p->getColourPicker()->getSlider()->getPosition().x, 40, 1e-3) << "the knob where the touch is";
    EXPECT_FLOAT_EQ(p->getColourPicker()->getSaturation(), 1 - 59.0f / 60);
    EXPECT_FLOAT_EQ(p->getColourPicker()->getBrightness(), 0);
    // Off the disc the touch is not followed.
    moveTo(100, 0);
    EXPECT_NEAR(p->getColourPicker()->getSlider()->getPosition().x, 40, 1e-3);
    EXPECT_EQ(counter->changes, 2);
    releaseAt(100, 0);
    pressAt(60, 60);
    releaseAt(60, 60);
    EXPECT_EQ(counter->changes, 2) << "outside the disc and the ring nothing happens";
}

TEST_F(ColourPickerTest, DisablingDimsBothKnobsAndStopsTouches)
{
    SGControlColourPicker* p = panel();
    ASSERT_NE(p, nullptr);
    p->setEnabled(false);
    EXPECT_EQ(p->getHuePicker()->getSlider()->getOpacity(), 128);
    EXPECT_EQ(p->getColourPicker()->getSlider()->getOpacity(), 128);
    pressAt(-10, -70);
    releaseAt(-10, -70);
    EXPECT_EQ(counter->changes, 0);
}

// The panel used to keep its background and both inner pickers alive after it was gone.
TEST_F(ColourPickerTest, AGonePanelGivesBackItsPieces)
{
    SGPoolManager::sharedPoolManager()->push();
    SGControlColourPicker* p = SGControlColourPicker::create();
    ASSERT_NE(p, nullptr);
    SGObject* pieces[] = {p->getBackground(), p->getHuePicker(), p->getColourPicker()};
    for (SGObject* piece : pieces)
        piece->retain();
    SGPoolManager::sharedPoolManager()->pop();
    for (SGObject* piece : pieces) {
        EXPECT_EQ(piece->retainCount(), 1u) << "only the test holds it now";
        piece->release();
    }
}

TEST_F(ColourPickerTest, WithoutItsSheetThereIsNoPanel)
{
    SGFileUtils::sharedFileUtils()->removeSearchPath(folder);
    SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    EXPECT_EQ(SGControlColourPicker::create(), nullptr);
}
