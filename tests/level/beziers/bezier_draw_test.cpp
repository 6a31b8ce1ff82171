// Bezier shapes drawn into the test window: the coloured fill of the tile triangles, a
// repeating texture over it, and the border lines; pixels read back.
#include <gtest/gtest.h>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "level/base/LVDocumentKeys.h"
#include "level/beziers/LVBezier.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_test_support.h"
#include "support/sprite_test_support.h"

namespace {

using spritetest::RGB;

// Level points, window pixels and the projection share one scale, so the pixel a level point lands
// on can be worked out by hand. Level y runs down and pixel y up: level y 100 is pixel row 128 -
// 100 = 28.
class BezierDrawTest : public leveltest::LevelTest
{
protected:
    static const int kW = pibo::test::GLContext::kWidth;
    static const int kH = pibo::test::GLContext::kHeight;

    void SetUp() override
    {
        LevelTest::SetUp();
        // Level points map straight onto the window's pixels.
        leveltest::useWindow(kW, kH);
        pibo::test::GLContext::resetState();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        mxMat4 ortho;
        // One unit per pixel with the origin at the bottom left; nodes at z 0 lie well inside the
        // depth range.
        mxMat4OrthographicProjection(&ortho, 0, float(kW), 0, float(kH), -1024, 1024);
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadMatrix(&ortho);
        // Modelview is left as the current matrix, at identity, so that transforms made while
        // drawing start from the window's origin and don't alter the projection.
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
    }
    void TearDown() override
    {
        // GL errors stay recorded until they are read, so this one check fails a test for an error
        // raised by an earlier draw in it. It runs before the base class tears its part down.
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        LevelTest::TearDown();
    }
    static RGB at(int x, int y)
    {
        auto rgba = pibo::test::GLContext::readPixel(x, y);
        return {rgba[0], rgba[1], rgba[2]};
    }
    // A bezier along level y 100 from x 10 to 110, filled by one triangle with corners at
    // level (10, 10), (110, 10) and (10, 110): node (10, 118), (110, 118), (10, 18).
    static LVDictBuilder shape(const char* image)
    {
        // Type 3 gives the shape no physics body, which drawing doesn't need. The simple-line flag
        // makes the border run straight from start to end.
        LVDictBuilder entry = LVLevelWriter::bezier(
            "hill", {LVLevelWriter::Curve{{10, 100}, {40, 100}, {80, 100}, {110, 100}}}, true, 3);
        entry.at(LVKey::TextureProperties)
            .rect(LVKey::Color, 1, 0, 0, 1)
            .rect(LVKey::LineColor, 0, 0, 1, 1)
            .number(LVKey::LineWidth, 3)
            .text(LVKey::ImageFile, image);
        LVArrayBuilder tiles, triangle;
        triangle.addPoint(10, 10).addPoint(110, 10).addPoint(10, 110);
        tiles.add(triangle);
        entry.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
        return entry;
    }
};

TEST_F(BezierDrawTest, TheFillCoversTheTrianglesAndTheBorderRunsAlongTheCurves)
{
    LVBezier* hill = LVBezier::bezierWithDictionary(shape(LVKey::NoImage).get());
    hill->visit();
    // Pixel (20, 100) is level (20, 28); inside the triangle x + y stays below 120, and here it is
    // 48. Pixel (90, 40) is level (90, 88), with a sum of 178. The border is checked at level (60,
    // 100), sum 160, where the fill can't supply the colour.
    EXPECT_EQ(at(20, 100), (RGB{255, 0, 0}));  // inside the triangle
    EXPECT_EQ(at(90, 40), (RGB{0, 0, 0}));     // outside it
    EXPECT_EQ(at(60, 28), (RGB{0, 0, 255}));   // on the border, level y 100
    EXPECT_EQ(at(60, 27), (RGB{0, 0, 255}));   // wider than one pixel
    EXPECT_EQ(at(120, 28), (RGB{0, 0, 0}));    // past the curve's end

    // The border is drawn 3 wide, so a width of 1 here shows that drawing put the GL line width
    // back for whatever is drawn next.
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 1.0f);
}

TEST_F(BezierDrawTest, ATextureTintsTheFillAndUndrawableShapesDrawNothing)
{
    writeImage("green.png", 4, 4, {0, 255, 0, 255});
    LVBezier* textured = LVBezier::bezierWithDictionary(shape("green.png").get());
    ASSERT_NE(textured->texture(), nullptr);
    textured->visit();
    // White fill times the green texture; the red fill is tinted away.
    EXPECT_EQ(at(20, 100), (RGB{0, 0, 0}));

    glClear(GL_COLOR_BUFFER_BIT);
    // White multiplies each channel by 1, so the texture's green comes through unchanged; setting
    // the colour key again replaces the red that shape() put there.
    LVDictBuilder white = shape("green.png");
    white.at(LVKey::TextureProperties).rect(LVKey::Color, 1, 1, 1, 1);
    LVBezier* tinted = LVBezier::bezierWithDictionary(white.get());
    tinted->visit();
    EXPECT_EQ(at(20, 100), (RGB{0, 255, 0}));
    EXPECT_EQ(at(50, 70), (RGB{0, 255, 0}));

    glClear(GL_COLOR_BUFFER_BIT);
    LVDictBuilder hidden = shape(LVKey::NoImage);
    hidden.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
    LVBezier::bezierWithDictionary(hidden.get())->visit();
    EXPECT_EQ(at(20, 100), (RGB{0, 0, 0}));
    EXPECT_EQ(at(60, 28), (RGB{0, 0, 0}));
}

