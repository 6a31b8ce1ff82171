/*
 * Checks text labels rendered from a system font through their texture: when a new one is made,
 * how large it is, and where the glyphs land in it. Setters on a label holding text replace its
 * texture only if a value really changed, so tests compare texture pointers to detect a render.
 * Placement is judged from the drawn frame by the bounding box of its lit pixels. Sizes are given
 * in points and become pixels through the director's content scale factor, which has to be set
 * before a label is created.
 */
#include <cmath>
#include <string>

#include "engine/images/SGFontLayer.h"
#include "engine/images/SGImage.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGLabelTTF;
using sg::SGPoint;
using sg::SGSize;
using namespace spritetest;

namespace {

// The expected description text further down spells this name out, so the two have to change
// together.
const char* const kFont = "DejaVu Sans";

// Columns and rows of the frame that hold any lit pixel.
struct Ink
{
    // Both ends are inclusive, and -1 in all four means that no pixel was lit.
    int left = -1, right = -1, bottom = -1, top = -1;
};

// Row 0 is taken as the bottom of the frame, so bottom is the smallest lit y and top the largest.
Ink inkOf(const std::vector<std::uint8_t>& rgba, int w, int h)
{
    Ink ink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the red byte is examined, which is enough for white text. Faint edge pixels
            // below 128 do not count as ink.
            if (rgba[(size_t(y) * w + x) * 4] < 128) {
                continue;
            }
            // The minimum needs a test for the unset value, since -1 is below any column. The
            // maximum does not, because any column already exceeds -1.
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (x > ink.right)
                ink.right = x;
            if (ink.bottom < 0 || y < ink.bottom)
                ink.bottom = y;
            if (y > ink.top)
                ink.top = y;
        }
    }
    return ink;
}

class LabelTTFTest : public DrawTest
{
protected:
    void TearDown() override
    {
        sg::SGTextureCache::purgeSharedTextureCache();
        DrawTest::TearDown();
    }
};

} // namespace

TEST_F(LabelTTFTest, AnEmptyLabelRendersNothingUntilItGetsText)
{
    SGLabelTTF* label = SGLabelTTF::create();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), 0u);
    EXPECT_EQ(label->getVerticalAlignment(), 0u);
    EXPECT_STREQ(label->getString(), "");
    // Kept only for comparing pointers: while the text is empty, the setters below must leave this
    // same texture in place.
    sg::SGTexture2D* initial = label->getTexture();
    EXPECT_TRUE(label->getContentSize().equals(SGSize(0, 0)));

    // Setters store their value on an empty label without rendering.
    label->setFontName(kFont);
    label->setFontSize(16);
    label->setDimensions(SGSize(60, 30));
    label->setHorizontalAlignment(2);
    // Four settings have changed by now, yet without text there is nothing to draw; setString
    // below renders with all of them at once.
    EXPECT_EQ(label->getTexture(), initial);

    label->setString("Hi");
    sg::SGTexture2D* rendered = label->getTexture();
    ASSERT_NE(rendered, initial);
    // With a box given, the texture takes the size of the box rather than that of the text.
    EXPECT_EQ(rendered->getPixelsWide(), 60u);
    EXPECT_EQ(rendered->getPixelsHigh(), 30u);
    EXPECT_TRUE(label->getContentSize().equals(SGSize(60, 30)));

    // Unchanged values render nothing.
    label->setString("Hi");
    // Each setter is called with the value it already holds, so one that rendered regardless would
    // show up as a different texture pointer.
    label->setFontSize(16);
    label->setHorizontalAlignment(2);
    label->setDimensions(SGSize(60, 30));
    label->setFontName(kFont);
    EXPECT_EQ(label->getTexture(), rendered);
    label->setFontSize(20);
    EXPECT_NE(label->getTexture(), rendered);
}

