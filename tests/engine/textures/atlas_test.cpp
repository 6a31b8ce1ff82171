/*
 * Tests the texture atlas first as an array of quads and then as something that draws. The array
 * tests mark each quad with a number in its top-left x and compare the order of those numbers
 * after inserts, removals, moves and resizes. The drawing tests place solid quads in the window,
 * draw them and read single pixels back. They have to call useProgram() before a draw that should
 * show anything, since it sets the shader, its uniforms and the blending.
 */
#include <string>
#include <vector>

#include "engine/gl/SGGLProgram.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGTextureAtlas;
using sg::sgV3F_C4B_T2F_Quad;
using spritetest::kClear;
using spritetest::kRed;
using spritetest::kYellow;

namespace {

// A quad told apart by its top-left x.
sgV3F_C4B_T2F_Quad tagged(float tag)
{
    // The other fields are zero, so a tagged quad has no area and is fit for order checks but not
    // for drawing.
    sgV3F_C4B_T2F_Quad quad{};
    quad.tl.vertices.x = tag;
    return quad;
}

// A solid quad over a window rectangle, sampling one texel of the cells texture.
sgV3F_C4B_T2F_Quad solid(float x1, float y1, float x2, float y2, float u, float v)
{
    const sg::sgColor4B white = {255, 255, 255, 255};
    sgV3F_C4B_T2F_Quad quad{};
    // Here y1 is the bottom edge and y2 the top. All four corners carry the same u and v, so the
    // whole quad takes one colour: (0.25, 0.25) falls in the red cell and (0.75, 0.75) in the
    // yellow one.
    quad.tl = {{x1, y2, 0}, white, {u, v}};
    quad.bl = {{x1, y1, 0}, white, {u, v}};
    quad.tr = {{x2, y2, 0}, white, {u, v}};
    quad.br = {{x2, y1, 0}, white, {u, v}};
    return quad;
}

// Reads the quad array directly, so count may go past the quads in use, up to the capacity but not
// beyond it. The resize checks use this to look at unused slots.
std::vector<float> tags(SGTextureAtlas* atlas, unsigned int count)
{
    std::vector<float> result;
    for (unsigned int i = 0; i < count; ++i) {
        result.push_back(atlas->getQuads()[i].tl.vertices.x);
    }
    return result;
}

SGTextureAtlas* atlasOf(const std::vector<float>& quadTags, unsigned int capacity)
{
    SGTextureAtlas* atlas = SGTextureAtlas::createWithTexture(spritetest::cellsTexture(), capacity);
    for (unsigned int i = 0; i < quadTags.size(); ++i) {
        const sgV3F_C4B_T2F_Quad quad = tagged(quadTags[i]);
        // Updating index i raises the total to i + 1, so the atlas ends up holding one quad per
        // tag. The tags must fit in the capacity.
        atlas->updateQuad(&quad, i);
    }
    return atlas;
}

class AtlasTest : public spritetest::DrawTest
{
protected:
    void useProgram()
    {
        sg::SGGLProgram* program =
            sg::SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor);
        program->use();
        // Uniforms go to the program in use, so this has to follow use().
        program->setUniformsForBuiltins();
        // One and zero make a quad replace what is in the window, so the pixels read back are the
        // texel's colour without any mixing.
        sg::sgGLBlendFunc(GL_ONE, GL_ZERO);
    }
};

} // namespace

TEST_F(AtlasTest, IndicesNameTwoTrianglesPerQuadAndFollowTheCapacity)
{
    SGTextureAtlas* atlas = SGTextureAtlas::createWithTexture(spritetest::cellsTexture(), 3);
    // Quad n owns vertices 4n to 4n + 3. Its triangles are (0, 1, 2) and (3, 2, 1) counted from
    // 4n, sharing the edge between vertices 1 and 2.
    const std::vector<std::uint32_t> expected = {0, 1, 2, 3, 2, 1,  4,  5,  6,
                                                 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::vector<std::uint32_t>(atlas->getIndices(), atlas->getIndices() + 18), expected);

    ASSERT_TRUE(atlas->resizeCapacity(5));
    // Quad 4 has six indices starting at 24, and its fourth is its last vertex: 4 * 4 + 3 = 19.
    // Growing therefore has to fill in indices for the added quads.
    EXPECT_EQ(atlas->getIndices()[6 * 4 + 3], 19u);
    EXPECT_STREQ(atlas->description(), "<SGTextureAtlas | totalQuads = 0>");
}

