#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/tilemaps/SGTMXTiledMap.h"
#include "support/GLContext.h"
#include "support/base64_test_support.h"
#include "support/platform_test_support.h"
#include "support/sprite_test_support.h"
#include "tools/png-file/PngFile.h"

#include <zlib.h>

using namespace sg;

namespace {

// Tile data as base64 of little-endian GIDs, zlib-compressed when asked.
std::string base64Gids(const std::vector<std::uint32_t>& gids, bool zlib = false)
{
    std::vector<unsigned char> in;
    for (std::uint32_t g : gids)
        for (int s = 0; s < 32; s += 8)
            in.push_back(static_cast<unsigned char>(g >> s));
    if (zlib) {
        uLongf size = compressBound(uLong(in.size()));
        std::vector<unsigned char> packed(size);
        compress2(packed.data(), &size, in.data(), uLong(in.size()), 9);
        packed.resize(size);
        in.swap(packed);
    }
    return pibo::test::base64(in);
}

// A map whose tileset is the 4 x 2 fixture image cut into two 2 x 2 tiles.
std::string mapXML(const char* orientation, int w, int h, int tw, int th, const std::string& layers)
{
    return std::string("<map orientation=\"") + orientation + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tw) +
           "\" tileheight=\"" + std::to_string(th) +
           "\"><properties><property name=\"title\" value=\"test\"/></properties>"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\">"
           "<image source=\"tiny.png\"/><tile id=\"1\"><properties>"
           "<property name=\"solid\" value=\"yes\"/></properties></tile></tileset>" +
           layers + "<objectgroup name=\"things\"/></map>";
}

std::string layerXML(const char* name, int w, int h, const std::vector<std::uint32_t>& gids,
                     const char* extra = "", const char* properties = "")
{
    return std::string("<layer name=\"") + name + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" " + extra + "><properties>" + properties +
           "</properties><data encoding=\"base64\">" + base64Gids(gids) + "</data></layer>";
}

class TMXMapTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        SGPoolManager::sharedPoolManager()->push();
        sgGLInvalidateStateCache();
        SGConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }

    SGTMXTiledMap* load(const std::string& xml)
    {
        return SGTMXTiledMap::createWithXML(xml.c_str(), PIBO_FIXTURES_DIR);
    }
};

void expectPoint(const SGPoint& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

} // namespace

TEST_F(TMXMapTest, BuildsVisibleLayersWithTheirTiles)
{
    std::vector<std::uint32_t> gids(100, 0);
    gids[0] = 1;
    gids[99] = 2;
    std::string layers = layerXML("hidden", 10, 10, gids, "visible=\"0\"") +
                         layerXML("ground", 10, 10, gids, "opacity=\"0.5\"",
                                  "<property name=\"depth\" value=\"far\"/>") +
                         layerXML("empty", 10, 10, std::vector<std::uint32_t>(100, 0));
    SGTMXTiledMap* map = load(mapXML("orthogonal", 10, 10, 32, 32, layers));
    ASSERT_NE(map, nullptr);
    // The hidden layer gets no node, and an all-empty one has no tileset to draw with.
    ASSERT_EQ(map->getChildrenCount(), 1u);
    EXPECT_EQ(map->layerNamed("hidden"), nullptr);
    EXPECT_EQ(map->layerNamed("empty"), nullptr);
    SGTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTag(), 0);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_FLOAT_EQ(map->getContentSize().width, 320);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 320);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(layer->getMinGID(), 1u);
    EXPECT_EQ(layer->getMaxGID(), 2u);
    ASSERT_NE(layer->propertyNamed("depth"), nullptr);
    EXPECT_STREQ(layer->propertyNamed("depth")->getCString(), "far");
    ASSERT_NE(map->propertyNamed("title"), nullptr);
    EXPECT_STREQ(map->propertyNamed("title")->getCString(), "test");
    ASSERT_NE(map->propertiesForGID(2), nullptr);
    EXPECT_EQ(map->propertiesForGID(1), nullptr);
    EXPECT_NE(map->objectGroupNamed("things"), nullptr);
    EXPECT_EQ(map->objectGroupNamed("other"), nullptr);

    expectPoint(layer->positionAt(SGPoint(0, 0)), 0, 288);
    expectPoint(layer->positionAt(SGPoint(9, 9)), 288, 0);
    EXPECT_EQ(layer->tileGIDAt(SGPoint(9, 9)), 2u);

    // Text that is no map still gives a node, an empty one.
    SGTMXTiledMap* none = SGTMXTiledMap::createWithXML("", "");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    EXPECT_EQ(SGTMXTiledMap::create("/nonexistent/map.tmx"), nullptr);
}

