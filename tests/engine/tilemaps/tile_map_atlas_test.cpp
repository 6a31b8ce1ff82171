/*
 * Builds small TGA files byte by byte and checks how a tile map node turns their pixels into atlas
 * quads: a cell's red byte picks the item to draw, and red 0 means no tile. The first test follows
 * a valid map through creation, lookup, changes and release; the others feed maps that must be
 * refused and check for a null node, two of them also reading the reason from standard output. The
 * fixture supplies a GL context and an autorelease pool, and deletes the map files whose paths a
 * test adds to its list.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGInteger.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/tilemaps/SGTileMapAtlas.h"
#include "support/GLContext.h"

using namespace sg;

namespace {

// An uncompressed TGA whose cells have the given red bytes, first row first.
std::string writeTGA(const char* name, int w, int h, const std::vector<unsigned char>& reds,
                     int depth = 24)
{
    // The process id keeps test programs running at the same time from overwriting each other's
    // maps.
    std::string path = std::string("/tmp/pibo-") + std::to_string(getpid()) + "-" + name;
    // These are the first 12 bytes of the 18-byte header; the 2 in third place marks uncompressed
    // true colour.
    std::vector<unsigned char> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Sizes are 16-bit with the low byte first. The high byte is written as 0, so this helper can
    // only describe maps up to 255 cells wide or high.
    bytes.push_back(static_cast<unsigned char>(w));
    bytes.push_back(0);
    bytes.push_back(static_cast<unsigned char>(h));
    bytes.push_back(0);
    bytes.push_back(static_cast<unsigned char>(depth));
    bytes.push_back(0);
    for (unsigned char r : reds) {
        // TGA stores blue, green, red. The two fixed values differ, so a reader that swaps
        // channels is caught when a test reads a whole cell back.
        bytes.push_back(9); // blue
        bytes.push_back(8); // green
        bytes.push_back(r);
        if (depth == 32)
            bytes.push_back(255);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

class TileMapAtlasTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The tests never release the nodes they create, so the pool is pushed before the test
        // body runs and popped in TearDown.
        SGPoolManager::sharedPoolManager()->push();
        sgGLInvalidateStateCache();
        SGConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    void TearDown() override
    {
        SGPoolManager::sharedPoolManager()->pop();
        for (const std::string& p : m_files)
            unlink(p.c_str());
    }
    // Paths to unlink in TearDown. A test has to add each file it writes, or the file stays in
    // /tmp.
    std::vector<std::string> m_files;
    const std::string m_tiles = std::string(PIBO_FIXTURES_DIR) + "/tiny.png"; // 4 x 2 pixels
};

// Looks up the quad of a cell by its "x,y" key. A missing key gives -1, because 0 is a valid quad
// index.
int quadIndex(SGTileMapAtlas* node, const char* key)
{
    auto* value =
        dynamic_cast<SGInteger*>(node->getPositionToAtlasIndex()->objectForKey(std::string(key)));
    return value ? int(value->getValue()) : -1;
}

} // namespace

TEST_F(TileMapAtlasTest, CellsBecomeQuadsColumnByColumn)
{
    // The rows are 1 0 0 2 and 0 3 0 0, so the filled cells are (0,0), (3,0) and (1,1). Going by
    // columns gives (1,1) quad 1 and (3,0) quad 2; going by rows would swap those two.
    m_files.push_back(writeTGA("map.tga", 4, 2, {1, 0, 0, 2, 0, 3, 0, 0}));
    SGTileMapAtlas* node = SGTileMapAtlas::create(m_tiles.c_str(), m_files[0].c_str(), 1, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsToRender(), 3);
    SGTextureAtlas* atlas = node->getTextureAtlas();
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(node->getPositionToAtlasIndex()->count(), 3u);
    EXPECT_EQ(quadIndex(node, "0,0"), 0);
    EXPECT_EQ(quadIndex(node, "1,1"), 1);
    EXPECT_EQ(quadIndex(node, "3,0"), 2);
    EXPECT_FLOAT_EQ(node->getContentSize().width, 4);

    // Cell (1, 1) with 1 x 1 items spans (1, 1) to (2, 2).
    const sgV3F_C4B_T2F_Quad& q = atlas->getQuads()[1];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 1);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 1);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 2);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 2);
    // Item 3 of four per row.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);

    sgColor3B cell = node->tileAt(SGPoint(3, 0));
    EXPECT_EQ(cell.r, 2);
    EXPECT_EQ(cell.g, 8);
    EXPECT_EQ(cell.b, 9);

    // Red 6 with four items per row: column 2 of item row 1.
    node->setTile(sgColor3B{6, 0, 0}, SGPoint(3, 0));
    EXPECT_EQ(node->tileAt(SGPoint(3, 0)).r, 6);
    // Quad 2 is still the one for (3,0), since setting a tile rewrites its quad in place.
    const sgV3F_C4B_T2F_Quad& changed = atlas->getQuads()[2];
    EXPECT_FLOAT_EQ(changed.tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(changed.tl.texCoords.v, 0.5f);
    // The 4 x 2 image holds two item rows, so item row 1 runs from v 0.5 to 1.
    EXPECT_FLOAT_EQ(changed.br.texCoords.v, 1.0f);

    // Empty cells stay empty; a red of 0 selects item 0 and empties the cell for later calls.
    node->setTile(sgColor3B{1, 0, 0}, SGPoint(1, 0));
    EXPECT_EQ(node->tileAt(SGPoint(1, 0)).r, 0);
    node->setTile(sgColor3B{0, 0, 0}, SGPoint(0, 0));
    // The quad of the emptied cell is kept, so the count does not drop.
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    node->setTile(sgColor3B{2, 0, 0}, SGPoint(0, 0));
    EXPECT_EQ(node->tileAt(SGPoint(0, 0)).r, 0);
    // Had the red of 2 been accepted, u would be 0.5 here.
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].tl.texCoords.u, 0);

    // Positions outside the map, and any after releaseMap, read as empty and change nothing.
    for (SGPoint outside : {SGPoint(4, 0), SGPoint(0, 2), SGPoint(-1, 0)}) {
        EXPECT_EQ(node->tileAt(outside).r, 0);
        // The red is not 0, so only the position can be the reason that nothing changes.
        node->setTile(sgColor3B{1, 1, 1}, outside);
    }
    node->releaseMap();
    EXPECT_EQ(node->tileAt(SGPoint(3, 0)).r, 0);
    node->setTile(sgColor3B{1, 0, 0}, SGPoint(3, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
}

TEST_F(TileMapAtlasTest, MapsThatAreNotThreeBytesACellAreRefused)
{
    m_files.push_back(writeTGA("deep.tga", 2, 1, {1, 2}, 32));
    EXPECT_EQ(SGTileMapAtlas::create(m_tiles.c_str(), m_files[0].c_str(), 1, 1), nullptr);
    EXPECT_EQ(SGTileMapAtlas::create(m_tiles.c_str(), "/nonexistent/map.tga", 1, 1), nullptr);
}

// A small run-length TGA can name millions of cells; a map placing more tiles than
// the limit is refused before any quad is made.
TEST_F(TileMapAtlasTest, MapPlacingTooManyTilesIsRefused)
{
    const int side = 2048; // 4 Mi cells, all filled
    std::vector<unsigned char> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Writes the width and then the height, low byte first: 2048 becomes 0, 8.
    for (int v : {side, side})
        for (int s : {0, 8})
            bytes.push_back(static_cast<unsigned char>(v >> s));
    bytes.push_back(24);
    bytes.push_back(0);
    // 4194304 cells in runs of 128 take 32768 packets of 4 bytes, so the file stays near 128 KiB.
    for (int run = 0; run < side * side / 128; ++run) {
        bytes.push_back(0x80 | 127); // 128 copies of the next pixel
        bytes.insert(bytes.end(), {9, 8, 1});
    }
    std::string path = std::string("/tmp/pibo-") + std::to_string(getpid()) + "-big.tga";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    m_files.push_back(path);

    testing::internal::CaptureStdout();
    SGTileMapAtlas* node = SGTileMapAtlas::create(m_tiles.c_str(), path.c_str(), 1, 1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(node, nullptr);
    // The log text shows that the null came from the tile limit and not from a failed read.
    EXPECT_NE(log.find("tiles, refused"), std::string::npos) << log;
}

// Every map the atlas refuses is named with the reason: each kind of TGA the reader does not
// read, a file cut short or missing, and images the reader takes but whose cells are not
// three bytes.
TEST_F(TileMapAtlasTest, EveryRefusedMapIsNamedWithTheReason)
{
    // A 2 x 1 TGA of the type and depth, followed by the bytes given.
    auto header = [](int type, int depth, std::vector<unsigned char> data) {
        std::vector<unsigned char> bytes = {
            0, 0, static_cast<unsigned char>(type),  0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0,
            1, 0, static_cast<unsigned char>(depth), 0};
        // Byte by byte: gcc's bounds check misreads a range insert of an empty vector here.
        for (unsigned char b : data)
            bytes.push_back(b);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        // The text expected straight after the path and one space.
        const char* reason;
    };
    const Case cases[] = {
        {"indexed.tga", header(1, 8, {0, 1}),
         "is refused: it is colour-mapped (image type 1), which is not read"},
        {"rle-indexed.tga", header(9, 8, {0x81, 1}),
         "is refused: it is run-length colour-mapped (image type 9), which is not read"},
        {"rle-grey.tga", header(11, 8, {0x81, 7}),
         "is refused: it is run-length greyscale (image type 11), which is not read"},
        {"rgb16.tga", header(2, 16, {1, 2, 3, 4}),
         "is refused: its 16-bit true-colour pixels are not read (only 24- and 32-bit)"},
        {"rle16.tga", header(10, 16, {0x81, 1, 2}),
         "is refused: its 16-bit run-length true-colour pixels are not read (only 24- and 32-bit)"},
        {"grey16.tga", header(3, 16, {1, 2, 3, 4}),
         "is refused: its 16-bit greyscale pixels are not read (only 8-bit)"},
        {"odd-type.tga", header(7, 24, {}), "is refused: its image type 7 is not a TGA image type"},
        {"short-header.tga", std::vector<unsigned char>(17, 0),
         "is refused: its header is cut short (17 bytes)"},
        {"short-pixels.tga", header(2, 24, {1, 2, 3}), "is refused: its pixel data is cut short"},
        {"rgba.tga", header(2, 32, {1, 2, 3, 4, 5, 6, 7, 8}),
         "is a 32-bit TGA image; a map's cells are read from 24-bit true colour only, refused"},
        {"grey.tga", header(3, 8, {1, 2}),
         "is a 8-bit TGA image; a map's cells are read from 24-bit true colour only, refused"},
    };
    for (const Case& c : cases) {
        const std::string path =
            std::string("/tmp/pibo-") + std::to_string(getpid()) + "-" + c.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // Stops here if the file cannot be opened, as writing through a null stream would crash.
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        m_files.push_back(path);
        testing::internal::CaptureStdout();
        SGTileMapAtlas* node = SGTileMapAtlas::create(m_tiles.c_str(), path.c_str(), 1, 1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(node, nullptr) << c.name;
        EXPECT_NE(log.find(path + " " + c.reason), std::string::npos) << c.name << ": " << log;
    }

    // A missing file is checked apart from the table because nothing is written for it and its
    // message puts words before the path.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SGTileMapAtlas::create(m_tiles.c_str(), "/nonexistent/map.tga", 1, 1), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("TGA image /nonexistent/map.tga cannot be read"), std::string::npos) << log;
}
