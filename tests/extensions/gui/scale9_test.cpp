// The nine-slice sprite: slicing, placing the slices, drawing, and images or sizes it
// cannot use.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "support/sprite_test_support.h"

using namespace sg;
using namespace sg::extension;
using spritetest::kGreen;
using spritetest::kRed;

namespace {

// 30 x 30: a 10-pixel red border around a green centre.
SGTexture2D* framedTexture()
{
    std::vector<std::uint8_t> pixels(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The centre covers 10 to 19 on both axes. The picture is the same upside down, so the
            // row order of the upload does not affect the checks.
            const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
            std::uint8_t* p = &pixels[std::size_t(y * 30 + x) * 4];
            p[0] = centre ? 0 : 255;
            p[1] = centre ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    }
    auto* texture = new SGTexture2D();
    texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, 30, 30, SGSize(30, 30));
    // The pool takes over the reference from new, so callers must retain the texture to keep it
    // beyond the pool.
    texture->autorelease();
    return texture;
}

class Scale9Test : public spritetest::DrawTest
{
protected:
    // A rect of zero size stands for the whole texture, as the original size of 30 in the first
    // test shows. The batch is given room for nine sprites, one for each slice.
    SGScale9Sprite* make(SGRect rect = SGRect(0, 0, 0, 0), bool rotated = false,
                         SGRect insets = SGRect(0, 0, 0, 0))
    {
        SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(framedTexture(), 9);
        return sgCreate<SGScale9Sprite>(
            [&](SGScale9Sprite* s) { return s->initWithBatchNode(batch, rect, rotated, insets); });
    }
    // Gives the size cut from the image, before any stretching, which shows up in the slice's
    // scale instead. In the checks here tag 0 is the centre, 1 the top edge, 2 the left edge, 5
    // the top right corner, 6 the top left and 7 the bottom right.
    static SGSize sliceSize(SGScale9Sprite* s, int tag) { return s->getSlice(tag)->getContentSize(); }
};

} // namespace

TEST_F(Scale9Test, ZeroInsetsCutThirdsAndStretchEdgesAndCentre)
{
    SGScale9Sprite* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize().width, 30);
    for (int tag = 0; tag < 9; ++tag) {
        EXPECT_EQ(sliceSize(s, tag).width, 10) << tag;
        EXPECT_EQ(sliceSize(s, tag).height, 10) << tag;
    }
    // The corners keep 10 at each side, leaving 100 - 20 = 80 across and 50 - 20 = 30 up for a
    // centre of 10 x 10, hence scales of 8 and 3. The top right slice starts at 100 - 10 = 90 and
    // 50 - 10 = 40. The scales are read after a visit.
    s->setContentSize(SGSize(100, 50));
    s->visit();
    EXPECT_FLOAT_EQ(s->getSlice(1)->getScaleX(), 8) << "top edge";
    EXPECT_FLOAT_EQ(s->getSlice(2)->getScaleY(), 3) << "left edge";
    EXPECT_FLOAT_EQ(s->getSlice(0)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(s->getSlice(0)->getScaleY(), 3);
    EXPECT_FLOAT_EQ(s->getSlice(6)->getScaleX(), 1) << "corners keep their size";
    EXPECT_EQ(s->getSlice(5)->getPosition().x, 90) << "top right";
    EXPECT_EQ(s->getSlice(5)->getPosition().y, 40);
}

