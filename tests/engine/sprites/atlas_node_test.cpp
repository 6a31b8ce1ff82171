/*
 * Checks how an atlas node derives its cell grid, blend function and displayed colour from a
 * texture and an opacity. Raw pixels and a decoded PNG supply the two kinds of alpha, which decide
 * both the blend source and whether opacity scales the colour. Tear-down purges the shared texture
 * cache before the base fixture ends, so textures cached by one test do not carry over to the
 * next.
 */
#include <string>

#include "engine/sprites/SGAtlasNode.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"
#include "support/sprite_test_support.h"

using sg::SGAtlasNode;
using sg::sgColor3B;
using namespace spritetest;

namespace {

const std::string kDigits = std::string(PIBO_FIXTURES_DIR) + "/labels/digits.png";

bool same(const sgColor3B& a, const sgColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class AtlasNodeTest : public DrawTest
{
protected:
    void TearDown() override
    {
        sg::SGTextureCache::purgeSharedTextureCache();
        DrawTest::TearDown();
    }
};

} // namespace

TEST_F(AtlasNodeTest, CellGridAndBlendFollowTheTexture)
{
    // A texture made from raw pixels has no premultiplied alpha, the PNG has.
    auto* plain = new SGAtlasNode();
    ASSERT_TRUE(plain->initWithTexture(cellsTexture(), 5, 7, 3));
    EXPECT_EQ(plain->getItemsPerRow(), 3u);    // 16 / 5
    EXPECT_EQ(plain->getItemsPerColumn(), 2u); // 16 / 7
    // The count is the last argument, not the grid: 3 columns by 2 rows would hold 6 cells.
    EXPECT_EQ(plain->getQuadsToDraw(), 3u);
    EXPECT_EQ(plain->getTextureAtlas()->getCapacity(), 3u);
    EXPECT_EQ(plain->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_FALSE(plain->isOpacityModifyRGB());
    plain->release();

    SGAtlasNode* premultiplied = SGAtlasNode::create(kDigits.c_str(), 8, 8, 1);
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_EQ(premultiplied->getBlendFunc().src, unsigned(GL_ONE));
    EXPECT_EQ(premultiplied->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());

    // Handing it a plain texture switches both.
    premultiplied->setTexture(cellsTexture());
    EXPECT_EQ(premultiplied->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_FALSE(premultiplied->isOpacityModifyRGB());

    EXPECT_EQ(SGAtlasNode::create("no-such-tiles.png", 8, 8, 1), nullptr);
    // A zero cell size fits no cell instead of dividing by zero.
    SGAtlasNode* zero = SGAtlasNode::create(kDigits.c_str(), 0, 0, 1);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getItemsPerRow(), 0u);
    EXPECT_EQ(zero->getItemsPerColumn(), 0u);
}

TEST_F(AtlasNodeTest, ColourIsPremultipliedByOpacityWhenAsked)
{
    SGAtlasNode* node = SGAtlasNode::create(kDigits.c_str(), 8, 8, 1);
    ASSERT_NE(node, nullptr);
    node->setOpacity(128);
    node->setColor({255, 0, 0});
    EXPECT_TRUE(same(node->getColor(), {255, 0, 0}));
    // Red is scaled by opacity: 255 * 128 / 255 = 128, while getColor() still gives the full 255.
    EXPECT_TRUE(same(node->getDisplayedColor(), {128, 0, 0}));

    // The new opacity premultiplies the colour as set, not the stored one.
    node->setOpacity(64);
    // Scaling the stored 128 again would give about 32; 64 shows that the start is 255.
    EXPECT_TRUE(same(node->getDisplayedColor(), {64, 0, 0}));
    EXPECT_TRUE(same(node->getColor(), {255, 0, 0}));

    node->setOpacityModifyRGB(false);
    EXPECT_TRUE(same(node->getColor(), {255, 0, 0}));
    EXPECT_TRUE(same(node->getDisplayedColor(), {255, 0, 0}));
    node->setOpacity(10);
    // With the flag off, a change of opacity must leave the colour channels unscaled.
    EXPECT_TRUE(same(node->getDisplayedColor(), {255, 0, 0}));
}
