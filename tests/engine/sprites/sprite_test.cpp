/*
 * Checks how a sprite fills its quad (texture coordinates, vertices and colours) and then how the
 * result looks when drawn. The geometry tests use blank textures, since the numbers depend on the
 * texture's size and not on its pixels, and read the quad back after each change. The blend test
 * sets textures with and without premultiplied alpha on sprites and batch nodes. The drawing test
 * renders the cells image, reads single pixels back, and clears the window between draws so that
 * earlier output cannot satisfy a later check.
 */
#include <string>

#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGPoint;
using sg::SGRect;
using sg::SGSize;
using sg::SGSprite;
using sg::SGSpriteFrame;
using sg::sgTex2F;
using namespace spritetest;

namespace {

const std::string kSprites = std::string(PIBO_FIXTURES_DIR) + "/sprites/";

// A texture of the given size with nothing in it; for texture coordinates only.
sg::SGTexture2D* blankTexture(unsigned int side)
{
    // The vector starts as zeros, four bytes per pixel to match the RGBA8888 format below. It dies
    // when this function returns, so the texture must be finished with the pixels by then.
    std::vector<std::uint8_t> pixels(size_t(side) * side * 4);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, side, side,
                          SGSize(float(side), float(side)));
    // The reference made by new goes to the autorelease pool, so callers must not release the
    // texture, and must retain it if they need it past the next drain.
    texture->autorelease();
    return texture;
}

// One texel of the 64-wide test texture is about 0.0156, far more than this tolerance, so a
// coordinate that is off by a texel still fails.
bool near(const sgTex2F& t, float u, float v)
{
    return std::abs(t.u - u) < 1e-6f && std::abs(t.v - v) < 1e-6f;
}

using SpriteTest = DrawTest;

} // namespace

TEST_F(SpriteTest, TextureCoordinatesFollowRectRotationAndFlips)
{
    const float s = 1.0f / 64.0f;
    SGSprite* sprite = SGSprite::createWithTexture(blankTexture(64), SGRect(10, 10, 20, 30));
    // The checks after each change read through this one reference, so they rely on getQuad
    // handing out the sprite's own quad and not a copy.
    const sg::sgV3F_C4B_T2F_Quad& q = sprite->getQuad();
    // In 64ths the rect spans u from 10 to 10 + 20 = 30 and v from 10 to 10 + 30 = 40, with v
    // growing downwards from the top edge.
    EXPECT_TRUE(near(q.tl.texCoords, 10 * s, 10 * s));
    EXPECT_TRUE(near(q.br.texCoords, 30 * s, 40 * s));
    sprite->setFlipX(true);
    // Flip X exchanges the left and right u, 10 and 30, and leaves v alone. The vertices are not
    // what mirrors the image here.
    EXPECT_TRUE(near(q.tl.texCoords, 30 * s, 10 * s));
    EXPECT_TRUE(near(q.tr.texCoords, 10 * s, 10 * s));
    EXPECT_TRUE(near(q.bl.texCoords, 30 * s, 40 * s));
    sprite->setFlipX(false);

    // The size is given upright, 20 x 30, but a turned rect takes up 30 x 20 in the texture. So u
    // now runs from 10 to 40 and v from 10 to 30.
    sprite->setTextureRect(SGRect(10, 10, 20, 30), true, SGSize(20, 30));
    EXPECT_TRUE(near(q.bl.texCoords, 10 * s, 10 * s));
    EXPECT_TRUE(near(q.tr.texCoords, 40 * s, 30 * s));
    EXPECT_TRUE(near(q.br.texCoords, 10 * s, 30 * s));
    EXPECT_TRUE(near(q.tl.texCoords, 40 * s, 10 * s));
}