TEST_F(LabelTTFTest, AlignmentsPlaceTheTextInItsBox)
{
    // A 100 x 60 box drawn with its bottom-left corner at (10, 10).
    SGLabelTTF* label = SGLabelTTF::create("Hi", kFont, 16, SGSize(100, 60), 0, 0);
    ASSERT_NE(label, nullptr);
    // With the anchor at the corner, the position is the bottom-left of the box, which then covers
    // x 10 to 110 and y 10 to 70.
    label->setAnchorPoint(SGPoint(0, 0));
    label->setPosition(SGPoint(10, 10));
    struct Case
    {
        unsigned int h, v;
    };
    // Horizontal 0, 1, 2 mean left, centre, right; vertical 0, 1, 2 mean top, centre, bottom. Five
    // pairs reach each value on both axes, and the last two mix opposite ends so that swapped axes
    // would fail.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        label->setHorizontalAlignment(c.h);
        label->setVerticalAlignment(c.v);
        // Without clearing, text from the previous case would remain in the frame and widen the
        // measured ink.
        clear();
        label->visit();
        const Ink ink = inkOf(frame(), kW, kH);
        // Stops here if nothing was drawn, because the -1 bounds would make the comparisons below
        // meaningless.
        ASSERT_GE(ink.left, 0);
        // Slack in pixels for the space a font leaves around its glyphs, so the ink need not touch
        // the edge of the box.
        const int margin = 6;
        const int centreX = (ink.left + ink.right) / 2;
        const int centreY = (ink.bottom + ink.top) / 2;
        switch (c.h) {
        case 0:
            EXPECT_LE(ink.left, 10 + margin);
            break;
        case 1:
            // The middle of the box is 10 + 100 / 2 = 60 across and, for the vertical case below,
            // 10 + 60 / 2 = 40 up.
            EXPECT_NEAR(centreX, 60, margin);
            break;
        default:
            EXPECT_GE(ink.right, 110 - margin);
            break;
        }
        switch (c.v) {
        case 0:
            EXPECT_GE(ink.top, 70 - margin);
            break;
        case 1:
            EXPECT_NEAR(centreY, 40, margin);
            break;
        default:
            EXPECT_LE(ink.bottom, 10 + margin);
            break;
        }
        // Whatever the alignment, no ink may leave the box. The upper limits are exclusive: the
        // last column inside is 109 and the last row 69.
        EXPECT_TRUE(ink.left >= 10 && ink.right < 110 && ink.bottom >= 10 && ink.top < 70);
    }
}

TEST_F(LabelTTFTest, RendersInPixelsAtTheContentScaleFactor)
{
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->setContentScaleFactor(2.0f);
    SGLabelTTF* boxed = SGLabelTTF::create("Hi", kFont, 12, SGSize(100, 20), 1);
    SGLabelTTF* fitted = SGLabelTTF::create("Hi", kFont, 12);
    ASSERT_NE(boxed, nullptr);
    ASSERT_NE(fitted, nullptr);
    // The box of 100 x 20 points doubles to 200 x 40 pixels, while the content size stays in
    // points.
    EXPECT_EQ(boxed->getTexture()->getPixelsWide(), 200u);
    EXPECT_EQ(boxed->getTexture()->getPixelsHigh(), 40u);
    EXPECT_TRUE(boxed->getContentSize().equals(SGSize(100, 20)));
    // Pixel and point sizes are both read before the factor returns to 1, so they describe the
    // label as it was created.
    const SGSize fittedPixels(float(fitted->getTexture()->getPixelsWide()),
                              float(fitted->getTexture()->getPixelsHigh()));
    const SGSize fittedPoints = fitted->getContentSize();
    director->setContentScaleFactor(1.0f);

    // The fitted text is what the font renders at twice the size.
    auto* image = new sg::SGImage();
    // Renders the reference directly in pixels: 12 points at factor 2 is size 24, and a zero width
    // and height let the image fit the text.
    ASSERT_TRUE(image->initWithString("Hi", 0, 0, sg::SGImage::kAlignCenter, kFont, 24));
    EXPECT_EQ(fittedPixels.width, float(image->getWidth()));
    EXPECT_EQ(fittedPixels.height, float(image->getHeight()));
    EXPECT_TRUE(fittedPoints.equals(SGSize(fittedPixels.width / 2, fittedPixels.height / 2)));
    image->release();
}