TEST_F(TMXMapTest, PositionsFollowTheOrientation)
{
    std::vector<std::uint32_t> gids(100, 0);
    gids[0] = 1;
    const struct
    {
        const char* orientation;
        int tw, th;
        SGPoint tile, expected;
    } cases[] = {
        {"isometric", 64, 32, SGPoint(0, 0), SGPoint(288, 288)},
        {"hexagonal", 32, 32, SGPoint(1, 0), SGPoint(24, 272)},
        {"hexagonal", 32, 32, SGPoint(2, 0), SGPoint(48, 288)},
        {"orthogonal", 32, 32, SGPoint(3, 4), SGPoint(96, 160)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        SGTMXTiledMap* map =
            load(mapXML(c.orientation, 10, 10, c.tw, c.th, layerXML("l", 10, 10, gids)));
        SGTMXLayer* layer = map->layerNamed("l");
        ASSERT_NE(layer, nullptr);
        expectPoint(layer->positionAt(c.tile), c.expected.x, c.expected.y);
    }
}

TEST_F(TMXMapTest, VertexZAndFlipFlags)
{
    std::vector<std::uint32_t> gids(100, 1);
    gids[1] = 1 | kSGTMXTileDiagonalFlag;
    SGTMXTiledMap* map = load(mapXML(
        "orthogonal", 10, 10, 32, 32,
        layerXML("auto", 10, 10, gids, "", "<property name=\"sg_vertexz\" value=\"automatic\"/>") +
            layerXML("fixed", 10, 10, gids, "", "<property name=\"sg_vertexz\" value=\"5\"/>")));
    SGTMXLayer* automatic = map->layerNamed("auto");
    SGTMXLayer* fixed = map->layerNamed("fixed");
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FLOAT_EQ(automatic->tileAt(SGPoint(0, 0))->getVertexZ(), -10);
    EXPECT_FLOAT_EQ(automatic->tileAt(SGPoint(0, 9))->getVertexZ(), -1);
    EXPECT_FLOAT_EQ(fixed->tileAt(SGPoint(4, 4))->getVertexZ(), 5);
    EXPECT_NE(automatic->getShaderProgram(), fixed->getShaderProgram());

    std::uint32_t flags = 0;
    EXPECT_EQ(fixed->tileGIDAt(SGPoint(1, 0), &flags), 1u);
    EXPECT_EQ(flags, kSGTMXTileDiagonalFlag);
    // Writing the diagonal flag again runs the sprite set-up with it.
    SGSprite* sprite = fixed->tileAt(SGPoint(2, 0));
    fixed->setTileGID(2, SGPoint(2, 0), kSGTMXTileDiagonalFlag);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 270);
    EXPECT_TRUE(sprite->isFlipX());
    expectPoint(sprite->getAnchorPoint(), 0.5f, 0.5f);
}

