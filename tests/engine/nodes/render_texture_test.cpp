#include <memory>
#include <string>
#include <vector>

#include "engine/images/SGImage.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/sprites/SGSprite.h"
#include "support/offscreen_test_support.h"

using offscreentest::GLSnapshot;
using sg::SGPoint;
using sg::SGRenderTexture;
using sg::SGSprite;
using namespace spritetest;

namespace {

// An opaque square of the given side centred at c.
SGSprite* square(const SGPoint& c, float side, const sg::sgColor3B& color)
{
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 255);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 2, 2,
                          sg::SGSize(2, 2));
    texture->autorelease();
    SGSprite* sprite = SGSprite::createWithTexture(texture);
    sprite->setPosition(c);
    sprite->setScale(side / 2.0f);
    sprite->setColor(color);
    return sprite;
}

RGB pixelOf(sg::SGImage* image, int x, int row)
{
    const std::uint8_t* p = image->getData() + (size_t(row) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

class RenderTextureTest : public offscreentest::OffscreenTest
{};

} // namespace

// A 4 x 4 square drawn at (10..14, 20..24) lands on the same texture pixels, counted from the
// bottom; the flipped image lists rows from the top.
TEST_F(RenderTextureTest, DrawsIntoTheTextureAndReadsItBack)
{
    SGRenderTexture* rt = SGRenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    sg::SGTexture2D* texture = rt->getSprite()->getTexture();
    EXPECT_EQ(texture->getContentSizeInPixels().width, 64);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 32);

    rt->beginWithClear(0, 0, 1, 1);
    square(SGPoint(12, 22), 4, {255, 0, 0})->visit();
    rt->end();

    std::unique_ptr<sg::SGImage> glOrder(rt->newSGImage(false));
    std::unique_ptr<sg::SGImage> flipped(rt->newSGImage(true));
    ASSERT_TRUE(glOrder && flipped);
    EXPECT_EQ(glOrder->getWidth(), 64);
    EXPECT_EQ(glOrder->getHeight(), 32);
    EXPECT_EQ(pixelOf(glOrder.get(), 11, 21), kRed);
    EXPECT_EQ(pixelOf(glOrder.get(), 5, 5), kBlue);
    EXPECT_EQ(pixelOf(flipped.get(), 11, 31 - 21), kRed);
    EXPECT_EQ(pixelOf(flipped.get(), 11, 21), kBlue);

    // Nothing reached the window.
    EXPECT_EQ(at(11, 21), kClear);

    // Images cannot be written on this platform, and saying so is the honest answer.
    EXPECT_FALSE(rt->saveToFile((testing::TempDir() + "render.png").c_str()));
}

TEST_F(RenderTextureTest, BeginAndEndLeaveGLAsTheyFoundIt)
{
    SGRenderTexture* outer = SGRenderTexture::create(32, 32);
    SGRenderTexture* inner = SGRenderTexture::create(16, 16);
    ASSERT_TRUE(outer && inner);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const GLSnapshot before = GLSnapshot::take();
    inner->beginWithClear(1, 0, 0, 1, 0.5f, 1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    square(SGPoint(8, 8), 4, {0, 255, 0})->visit();
    inner->end();
    GLSnapshot::take().expectEqual(before);

    std::unique_ptr<sg::SGImage> image(inner->newSGImage(false));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelOf(image.get(), 7, 7), kGreen);
    EXPECT_EQ(pixelOf(image.get(), 1, 1), kRed);

    // Drawing into one render texture from inside another returns to the outer framebuffer.
    outer->begin();
    GLint outerFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outerFramebuffer);
    EXPECT_NE(outerFramebuffer, 0);
    inner->clear(0, 0, 1, 1);
    GLint afterInner = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &afterInner);
    EXPECT_EQ(afterInner, outerFramebuffer);
    outer->end();
    GLSnapshot::take().expectEqual(before);
}

// Auto draw renders the other children into the texture on every visit, after its own clear,
// and the node shows the texture upright through its sprite.
TEST_F(RenderTextureTest, AutoDrawRendersChildrenAndTheSpriteShowsThemUpright)
{
    for (bool autoDraw : {false, true}) {
        const std::string what = autoDraw ? "auto draw" : "no auto draw";
        SGRenderTexture* rt = SGRenderTexture::create(64, 32);
        ASSERT_NE(rt, nullptr);
        rt->setPosition(SGPoint(32, 16));
        rt->addChild(square(SGPoint(12, 22), 4, {255, 0, 0}));
        rt->setClearFlags(GL_COLOR_BUFFER_BIT);
        rt->setClearColor(sg::sgColor4F{0, 1, 0, 1});
        rt->setAutoDraw(autoDraw);

        clear();
        rt->visit(); // fills the texture
        clear();
        rt->visit(); // shows what the first visit drew
        EXPECT_EQ(at(11, 21), autoDraw ? kRed : kClear) << what;
        EXPECT_EQ(at(40, 5), autoDraw ? kGreen : kClear) << what;
        // The children are not drawn on the window directly.
        EXPECT_EQ(at(32 + 11, 16 + 21), kClear) << what;
    }
}

// A framebuffer that cannot be completed (here one without area) is refused at creation, not
// handed out to draw into nothing.
TEST_F(RenderTextureTest, AnIncompleteFramebufferFailsTheCreate)
{
    const GLSnapshot before = GLSnapshot::take();
    EXPECT_EQ(SGRenderTexture::create(0, 0), nullptr);
    EXPECT_EQ(SGRenderTexture::create(0, 16), nullptr);
    GLSnapshot::take().expectEqual(before);
    EXPECT_NE(SGRenderTexture::create(16, 16), nullptr);
}
