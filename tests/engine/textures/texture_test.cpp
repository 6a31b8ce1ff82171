// Textures: pixel-format conversions, row alignment, uploads and drawing read back.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/images/SGImage.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/textures/SGTexture2D.h"
#include "support/GLContext.h"

using sg::SGImage;
using sg::SGTexture2D;

namespace {

// Converts one RGBA pixel and returns it as a 16-bit number in the host's byte order. Use it only
// with formats of two bytes a pixel: for one uploaded as it is, sgConvertPixels returns null and
// the copy would read from it. The converted buffer belongs to the caller and is freed with
// std::free.
uint16_t convert16(const unsigned char rgba[4], sg::SGTexture2DPixelFormat format)
{
    unsigned char* out = sg::sgConvertPixels(rgba, 1, true, format);
    uint16_t v = 0;
    std::memcpy(&v, out, 2);
    std::free(out);
    return v;
}

} // namespace

TEST(TextureFormats, ConversionTable)
{
    // Each channel keeps its top bits. For RGBA4444 these are F, 8, 1 and 7. For RGB5A1 they are
    // 31, 16, 2 and an alpha bit of 0, since 0x7F is below one half: 0xFC04. RGB565 gives green
    // six bits, so 31, 32 and 2 make 0xFC02.
    const unsigned char pixel[4] = {0xFF, 0x80, 0x10, 0x7F};
    EXPECT_EQ(convert16(pixel, sg::kSGTexture2DPixelFormat_RGBA4444), 0xF817);
    EXPECT_EQ(convert16(pixel, sg::kSGTexture2DPixelFormat_RGB5A1), 0xFC04);
    EXPECT_EQ(convert16(pixel, sg::kSGTexture2DPixelFormat_RGB565), 0xFC02);

    unsigned char* a8 = sg::sgConvertPixels(pixel, 1, true, sg::kSGTexture2DPixelFormat_A8);
    EXPECT_EQ(a8[0], 0x7F);
    std::free(a8);

    // Two pixels show that the source advances by four bytes while the output advances by three;
    // the alphas 4 and 8 are dropped.
    const unsigned char two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char* rgb = sg::sgConvertPixels(two, 2, true, sg::kSGTexture2DPixelFormat_RGB888);
    EXPECT_EQ(0, std::memcmp(rgb, "\x01\x02\x03\x05\x06\x07", 6));
    std::free(rgb);

    // Three-byte RGB input without alpha.
    const unsigned char opaque[3] = {0xFF, 0x80, 0x10};
    // With the alpha argument false the input has three bytes a pixel. The colour is the same as
    // above, so the result must be 0xFC02 again.
    unsigned char* packed =
        sg::sgConvertPixels(opaque, 1, false, sg::kSGTexture2DPixelFormat_RGB565);
    uint16_t v;
    std::memcpy(&v, packed, 2);
    EXPECT_EQ(v, 0xFC02);
    std::free(packed);

    // Formats uploaded as they are.
    EXPECT_EQ(sg::sgConvertPixels(two, 2, true, sg::kSGTexture2DPixelFormat_RGBA8888), nullptr);
    EXPECT_EQ(sg::sgConvertPixels(opaque, 1, false, sg::kSGTexture2DPixelFormat_RGB888), nullptr);
}

// The alignment is the largest of 8, 4, 2 and 1 that divides the bytes in a row. Three RGBA8888
// pixels take 12 bytes and give 4; two RGB888 pixels take 6 and give 2; eight take 24 and give 8.
// Too large a value would make GL expect padding between rows that the data does not have.
TEST(TextureFormats, RowAlignmentAndPowersOfTwo)
{
    struct Case
    {
        sg::SGTexture2DPixelFormat format;
        unsigned width;
        int alignment;
    } cases[] = {
        {sg::kSGTexture2DPixelFormat_RGBA8888, 3, 4}, {sg::kSGTexture2DPixelFormat_RGB888, 2, 2},
        {sg::kSGTexture2DPixelFormat_RGB888, 8, 8},   {sg::kSGTexture2DPixelFormat_A8, 5, 1},
        {sg::kSGTexture2DPixelFormat_RGB565, 4, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sg::sgTextureUnpackAlignment(c.format, c.width), c.alignment)
            << c.format << " x " << c.width;
    }
    // An exact power of two stays as it is, other sizes go up to the next one, and 0 stays 0.
    const unsigned long long pot[][2] = {{1, 1}, {5, 8}, {1024, 1024}, {1025, 2048}, {0, 0}};
    for (const auto& p : pot) {
        EXPECT_EQ(sg::sgNextPOT(p[0]), p[1]);
    }
    SGTexture2D texture;
    // RGB888 counts as 32 bits here although sgConvertPixels packs it into 3 bytes, so this number
    // must not be used to work out the row length of converted data. A value that is no known
    // format gives all bits set instead of a size.
    EXPECT_EQ(texture.bitsPerPixelForFormat(sg::kSGTexture2DPixelFormat_RGB888), 32u);
    EXPECT_EQ(texture.bitsPerPixelForFormat(static_cast<sg::SGTexture2DPixelFormat>(10)),
              0xFFFFFFFFu);
    EXPECT_STREQ(texture.stringForFormat(), "RGBA8888");
}