TEST_F(AtlasTest, QuadOperationsMoveTheRightQuads)
{
    // A, B, C, D as 10, 11, 12, 13; X, Y as 20, 21.
    {
        SGTextureAtlas* atlas = atlasOf({10, 11, 12}, 8);
        const sgV3F_C4B_T2F_Quad xy[2] = {tagged(20), tagged(21)};
        // The arguments are the index and then the amount. The quads from 11 on move up by two to
        // make room.
        atlas->insertQuads(xy, 1, 2);
        EXPECT_EQ(tags(atlas, atlas->getTotalQuads()), (std::vector<float>{10, 20, 21, 11, 12}));
        const sgV3F_C4B_T2F_Quad end = tagged(30);
        atlas->insertQuad(&end, atlas->getTotalQuads());
        EXPECT_EQ(tags(atlas, atlas->getTotalQuads()),
                  (std::vector<float>{10, 20, 21, 11, 12, 30}));
        atlas->removeQuadsAtIndex(1, 2);
        // Index 3 counts after the first removal, which left 10, 11, 12, 30, so this takes out the
        // 30.
        atlas->removeQuadAtIndex(3);
        EXPECT_EQ(tags(atlas, atlas->getTotalQuads()), (std::vector<float>{10, 11, 12}));
    }
    struct Move
    {
        unsigned int from;
        unsigned int to;
        std::vector<float> expected;
    };
    // The target is the quad's final position, and the quads in between shift by one to close the
    // gap. The atlas is full, so a move cannot count on a spare slot.
    for (const Move& move : {Move{3, 1, {10, 13, 11, 12}}, Move{0, 2, {11, 12, 10, 13}}}) {
        SGTextureAtlas* atlas = atlasOf({10, 11, 12, 13}, 4);
        atlas->insertQuadFromIndex(move.from, move.to);
        EXPECT_EQ(tags(atlas, 4), move.expected) << move.from << " -> " << move.to;
    }
    struct Block
    {
        std::vector<float> before;
        unsigned int oldIndex, amount, newIndex;
        std::vector<float> expected;
    };
    // The new index is where the block's first quad ends up. In the second case 20 and 21 move
    // from 1 to 4, so 3, 4 and 5 slide down by two and 20 lands in slot 4.
    for (const Block& block :
         {Block{{0, 1, 2, 3, 4, 20, 21, 7}, 5, 2, 1, {0, 20, 21, 1, 2, 3, 4, 7}},
          Block{{0, 20, 21, 3, 4, 5, 6, 7}, 1, 2, 4, {0, 3, 4, 5, 20, 21, 6, 7}}}) {
        SGTextureAtlas* atlas = atlasOf(block.before, 8);
        atlas->moveQuadsFromIndex(block.oldIndex, block.amount, block.newIndex);
        EXPECT_EQ(tags(atlas, 8), block.expected) << block.oldIndex << " -> " << block.newIndex;
    }
}

TEST_F(AtlasTest, UpdatesPastTheEndAndShrinkingKeepCounts)
{
    SGTextureAtlas* atlas = atlasOf({10, 11}, 8);
    const sgV3F_C4B_T2F_Quad quad = tagged(15);
    atlas->updateQuad(&quad, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    // The skipped slots 2 to 4 count as used and still hold zeros.
    EXPECT_EQ(tags(atlas, 6), (std::vector<float>{10, 11, 0, 0, 0, 15}));

    ASSERT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    ASSERT_TRUE(atlas->resizeCapacity(6));
    // Shrinking to 3 dropped the 15 for good, and growing again gives zeroed slots instead of old
    // contents.
    EXPECT_EQ(tags(atlas, 6), (std::vector<float>{10, 11, 0, 0, 0, 0}));

    // A capacity of zero is accepted, and the atlas can grow again from there.
    ASSERT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(tags(atlas, 2), (std::vector<float>{0, 0}));
}

TEST_F(AtlasTest, DrawsCountCallsAndUploadOnlyWhenChanged)
{
    SGTextureAtlas* atlas = SGTextureAtlas::createWithTexture(spritetest::cellsTexture(), 4);
    useProgram();
    // The counter is global and may already have counted other draws, so the checks compare
    // against this value.
    const unsigned int before = sg::g_drawCount;
    atlas->drawQuads();
    EXPECT_EQ(sg::g_drawCount, before) << "nothing to draw, no call";

    const sgV3F_C4B_T2F_Quad quad = solid(0, 0, 32, 32, 0.25f, 0.25f);
    atlas->updateQuad(&quad, 0);
    EXPECT_TRUE(atlas->isDirty());
    atlas->drawQuads();
    EXPECT_FALSE(atlas->isDirty());
    // Nothing changed since the last draw, so this one works from the data already uploaded, yet
    // it still counts as a call.
    atlas->drawQuads();
    EXPECT_EQ(sg::g_drawCount, before + 2);
    EXPECT_EQ(at(16, 16), kRed);
    EXPECT_EQ(at(40, 16), kClear);
}

// A draw of fewer quads than are in use used to size the vertex buffer to that draw, so a
// later, larger draw with no change in between read past it.
TEST_F(AtlasTest, ALargerDrawAfterASmallerOneSeesEveryQuad)
{
    SGTextureAtlas* atlas = SGTextureAtlas::createWithTexture(spritetest::cellsTexture(), 8);
    for (unsigned int i = 0; i < 3; ++i) {
        // The quads are 32 wide with gaps of 8, starting at x 0, 40 and 80.
        const float x = 40.0f * float(i);
        const sgV3F_C4B_T2F_Quad quad = solid(x, 0, x + 32, 32, 0.75f, 0.75f);
        atlas->updateQuad(&quad, i);
    }
    useProgram();
    atlas->drawNumberOfQuads(1);
    // This is the middle of the third quad, which must not appear while one quad is drawn.
    EXPECT_EQ(at(96, 16), kClear);
    atlas->drawQuads();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(40 * i + 16, 16), kYellow) << "quad " << i;
    }
}

// 16-bit indices wrapped past 16,384 quads, drawing quad i - 16,384 in place of quad i.
TEST_F(AtlasTest, QuadsPastSixteenBitIndicesDrawThemselves)
{
    const unsigned int count = 17000;
    SGTextureAtlas* atlas = SGTextureAtlas::createWithTexture(spritetest::cellsTexture(), count);
    const sgV3F_C4B_T2F_Quad quad = solid(64, 64, 96, 96, 0.25f, 0.25f);
    // The total becomes 17,000, but the quads before the last are all zeros and cover no pixels.
    atlas->updateQuad(&quad, count - 1);
    useProgram();
    // The second argument is the first quad to draw, 16,999. Its vertices start at 67,996, past
    // the 65,535 that 16 bits can hold; wrapped, the draw would use quad 615, which is empty, and
    // the pixel would stay clear.
    atlas->drawNumberOfQuads(1, count - 1);
    EXPECT_EQ(at(80, 80), kRed);
}
