/*
 * Checks a progress timer, which shows part of a sprite as a radial slice or a bar, at two levels:
 * the vertex records that setPercentage() builds and the pixels that visit() draws from them.
 * Shapes are written in unit coordinates of the sprite with (0, 0) at the bottom left, so one list
 * of points serves for both vertex positions and texture coordinates. The table tests set type,
 * direction and midpoint before the percentage, because those setters do not build a shape
 * themselves.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/SGActionProgress.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/sprites/SGSprite.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGPoint;
using sg::SGProgressTimer;
using namespace spritetest;

namespace {

class ProgressTimerTest : public DrawTest
{
protected:
    // A 16 x 16 cells timer drawn at 4x over the window's middle: the sprite's quarters
    // land around (48, 80) red, (80, 80) green, (48, 48) blue and (80, 48) yellow.
    SGProgressTimer* makeTimer()
    {
        SGProgressTimer* timer =
            SGProgressTimer::create(sg::SGSprite::createWithTexture(cellsTexture()));
        // Centred at 64 and scaled by 4, the sprite covers pixels 32 to 96 on both axes.
        timer->setPosition(SGPoint(64, 64));
        timer->setScale(4.0f);
        return timer;
    }
    // Alpha point of a vertex in the 16 x 16 sprite.
    static SGPoint alphaOf(const sg::sgV2F_C4B_T2F& v)
    {
        // Vertices stay in the sprite's own 16 units whatever the timer's scale, so the divisor is
        // 16 and not 64.
        return SGPoint(v.vertices.x / 16.0f, v.vertices.y / 16.0f);
    }
    static void expectPoints(SGProgressTimer* timer, const std::vector<SGPoint>& points,
                             const std::string& what)
    {
        // A failed assertion leaves only this helper, not the calling test, and keeps the loop
        // from reading past the timer's records when the counts differ.
        ASSERT_EQ(timer->getVertexCount(), int(points.size())) << what;
        for (size_t i = 0; i < points.size(); ++i) {
            const SGPoint a = alphaOf(timer->getVertexData()[i]);
            const sg::sgTex2F& t = timer->getVertexData()[i].texCoords;
            EXPECT_NEAR(a.x, points[i].x, 1e-5f) << what << " record " << i;
            EXPECT_NEAR(a.y, points[i].y, 1e-5f) << what << " record " << i;
            // The cells texture's v runs down the picture.
            EXPECT_NEAR(t.u, points[i].x, 1e-5f) << what << " record " << i;
            EXPECT_NEAR(t.v, 1.0f - points[i].y, 1e-5f) << what << " record " << i;
        }
    }
    // One pixel in each quarter, 16 pixels (or inset) from the window's centre.
    static void expectCells(const RGB& tl, const RGB& tr, const RGB& bl, const RGB& br,
                            const std::string& what, int inset = 16)
    {
        EXPECT_EQ(at(64 - inset, 64 + inset), tl) << what;
        EXPECT_EQ(at(64 + inset, 64 + inset), tr) << what;
        EXPECT_EQ(at(64 - inset, 64 - inset), bl) << what;
        EXPECT_EQ(at(64 + inset, 64 - inset), br) << what;
    }
};

} // namespace

TEST_F(ProgressTimerTest, PercentageIsComparedBeforeClampingAndBuildsTheFan)
{
    SGProgressTimer* timer = makeTimer();
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->setPercentage(0.0f);
    EXPECT_EQ(timer->getVertexCount(), 0);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    timer->visit();
    expectCells(kClear, kClear, kClear, kClear, "new timer");

    // The stored value is 0, so setting 0 above was no change and built nothing. -5 differs from 0
    // and is clamped only afterwards, so it builds the fan for 0 %: centre, top middle, and an end
    // point on the top middle again. 250 becomes 100 and passes all four corners, giving 4 + 3 = 7
    // records.
    timer->setPercentage(-5.0f);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    expectPoints(timer, {{0.5f, 0.5f}, {0.5f, 1}, {0.5f, 1}}, "-5 %");
    timer->setPercentage(250.0f);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    expectPoints(timer, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}},
                 "250 %");
}

TEST_F(ProgressTimerTest, RadialSweepsShowTheRightSlice)
{
    // Points hold the centre, the top middle, the corners passed and the point where the sweep
    // meets the edge. At 50 % the sweep is 180 degrees: clockwise it passes (1, 1) and (1, 0) and
    // ends at (0.5, 0); reversed it passes the two left corners instead.
    const struct
    {
        bool reverse;
        float percent;
        std::vector<SGPoint> points;
        RGB tl, tr, bl, br;
    } cases[] = {
        {false, 25, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}, kClear, kGreen, kClear, kClear},
        {false,
         50,
         {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}},
         kClear,
         kGreen,
         kClear,
         kYellow},
        {true,
         50,
         {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0}, {0.5f, 0}},
         kRed,
         kClear,
         kBlue,
         kClear},
        {false,
         100,
         {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}},
         kRed,
         kGreen,
         kBlue,
         kYellow},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(int(c.percent)) + (c.reverse ? " % reversed" : " %");
        SGProgressTimer* timer = makeTimer();
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(c.percent);
        expectPoints(timer, c.points, what);
        // The timers all draw over the same pixels, so a slice left from the case before would
        // break the kClear checks.
        clear();
        timer->visit();
        expectCells(c.tl, c.tr, c.bl, c.br, what);
    }
}

// Within one run of corners the fan keeps its array and moves only its last record.
TEST_F(ProgressTimerTest, RadialUpdateReusesTheFanWhileTheCornersStayTheSame)
{
    SGProgressTimer* timer = makeTimer();
    // The sweep passes the corner (1, 1) at 12.5 % and (1, 0) at 37.5 %. So 20 % and 24 % have one
    // corner and four records, and 40 % has two corners and five.
    timer->setPercentage(20.0f);
    const sg::sgV2F_C4B_T2F* data = timer->getVertexData();
    timer->setPercentage(24.0f);
    EXPECT_EQ(timer->getVertexData(), data);
    ASSERT_EQ(timer->getVertexCount(), 4);
    // 24 % is 86.4 degrees, which is 3.6 degrees or 0.0628 radians short of the horizontal, so the
    // end point lies on the right edge at about y = 0.531.
    const SGPoint hit = alphaOf(data[3]);
    EXPECT_NEAR(hit.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.5f + 0.5f * std::tan(0.06283185f), 1e-4f);
    timer->setPercentage(40.0f);
    EXPECT_EQ(timer->getVertexCount(), 5);
}

TEST_F(ProgressTimerTest, BarsGrowFromTheMidpointAndReversedBarsShowTheOutside)
{
    // Records come in pairs, top then bottom, from left to right. The rate says how far each axis
    // follows the percentage: at 50 % a rate of (1, 0) halves the width and keeps the full height,
    // while (1, 1) halves both. A reversed bar consists of the two bands beside that rectangle,
    // with eight records and two draw calls.
    const struct
    {
        const char* what;
        SGPoint midpoint, rate;
        bool reverse;
        std::vector<SGPoint> points;
        RGB tl, tr, bl, br;
        unsigned int draws;
    } cases[] = {
        {"left half",
         {0, 0},
         {1, 0},
         false,
         {{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}},
         kRed,
         kClear,
         kBlue,
         kClear,
         1},
        {"middle",
         {0.5f, 0.5f},
         {1, 1},
         false,
         {{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.75f, 0.25f}},
         kRed,
         kGreen,
         kBlue,
         kYellow,
         1},
        // Pushed back inside the square from the top right corner.
        {"shifted",
         {1, 1},
         {1, 1},
         false,
         {{0.5f, 1}, {0.5f, 0.5f}, {1, 1}, {1, 0.5f}},
         kClear,
         kGreen,
         kClear,
         kClear,
         1},
        {"outside",
         {0.5f, 0.5f},
         {1, 0},
         true,
         {{0, 1}, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.75f, 1}, {0.75f, 0}, {1, 1}, {1, 0}},
         kClear,
         kClear,
         kClear,
         kClear,
         2},
    };
    for (const auto& c : cases) {
        SGProgressTimer* timer = makeTimer();
        timer->setType(sg::kSGProgressTimerTypeBar);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(50.0f);
        expectPoints(timer, c.points, c.what);
        clear();
        const unsigned int before = sg::g_drawCount;
        timer->visit();
        EXPECT_EQ(sg::g_drawCount - before, c.draws) << c.what;
        // The middle rectangle covers pixels 48 to 80. An inset of 8 probes 56 and 72, well inside
        // it, where the default 16 would land on its edges.
        expectCells(c.tl, c.tr, c.bl, c.br, c.what, 8);
    }
    // The reversed bar shows only the outer bands.
    EXPECT_EQ(at(40, 80), kRed);
    // The window still holds the last case of the loop, so "outside" must stay last in the table.
    // Its bands cover x from 32 to 48 and from 80 to 96.
    EXPECT_EQ(at(56, 80), kClear);
    EXPECT_EQ(at(72, 48), kClear);
    EXPECT_EQ(at(88, 48), kYellow);
}

TEST_F(ProgressTimerTest, TypeAndDirectionChangesDropTheShapeUntilTheNextPercentage)
{
    SGProgressTimer* timer = makeTimer();
    timer->setPercentage(30.0f);
    timer->setType(sg::kSGProgressTimerTypeBar);
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->visit();
    expectCells(kClear, kClear, kClear, kClear, "after setType");
    // The value has to differ from the stored 30, as setting an unchanged percentage builds
    // nothing.
    timer->setPercentage(100.0f);
    EXPECT_EQ(timer->getVertexCount(), 4);
    timer->setReverseProgress(true);
    EXPECT_EQ(timer->getVertexCount(), 0);

    // Midpoints are clamped to the unit square; neither setter rebuilds.
    timer->setMidpoint(SGPoint(-1, 3));
    EXPECT_TRUE(timer->getMidpoint().equals(SGPoint(0, 1)));
    // Unlike the midpoint, the rate is kept as given, even outside 0 to 1.
    timer->setBarChangeRate(SGPoint(2, -1));
    EXPECT_TRUE(timer->getBarChangeRate().equals(SGPoint(2, -1)));
    EXPECT_EQ(timer->getVertexCount(), 0);
}

TEST_F(ProgressTimerTest, ColourAndOpacityGoToTheSpriteAndTheVertices)
{
    SGProgressTimer* timer = makeTimer();
    timer->setPercentage(50.0f);
    // Keeps the colour independent of the opacity, so the vertices must hold 10, 20, 30 and not
    // values scaled by 40 / 255.
    timer->getSprite()->setOpacityModifyRGB(false);
    timer->setColor({10, 20, 30});
    timer->setOpacity(40);
    EXPECT_EQ(timer->getSprite()->getColor().g, 20);
    // Read back through the colour protocol too, as the tint and fade actions do.
    sg::SGRGBAProtocol* rgba = timer;
    EXPECT_EQ(rgba->getColor().b, 30);
    EXPECT_EQ(rgba->getOpacity(), 40);
    for (int i = 0; i < timer->getVertexCount(); ++i) {
        const sg::sgColor4B c = timer->getVertexData()[i].colors;
        EXPECT_EQ((RGBA{c.r, c.g, c.b, c.a}), (RGBA{10, 20, 30, 40})) << i;
    }
}

// A rect stored turned in its texture shows the same picture as the sprite does.
TEST_F(ProgressTimerTest, RotatedSpriteRectsShowTheUprightPicture)
{
    sg::SGSprite* sprite = sg::SGSprite::createWithTexture(cellsTexture());
    sprite->setTextureRect(sg::SGRect(0, 0, 16, 16), true, sg::SGSize(16, 16));
    sprite->setPosition(SGPoint(64, 64));
    sprite->setScale(4.0f);
    sprite->visit();
    // The sprite's own picture is the reference and has to be read before clear() wipes it. The
    // check that two quarters differ makes sure that a wrongly turned picture could be noticed.
    const RGB tl = at(48, 80), tr = at(80, 80), bl = at(48, 48), br = at(80, 48);
    ASSERT_NE(tl, tr);

    SGProgressTimer* timer = SGProgressTimer::create(sprite);
    timer->setPosition(SGPoint(64, 64));
    timer->setScale(4.0f);
    timer->setPercentage(25.0f);
    clear();
    timer->visit();
    expectCells(kClear, tr, kClear, kClear, "25 %");
    timer->setPercentage(100.0f);
    clear();
    timer->visit();
    expectCells(tl, tr, bl, br, "100 %");
}

TEST_F(ProgressTimerTest, ProgressActionsDriveTheTimer)
{
    SGProgressTimer* timer = makeTimer();
    sg::SGProgressFromTo* fromTo = sg::SGProgressFromTo::create(1.0f, 20.0f, 80.0f);
    fromTo->startWithTarget(timer);
    // update() takes the elapsed fraction directly: halfway from 20 to 80 is 50.
    fromTo->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50.0f);
    EXPECT_EQ(timer->getVertexCount(), 5);

    sg::SGProgressTo* to = sg::SGProgressTo::create(1.0f, 100.0f);
    // The action starts from the timer's current 50, so halfway to 100 it stands at 75.
    to->startWithTarget(timer);
    to->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 75.0f);
    to->update(1.0f);
    EXPECT_EQ(timer->getVertexCount(), 7);
    clear();
    timer->visit();
    expectCells(kRed, kGreen, kBlue, kYellow, "driven to 100 %");
}

TEST_F(ProgressTimerTest, NullSpriteGivesNoTimer)
{
    EXPECT_EQ(SGProgressTimer::create(nullptr), nullptr);
}

// A reversed sweep turns counter-clockwise from twelve o'clock, which lies above the midpoint
// wherever it is: about an off-centre midpoint the fan still covers the slice swept so far
// (here a 64 x 64 picture, drawn 1:1 over the window's middle).
TEST_F(ProgressTimerTest, ReversedSweepAboutAnOffCentreMidpointCoversTheSweptSlice)
{
    std::vector<std::uint8_t> white(64 * 64 * 4, 255);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(white.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 64, 64,
                          sg::SGSize(64, 64));
    texture->autorelease();
    // 95 % is 342 degrees. The top edge is 0.5 above the first midpoint, so the end point lies 0.5
    // * tan(18 degrees) = 0.162 to its right, and the triangle left out has an area of 0.5 * 0.5 *
    // 0.162 = 0.041, for a cover near 0.96. In the second case the slice itself is such a
    // triangle, 0.5 * 0.4 * 0.13 = 0.026.
    const struct
    {
        SGPoint midpoint;
        float percent;
        int records;
        float hitX;
        float minCover, maxCover;
    } cases[] = {
        // The sweep stops 18 degrees short of twelve o'clock, right of it.
        {{0.25f, 0.5f}, 95, 7, 0.25f + 0.5f * 0.3249197f, 0.93f, 0.98f},
        // The sweep has gone 18 degrees, left of twelve o'clock.
        {{0.8f, 0.6f}, 5, 3, 0.8f - 0.4f * 0.3249197f, 0.01f, 0.05f},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.percent)) + " %";
        SGProgressTimer* timer = SGProgressTimer::create(sg::SGSprite::createWithTexture(texture));
        timer->setPosition(SGPoint(64, 64));
        timer->setMidpoint(c.midpoint);
        timer->setReverseProgress(true);
        timer->setPercentage(c.percent);
        ASSERT_EQ(timer->getVertexCount(), c.records) << what;
        const sg::sgV2F_C4B_T2F& hit = timer->getVertexData()[c.records - 1];
        EXPECT_NEAR(hit.vertices.x / 64, c.hitX, 1e-4f) << what;
        EXPECT_NEAR(hit.vertices.y / 64, 1.0f, 1e-6f) << what;

        clear();
        timer->visit();
        const std::vector<std::uint8_t> rgba = frame();
        // Counts within pixels 32 to 95, the area of the picture, and looks only at the red byte
        // of each RGBA pixel.
        int covered = 0;
        for (int y = 32; y < 96; ++y)
            for (int x = 32; x < 96; ++x)
                covered += rgba[(size_t(y) * kW + x) * 4] > 128 ? 1 : 0;
        const float cover = float(covered) / (64 * 64);
        EXPECT_GE(cover, c.minCover) << what;
        EXPECT_LE(cover, c.maxCover) << what;
    }
}