TEST_F(Scale9Test, CapInsetsAndInsetFieldsChooseTheCentre)
{
    // The insets rect is the centre itself, measured from the top left: 4 in, 6 down, 20 wide, 8
    // high. What is left of the 30 x 30 image is 30 - 24 = 6 on the right and 30 - 14 = 16 at the
    // bottom.
    SGScale9Sprite* s = make(SGRect(0, 0, 0, 0), false, SGRect(4, 6, 20, 8));
    EXPECT_EQ(sliceSize(s, 6).width, 4);   // top left
    EXPECT_EQ(sliceSize(s, 6).height, 6);
    EXPECT_EQ(sliceSize(s, 0).width, 20);  // centre
    EXPECT_EQ(sliceSize(s, 0).height, 8);
    EXPECT_EQ(sliceSize(s, 7).width, 6);   // bottom right
    EXPECT_EQ(sliceSize(s, 7).height, 16);

    SGScale9Sprite* byFields = make();
    // The size is set before the insets, so slicing the image anew has a size of its own to
    // preserve.
    byFields->setContentSize(SGSize(70, 40));
    // The four margins describe the same centre as the rect above: 30 - 4 - 6 = 20 wide and 30 - 6
    // - 16 = 8 high.
    byFields->setInsetLeft(4);
    byFields->setInsetTop(6);
    byFields->setInsetRight(6);
    byFields->setInsetBottom(16);
    EXPECT_TRUE(byFields->getCapInsets().equals(SGRect(4, 6, 20, 8)));
    EXPECT_EQ(byFields->getContentSize().width, 70) << "new insets keep the size";

    SGScale9Sprite* rotated = make(SGRect(0, 0, 30, 30), true);
    rotated->setInsetLeft(4);
    rotated->setInsetTop(6);
    rotated->setInsetRight(6);
    rotated->setInsetBottom(16);
    // For a rotated image the origin comes from other margins: x is the bottom one, 16, and y the
    // left one, 4. Width and height are worked out as before.
    EXPECT_TRUE(rotated->getCapInsets().equals(SGRect(16, 4, 20, 8)));

    // Four zero margins do not mean a centre as large as the image; they select the default
    // thirds.
    byFields->setInsetLeft(0);
    byFields->setInsetTop(0);
    byFields->setInsetRight(0);
    byFields->setInsetBottom(0);
    EXPECT_EQ(sliceSize(byFields, 0).width, 10) << "back to thirds";
}

TEST_F(Scale9Test, StretchedImageKeepsItsBorderWhenDrawn)
{
    SGScale9Sprite* s = make();
    // With anchor and position at the origin, a window pixel is a point of the sprite. The green
    // centre then runs from 10 to 90 across and from 10 to 40 up.
    s->setAnchorPoint(SGPoint(0, 0));
    s->setPosition(SGPoint(0, 0));
    s->setContentSize(SGSize(100, 50));
    s->visit();
    EXPECT_EQ(at(5, 5), kRed) << "bottom left corner";
    EXPECT_EQ(at(50, 5), kRed) << "bottom edge";
    EXPECT_EQ(at(5, 25), kRed) << "left edge";
    EXPECT_EQ(at(50, 25), kGreen) << "centre";
    EXPECT_EQ(at(85, 25), kGreen) << "centre reaches the right border";
    EXPECT_EQ(at(95, 45), kRed) << "top right corner";
}

TEST_F(Scale9Test, ImagesThatCannotBeLoadedFailTheSprite)
{
    EXPECT_EQ(SGScale9Sprite::create("no-such-image.png"), nullptr);
    EXPECT_EQ(SGScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    // The message for a missing frame goes to standard output, so the capture has to start before
    // the call and is ended by reading it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SGScale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not allocate SGScale9Sprite()"),
              std::string::npos);
    // A sprite made without an image is valid but has no batch node, and a null frame leaves it
    // that way.
    SGScale9Sprite* empty = SGScale9Sprite::create();
    empty->setSpriteFrame(nullptr);
    EXPECT_EQ(empty->getBatchNode(), nullptr);
    empty->setOpacity(10);
    EXPECT_EQ(empty->getOpacity(), 255) << "no look before there is an image";
}

TEST_F(Scale9Test, SizesSmallerThanTheCornersGiveNoNegativeOrInfiniteScale)
{
    // The corners need 20 on each axis, so 10 and 0 leave less than nothing to stretch into. 25 x
    // 15 mixes the cases: 5 to spare across, 5 short up.
    for (SGSize size : {SGSize(10, 10), SGSize(0, 0), SGSize(25, 15)}) {
        SGScale9Sprite* s = make();
        s->setContentSize(size);
        s->visit();
        for (int tag = 0; tag < 9; ++tag) {
            const float sx = s->getSlice(tag)->getScaleX();
            const float sy = s->getSlice(tag)->getScaleY();
            // isfinite also rejects the NaN that 0 / 0 would give.
            EXPECT_TRUE(std::isfinite(sx) && sx >= 0) << size.width << " slice " << tag;
            EXPECT_TRUE(std::isfinite(sy) && sy >= 0) << size.width << " slice " << tag;
        }
    }
    // An empty centre (insets taking the whole image) is no stretch either.
    SGScale9Sprite* flat = make(SGRect(0, 0, 0, 0), false, SGRect(15, 15, 0, 0.0001f));
    // Margins of 15 left and right leave a centre 0 wide, while 100 - 30 = 70 is to be filled, so
    // a plain division would give an infinite scale.
    flat->setContentSize(SGSize(100, 100));
    flat->visit();
    EXPECT_TRUE(std::isfinite(flat->getSlice(0)->getScaleX()));
}