TEST_F(TMXMapTest, TilesAreReadChangedAndRemovedInOrder)
{
    std::vector<std::uint32_t> gids = {1, 0, 2, 0, 0, 0, 1, 0, 2};
    SGTMXTiledMap* map = load(mapXML("orthogonal", 3, 3, 2, 2, layerXML("l", 3, 3, gids)));
    SGTMXLayer* layer = map->layerNamed("l");
    ASSERT_NE(layer, nullptr);
    SGTextureAtlas* atlas = layer->getTextureAtlas();
    EXPECT_EQ(atlas->getTotalQuads(), 4u);

    SGSprite* last = layer->tileAt(SGPoint(2, 2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(layer->tileAt(SGPoint(2, 2)), last);
    EXPECT_EQ(last->getAtlasIndex(), 3u);
    EXPECT_EQ(layer->tileAt(SGPoint(1, 0)), nullptr);

    // Same GID and flags: nothing changes.
    layer->setTileGID(2, SGPoint(2, 2));
    EXPECT_EQ(atlas->getTotalQuads(), 4u);

    // A new tile before the sprite's quad moves the sprite's index along with its quad.
    layer->setTileGID(2, SGPoint(1, 1));
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    EXPECT_EQ(layer->tileGIDAt(SGPoint(1, 1)), 2u);
    EXPECT_EQ(last->getAtlasIndex(), 4u);
    const std::vector<unsigned int> keys = {0, 2, 4, 6, 8};
    EXPECT_EQ(layer->getAtlasIndexArray(), keys);

    layer->setTileGID(1, SGPoint(2, 0)); // update in place
    EXPECT_EQ(layer->tileGIDAt(SGPoint(2, 0)), 1u);
    EXPECT_EQ(atlas->getTotalQuads(), 5u);

    layer->setTileGID(0, SGPoint(0, 0)); // same as removing
    EXPECT_EQ(layer->tileGIDAt(SGPoint(0, 0)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_EQ(last->getAtlasIndex(), 3u);

    layer->removeTileAt(SGPoint(2, 2)); // the tile with a sprite
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    const std::vector<unsigned int> left = {2, 4, 6};
    EXPECT_EQ(layer->getAtlasIndexArray(), left);

    // Coordinates outside the layer are empty tiles and change nothing.
    for (SGPoint outside : {SGPoint(-1, 0), SGPoint(3, 0), SGPoint(0, 3), SGPoint(0, -0.5f)}) {
        EXPECT_EQ(layer->tileGIDAt(outside), 0u);
        EXPECT_EQ(layer->tileAt(outside), nullptr);
        layer->setTileGID(1, outside);
        layer->removeTileAt(outside);
    }
    EXPECT_EQ(atlas->getTotalQuads(), 3u);

    layer->releaseMap();
    EXPECT_EQ(layer->tileGIDAt(SGPoint(1, 1)), 0u);
    layer->setTileGID(1, SGPoint(1, 1));
    EXPECT_EQ(layer->tileAt(SGPoint(1, 1)), nullptr);
}

// The tile array holds whole rows and columns only: a fractional layer size or
// coordinate must not reach past it, and a coordinate names the tile it falls in.
TEST_F(TMXMapTest, FractionalSizesAndCoordinatesStayInsideTheTiles)
{
    std::vector<std::uint32_t> gids = {1, 2, 2, 1};
    std::string layer =
        "<layer name=\"l\" width=\"2.5\" height=\"2.5\"><data encoding=\"base64\">" +
        base64Gids(gids) + "</data></layer>";
    SGTMXTiledMap* map = load(mapXML("orthogonal", 2, 2, 2, 2, layer));
    SGTMXLayer* l = map->layerNamed("l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLayerSize().width, 2.0f);
    EXPECT_EQ(l->getLayerSize().height, 2.0f);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 4u);

    struct Case
    {
        SGPoint at;
        std::uint32_t gid;
    } cases[] = {
        {SGPoint(0, 0), 1},       {SGPoint(1, 0), 2},       {SGPoint(0, 1), 2},
        {SGPoint(1, 1), 1},       {SGPoint(1.9f, 0.5f), 2}, {SGPoint(0.5f, 1.9f), 2},
        {SGPoint(1.9f, 1.9f), 1}, {SGPoint(2, 0), 0},       {SGPoint(2, 2), 0},
        {SGPoint(0, 2.2f), 0},    {SGPoint(2.4f, 2.4f), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l->tileGIDAt(c.at), c.gid) << c.at.x << "," << c.at.y;
        EXPECT_EQ(l->tileAt(c.at) != nullptr, c.gid != 0) << c.at.x << "," << c.at.y;
    }

    // Changing a tile through a fractional coordinate changes the tile it falls in.
    l->setTileGID(1, SGPoint(0.5f, 1.5f));
    EXPECT_EQ(l->tileGIDAt(SGPoint(0, 1)), 1u);
    l->removeTileAt(SGPoint(1.5f, 1.5f));
    EXPECT_EQ(l->tileGIDAt(SGPoint(1, 1)), 0u);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 3u);
    const std::vector<unsigned int> keys = {0, 1, 2};
    EXPECT_EQ(l->getAtlasIndexArray(), keys);
}

// A few KiB of compressed data can fill millions of cells; a map that would place more
// tiles than the limit is refused before any quad is made.
TEST_F(TMXMapTest, MapPlacingTooManyTilesIsRefused)
{
    const int side = 2048;
    std::vector<std::uint32_t> full(std::size_t(side) * side, 1);
    std::string layer = "<layer name=\"big\" width=\"2048\" height=\"2048\"><data "
                        "encoding=\"base64\" compression=\"zlib\">" +
                        base64Gids(full, true) + "</data></layer>";
    std::string xml = mapXML("orthogonal", side, side, 2, 2, layer);
    testing::internal::CaptureStdout();
    SGTMXTiledMap* map = load(xml);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(map, nullptr); // a map from text is an empty node when it cannot be built
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_EQ(map->layerNamed("big"), nullptr);
    EXPECT_NE(log.find("tiles, refused"), std::string::npos) << log;
}

// A layer whose tileset image cannot be loaded gets no node and one log line naming the
// layer and the image, whether the file is missing or is no image the engine reads; the
// layers whose image loads are drawn as before.
TEST_F(TMXMapTest, ALayerWhoseTilesetImageCannotBeLoadedIsNamed)
{
    const std::vector<std::uint32_t> gids = {1, 9, 9, 1};
    struct Case
    {
        const char* image;
        const char* why;
    };
    const Case cases[] = {
        {"gone.png", "gone.png of its tileset \"lost\" is missing"},
        {"plist_types.plist", "plist_types.plist of its tileset \"lost\" is not an image"},
        {"", "its tileset \"lost\" names no usable image"},
    };
    for (const Case& c : cases) {
        const std::string image =
            *c.image ? std::string("<image source=\"") + c.image + "\"/>" : std::string();
        const std::string xml =
            "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"2\" "
            "tileheight=\"2\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" "
            "tileheight=\"2\"><image source=\"tiny.png\"/></tileset>"
            "<tileset firstgid=\"9\" name=\"lost\" tilewidth=\"2\" tileheight=\"2\">" +
            image + "</tileset>" + layerXML("drawn", 2, 2, {1, 0, 0, 1}) +
            layerXML("ground", 2, 2, gids) + "</map>";
        testing::internal::CaptureStdout();
        SGTMXTiledMap* map = load(xml);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getChildrenCount(), 1u) << c.image;
        EXPECT_NE(map->layerNamed("drawn"), nullptr);
        EXPECT_EQ(map->layerNamed("ground"), nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("map from text: layer \"ground\" is not drawn"), std::string::npos)
            << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << c.why << " in " << log;
        EXPECT_EQ(log.find("drawn\""), std::string::npos) << log;
    }

    // A map read from a file is named by its path.
    testsupport::TempFolder folder;
    const std::string path = folder / "lost.tmx";
    std::ofstream(path) << "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" "
                           "tilewidth=\"2\" tileheight=\"2\"><tileset firstgid=\"1\" name=\"t\" "
                           "tilewidth=\"2\" tileheight=\"2\"><image source=\"gone.png\"/>"
                           "</tileset>"
                        << layerXML("ground", 2, 2, gids) << "</map>";
    testing::internal::CaptureStdout();
    SGTMXTiledMap* map = SGTMXTiledMap::create(path.c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_NE(log.find(path + ": layer \"ground\" is not drawn: the image " +
                       (folder / "gone.png") + " of its tileset \"t\" is missing"),
              std::string::npos)
        << log;
}

namespace {

using spritetest::RGB;

const RGB kMagenta = {255, 0, 255};
const RGB kCyan = {0, 255, 255};

// Three tilesets of two 4 x 4 tiles each, side by side in an 8 x 4 image, with gaps
// between their first GIDs: "grass" from GID 2 (red, green), "houses" from 10 (blue,
// yellow), "trees" from 20 (magenta, cyan). GID 1 is of no tileset.
struct Tileset
{
    const char* name;
    std::uint32_t firstGid;
    RGB left, right;
};
const Tileset kGrass = {"grass", 2, spritetest::kRed, spritetest::kGreen};
const Tileset kHouses = {"houses", 10, spritetest::kBlue, spritetest::kYellow};
const Tileset kTrees = {"trees", 20, kMagenta, kCyan};

void writeTilesetImage(const std::string& path, const Tileset& t)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const RGB& c = x < 4 ? t.left : t.right;
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    ASSERT_TRUE(pibo::png::write(path, 8, 4, rgba));
}

// A map file of 4 x 2 tiles of 4 x 4 pixels, its tilesets in the order given and one
// layer "ground".
std::string writeMap(const testsupport::TempFolder& folder, const std::string& name,
                     const std::vector<Tileset>& tilesets, const std::vector<std::uint32_t>& gids)
{
    std::string xml = "<map orientation=\"orthogonal\" width=\"4\" height=\"2\" "
                      "tilewidth=\"4\" tileheight=\"4\">";
    for (const Tileset& t : tilesets) {
        writeTilesetImage(folder / (std::string(t.name) + ".png"), t);
        xml += std::string("<tileset firstgid=\"") + std::to_string(t.firstGid) + "\" name=\"" +
               t.name + "\" tilewidth=\"4\" tileheight=\"4\"><image source=\"" + t.name +
               ".png\" width=\"8\" height=\"4\"/></tileset>";
    }
    xml += layerXML("ground", 4, 2, gids) + "</map>";
    const std::string path = folder / name;
    std::ofstream(path) << xml;
    return path;
}

class TMXDrawTest : public spritetest::DrawTest
{};

const std::uint32_t H = kSGTMXTileHorizontalFlag, V = kSGTMXTileVerticalFlag,
                    D = kSGTMXTileDiagonalFlag;

} // namespace

// A layer draws every tile from the one tileset it is given: a tile of another tileset,
// whatever its flip flags and wherever that tileset lies (below the drawn tileset's first
// GID, above its range, or of no tileset at all), is left empty rather than cut from the
// wrong image, and one line per layer names the map, the layer, the tileset drawn and the
// tilesets left out with their counts. A layer of one tileset draws as ever and says nothing.
TEST_F(TMXDrawTest, ALayerDrawsOnlyTheTilesOfItsTileset)
{
    const RGB o = spritetest::kClear, r = spritetest::kRed, g = spritetest::kGreen,
              b = spritetest::kBlue, y = spritetest::kYellow, m = kMagenta, c = kCyan;
    struct Case
    {
        const char* what;
        std::vector<Tileset> tilesets; // in file order
        std::vector<std::uint32_t> gids;
        std::vector<RGB> drawn; // row by row from the top
        const char* line;       // after "<map path>: ", empty for none
    };
    const Case cases[] = {
        {"two tilesets",
         {kGrass, kHouses},
         {2, 10, 3, 11, 0, 11 | H, 2 | V, 10},
         {o, b, o, y, o, y, o, b},
         "layer \"ground\" is drawn from tileset \"houses\" only; left empty: 3 tiles of "
         "tileset \"grass\""},
        {"three tilesets, flipped tiles and a GID of no tileset",
         {kGrass, kHouses, kTrees},
         {2 | H, 20, 10 | V | D, 21 | H, 3 | D, 11 | H | V, 1, 21 | V},
         {o, m, o, c, o, o, o, c},
         "layer \"ground\" is drawn from tileset \"trees\" only; left empty: 2 tiles of "
         "tileset \"grass\", 2 tiles of tileset \"houses\", 1 tile of no tileset"},
        // The last tileset in the file is drawn, so a later first GID lies above its range.
        {"tilesets out of order",
         {kTrees, kGrass, kHouses},
         {20, 10, 2, 11, 21 | D, 0, 0, 3 | H},
         {o, b, o, y, o, o, o, o},
         "layer \"ground\" is drawn from tileset \"houses\" only; left empty: 2 tiles of "
         "tileset \"trees\", 2 tiles of tileset \"grass\""},
        {"one tileset",
         {kGrass, kHouses},
         {2, 3, 0, 3 | H, 2 | V, 0, 3 | D, 2},
         {r, g, o, g, r, o, g, r},
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::TempFolder folder;
        const std::string path = writeMap(folder, "mixed.tmx", k.tilesets, k.gids);
        testing::internal::CaptureStdout();
        SGTMXTiledMap* map = SGTMXTiledMap::create(path.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
        SGTMXLayer* layer = map->layerNamed("ground");
        ASSERT_NE(layer, nullptr);

        clear();
        map->visit();
        for (int i = 0; i < 8; ++i) {
            const int column = i % 4, row = i / 4;
            EXPECT_EQ(at(column * 4 + 2, (1 - row) * 4 + 2), k.drawn[std::size_t(i)])
                << "tile " << column << "," << row;
            // A tile left empty reads as empty.
            EXPECT_EQ(layer->tileGIDAt(SGPoint(float(column), float(row))) != 0,
                      k.drawn[std::size_t(i)] != o)
                << "tile " << column << "," << row;
        }
        const auto drawn = std::count_if(k.drawn.begin(), k.drawn.end(),
                                         [&](const RGB& colour) { return colour != o; });
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), static_cast<unsigned int>(drawn));
        if (!*k.line) {
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(path + ": " + k.line + "\n"), std::string::npos) << log;
    }
}

// A GID of another tileset is not set in a layer at run time either, above or below the
// layer's own range; GIDs of its own tileset still are.
TEST_F(TMXDrawTest, SettingAGIDOfAnotherTilesetChangesNothing)
{
    testsupport::TempFolder folder;
    const std::string path =
        writeMap(folder, "set.tmx", {kGrass, kHouses, kTrees}, {10, 0, 0, 0, 0, 0, 0, 11});
    SGTMXTiledMap* map = SGTMXTiledMap::create(path.c_str());
    ASSERT_NE(map, nullptr);
    SGTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    for (std::uint32_t other : {2u, 3u, 9u, 20u, 21u, 1u}) {
        for (SGPoint at : {SGPoint(0, 0), SGPoint(1, 0)}) {
            testing::internal::CaptureStdout();
            layer->setTileGID(other, at, H);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(layer->tileGIDAt(at), at.x == 0 ? 10u : 0u) << other;
            EXPECT_NE(log.find("layer \"ground\": GID " + std::to_string(other) +
                               " is not of its tileset \"houses\", not set"),
                      std::string::npos)
                << log;
        }
    }
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    layer->setTileGID(11, SGPoint(0, 0));
    layer->setTileGID(10, SGPoint(1, 0), H);
    EXPECT_EQ(layer->tileGIDAt(SGPoint(0, 0)), 11u);
    EXPECT_EQ(layer->tileGIDAt(SGPoint(1, 0)), 10u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);
    clear();
    map->visit();
    EXPECT_EQ(at(2, 6), spritetest::kYellow);
    EXPECT_EQ(at(6, 6), spritetest::kBlue);
    EXPECT_EQ(at(10, 6), spritetest::kClear);
}