// A rect stored turned runs its upright x down the texture's v and its upright y along u, so
// flip X exchanges v and flip Y exchanges u.
TEST_F(SpriteTest, RotatedRectsMirrorAlongTheirUprightAxes)
{
    struct Case
    {
        bool flipX, flipY;
        float bl[2], br[2], tl[2], tr[2]; // in 64ths
    };
    // Corners come in the order bl, br, tl, tr. In the second row flip X swaps v 10 and 30, so bl
    // moves from (10, 10) to (10, 30) while its u stays 10; in the third, flip Y takes bl to u 40
    // and keeps v 10.
    const Case cases[] = {
        {false, false, {10, 10}, {10, 30}, {40, 10}, {40, 30}},
        {true, false, {10, 30}, {10, 10}, {40, 30}, {40, 10}},
        {false, true, {40, 10}, {40, 30}, {10, 10}, {10, 30}},
        {true, true, {40, 30}, {40, 10}, {10, 30}, {10, 10}},
    };
    const float s = 1.0f / 64.0f;
    for (const Case& c : cases) {
        SGSprite* sprite = SGSprite::createWithTexture(blankTexture(64));
        // The flips are set before the turned rect, so setTextureRect itself has to take them into
        // account when it works out the coordinates.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setTextureRect(SGRect(10, 10, 20, 30), true, SGSize(20, 30));
        const sg::sgV3F_C4B_T2F_Quad& q = sprite->getQuad();
        const std::string what = std::string("flip x ") + (c.flipX ? "on" : "off") + ", flip y " +
                                 (c.flipY ? "on" : "off");
        EXPECT_TRUE(near(q.bl.texCoords, c.bl[0] * s, c.bl[1] * s)) << what;
        EXPECT_TRUE(near(q.br.texCoords, c.br[0] * s, c.br[1] * s)) << what;
        EXPECT_TRUE(near(q.tl.texCoords, c.tl[0] * s, c.tl[1] * s)) << what;
        EXPECT_TRUE(near(q.tr.texCoords, c.tr[0] * s, c.tr[1] * s)) << what;
    }
}

TEST_F(SpriteTest, FrameOffsetPlacesTheTrimmedRectAndMirrorsWithFlip)
{
    SGSpriteFrame* frame = SGSpriteFrame::createWithTexture(blankTexture(64), SGRect(0, 0, 20, 30),
                                                            false, SGPoint(3, -2), SGSize(30, 40));
    SGSprite* sprite = SGSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The trimmed 20 x 30 rect is centred in the 30 x 40 original and then shifted by the frame's
    // offset: (30 - 20) / 2 + 3 = 8 and (40 - 30) / 2 - 2 = 3.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(SGPoint(8, 3)));
    EXPECT_TRUE(sprite->getContentSize().equals(SGSize(30, 40)));
    EXPECT_EQ(sprite->getQuad().bl.vertices.x, 8.0f);
    // The quad covers the trimmed rect and not the whole content size, so its top is 3 + 30 = 33
    // and not 40.
    EXPECT_EQ(sprite->getQuad().tr.vertices.y, 33.0f);
    sprite->setFlipX(true);
    // Flipping negates the x offset before it is added: 5 - 3 = 2. The y offset keeps its sign.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(SGPoint(2, 3)));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // The frame handed back carries the offset as it was before the flip. If it carried the
    // mirrored one, showing it again on a flipped sprite would mirror the offset twice.
    SGSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getOffsetInPixels().equals(SGPoint(3, -2)));
    EXPECT_TRUE(shown->getOriginalSizeInPixels().equals(SGSize(30, 40)));
}

TEST_F(SpriteTest, OpacityPremultipliesColourOnlyWhenAsked)
{
    SGSprite* sprite = SGSprite::createWithTexture(blankTexture(4));
    sprite->setOpacityModifyRGB(true);
    sprite->setColor({255, 200, 100});
    sprite->setOpacity(128);
    const sg::sgColor4B c = sprite->getQuad().br.colors;
    // Each channel is scaled by 128 / 255 and cut to a whole number: 200 gives 100.4 and so 100,
    // and 100 gives 50.2 and so 50.
    EXPECT_EQ((RGBA{c.r, c.g, c.b, c.a}), (RGBA{128, 100, 50, 128}));
    // Switching back must restore 255, 200, 100 exactly, so the sprite has to keep the plain
    // colour apart from the scaled one in the quad.
    sprite->setOpacityModifyRGB(false);
    const sg::sgColor4B d = sprite->getQuad().tl.colors;
    EXPECT_EQ((RGBA{d.r, d.g, d.b, d.a}), (RGBA{255, 200, 100, 128}));
}

