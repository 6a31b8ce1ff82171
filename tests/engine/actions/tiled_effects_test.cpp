/*
 * Checks the tile-based grid actions by starting one on a bare node, calling update() by hand with
 * a progress from 0 to 1, and reading the resulting quads back from the node's grid. The node is
 * the shared state: started() attaches an action to it and tile() reads from it, so tiles can be
 * read only after a start. Where one test reads the tiles of several actions, node is replaced
 * between them.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/SGActionTiledGrid.h"
#include "engine/scene/SGNode.h"
#include "support/offscreen_test_support.h"

using namespace sg;

namespace {

// A 4 x 4 tiled grid over the 128 x 128 test window: 32-point cells.
class TiledEffectTest : public offscreentest::OffscreenTest
{
protected:
    SGNode* node = nullptr;
    void SetUp() override
    {
        OffscreenTest::SetUp();
        node = SGNode::create();
    }
    SGTiledGrid3D* grid() { return dynamic_cast<SGTiledGrid3D*>(node->getGrid()); }
    // Returns the quad by value, so a caller can keep it as a snapshot across later updates.
    sgQuad3 tile(int i, int j) { return grid()->tile(SGPoint(float(i), float(j))); }
    static float width(const sgQuad3& q) { return q.br.x - q.bl.x; }
    static float height(const sgQuad3& q) { return q.tl.y - q.bl.y; }
    static bool isOff(const sgQuad3& q)
    {
        // Reads the four corners as one run of 12 floats, which relies on bl being the first
        // member and on no padding between the coordinates. A switched-off tile has all 12 at
        // zero, z included.
        const float* f = &q.bl.x;
        return std::all_of(f, f + 12, [](float v) { return v == 0; });
    }
    // Whole and in its own cell.
    static bool isHome(const sgQuad3& q, int i, int j)
    {
        // Two opposite corners fix the cell; z is not looked at. Exact comparison works because
        // multiples of 32 have no rounding in float. Tile (1, 2) must span (32, 64) to (64, 96).
        return q.bl.x == i * 32 && q.bl.y == j * 32 && q.tr.x == (i + 1) * 32 &&
               q.tr.y == (j + 1) * 32;
    }
    SGTiledGrid3DAction* started(SGTiledGrid3DAction* action)
    {
        action->startWithTarget(node);
        return action;
    }
};

} // namespace

// How big each fade leaves a tile: (time, tile, width and height, or -1 for switched off).
TEST_F(TiledEffectTest, DirectionalFadesShrinkTilesByTheirDistance)
{
    const SGSize g(4, 4);
    const float trCorner = 32 * 0.177979f; // ((3 + 3) / (4 + 4))^6 of a cell
    // Expected sizes are a sixth power of a ratio, capped at a whole cell. TR at 0.5 has its front
    // at 2 + 2, so tile (1, 1) keeps (2 / 4)^6 = 0.015625 of 32, which is 0.5, and (2, 2) reaches
    // 1 and stays whole. BL at 0.5 leaves (3, 3) with (4 / 6)^6 = 0.0877915.
    const struct
    {
        const char* name;
        std::function<SGTiledGrid3DAction*()> make;
        float t;
        int i, j;
        // Up and Down scale the height alone, so w stays 32: Up at 1 leaves row 2 with (2 / 4)^6 =
        // 0.015625 of its height, Down at 0.5 leaves row 3 with (2 / 3)^6.
        float w, h;
    } cases[] = {
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 0, 0, 0, 32, 32},
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 0.5f, 0, 0, -1, -1},
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 0.5f, 1, 1, 0.5f, 0.5f},
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 0.5f, 2, 2, 32, 32},
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 1, 0, 0, -1, -1},
        {"TR", [&] { return SGFadeOutTRTiles::create(1, g); }, 1, 3, 3, trCorner, trCorner},
        {"BL", [&] { return SGFadeOutBLTiles::create(1, g); }, 0, 3, 3, 32, 32},
        {"BL", [&] { return SGFadeOutBLTiles::create(1, g); }, 1, 0, 0, 32, 32},
        {"BL", [&] { return SGFadeOutBLTiles::create(1, g); }, 1, 1, 0, -1, -1},
        {"BL", [&] { return SGFadeOutBLTiles::create(1, g); }, 0.5f, 3, 3, 32 * 0.0877915f,
         32 * 0.0877915f},
        {"Up", [&] { return SGFadeOutUpTiles::create(1, g); }, 0, 0, 0, 32, 32},
        {"Up", [&] { return SGFadeOutUpTiles::create(1, g); }, 1, 2, 0, -1, -1},
        {"Up", [&] { return SGFadeOutUpTiles::create(1, g); }, 1, 2, 2, 32, 32 * 0.015625f},
        {"Down", [&] { return SGFadeOutDownTiles::create(1, g); }, 1, 3, 0, 32, 32},
        {"Down", [&] { return SGFadeOutDownTiles::create(1, g); }, 1, 0, 1, -1, -1},
        {"Down", [&] { return SGFadeOutDownTiles::create(1, g); }, 0.5f, 1, 1, 32, 32},
        {"Down", [&] { return SGFadeOutDownTiles::create(1, g); }, 0.5f, 1, 3, 32, 32 * 0.0877915f},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " t=" + std::to_string(c.t) + " (" +
                                 std::to_string(c.i) + "," + std::to_string(c.j) + ")";
        node = SGNode::create();
        started(c.make())->update(c.t);
        const sgQuad3 q = tile(c.i, c.j);
        // A switched-off tile has collapsed to the origin, so the centre checks below cannot hold
        // for it.
        if (c.w < 0) {
            EXPECT_TRUE(isOff(q)) << what;
            continue;
        }
        EXPECT_NEAR(width(q), c.w, 1e-3f) << what;
        EXPECT_NEAR(height(q), c.h, 1e-3f) << what;
        // Shrunk about the cell's centre.
        EXPECT_NEAR((q.bl.x + q.br.x) / 2, c.i * 32 + 16, 1e-3f) << what;
        EXPECT_NEAR((q.bl.y + q.tl.y) / 2, c.j * 32 + 16, 1e-3f) << what;
    }
}

// Seeded, tiles go off in one order: none at 0, the first half of the order at 0.5, all at 1.
TEST_F(TiledEffectTest, TurnOffTilesFollowsItsSeededOrder)
{
    SGTurnOffTiles* off = SGTurnOffTiles::create(1, SGSize(4, 4));
    started(off);
    // Copied out for the comparison with a second action at the end. An entry v names tile (v / 4,
    // v % 4), so 6 is tile (1, 2).
    std::vector<unsigned int> order(off->getTilesOrder(), off->getTilesOrder() + 16);
    EXPECT_EQ(std::set<unsigned int>(order.begin(), order.end()).size(), 16u);
    const struct
    {
        float t;
        // This is t * 16 rounded down: 0.99 gives 15.84 and so 15, which leaves the last tile on
        // until 1.
        int offCount;
    } cases[] = {{0, 0}, {0.5f, 8}, {0.99f, 15}, {1, 16}};
    for (const auto& c : cases) {
        off->update(c.t);
        for (int k = 0; k < 16; ++k) {
            const int i = int(order[k] / 4), j = int(order[k] % 4);
            EXPECT_EQ(isOff(tile(i, j)), k < c.offCount) << "t=" << c.t << " k=" << k;
            if (k >= c.offCount) {
                EXPECT_TRUE(isHome(tile(i, j), i, j));
            }
        }
    }
    // Another run of the two-argument form switches tiles off in the same order.
    SGTurnOffTiles* again = SGTurnOffTiles::create(1, SGSize(4, 4));
    started(again);
    EXPECT_TRUE(std::equal(order.begin(), order.end(), again->getTilesOrder()));
}

// Every tile starts at home and ends in the cell its seeded order gives it; together the
// tiles fill every cell once.
TEST_F(TiledEffectTest, ShuffleMovesEveryTileToItsOwnDestination)
{
    SGShuffleTiles* shuffle = SGShuffleTiles::create(1, SGSize(4, 4), 25);
    started(shuffle);
    shuffle->update(0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(isHome(tile(i, j), i, j));
    shuffle->update(1);
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Tile (i, j) owns entry i * 4 + j, whose value is its destination. If entry 6 holds
            // 9, tile (1, 2) must end in cell (2, 1), with its lower left corner at (64, 32).
            const unsigned int v = shuffle->getTilesOrder()[i * 4 + j];
            const sgQuad3 q = tile(i, j);
            EXPECT_TRUE(isHome(q, int(v / 4), int(v % 4))) << i << "," << j;
            cells.insert({int(q.bl.x), int(q.bl.y)});
        }
    }
    EXPECT_EQ(cells.size(), 16u);
    // Half way, offsets are whole numbers.
    shuffle->update(0.5f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(tile(i, j).bl.x, std::floor(tile(i, j).bl.x));
}

// Waves set z (no build-up); jumps lift even and odd tiles in opposite phase; splits slide
// rows or columns by the whole window.
TEST_F(TiledEffectTest, WavesJumpsAndSplitsMoveWholeTiles)
{
    SGTiledGrid3DAction* waves = started(SGWavesTiles3D::create(1, SGSize(4, 4), 1, 10));
    // Repeating the same update must give the same z; adding to the last value would give 6.29 on
    // the second pass.
    for (int k = 0; k < 3; ++k) {
        waves->update(0);
        EXPECT_NEAR(tile(1, 0).tr.z, 3.145666f, 1e-4f) << "update " << k;
    }
    // With one wave over the run, half the time is half a period, so the height keeps its size and
    // changes sign.
    waves->update(0.5f);
    EXPECT_NEAR(tile(1, 0).bl.z, -3.145666f, 1e-4f);

    node = SGNode::create();
    SGTiledGrid3DAction* jumps = started(SGJumpTiles3D::create(1, SGSize(4, 4), 1, 10));
    jumps->update(0);
    EXPECT_EQ(tile(0, 0).bl.z, 0.0f);
    EXPECT_NEAR(tile(1, 0).bl.z, 0.0f, 1e-5f);
    // A quarter of the single jump cycle is the peak, where the amplitude of 10 shows in full.
    jumps->update(0.25f);
    EXPECT_NEAR(tile(0, 0).tr.z, 10, 1e-4f);
    EXPECT_NEAR(tile(1, 0).tr.z, -10, 1e-4f);

    const struct
    {
        bool rows;
        float t;
        int index;
        // Strips 0 and 2 move in the negative direction and strip 1 in the positive; at 0.5 strip
        // 2 has gone half of 128, so -64.
        float dx, dy;
    } splits[] = {
        {true, 0, 0, 0, 0},      {true, 1, 0, -128, 0},    {true, 1, 1, 128, 0},
        {true, 0.5f, 2, -64, 0}, {false, 0, 1, 0, 0},      {false, 1, 0, 0, -128},
        {false, 1, 1, 0, 128},   {false, 0.5f, 2, 0, -64},
    };
    for (const auto& s : splits) {
        node = SGNode::create();
        // The two factories return different pointer types, so one branch is cast to the shared
        // base to give the conditional a single type.
        SGTiledGrid3DAction* split =
            s.rows ? static_cast<SGTiledGrid3DAction*>(SGSplitRows::create(1, 3))
                   : SGSplitCols::create(1, 3);
        started(split)->update(s.t);
        const int i = s.rows ? 0 : s.index;
        const int j = s.rows ? s.index : 0;
        const sgQuad3 q = tile(i, j);
        // Three strips do not divide 128 evenly, so the 32-point cell checks do not fit and the
        // shift is measured from the original tile.
        const sgQuad3 o = grid()->originalTile(SGPoint(float(i), float(j)));
        EXPECT_NEAR(q.tl.x - o.tl.x, s.dx, 1e-3f) << (s.rows ? "row " : "col ") << s.index;
        EXPECT_NEAR(q.tl.y - o.tl.y, s.dy, 1e-3f) << (s.rows ? "row " : "col ") << s.index;
    }
}

// Shaking and shattering stay within the range, shattering only once; a range of 0 leaves
// every tile whole where the remainder by 0 would be undefined.
TEST_F(TiledEffectTest, ShakyAndShatteredTilesKeepInRangeAndRestAtRangeZero)
{
    SGTiledGrid3DAction* shattered = started(SGShatteredTiles3D::create(1, SGSize(4, 4), 2, false));
    std::srand(3);
    shattered->update(0.1f);
    const sgQuad3 once = tile(2, 1);
    // Column 2 rests at x = 64. Range 2 allows offsets from -2 to 1: a remainder by 4 gives 0 to
    // 3, less 2.
    EXPECT_GE(once.bl.x - 64, -2.0f);
    EXPECT_LE(once.bl.x - 64, 1.0f);
    EXPECT_EQ(once.bl.z, 0.0f);
    shattered->update(0.9f);
    EXPECT_EQ(tile(2, 1).bl.x, once.bl.x);
    EXPECT_EQ(tile(2, 1).tr.y, once.tr.y);

    for (bool shatter : {false, true}) {
        node = SGNode::create();
        SGTiledGrid3DAction* still = shatter
                                         ? static_cast<SGTiledGrid3DAction*>(
                                               SGShatteredTiles3D::create(1, SGSize(4, 4), 0, true))
                                         : SGShakyTiles3D::create(1, SGSize(4, 4), 0, true);
        started(still)->update(0.5f);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_TRUE(isHome(tile(i, j), i, j)) << i << "," << j;
                // isHome() ignores z, and z movement is switched on for both actions, so it is
                // checked apart.
                EXPECT_EQ(tile(i, j).tr.z, 0.0f);
            }
        }
    }
}
