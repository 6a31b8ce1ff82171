#include <cstdlib>
#include <string>
#include <vector>

#include "engine/grids/SGGrid.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "support/offscreen_test_support.h"

using offscreentest::GLSnapshot;
using sg::SGGrid3D;
using sg::SGGridBase;
using sg::SGPoint;
using sg::SGSize;
using sg::SGTiledGrid3D;
using namespace spritetest;

namespace {

class GridTest : public offscreentest::OffscreenTest
{
protected:
    // The four-colour cells texture over the middle of the window, 64 x 64.
    static sg::SGNode* picture(bool batched)
    {
        sg::SGTexture2D* texture = cellsTexture();
        texture->setAliasTexParameters();
        SGSprite* sprite = nullptr;
        if (!batched) {
            sprite = SGSprite::createWithTexture(texture);
            sprite->setPosition(SGPoint(64, 64));
            sprite->setScale(4);
            return sprite;
        }
        sg::SGSpriteBatchNode* batch = sg::SGSpriteBatchNode::createWithTexture(texture);
        sprite = SGSprite::createWithTexture(texture);
        sprite->setPosition(SGPoint(64, 64));
        sprite->setScale(4);
        batch->addChild(sprite);
        return batch;
    }
    static int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int most = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        return most;
    }
    static RGB flatAt(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        const std::uint8_t* p = &rgba[(size_t(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void expectFlatGridsDrawTheSame(bool batched);
    using SGSprite = sg::SGSprite;
};

} // namespace

// A flat grid only routes the picture through its texture: the pixels stay the same, and the
// framebuffer, viewport, matrices and clear colour come back as they were.
void GridTest::expectFlatGridsDrawTheSame(bool batched)
{
    for (bool tiled : {false, true}) {
        const std::string what =
            std::string(batched ? "batch" : "sprite") + (tiled ? ", tiled grid" : ", 3-D grid");
        sg::SGNode* node = picture(batched);
        clear();
        node->visit();
        const std::vector<std::uint8_t> plain = frame();
        ASSERT_EQ(at(48, 80), kRed) << what;

        SGGridBase* grid = tiled ? static_cast<SGGridBase*>(SGTiledGrid3D::create(SGSize(4, 3)))
                                 : SGGrid3D::create(SGSize(4, 3));
        ASSERT_NE(grid, nullptr) << what;
        EXPECT_EQ(grid->getTexture()->getContentSizeInPixels().width, float(kW)) << what;
        grid->setActive(true);
        node->setGrid(grid);

        clear();
        const GLSnapshot before = GLSnapshot::take();
        node->visit();
        GLSnapshot::take().expectEqual(before);
        EXPECT_EQ(maxDifference(frame(), plain), 0) << what;
    }
}

TEST_F(GridTest, AFlatGridDrawsANodeUnchangedAndRestoresGL)
{
    expectFlatGridsDrawTheSame(false);
}

TEST_F(GridTest, AFlatGridDrawsASpriteBatchUnchangedAndRestoresGL)
{
    expectFlatGridsDrawTheSame(true);
}

TEST_F(GridTest, MovingAVertexChangesThePicture)
{
    sg::SGNode* node = picture(false);
    SGGrid3D* grid = SGGrid3D::create(SGSize(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->setActive(true);
    node->setGrid(grid);
    clear();
    node->visit();
    const std::vector<std::uint8_t> flat = frame();

    // The centre point pulled to the bottom-left corner drags the picture with it.
    const SGPoint centre(1, 1);
    const sg::sgVertex3F original = grid->vertex(centre);
    EXPECT_EQ(original.x, 64);
    EXPECT_EQ(original.y, 64);
    grid->setVertex(centre, sg::sgVertex3F{8, 8, 0});
    EXPECT_EQ(grid->vertex(centre).x, 8);
    EXPECT_EQ(grid->originalVertex(centre).x, 64);

    clear();
    node->visit();
    EXPECT_GT(maxDifference(frame(), flat), 0);
    // The green cell above and right of the centre is stretched down to where nothing was.
    EXPECT_EQ(flatAt(flat, 30, 40), kClear);
    EXPECT_EQ(at(30, 40), kGreen);

    // Only a positive reuse count makes the moved vertices the new starting point.
    grid->reuse();
    EXPECT_EQ(grid->originalVertex(centre).x, 64);
    grid->setReuseGrid(1);
    grid->reuse();
    EXPECT_EQ(grid->originalVertex(centre).x, 8);
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

TEST_F(GridTest, ATileMovesOnItsOwn)
{
    sg::SGNode* node = picture(false);
    SGTiledGrid3D* grid = SGTiledGrid3D::create(SGSize(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->setActive(true);
    node->setGrid(grid);

    // Tile (1, 0) is the bottom-right quarter of the window.
    const sg::sgQuad3 tile = grid->tile(SGPoint(1, 0));
    EXPECT_EQ(tile.bl.x, 64);
    EXPECT_EQ(tile.bl.y, 0);
    EXPECT_EQ(tile.tr.x, 128);
    EXPECT_EQ(tile.tr.y, 64);

    sg::sgQuad3 moved = tile;
    for (sg::sgVertex3F* v : {&moved.bl, &moved.br, &moved.tl, &moved.tr})
        v->x += 1000;
    grid->setTile(SGPoint(1, 0), moved);
    EXPECT_EQ(grid->originalTile(SGPoint(1, 0)).bl.x, 64);

    clear();
    node->visit();
    EXPECT_EQ(at(80, 48), kClear); // yellow quarter moved away
    EXPECT_EQ(at(48, 48), kBlue);
    EXPECT_EQ(at(80, 80), kGreen);
}

// Switching a grid off hands the window back to the director's projection.
TEST_F(GridTest, SwitchingOffReappliesTheDirectorsProjection)
{
    SGGrid3D* grid = SGGrid3D::create(SGSize(1, 1));
    ASSERT_NE(grid, nullptr);
    const GLSnapshot before = GLSnapshot::take();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLTranslatef(5, 5, 0);
    glViewport(0, 0, 1, 1);
    grid->setActive(false);
    EXPECT_FALSE(grid->isActive());
    GLSnapshot::take().expectEqual(before);
}

// The grabber checks the framebuffer it builds: a texture it cannot render into fails the
// grid instead of leaving it drawing into nothing.
TEST_F(GridTest, AGridOverATextureTheGrabberCannotUseFailsTheCreate)
{
    auto* empty = new sg::SGTexture2D();
    std::uint8_t pixel[4] = {0, 0, 0, 0};
    empty->initWithData(pixel, sg::kSGTexture2DPixelFormat_RGBA8888, 0, 0, SGSize(0, 0));
    empty->autorelease();
    const GLSnapshot before = GLSnapshot::take();
    EXPECT_EQ(SGGrid3D::create(SGSize(2, 2), empty, false), nullptr);
    EXPECT_EQ(SGTiledGrid3D::create(SGSize(2, 2), empty, false), nullptr);
    GLSnapshot::take().expectEqual(before);
    EXPECT_NE(SGGrid3D::create(SGSize(2, 2)), nullptr);
}