namespace {

// Sets up drawing so that one unit is one pixel with the origin at the bottom left, which lets
// tests name framebuffer pixels by the coordinates they draw at. Blending is off, so what is read
// back is the texture's own colour and not a mix with the background.
class TextureTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The engine's record of GL state may still describe what an earlier test left behind;
        // forgetting it makes the next binds really reach GL.
        sg::sgGLInvalidateStateCache();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        glViewport(0, 0, pibo::test::GLContext::kWidth, pibo::test::GLContext::kHeight);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        mxMat4 ortho;
        mxMat4OrthographicProjection(&ortho, 0, float(pibo::test::GLContext::kWidth), 0,
                                     float(pibo::test::GLContext::kHeight), -1, 1);
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadMatrix(&ortho);
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
    }
    void TearDown() override
    {
        // The default alpha format is static and outlives the test, so a test that changes it
        // would otherwise alter the textures of later ones.
        SGTexture2D::setDefaultAlphaPixelFormat(sg::kSGTexture2DPixelFormat_RGBA8888);
        sg::SGShaderCache::purgeSharedShaderCache();
    }

    static std::array<uint8_t, 3> rgb(int x, int y)
    {
        auto p = pibo::test::GLContext::readPixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // Sum of red over a rectangle of the framebuffer (origin bottom left): white text
    // is premultiplied, so red is its coverage.
    static long inkIn(int x, int y, int w, int h)
    {
        // Four bytes a pixel with a pack alignment of 1 make the rows tight, so the buffer is
        // exactly w * h * 4 bytes and the loop can step through it without regard to rows.
        std::vector<unsigned char> rgba(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        long sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            sum += rgba[i];
        }
        return sum;
    }
};

using RGB = std::array<uint8_t, 3>;

// The caller owns the returned image and must release it. A failed decode is reported with EXPECT
// because ASSERT works only in functions returning void; the image is returned even then.
SGImage* fixtureImage()
{
    std::ifstream in(std::string(PIBO_FIXTURES_DIR) + "/tiny.png", std::ios::binary);
    std::vector<unsigned char> png{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    auto* image = new SGImage();
    EXPECT_TRUE(image->initWithImageData(png.data(), png.size(), SGImage::kFmtPng));
    return image;
}

} // namespace

TEST_F(TextureTest, ImageDrawnAtAPointReadsBackItsPixels)
{
    SGImage* image = fixtureImage();
    auto* texture = new SGTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    image->release();
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    EXPECT_EQ(texture->getPixelsHigh(), 2u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), sg::kSGTexture2DPixelFormat_RGBA8888);
    EXPECT_NE(texture->getShaderProgram(), nullptr);

    // The 4 x 2 image covers x 10 to 13 and y 20 to 21. The check at x = 14 is one pixel past the
    // right edge and must find the cleared background.
    texture->drawAtPoint(sg::SGPoint(10, 20));
    // The image's top row is drawn at the top of the quad (y = 21); the window has no
    // alpha channel, so colours are compared.
    EXPECT_EQ(rgb(10, 21), (RGB{255, 0, 0}));
    EXPECT_EQ(rgb(13, 21), (RGB{128, 128, 128}));
    EXPECT_EQ(rgb(11, 20), (RGB{100, 50, 25}));
    EXPECT_EQ(rgb(14, 20), (RGB{0, 0, 0}));

    // Nearest sampling has to be set before the enlarged drawing, as linear filtering would blend
    // neighbouring pixels. At 8 x 4 each image pixel covers a 2 x 2 block, so (46, 40) falls in
    // column 3 of the bottom row and (41, 43) in column 0 of the top one.
    texture->setAliasTexParameters();
    texture->drawInRect(sg::SGRect(40, 40, 8, 4));
    EXPECT_EQ(rgb(41, 43), (RGB{255, 0, 0}));
    EXPECT_EQ(rgb(46, 40), (RGB{32, 32, 32}));
    EXPECT_EQ(rgb(45, 41), (RGB{0, 0, 0}));
    EXPECT_EQ(rgb(44, 43), (RGB{0, 0, 255}));
    texture->release();
}