TEST_F(LabelTTFTest, TextDefinitionsCarryTheLabelsSettings)
{
    SGLabelTTF* fresh = SGLabelTTF::create();
    ASSERT_NE(fresh, nullptr);
    // A copy of the settings, taken from a label that was given none, so it shows the defaults.
    const sg::sgFontDefinition plain = fresh->getTextDefinition();
    EXPECT_FALSE(plain.m_shadow.m_shadowEnabled);
    EXPECT_FALSE(plain.m_stroke.m_strokeEnabled);
    // The sum can reach 765 only if each channel is at its full 255, so one comparison establishes
    // a white fill.
    EXPECT_EQ(plain.m_fontFillColor.r + plain.m_fontFillColor.g + plain.m_fontFillColor.b, 3 * 255);
    EXPECT_EQ(plain.m_fontSize, 12);
    EXPECT_EQ(plain.m_fontName, "Helvetica");

    sg::sgFontDefinition definition;
    definition.m_fontName = kFont;
    definition.m_fontSize = 18;
    definition.m_alignment = 2;
    definition.m_vertAlignment = 1;
    definition.m_dimensions = SGSize(50, 40);
    SGLabelTTF* label = SGLabelTTF::createWithFontDefinition("Hi", definition);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), kFont);
    EXPECT_EQ(label->getFontSize(), 18.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), 2u);
    EXPECT_EQ(label->getVerticalAlignment(), 1u);
    // The 50 comes from the dimensions in the definition, which shows that the label was rendered
    // with them and did not merely store them.
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 50u);
    EXPECT_STREQ(label->description(), "<SGLabelTTF | FontName = DejaVu Sans, FontSize = 18.0>");

    // Applying a definition renders at once; null changes nothing.
    sg::SGTexture2D* before = label->getTexture();
    label->setTextDefinition(nullptr);
    EXPECT_EQ(label->getTexture(), before);
    // Only the width changes, so the 70 pixel texture can come from nothing but this second
    // definition.
    definition.m_dimensions = SGSize(70, 40);
    label->setTextDefinition(&definition);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 70u);
    EXPECT_TRUE(label->getTextDefinition().m_dimensions.equals(SGSize(70, 40)));
}

// Sizes from a layout can be anything: the ones no text can be drawn at render nothing and
// keep their number out of the int conversions (NaN and 1e30 used to become INT_MIN).
TEST_F(LabelTTFTest, FontSizesAndBoxesNoTextFitsRenderNothing)
{
    const float nan = std::nanf("");
    struct Case
    {
        float fontSize;
        SGSize box;
    };
    // Each case spoils one value: either the font size, with a box left to fit the text, or one
    // side of the box, with a usable size of 16. Converting NaN or a float beyond the range of int
    // to int is undefined in C++, so such values have to be caught while they are still floats.
    const Case cases[] = {{nan, SGSize(0, 0)},  {1e30f, SGSize(0, 0)}, {-1e30f, SGSize(0, 0)},
                          {INFINITY, SGSize(0, 0)}, {5000, SGSize(0, 0)}, {16, SGSize(nan, 20)},
                          {16, SGSize(1e30f, 20)}, {16, SGSize(40, -1e30f)}};
    for (const Case& c : cases) {
        SGLabelTTF* label = SGLabelTTF::create("Hi", kFont, c.fontSize, c.box, 0);
        // An undrawable size is not a creation failure: the label exists and is merely empty, with
        // a content size of zero.
        ASSERT_NE(label, nullptr) << c.fontSize;
        EXPECT_TRUE(label->getContentSize().equals(SGSize(0, 0)))
            << c.fontSize << " " << c.box.width << "x" << c.box.height;
        // The definition holds its font size as an integer. Either the bad size became 0, or the
        // size was the valid 16 and the box was at fault.
        const int definitionSize = label->getTextDefinition().m_fontSize;
        EXPECT_TRUE(definitionSize == 0 || definitionSize == 16) << c.fontSize << ": " << definitionSize;
    }
    // The largest size text is drawn at still renders.
    SGLabelTTF* big = SGLabelTTF::create("i", kFont, float(sg::kSGMaxFontPixelSize));
    // The limit itself is allowed. A label that rendered nothing would have height 0, so half the
    // font size is a loose bound that still tells the two apart.
    EXPECT_GT(big->getContentSize().height, float(sg::kSGMaxFontPixelSize) / 2);
}
