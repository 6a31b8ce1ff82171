// Images without a see-through pixel are drawn unblended where that cannot show: the
// picture must be the very one blending gives. The reference scene takes the same pixels
// as raw data, which never counts as opaque, so every draw of it blends.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/images/SGImage.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "support/platform_test_support.h"
#include "support/sprite_test_support.h"
#include "tools/png-file/PngFile.h"

using sg::SGImage;
using sg::SGRect;
using sg::SGSprite;
using sg::SGSpriteBatchNode;
using sg::SGTexture2D;
using namespace spritetest;

namespace {

using OpaqueImageTest = DrawTest;

// 16 x 16 straight-alpha pixels of changing colour; `seeThrough` makes a band of them
// translucent and one clear.
std::vector<std::uint8_t> pattern(bool seeThrough)
{
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &pixels[size_t(y * 16 + x) * 4];
            p[0] = std::uint8_t(x * 16 + 7);
            p[1] = std::uint8_t(y * 16 + 3);
            p[2] = std::uint8_t((x * y * 5) & 255);
            p[3] = seeThrough && y >= 10 ? std::uint8_t(60 + x * 9) : 255;
        }
    }
    if (seeThrough) {
        pixels[3] = 0;
    }
    return pixels;
}

struct Images
{
    SGTexture2D* opaque;
    SGTexture2D* seeThrough;
};

// The two images as decoded from PNG files, or as raw copies of the decoded pixels.
Images load(const testsupport::TempFolder& folder, bool raw)
{
    auto texture = [&](const char* name, bool seeThrough) {
        const std::string path = folder / name;
        EXPECT_TRUE(pibo::png::write(path, 16, 16, pattern(seeThrough)));
        auto* decoded = new SGImage();
        EXPECT_TRUE(decoded->initWithImageFile(path.c_str()));
        SGImage* image = decoded;
        if (raw) {
            image = new SGImage();
            EXPECT_TRUE(image->initWithImageData(decoded->getData(), decoded->getDataLen(),
                                                 SGImage::kFmtRawData, 16, 16, 8));
            image->setPremultipliedAlpha(decoded->isPremultipliedAlpha());
            decoded->release();
        }
        auto* result = new SGTexture2D();
        EXPECT_TRUE(result->initWithImage(image));
        image->release();
        result->autorelease();
        return result;
    };
    return {texture("opaque.png", false), texture("see-through.png", true)};
}

SGSprite* placed(SGTexture2D* texture, float x, float y)
{
    SGSprite* sprite = SGSprite::createWithTexture(texture);
    sprite->setPosition(sg::SGPoint(x, y));
    return sprite;
}

// Sprites alone and in batches, at full and at part opacity, tinted, turned and scaled,
// with each blend function the engine knows, over a background with alpha.
void drawScene(const Images& images)
{
    SGSprite* back = placed(images.seeThrough, 64, 64);
    back->setScale(8);
    back->visit();

    SGSprite* tinted = placed(images.opaque, 14, 14);
    tinted->setColor(sg::sgColor3B{255, 128, 64});
    tinted->visit();
    SGSprite* half = placed(images.opaque, 36, 14);
    half->setOpacity(128);
    half->visit();
    SGSprite* turned = placed(images.opaque, 64, 20);
    turned->setRotation(30);
    turned->setScale(1.7f);
    turned->visit();
    SGSprite* straight = placed(images.opaque, 96, 14);
    straight->setBlendFunc(sg::sgBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    straight->setOpacity(200);
    straight->visit();
    SGSprite* straightFull = placed(images.opaque, 118, 14);
    straightFull->setBlendFunc(sg::sgBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    straightFull->visit();
    SGSprite* added = placed(images.opaque, 14, 40);
    added->setBlendFunc(sg::sgBlendFunc{GL_ONE, GL_ONE});
    added->visit();
    SGSprite* seeThrough = placed(images.seeThrough, 36, 40);
    seeThrough->visit();

    for (int opacityOfLast : {255, 90}) {
        SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(images.opaque);
        const float y = opacityOfLast == 255 ? 70 : 96;
        for (int i = 0; i < 3; ++i) {
            SGSprite* sprite = SGSprite::createWithTexture(images.opaque, SGRect(0, 0, 16, 16));
            sprite->setPosition(sg::SGPoint(14 + 22.0f * i, y));
            sprite->setRotation(10.0f * i);
            batch->addChild(sprite);
            if (i == 2) {
                sprite->setOpacity(std::uint8_t(opacityOfLast));
            }
        }
        batch->visit();
    }
    SGSpriteBatchNode* seeThroughBatch = SGSpriteBatchNode::createWithTexture(images.seeThrough);
    for (int i = 0; i < 2; ++i) {
        SGSprite* sprite = SGSprite::createWithTexture(images.seeThrough, SGRect(0, 0, 16, 16));
        sprite->setPosition(sg::SGPoint(90 + 20.0f * i, 100));
        seeThroughBatch->addChild(sprite);
    }
    seeThroughBatch->visit();
}

TEST_F(OpaqueImageTest, UnblendedOpaqueImagesDrawTheSamePixelsAsBlended)
{
    testsupport::TempFolder folder;
    const Images decoded = load(folder, false);
    const Images raw = load(folder, true);
    // Only the decoded opaque image may skip blending.
    ASSERT_TRUE(decoded.opaque->isOpaque());
    ASSERT_FALSE(decoded.seeThrough->isOpaque());
    ASSERT_FALSE(raw.opaque->isOpaque());
    ASSERT_FALSE(raw.seeThrough->isOpaque());

    drawScene(raw);
    const std::vector<std::uint8_t> blended = frame();
    clear();
    drawScene(decoded);
    const std::vector<std::uint8_t> drawn = frame();
    ASSERT_EQ(drawn.size(), blended.size());
    size_t differing = 0, firstDiffering = drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != blended[i]) {
            firstDiffering = std::min(firstDiffering, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at pixel (" << firstDiffering / 4 % kW << ", "
                             << firstDiffering / 4 / kW << ")";
}

} // namespace