TEST_F(TextureTest, DefaultAlphaFormatConvertsImagePixels)
{
    struct Case
    {
        sg::SGTexture2DPixelFormat format;
        RGB red; // how (255, 0, 0, 255) comes back
    } cases[] = {
        {sg::kSGTexture2DPixelFormat_RGBA4444, {255, 0, 0}},
        {sg::kSGTexture2DPixelFormat_RGB5A1, {255, 0, 0}},
        {sg::kSGTexture2DPixelFormat_RGB888, {255, 0, 0}},
        {sg::kSGTexture2DPixelFormat_A8, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The format must be set before initWithImage, which picks the texture's format from it.
        SGTexture2D::setDefaultAlphaPixelFormat(c.format);
        SGImage* image = fixtureImage();
        auto* texture = new SGTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        image->release();
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Wipes the previous case's drawing, so its red pixel cannot satisfy this case's check. An
        // alpha-only texture has no colour to give, hence the black expected for A8.
        glClear(GL_COLOR_BUFFER_BIT);
        texture->drawAtPoint(sg::SGPoint(0, 0));
        EXPECT_EQ(rgb(0, 1), c.red) << c.format;
        texture->release();
    }
}

TEST_F(TextureTest, RawDataKeepsItsSizeAndContentCoordinates)
{
    // Only 100 x 50 of the 128 x 64 texture is content, so the largest coordinates are 100 / 128
    // and 50 / 64, both 0.78125. The description shows them with two decimals.
    std::vector<unsigned char> pixels(128 * 64 * 4, 0xFF);
    auto* texture = new SGTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 128, 64,
                                      sg::SGSize(100, 50)));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_NE(texture->getName(), 0u);
    std::string expected = "<SGTexture2D | Name = " + std::to_string(texture->getName()) +
                           " | Dimensions = 128 x 64 | Coordinates = (0.78, 0.78)>";
    EXPECT_EQ(texture->description(), expected);

    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    // The order matters: with mipmaps present the same call picks a filter that also chooses a
    // level. The query below reads whichever texture is bound, so it relies on this call leaving
    // this one bound.
    texture->setAliasTexParameters();
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST_MIPMAP_NEAREST);
    texture->release();
}

TEST_F(TextureTest, ImagesLargerThanTheGPUTakesMakeNoTexture)
{
    // One pixel over the limit in a single row keeps the buffer small: with a limit of 16384 it
    // takes 16385 * 4 = 65540 bytes.
    int side = sg::SGConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    std::vector<unsigned char> pixels(size_t(side) * 4, 0);
    auto* image = new SGImage();
    ASSERT_TRUE(
        image->initWithImageData(pixels.data(), pixels.size(), SGImage::kFmtRawData, side, 1, 8));
    auto* texture = new SGTexture2D();
    EXPECT_FALSE(texture->initWithImage(image));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    // Neither refusal may leave a GL texture name behind.
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
    image->release();
}

TEST_F(TextureTest, TextTexturesTakeTheirAlignment)
{
    auto* texture = new SGTexture2D();
    // The alignment pair 0 and 3 is refused, and the same object must still accept a valid pair
    // afterwards.
    EXPECT_FALSE(texture->initWithString("Hi", "DejaVu Sans", 16, sg::SGSize(50, 20), 0, 3));
    ASSERT_TRUE(texture->initWithString("Hi", "DejaVu Sans", 16, sg::SGSize(50, 20), 7, 2));
    EXPECT_EQ(texture->getPixelsWide(), 50u);
    EXPECT_EQ(texture->getPixelsHigh(), 20u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    texture->release();

    // Horizontal 7 with vertical 2 is bottom-right: ink sits at the bottom right.
    texture = new SGTexture2D();
    ASSERT_TRUE(texture->initWithString("Hi", "DejaVu Sans", 16, sg::SGSize(60, 60), 7, 2));
    texture->drawAtPoint(sg::SGPoint(0, 0));
    // The three rectangles cover the 60 x 60 texture without overlap: the bottom-right quarter
    // must hold some ink, while the left half and the top-right quarter must hold none.
    EXPECT_GT(inkIn(30, 0, 30, 30), 0);
    EXPECT_EQ(inkIn(0, 0, 30, 60) + inkIn(30, 30, 30, 30), 0);
    texture->release();
}