// Premultiplied textures blend with (one, one minus source alpha) and take premultiplied
// colours; straight ones blend by their alpha and keep colours as they are.
TEST_F(SpriteTest, TheBlendRuleFollowsTheTexturesAlpha)
{
    sg::SGTexture2D* premultiplied =
        sg::SGTextureCache::sharedTextureCache()->addImage((kSprites + "cells.png").c_str());
    ASSERT_NE(premultiplied, nullptr);
    // The first case below depends on this, so the test stops here if the loaded image is not
    // premultiplied.
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    struct Case
    {
        const char* what;
        sg::SGTexture2D* texture;
        sg::sgBlendFunc blend;
        bool modifiesRGB;
    };
    for (const Case& c :
         {Case{"premultiplied", premultiplied, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
          Case{"straight", cellsTexture(), {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, false}}) {
        // Each sprite starts from the other texture, so that setTexture has a change to apply.
        SGSprite* sprite = SGSprite::createWithTexture(c.texture == premultiplied ? cellsTexture()
                                                                                  : premultiplied);
        sprite->setColor({255, 200, 100});
        sprite->setOpacity(128);
        // Colour and opacity are already set, so setTexture has to rewrite the quad's colours as
        // well as the blend function. Green 200 at opacity 128 becomes 100 for the premultiplied
        // texture and stays 200 for the straight one.
        sprite->setTexture(c.texture);
        EXPECT_EQ(sprite->getBlendFunc().src, c.blend.src) << c.what;
        EXPECT_EQ(sprite->getBlendFunc().dst, c.blend.dst) << c.what;
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.modifiesRGB) << c.what;
        EXPECT_EQ(sprite->getQuad().tl.colors.g, c.modifiesRGB ? 100 : 200) << c.what;

        // A batch node takes its blend function from the texture at creation, even with a capacity
        // of 0.
        sg::SGSpriteBatchNode* batch = sg::SGSpriteBatchNode::createWithTexture(c.texture, 0);
        EXPECT_EQ(batch->getBlendFunc().src, c.blend.src) << c.what;
        EXPECT_EQ(batch->getBlendFunc().dst, c.blend.dst) << c.what;
    }
}

TEST_F(SpriteTest, MissingTexturesAndFramesFailOrShowWhite)
{
    EXPECT_EQ(SGSprite::create((kSprites + "none.png").c_str()), nullptr);
    EXPECT_EQ(SGSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(SGSprite::createWithSpriteFrameName("no such frame"), nullptr);

    SGSprite* a = SGSprite::create();
    SGSprite* b = SGSprite::createWithTexture(blankTexture(4));
    b->setTexture(nullptr);
    // Without this check, two null textures would count as equal below and the test would pass.
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture(),
              sg::SGTextureCache::sharedTextureCache()->textureForKey("sg_2x2_white_image"));
    // The texture b started with was 4 pixels wide, so a width of 2 shows that it was replaced.
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 2u);
}

TEST_F(SpriteTest, DrawsFlippedAndRotatedFramesFromTheRightCells)
{
    SGSprite* sprite = SGSprite::create((kSprites + "cells.png").c_str());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(SGPoint(64, 64));
    sprite->setScale(4.0f);
    sprite->visit();
    // The image's top row is the sprite's top.
    EXPECT_EQ(at(48, 80), kRed);
    EXPECT_EQ(at(80, 80), kGreen);
    EXPECT_EQ(at(48, 48), kBlue);
    EXPECT_EQ(at(80, 48), kYellow);

    // With both flips on, opposite corners trade places: yellow goes from bottom right to top
    // left, and red the other way.
    clear();
    sprite->setFlipX(true);
    sprite->setFlipY(true);
    sprite->visit();
    EXPECT_EQ(at(48, 80), kYellow);
    EXPECT_EQ(at(80, 48), kRed);

    // The left column (red over blue) holds a 16 x 8 image turned by 90 degrees.
    sg::SGSpriteFrameCache* frames = sg::SGSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile((kSprites + "cells.plist").c_str());
    // The whole image reached y 96 at this scale, so without clearing, its pixels would still be
    // there at (64, 84), which has to be empty below.
    clear();
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setDisplayFrame(frames->spriteFrameByName("column.png"));
    EXPECT_TRUE(sprite->getContentSize().equals(SGSize(16, 8)));
    sprite->visit();
    // At scale 4 the 16 x 8 frame covers 64 x 32 around (64, 64): x from 32 to 96 and y from 48 to
    // 80. Red, the upper cell in the file, ends up on the left, and y 84 lies just above the
    // sprite.
    EXPECT_EQ(at(40, 64), kRed);
    EXPECT_EQ(at(88, 64), kBlue);
    EXPECT_EQ(at(64, 84), kClear);
    // The frame cache is shared by the whole process, so the frames loaded here would otherwise
    // stay for later tests.
    sg::SGSpriteFrameCache::purgeSharedSpriteFrameCache();
}