TEST_F(BezierDrawTest, TextureLayersOfTiledShapesDrawOverTheFill)
{
    writeImage("white.png", 4, 4, {255, 255, 255, 255});
    writeImage("blue.png", 4, 4, {0, 0, 255, 255});
    for (bool tiled : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        LVDictBuilder entry = shape("white.png");
        entry.at(LVKey::TextureProperties).rect(LVKey::Color, 1, 1, 1, 1).flag(LVKey::IsTile, tiled);
        LVBezier* tile = LVBezier::bezierWithDictionary(entry.get());
        // GL_ONE with GL_ZERO takes the source alone, so blue replaces the white below instead of
        // mixing. A layer is kept only on a tiled shape, and the one whose image is missing is
        // left out, hence the counts of 1 and 0.
        tile->addTextureLayer("blue.png", true, GL_ONE, GL_ZERO);
        tile->addTextureLayer("missing.png", true, GL_ONE, GL_ZERO);
        EXPECT_EQ(tile->textureLayerCount(), tiled ? 1u : 0u);
        tile->visit();
        EXPECT_EQ(at(20, 100), tiled ? (RGB{0, 0, 255}) : (RGB{255, 255, 255})) << tiled;
    }
}

TEST_F(BezierDrawTest, AnOpaqueFillLeavesTheNextShapeBlending)
{
    // Drawn unblended, the opaque fill shows its colour exactly; the half-transparent
    // shape drawn next still mixes with it.
    LVDictBuilder under = shape(LVKey::NoImage);
    under.at(LVKey::TextureProperties).flag(LVKey::DrawBorder, false);
    // If drawing this shape left blending switched off, the blue one after it would come out as
    // pure (0, 0, 255).
    LVBezier::bezierWithDictionary(under.get())->visit();
    EXPECT_EQ(at(20, 100), (RGB{255, 0, 0}));
    LVDictBuilder over = shape(LVKey::NoImage);
    over.at(LVKey::TextureProperties)
        .flag(LVKey::DrawBorder, false)
        .rect(LVKey::Color, 0, 0, 1, 1)
        .number(LVKey::Opacity, 0.5);
    LVBezier::bezierWithDictionary(over.get())->visit();
    // Red keeps 255 * (1 - 0.5) and blue adds 255 * 0.5, both 127.5; the tolerance takes either
    // rounding.
    const RGB mixed = at(20, 100);
    EXPECT_NEAR(mixed[0], 127, 2);
    EXPECT_NEAR(mixed[2], 127, 2);
}

TEST_F(BezierDrawTest, OpaqueImagesCoverWhatLiesBelowOnlyWhereBlendingWould)
{
    writeImage("green.png", 4, 4, {0, 255, 0, 255});
    writeImage("glass.png", 4, 4, {0, 0, 255, 128});
    writeImage("dark.png", 4, 4, {100, 0, 0, 255});
    writeImage("blue.png", 4, 4, {0, 0, 255, 255});
    // Each call starts from a cleared window and a red fill, so the red left at the pixel tells
    // how much the image let through.
    auto drawOverRed = [&](const char* image, float opacity) {
        glClear(GL_COLOR_BUFFER_BIT);
        LVDictBuilder under = shape(LVKey::NoImage);
        under.at(LVKey::TextureProperties).flag(LVKey::DrawBorder, false);
        LVBezier::bezierWithDictionary(under.get())->visit();
        LVDictBuilder over = shape(image);
        over.at(LVKey::TextureProperties)
            .flag(LVKey::DrawBorder, false)
            .rect(LVKey::Color, 1, 1, 1, 1)
            .number(LVKey::Opacity, opacity);
        LVBezier::bezierWithDictionary(over.get())->visit();
        return at(20, 100);
    };
    EXPECT_EQ(drawOverRed("green.png", 1), (RGB{0, 255, 0}));
    const RGB halfGreen = drawOverRed("green.png", 0.5);
    EXPECT_NEAR(halfGreen[0], 127, 2);
    EXPECT_NEAR(halfGreen[1], 127, 2);
    // A translucent image at full opacity still lets the red through.
    const RGB glass = drawOverRed("glass.png", 1);
    // The image's alpha of 128 is about 0.5, so 255 * (1 - 128 / 255) = 127 of the red remains.
    EXPECT_NEAR(glass[0], 127, 2);
    EXPECT_GT(glass[2], 50);

    // Texture layers keep their own blend functions over an opaque image: added, or mixed
    // at part opacity.
    struct Layer
    {
        unsigned int source, destination;
        float opacity;
        RGB expected;
    };
    // The base image gives red 100 over black. Adding blue gives (100, 0, 255); mixing at opacity
    // 1 covers it; at 0.5 the base is first halved to 50 and then, under the half-mixed layer, to
    // 25, with blue at 127.
    const Layer layers[] = {
        {GL_ONE, GL_ONE, 1, RGB{100, 0, 255}},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, RGB{0, 0, 255}},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.5, RGB{25, 0, 127}},
    };
    for (const Layer& layer : layers) {
        glClear(GL_COLOR_BUFFER_BIT);
        LVDictBuilder entry = shape("dark.png");
        entry.at(LVKey::TextureProperties)
            .flag(LVKey::DrawBorder, false)
            .rect(LVKey::Color, 1, 1, 1, 1)
            .number(LVKey::Opacity, layer.opacity)
            .flag(LVKey::IsTile, true);
        LVBezier* tile = LVBezier::bezierWithDictionary(entry.get());
        tile->addTextureLayer("blue.png", true, layer.source, layer.destination);
        tile->visit();
        const RGB shown = at(20, 100);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(shown[c], layer.expected[c], 2) << layer.source << " " << layer.opacity;
        }
    }
}

} // namespace
