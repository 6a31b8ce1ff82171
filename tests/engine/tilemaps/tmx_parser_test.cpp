/*
 * Feeds TMX maps, as text and as files in temporary folders, to SGTMXMapInfo and checks what it
 * keeps, what it leaves out and what it reports on standard output. The helpers at the top go the
 * opposite way to the parser: they turn a list of tile ids into bytes, optionally compress them,
 * and wrap them in base64 inside a data element. The same ids, kGids, are then compared with the
 * layer's m_pTiles. Tests about messages capture standard output around the parse and compare the
 * text, often down to the number of lines. The objects a parse returns are used within the test
 * that made them, between the fixture's push and pop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/tilemaps/SGTMXObjectGroup.h"
#include "engine/tilemaps/SGTMXXMLParser.h"
#include "support/base64_test_support.h"
#include "support/platform_test_support.h"

using namespace sg;

namespace {

// Writes each id as four bytes, lowest byte first, which is the order TMX layer data uses whatever
// the host's byte order. The id 258, for example, becomes 2, 1, 0, 0. Six ids thus make 24 bytes,
// the size a 3 by 2 layer needs.
std::vector<unsigned char> gidBytes(const std::vector<std::uint32_t>& gids)
{
    std::vector<unsigned char> out;
    for (std::uint32_t g : gids)
        for (int s = 0; s < 32; s += 8)
            out.push_back(static_cast<unsigned char>(g >> s));
    return out;
}

// windowBits 15 writes a zlib stream, 31 a gzip one.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in, int windowBits)
{
    // Value initialisation clears the allocator fields, which deflateInit2 reads; with null there,
    // zlib uses its own allocation functions.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The inputs here are a handful of ids or one long run of zeros, so the input size plus 128
    // bytes holds the whole stream, header and trailer included.
    std::vector<unsigned char> out(in.size() + 128);
    // zlib declares next_in without const by default, but deflate does not write to its input.
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH with the whole input and enough output room completes the stream in one call, so no
    // loop is needed.
    deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd and cuts the buffer down to the bytes written; leftover
    // zeros would otherwise be encoded as part of the layer data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Builds the data element of a layer. The compression argument must not be null: an empty string
// means raw bytes, and a name other than zlib or gzip would be written as the attribute while the
// bytes stay uncompressed.
std::string dataElement(const std::vector<std::uint32_t>& gids, const char* compression)
{
    auto bytes = gidBytes(gids);
    std::string attrs = "encoding=\"base64\"";
    if (std::strcmp(compression, "zlib") == 0)
        bytes = deflateBytes(bytes, 15);
    else if (std::strcmp(compression, "gzip") == 0)
        bytes = deflateBytes(bytes, 31);
    // Raw data carries no compression attribute at all, as opposed to an empty one.
    if (*compression)
        attrs += std::string(" compression=\"") + compression + "\"";
    // The line breaks and spaces around the base64 text are deliberate input: the parser has to
    // cope with them, as map files usually indent their data.
    return "<data " + attrs + ">\n   " + pibo::test::base64(bytes) + "\n  </data>";
}

// Reads a string value for comparison without risking a null dereference on a missing key. The
// dictionary itself must not be null, which is why the tests assert on looked-up dictionaries
// first.
std::string text(SGDictionary* dict, const char* key)
{
    auto* s = dynamic_cast<SGString*>(dict->objectForKey(std::string(key)));
    // dynamic_cast passes a null pointer through, so a missing key and a value of another type
    // both give this marker. A key that is present with an empty string gives an empty string
    // instead, and some tests rely on the difference.
    return s ? s->getCString() : "<none>";
}

// Gives every test its own pool level. The tests never release the maps they are handed, and they
// use them and the objects inside them only before TearDown pops the pool.
class TMXParser : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }
};

// Fills a 3 by 2 layer. The 0 is an empty cell, and the flip flag sits above the id bits, so a
// reader that lost the upper bytes or stripped the flag while loading would fail the comparisons.
const std::vector<std::uint32_t> kGids = {1, 2, 0, 3 | kSGTMXTileHorizontalFlag, 4, 5};

} // namespace

TEST_F(TMXParser, ReadsAWholeMap)
{
    // One map that carries the same ids raw, as zlib and as gzip, with properties at map, tileset,
    // tile, layer, group and object level. A property attached to the wrong owner therefore shows
    // up in one of the checks below.
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<map version=\"1.0\" orientation=\"isometric\" width=\"10\" height=\"10\" "
        "tilewidth=\"32\" tileheight=\"32\">\n"
        " <properties><property name=\"level\" value=\"7\"/></properties>\n"
        " <tileset firstgid=\"10\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" "
        "spacing=\"2\" margin=\"1\">\n"
        "  <properties><property name=\"before\" value=\"map\"/></properties>\n"
        "  <image source=\"ground.png\"/>\n"
        "  <tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>\n"
        " </tileset>\n"
        " <layer name=\"raw\" width=\"3\" height=\"2\">" +
        dataElement(kGids, "") +
        "</layer>\n"
        " <layer name=\"zl\" width=\"3\" height=\"2\" opacity=\"0.5\" x=\"1\" y=\"2\">\n"
        "  <properties><property name=\"depth\" value=\"front\"/></properties>\n  " +
        dataElement(kGids, "zlib") +
        "\n </layer>\n"
        " <layer name=\"gz\" width=\"3\" height=\"2\" visible=\"0\">" +
        dataElement(kGids, "gzip") +
        "</layer>\n"
        " <objectgroup name=\"things\">\n"
        "  <properties><property name=\"kind\" value=\"enemies\"/></properties>\n"
        "  <object name=\"hero\" type=\"player\" x=\"32\" y=\"64\" width=\"8\" height=\"16\">\n"
        "   <properties><property name=\"hp\" value=\"3\"/></properties>\n"
        "  </object>\n"
        "  <object name=\"wall\" x=\"0\" y=\"0\"><polygon points=\"0,0 32,0 32,-16\"/></object>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"shifted\" x=\"1\" y=\"2\"><object x=\"5\" y=\"5\"/></objectgroup>\n"
        "</map>\n";
    // The second argument is the folder that relative names are resolved against; it need not
    // exist for image names, since the parse only records the path.
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "maps");
    ASSERT_NE(info, nullptr);

    EXPECT_EQ(info->getOrientation(), SGTMXOrientationIso);
    EXPECT_FLOAT_EQ(info->getMapSize().width, 10);
    EXPECT_FLOAT_EQ(info->getTileSize().height, 32);
    EXPECT_EQ(text(info->getProperties(), "level"), "7");
    // A tileset's properties are the tileset's, not the map's.
    EXPECT_EQ(text(info->getProperties(), "before"), "<none>");

    ASSERT_EQ(info->getTilesets()->count(), 1u);
    auto* ts = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(ts->m_sName, "ground");
    EXPECT_EQ(ts->m_uFirstGid, 10u);
    EXPECT_EQ(ts->m_uSpacing, 2u);
    EXPECT_EQ(ts->m_uMargin, 1u);
    EXPECT_EQ(ts->m_sSourceImage, "maps/ground.png");
    // Tile properties are stored under the global id, first id plus local id: 10 + 3 = 13. The
    // intptr_t cast selects the integer key rather than the string one.
    auto* tileProps =
        dynamic_cast<SGDictionary*>(info->getTileProperties()->objectForKey(intptr_t(13)));
    ASSERT_NE(tileProps, nullptr);
    EXPECT_EQ(text(tileProps, "solid"), "1");

    ASSERT_EQ(info->getLayers()->count(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        auto* layer = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
        SCOPED_TRACE(layer->m_sName);
        // A fatal check, because the loop below indexes the array; a layer that failed to decode
        // has a null pointer here.
        ASSERT_NE(layer->m_pTiles, nullptr);
        for (std::size_t t = 0; t < kGids.size(); ++t)
            EXPECT_EQ(layer->m_pTiles[t], kGids[t]);
    }
    auto* raw = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    auto* zl = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(1));
    auto* gz = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(2));
    // Opacity is scaled from 0..1 to 0..255 and truncated: 0.5 * 255 = 127.5 becomes 127. A layer
    // without the attribute gets 255, as the raw layer shows.
    EXPECT_EQ(zl->m_cOpacity, 127);
    EXPECT_TRUE(zl->m_bVisible);
    // The layer's offset stays in tiles as written, unlike the object group's offset further down,
    // which is in points.
    EXPECT_FLOAT_EQ(zl->m_tOffset.y, 2);
    EXPECT_EQ(text(zl->getProperties(), "depth"), "front");
    EXPECT_FALSE(gz->m_bVisible);
    EXPECT_EQ(raw->m_cOpacity, 255);
    // The character data gathered for a layer must be used up by the end of the parse; text left
    // over would run into the next data element.
    EXPECT_EQ(info->getCurrentString(), "");

    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    auto* group = static_cast<SGTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_EQ(group->getGroupName(), "things");
    ASSERT_NE(group->propertyNamed("kind"), nullptr);
    EXPECT_STREQ(group->propertyNamed("kind")->getCString(), "enemies");
    EXPECT_EQ(group->propertyNamed("missing"), nullptr);
    SGDictionary* hero = group->objectNamed("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(text(hero, "type"), "player");
    EXPECT_EQ(text(hero, "x"), "32");
    // Object positions are turned from the file's top-left origin to a bottom-left one: the map is
    // 10 * 32 = 320 high, and the object's y and its height are both taken off, leaving its lower
    // edge.
    EXPECT_EQ(text(hero, "y"), "240"); // 320 - 64 - 16
    // An attribute the object lacks is still stored, as an empty string, so code that looks for
    // tile objects cannot go by the presence of the key.
    EXPECT_EQ(text(hero, "gid"), "");
    // An object's custom properties land in the same dictionary as its attributes, so one lookup
    // serves both.
    EXPECT_EQ(text(hero, "hp"), "3");
    SGDictionary* wall = group->objectNamed("wall");
    ASSERT_NE(wall, nullptr);
    auto* points = dynamic_cast<SGArray*>(wall->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    // Polygon points stay relative to the object and keep the file's sign. Only the object's own y
    // is flipped, so -16 is still -16 here.
    const char* ys[] = {"0", "0", "-16"};
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(text(static_cast<SGDictionary*>(points->objectAtIndex(i)), "y"), ys[i]);
    EXPECT_EQ(group->objectNamed("nobody"), nullptr);

    auto* shifted = static_cast<SGTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    // A group's x and y count tiles: 1 * 32 = 32 across, and 2 * 32 = 64 down.
    EXPECT_FLOAT_EQ(shifted->getPositionOffset().x, 32);
    // This object has no name, so it can be reached only by its index.
    auto* moved = static_cast<SGDictionary*>(shifted->getObjects()->objectAtIndex(0));
    // The group's offset is already added to the object: 5 + 32 = 37. Adding getPositionOffset
    // again when placing it would shift it twice.
    EXPECT_EQ(text(moved, "x"), "37");
    EXPECT_EQ(text(moved, "y"), "251"); // 320 - (5 + 64) - 0
}

TEST_F(TMXParser, OrientationNames)
{
    // The expected values are plain numbers, so reordering the orientation constants fails here
    // even where code that uses the names would still compile.
    const struct
    {
        const char* name;
        int expected;
    } cases[] = {{"orthogonal", 0}, {"hexagonal", 1}, {"isometric", 2}};
    for (const auto& c : cases) {
        std::string xml = std::string("<map orientation=\"") + c.name + "\"/>";
        // An empty map element without a size is enough to get a map back; only the orientation
        // matters here.
        SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), c.expected) << c.name;
    }
}

TEST_F(TMXParser, TileRectangles)
{
    // Filled by hand without a parse, so the rectangle arithmetic is checked apart from the XML
    // reading.
    SGTMXTilesetInfo ts;
    ts.m_uFirstGid = 1;
    ts.m_tTileSize = SGSize(32, 32);
    ts.m_uSpacing = 2;
    ts.m_uMargin = 1;
    // Four columns need 1 + 4 * 32 + 3 * 2 + 1 = 136 of the 137 points, and a fifth does not fit.
    ts.m_tImageSize = SGSize(137, 137);
    // The flag has to be masked off first. Id 6 less the first id 1 is index 5, which with four
    // columns is column 1, row 1, so both coordinates are 1 + 34 = 35.
    SGRect r = ts.rectForGID(6 | kSGTMXTileVerticalFlag);
    EXPECT_FLOAT_EQ(r.origin.x, 35);
    EXPECT_FLOAT_EQ(r.origin.y, 35);
    EXPECT_FLOAT_EQ(r.size.width, 32);
    // An image narrower than one tile has no full column; the tiles stack in one column
    // instead of dividing by zero.
    ts.m_tImageSize = SGSize(10, 10);
    // Index 3 - 1 = 2 is row 2 of the single column; each row is 32 + 2 = 34 high.
    r = ts.rectForGID(3);
    EXPECT_FLOAT_EQ(r.origin.x, 1);
    EXPECT_FLOAT_EQ(r.origin.y, 1 + 2 * 34);
}

TEST_F(TMXParser, ExternalTilesetTakesTheReferencingFirstGid)
{
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/pibo-tmx-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    // A failed ASSERT inside a lambda returns from the lambda only. The test is marked as failed
    // but carries on with the next statement.
    auto write = [](const std::string& path, const std::string& body) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(body.c_str(), f);
        std::fclose(f);
    };
    // The file claims first id 99 while the map refers to it with 5. The map's number must win,
    // since the ids in the map's layers are counted from it.
    write(base + "/set.tsx", "<tileset firstgid=\"99\" name=\"ext\" tilewidth=\"16\" "
                             "tileheight=\"16\"><image source=\"ext.png\"/></tileset>");
    // A tileset file that names itself must end, not recurse without bound.
    write(base + "/loop.tsx", "<tileset source=\"loop.tsx\" firstgid=\"1\"/>");
    // Three tileset elements give two tilesets: set.tsx adds one, loop.tsx adds none, and the last
    // is written in the map itself.
    write(base + "/map.tmx", "<map width=\"1\" height=\"1\"><tileset firstgid=\"5\" "
                             "source=\"set.tsx\"/><tileset source=\"loop.tsx\" firstgid=\"3\"/>"
                             "<tileset name=\"own\" firstgid=\"40\"/></map>");
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithTMXFile((base + "/map.tmx").c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    auto* ext = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(ext->m_sName, "ext");
    EXPECT_EQ(ext->m_uFirstGid, 5u);
    // The image path is built from the folder of the file that names it, here the same folder as
    // the map's.
    EXPECT_EQ(ext->m_sSourceImage, base + "/ext.png");
    // The reference to the looping file left a pending first GID (its self-reference is
    // ignored), which the next tileset takes.
    auto* own = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(1));
    EXPECT_EQ(own->m_sName, "own");
    EXPECT_EQ(own->m_uFirstGid, 3u);
    // The files go first, as rmdir removes only an empty directory.
    for (const char* name : {"/set.tsx", "/loop.tsx", "/map.tmx"})
        unlink((base + name).c_str());
    rmdir(dir);

    // The folder is gone by now, so the same call that worked above meets a missing file. That,
    // empty text and a null pointer all give a null map and not an empty one.
    EXPECT_EQ(SGTMXMapInfo::formatWithTMXFile((base + "/map.tmx").c_str()), nullptr);
    EXPECT_EQ(SGTMXMapInfo::formatWithXML("", ""), nullptr);
    EXPECT_EQ(SGTMXMapInfo::formatWithXML(nullptr, ""), nullptr);
}

// External tileset files are read once per map however often they are named, and a
// map pulls in a bounded number of tilesets.
TEST_F(TMXParser, TilesetsAreBoundedAndEachFileIsReadOnce)
{
    char dir[] = "/tmp/pibo-tmx-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    // Called for both files before the parse; a failed open ends just the lambda, so the parse
    // would still run and fail in its own checks.
    auto write = [](const std::string& path, const std::string& body) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(body.c_str(), f);
        std::fclose(f);
    };
    // A file that names itself four times: depth alone would allow 4^8 reads.
    std::string fan = "<x><tileset name=\"fan\" firstgid=\"1\"/>";
    // Each pass adds two references, one plain and one by way of ./sub/.., which names the same
    // file once the path is normalised.
    for (int i = 0; i < 4; ++i)
        fan += "<tileset source=\"fan.tsx\"/><tileset source=\"./sub/../fan.tsx\"/>";
    write(base + "/fan.tsx", fan + "</x>");
    // The second reference has a different first id, yet it adds no second tileset: a file already
    // read for this map is not read again.
    write(base + "/map.tmx", "<map><tileset source=\"fan.tsx\" firstgid=\"1\"/>"
                             "<tileset source=\"fan.tsx\" firstgid=\"9\"/></map>");
    // Google Test allows one stdout capture at a time, so each capture is closed by
    // GetCapturedStdout before the next begins. Closing it ahead of the assertions also keeps
    // their failure text out of the log.
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithTMXFile((base + "/map.tmx").c_str());
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    // The one tileset is fan.tsx's own inline element; its references to itself and the map's
    // second one contribute nothing.
    EXPECT_EQ(info->getTilesets()->count(), 1u);
    EXPECT_NE(log.find("read already"), std::string::npos) << log;

    std::string many = "<map>";
    // These are written in the map itself, so the limit counts tilesets from any source and not
    // just external files.
    for (int i = 0; i < 300; ++i)
        many += "<tileset name=\"t" + std::to_string(i) + "\" firstgid=\"1\"/>";
    many += "</map>";
    testing::internal::CaptureStdout();
    info = SGTMXMapInfo::formatWithXML(many.c_str(), base.c_str());
    log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    // The first 256 are kept and the other 44 dropped. Going over the limit costs the surplus
    // tilesets and a message, not the whole map.
    EXPECT_EQ(info->getTilesets()->count(), 256u);
    EXPECT_NE(log.find("tilesets"), std::string::npos) << log;

    for (const char* name : {"/fan.tsx", "/map.tmx"})
        unlink((base + name).c_str());
    rmdir(dir);
}

// Image and tileset names that leave the resource folders are refused.
TEST_F(TMXParser, NamesLeavingTheResourceFoldersAreRefused)
{
    char dir[] = "/tmp/pibo-tmx-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    // The file lies next to the temporary folder, not in it, and it really exists. A refusal
    // therefore comes from where the name leads and not from a failed open.
    std::string outside = base + "-outside.tsx";
    FILE* f = std::fopen(outside.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<tileset name=\"outside\" firstgid=\"1\"/>", f);
    std::fclose(f);
    // Takes the part after the last slash, so that the map can reach the file from its own folder
    // with a single step up.
    std::string leaf = outside.substr(outside.rfind('/') + 1);

    // Tries three names: a tileset file one level up, an image two levels up, and an image that
    // goes into a folder and back out, which still ends up inside.
    std::string xml = "<map><tileset source=\"../" + leaf +
                      "\" firstgid=\"1\"/>"
                      "<tileset name=\"a\" firstgid=\"1\"><image source=\"../../etc/a.png\"/>"
                      "</tileset><tileset name=\"b\" firstgid=\"2\">"
                      "<image source=\"sub/../b.png\"/></tileset></map>";
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), base.c_str());
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    // The outside file adds no tileset, so the two inline ones are at index 0 and 1.
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    auto* a = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    auto* b = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(1));
    EXPECT_EQ(a->m_sName, "a");
    // A refused image leaves its tileset in place with an empty image name. Code that loads the
    // texture must expect that.
    EXPECT_EQ(a->m_sSourceImage, "");
    // The path is normalised before it is judged: sub/../b.png becomes b.png in the map's folder,
    // although no sub folder exists.
    EXPECT_EQ(b->m_sSourceImage, base + "/b.png");
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    unlink(outside.c_str());
    rmdir(dir);
}

// Each layer is bounded by the inflater's limit, and so are all of a map's layers
// together: small compressed layers cannot add up to any amount of memory.
TEST_F(TMXParser, AllLayersTogetherStayWithinTheInflaterLimit)
{
    // 2048 * 2048 ids of four bytes are 16,777,216 bytes, so sixteen layers use up the 256 MiB
    // exactly and the seventeenth goes over.
    const int side = 2048; // 16 MiB of tile data per layer
    // Zeros compress to roughly a thousandth of their size, which keeps the map text small. The
    // element is built once and reused for every layer.
    const std::string data = dataElement(std::vector<std::uint32_t>(side * side, 0), "zlib");
    std::string xml = "<map>";
    const int layers = 17; // 16 fit in 256 MiB
    for (int i = 0; i < layers; ++i)
        xml += "<layer name=\"l" + std::to_string(i) + "\" width=\"2048\" height=\"2048\">" + data +
               "</layer>";
    xml += "</map>";
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    // The layer over the limit still appears in the list, so indexes and names stay in step with
    // the file; only its tiles are missing.
    ASSERT_EQ(info->getLayers()->count(), unsigned(layers));
    for (int i = 0; i < layers; ++i) {
        auto* layer = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
        // Both sides are bools: tiles are expected for layers 0 to 15 and a null pointer for layer
        // 16. Reaching the limit exactly must still be accepted.
        EXPECT_EQ(layer->m_pTiles != nullptr, i < layers - 1) << i;
    }
    // The message names the layer that got no tiles: numbering starts at 0, so l16 is the
    // seventeenth.
    EXPECT_NE(log.find("l16"), std::string::npos) << log;
}

// Malformed layer data never yields a tile array the layer node would read past.
TEST_F(TMXParser, BadLayerDataLeavesNoTiles)
{
    // Three ids are 12 bytes, while a 3 by 2 layer needs 24. Accepting them would leave the last
    // three cells beyond the end of the array.
    const std::vector<std::uint32_t> shortGids = {1, 2, 3};
    const struct
    {
        const char* what;
        std::string data;
    } cases[] = {
        {"short raw", dataElement(shortGids, "")},
        {"short zlib", dataElement(shortGids, "zlib")},
        {"not zlib", "<data encoding=\"base64\" compression=\"zlib\">AAAAAAAAAAAA</data>"},
        {"not base64", "<data encoding=\"base64\">=</data>"},
        {"csv", "<data encoding=\"csv\">1,2,3,4,5,6</data>"},
    };
    for (const auto& c : cases) {
        std::string xml = "<map width=\"3\" height=\"2\"><layer width=\"3\" height=\"2\">" +
                          c.data + "</layer></map>";
        // The map itself still loads; bad data costs a layer its tiles and nothing more.
        SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
        ASSERT_NE(info, nullptr) << c.what;
        auto* layer = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
        EXPECT_EQ(layer->m_pTiles, nullptr) << c.what;
    }
}

// Elements that refer to a tileset, layer or group that was never declared are ignored.
TEST_F(TMXParser, OrphanElementsAreIgnored)
{
    // Each element here normally follows a parent that gives it a place to store its content.
    // Without one the parser has to drop it and not write through a missing tileset, group or
    // layer.
    const char* xml = "<map><tile id=\"1\"><properties><property name=\"a\" value=\"b\"/>"
                      "</properties></tile><image source=\"x.png\"/>"
                      "<object name=\"o\"><polygon points=\"1,1\"/></object>"
                      "<data encoding=\"base64\">AQAAAA==</data></map>";
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml, "");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    // The tile's property must not fall through to the map either, which would be the nearest
    // dictionary when no tileset is there to own the tile.
    EXPECT_EQ(info->getProperties()->count(), 0u);
    EXPECT_EQ(info->getObjectGroups()->count(), 0u);
}

// Each layer's encoding and text are its own: a plain layer after a compressed one, and a
// layer after one whose data did not decode, still load.
TEST_F(TMXParser, EveryLayerIsDecodedByItsOwnEncoding)
{
    // The order matters. A plain layer after a zlib one would be inflated if the compression
    // setting lingered, and after-bad would receive the broken layer's text if that were not
    // cleared on failure.
    const struct
    {
        const char* name;
        std::string data;
        bool loads;
    } layers[] = {
        {"z1", dataElement(kGids, "zlib"), true},
        {"plain", dataElement(kGids, ""), true},
        {"z2", dataElement(kGids, "zlib"), true},
        {"bad", "<data encoding=\"base64\">=</data>", false},
        {"after-bad", dataElement(kGids, ""), true},
        {"gz", dataElement(kGids, "gzip"), true},
        {"last", dataElement(kGids, ""), true},
    };
    std::string xml = "<map width=\"3\" height=\"2\">";
    for (const auto& l : layers)
        xml += std::string("<layer name=\"") + l.name + "\" width=\"3\" height=\"2\">" + l.data +
               "</layer>";
    xml += "</map>";
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
    ASSERT_NE(info, nullptr);
    // The broken layer is counted too, which lets the loop below match layers with the table by
    // index.
    ASSERT_EQ(info->getLayers()->count(), std::size(layers));
    for (unsigned int i = 0; i < std::size(layers); ++i) {
        auto* layer = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
        SCOPED_TRACE(layer->m_sName);
        // A broken layer must hold a null pointer, so the tile comparison is skipped for it.
        if (!layers[i].loads) {
            EXPECT_EQ(layer->m_pTiles, nullptr);
            continue;
        }
        ASSERT_NE(layer->m_pTiles, nullptr);
        for (std::size_t t = 0; t < kGids.size(); ++t)
            EXPECT_EQ(layer->m_pTiles[t], kGids[t]);
    }
    // The buffer must be empty after failures as well as after successes.
    EXPECT_EQ(info->getCurrentString(), "");
}

// A tileset file's image lies beside that file; a tileset inside the map keeps the map's
// folder, also after an external one was read.
TEST_F(TMXParser, TilesetFileImagesResolveBesideTheTilesetFile)
{
    char dir[] = "/tmp/pibo-tmx-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    // The tileset gets a folder of its own below the map's, so resolving its image against the
    // wrong one gives a visibly different path.
    ASSERT_EQ(mkdir((base + "/tilesets").c_str(), 0700), 0);
    auto write = [](const std::string& path, const std::string& body) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(body.c_str(), f);
        std::fclose(f);
    };
    // Both images are given as bare file names; the folder each ends up in depends only on which
    // file named it.
    write(base + "/tilesets/ground.tsx",
          "<tileset name=\"ground\" tilewidth=\"16\" tileheight=\"16\">"
          "<image source=\"ground.png\"/></tileset>");
    write(base + "/map.tmx", "<map width=\"1\" height=\"1\">"
                             "<tileset firstgid=\"1\" source=\"tilesets/ground.tsx\"/>"
                             "<tileset firstgid=\"9\" name=\"own\"><image source=\"own.png\"/>"
                             "</tileset></map>");
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithTMXFile((base + "/map.tmx").c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    auto* ground = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    auto* own = static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(1));
    EXPECT_EQ(ground->m_sSourceImage, base + "/tilesets/ground.png");
    // The tileset file was read in the middle of the map, so its folder must be put back before
    // the next inline tileset is met.
    EXPECT_EQ(own->m_sSourceImage, base + "/own.png");
    unlink((base + "/tilesets/ground.tsx").c_str());
    unlink((base + "/map.tmx").c_str());
    // The inner folder has to be removed before the outer one, and each only after its file.
    rmdir((base + "/tilesets").c_str());
    rmdir(dir);
}

// What the reader does not read (layers not in base64, an unknown orientation, an infinite
// map's chunks, an unknown compression) loads no tiles and is named in one line per map.
TEST_F(TMXParser, WhatIsNotReadIsNamedInOneLogLine)
{
    // In an infinite map the base64 text sits in chunk elements inside data. These ids are valid,
    // so the layer stays empty because of the chunks and not because of bad content.
    const std::string chunk = "<chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">" +
                              pibo::test::base64(gidBytes(kGids)) + "</chunk>";
    // Four layers that cannot be read, each for a different reason, are followed by one that can.
    // The last shows that the earlier ones do not spoil it.
    const std::string xml =
        "<map orientation=\"staggered\" width=\"3\" height=\"2\" infinite=\"1\">"
        "<tileset firstgid=\"1\" name=\"t\"><tile id=\"0\"><properties>"
        "<property name=\"solid\" value=\"1\"/></properties></tile></tileset>"
        "<layer name=\"ground\" width=\"3\" height=\"2\">"
        "<data encoding=\"csv\">1,2,0,3,4,5</data></layer>"
        "<layer name=\"xmlish\" width=\"3\" height=\"2\"><data><tile gid=\"1\"/><tile/>"
        "<tile gid=\"2\"/><tile/><tile/><tile/></data></layer>"
        "<layer name=\"endless\" width=\"3\" height=\"2\"><data encoding=\"base64\">" +
        chunk +
        "</data></layer>"
        "<layer name=\"squeezed\" width=\"3\" height=\"2\">"
        "<data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer>"
        "<layer name=\"fine\" width=\"3\" height=\"2\">" +
        dataElement(kGids, "") + "</layer></map>";
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 5u);
    // The unread layers stay in the list in file order, with null tiles, so the readable one is
    // still at index 4.
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(i))->m_pTiles,
                  nullptr)
            << i;
    EXPECT_NE(static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(4))->m_pTiles, nullptr);
    // The XML layer's tile elements name no tileset tile.
    auto* tileProps =
        dynamic_cast<SGDictionary*>(info->getTileProperties()->objectForKey(intptr_t(1)));
    ASSERT_NE(tileProps, nullptr);
    EXPECT_EQ(text(tileProps, "solid"), "1");

    // The orientation and all four layers share a single line, however many things were skipped.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const char* part :
         {"orientation \"staggered\"", "layer \"ground\" (csv encoding)",
          "layer \"xmlish\" (xml encoding)", "layer \"endless\" (chunks of an infinite map)",
          "layer \"squeezed\" (zstd compression)", "base64"})
        EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
    // A layer that was read must not be listed among those that were not.
    EXPECT_EQ(log.find("fine"), std::string::npos) << log;

    // A map that is read whole says nothing.
    testing::internal::CaptureStdout();
    // The returned map is ignored, as only the output counts. The temporary string lives until the
    // end of the full expression, so the pointer from c_str is valid throughout the call.
    SGTMXMapInfo::formatWithXML(("<map orientation=\"orthogonal\" width=\"3\" height=\"2\">"
                                 "<layer name=\"a\" width=\"3\" height=\"2\">" +
                                 dataElement(kGids, "zlib") + "</layer></map>")
                                    .c_str(),
                                "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// What a map holds that layers do not draw is named in the map's line of what was not
// read: a tileset's tile offset, a tileset image's colour key, and hexagon attributes that
// differ from the one geometry layers place hexagons by (flat-topped columns, odd ones
// lower, a side of half the tile width). Values that match it say nothing.
TEST_F(TMXParser, TileOffsetsColourKeysAndOtherHexagonsAreNamed)
{
    struct Case
    {
        const char* mapAttributes;
        const char* tileset; // inside the tileset element
        // Text that must appear in the log line; an empty list means that nothing at all may be
        // printed.
        std::vector<std::string> named;
    };
    // With tiles 32 wide the expected hexagon side is 32 / 2 = 16, so 16 passes in silence while 6
    // and 10 are named. An offset counts as soon as one of its two values is not zero, negative
    // ones included, and a key of 000000 is a key like any other.
    const Case cases[] = {
        {"orientation=\"isometric\"",
         "<tileoffset x=\"0\" y=\"16\"/><image source=\"a.png\"/>",
         {"tileset \"t\" tile offset x=\"0\" y=\"16\""}},
        {"orientation=\"orthogonal\"",
         "<tileoffset x=\"-4\" y=\"0\"/>",
         {"tileset \"t\" tile offset x=\"-4\" y=\"0\""}},
        {"orientation=\"orthogonal\"",
         "<image source=\"a.png\" trans=\"ff00ff\"/>",
         {"tileset \"t\" colour key trans=\"ff00ff\""}},
        {"orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"odd\" hexsidelength=\"6\"",
         "",
         {"staggeraxis=\"y\"", "hexsidelength=\"6\""}},
        {"orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"even\" hexsidelength=\"16\"",
         "",
         {"staggerindex=\"even\""}},
        {"orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"10\"",
         "",
         {"hexsidelength=\"10\""}},
        // All three at once, in one line.
        {"orientation=\"hexagonal\" staggeraxis=\"y\"",
         "<tileoffset x=\"1\" y=\"2\"/><image source=\"a.png\" trans=\"000000\"/>",
         {"tile offset x=\"1\" y=\"2\"", "trans=\"000000\"", "staggeraxis=\"y\""}},
        // The geometry hexagons are placed by, a zero offset, no key, and a square map
        // with stagger attributes of no meaning: nothing.
        {"orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"16\"",
         "<tileoffset x=\"0\" y=\"0\"/><image source=\"a.png\"/>",
         {}},
        {"orientation=\"hexagonal\"", "", {}},
        {"orientation=\"orthogonal\" staggeraxis=\"y\" hexsidelength=\"3\"", "", {}},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<map ") + c.mapAttributes +
                                " width=\"3\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">"
                                "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
                                "tileheight=\"32\">" +
                                c.tileset +
                                "</tileset><layer name=\"a\" width=\"3\" height=\"2\">" +
                                dataElement(kGids, "") + "</layer></map>";
        testing::internal::CaptureStdout();
        SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(info, nullptr);
        // Nothing of it is read: the tiles are there as ever.
        EXPECT_NE(static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(0))->m_pTiles,
                  nullptr);
        // The quiet cases compare the whole output and not just the absence of certain words, so
        // an unrelated message would fail too.
        if (c.named.empty()) {
            EXPECT_EQ(log, "") << c.mapAttributes << " " << c.tileset;
            continue;
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // A map parsed from a string has no path, so the line starts with these words where a
        // file's name would stand.
        EXPECT_NE(log.find("map from text: not read: "), std::string::npos) << log;
        for (const std::string& part : c.named)
            EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
        // Attributes that match the geometry are not named beside those that differ.
        for (const char* matching :
             {"staggeraxis=\"x\"", "staggerindex=\"odd\" ", "hexsidelength=\"16\""})
            EXPECT_EQ(log.find(matching), std::string::npos) << matching << " in " << log;
    }
}

// Objects drawn from a tile (with a gid) are kept as data, never drawn: one line per map
// names the object groups that hold them, each once, in file order.
TEST_F(TMXParser, ObjectGroupsHoldingTileObjectsAreNamed)
{
    // A gid of 0 means no tile, so the first group must stay unnamed. In coins the second object
    // alone has a gid, which is enough to name the group. 2147483651 is 3 with the top bit set, a
    // flipped tile, and does not fit in a signed 32-bit integer.
    const std::string xml =
        "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" "
        "tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"/>"
        "<objectgroup name=\"shapes\"><object name=\"box\" x=\"0\" y=\"0\" width=\"8\" "
        "height=\"8\"/><object name=\"none\" gid=\"0\" x=\"1\" y=\"1\"/></objectgroup>"
        "<objectgroup name=\"trees\"><object gid=\"3\" x=\"8\" y=\"16\"/>"
        "<object gid=\"2147483651\" x=\"16\" y=\"16\"/></objectgroup>"
        "<objectgroup name=\"more shapes\"/>"
        "<objectgroup name=\"coins\"><object x=\"0\" y=\"0\"/><object gid=\"1\" x=\"0\" "
        "y=\"8\"/></objectgroup></map>";
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 4u);
    auto* trees = static_cast<SGTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    ASSERT_EQ(trees->getObjects()->count(), 2u);
    // The gid is kept as text in the object's dictionary, so a caller can still place the tile
    // itself.
    EXPECT_EQ(text(static_cast<SGDictionary*>(trees->getObjects()->objectAtIndex(0)), "gid"), "3");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The group with two tile objects is named once, and the groups come in file order.
    EXPECT_NE(log.find("object groups \"trees\", \"coins\" hold tile objects"), std::string::npos)
        << log;
    // The word covers both groups without tile objects, as the second name contains the first.
    EXPECT_EQ(log.find("shapes"), std::string::npos) << log;

    // Without tile objects: no line.
    testing::internal::CaptureStdout();
    SGTMXMapInfo::formatWithXML("<map width=\"1\" height=\"1\"><objectgroup name=\"a\">"
                                "<object x=\"0\" y=\"0\"/></objectgroup></map>",
                                "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Only a tileset's own image element gives the tileset its image. The image of an image
// layer and the per-tile images of an image collection leave every tileset as it was; the
// map's line of what was not read names each image layer and each image collection once.
TEST_F(TMXParser, OnlyATilesetsOwnImageIsItsImage)
{
    const std::string own = "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" "
                            "tileheight=\"8\"><image source=\"ground.png\"/>"
                            "<tile id=\"0\"><properties><property name=\"solid\" value=\"1\"/>"
                            "</properties></tile></tileset>";
    // A collection has no image of its own; each tile brings one. The second tile's image also has
    // a colour key, which must not be credited to the tileset.
    const std::string collection =
        "<tileset firstgid=\"9\" name=\"props\" tilewidth=\"8\" tileheight=\"8\">"
        "<tile id=\"0\"><image source=\"crate.png\"/></tile>"
        "<tile id=\"1\"><image source=\"barrel.png\" trans=\"ff00ff\"/></tile></tileset>";
    struct Case
    {
        const char* what;
        std::string body;                // inside the map element
        std::vector<std::string> images; // each tileset's image, in file order
        std::vector<std::string> named;
    };
    // An image layer stands before the tileset in the first case and after it in others, so an
    // image that attached itself to the most recent tileset, or lingered until the next one, would
    // be noticed.
    const Case cases[] = {
        {"image layers before and after a tileset",
         "<imagelayer name=\"far\"><image source=\"far.png\"/></imagelayer>" + own +
             "<imagelayer name=\"sky\" offsetx=\"4\"><image source=\"sky.png\"/></imagelayer>",
         {"maps/ground.png"},
         {"imagelayer \"far\"", "imagelayer \"sky\""}},
        {"an image collection", collection, {""}, {"tileset \"props\" (per-tile images)"}},
        {"a tileset, then an image collection, then an image layer",
         own + collection + "<imagelayer name=\"sky\"><image source=\"sky.png\"/></imagelayer>",
         {"maps/ground.png", ""},
         {"tileset \"props\" (per-tile images)", "imagelayer \"sky\""}},
        {"a tileset alone", own, {"maps/ground.png"}, {}},
    };
    for (const Case& c : cases) {
        const std::string xml = "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" "
                                "tilewidth=\"8\" tileheight=\"8\">" +
                                c.body + "<layer name=\"a\" width=\"3\" height=\"2\">" +
                                dataElement(kGids, "") + "</layer></map>";
        testing::internal::CaptureStdout();
        SGTMXMapInfo* info = SGTMXMapInfo::formatWithXML(xml.c_str(), "maps");
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(info, nullptr) << c.what;
        ASSERT_EQ(info->getTilesets()->count(), c.images.size()) << c.what;
        // Compares the images by index, so an image that moved to a neighbouring tileset fails
        // even though the set of names is the same.
        for (std::size_t i = 0; i < c.images.size(); ++i)
            EXPECT_EQ(static_cast<SGTMXTilesetInfo*>(
                          info->getTilesets()->objectAtIndex(static_cast<unsigned int>(i)))
                          ->m_sSourceImage,
                      c.images[i])
                << c.what << ", tileset " << i;
        // Tile properties are read as before.
        auto* solid =
            dynamic_cast<SGDictionary*>(info->getTileProperties()->objectForKey(intptr_t(1)));
        // Having this image marks the cases that include the ground tileset, the only one here
        // whose tile has a property. The collection on its own has none to look for.
        if (c.images[0] == "maps/ground.png") {
            ASSERT_NE(solid, nullptr) << c.what;
            EXPECT_EQ(text(solid, "solid"), "1") << c.what;
        }
        if (c.named.empty()) {
            EXPECT_EQ(log, "") << c.what;
            continue;
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
        EXPECT_NE(log.find("map from text: not read: "), std::string::npos) << log;
        for (const std::string& part : c.named) {
            const std::size_t at = log.find(part);
            EXPECT_NE(at, std::string::npos) << c.what << ": " << part << " in " << log;
            // Each once, however many images it holds.
            EXPECT_EQ(log.find(part, at + 1), std::string::npos) << part << " in " << log;
        }
        // The colour key of a tile's image is not taken for the tileset's, nor is the
        // tileset with its own image named.
        EXPECT_EQ(log.find("colour key"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(log.find("\"ground\""), std::string::npos) << c.what << ": " << log;
    }
}

namespace {

// The entries of a map's "not read" line, between "not read: " and the line's tail.
std::string unreadEntries(const std::string& log)
{
    const std::string head = "not read: ", tail = "; only base64 layer data";
    const std::size_t from = log.find(head);
    const std::size_t to = log.find(tail);
    // Without this check a missing part would make substr throw or the length wrap. The head
    // contains no semicolon, so a tail found after it starts past its end and the subtraction
    // below cannot go negative.
    if (from == std::string::npos || to == std::string::npos || to < from)
        return "<no line>";
    return log.substr(from + head.size(), to - from - head.size());
}

// Treats a missing dictionary as an empty one, so a failed comparison reports a count where a null
// pointer would crash the test.
std::size_t dictionaryCount(SGDictionary* dict)
{
    return dict ? dict->count() : 0;
}

} // namespace

// The properties of a tileset, of its terrains and wang sets, and of an image layer belong
// to none of the dictionaries the map offers: they are kept out of the map's, the tile's
// before them and the layer's before them, and the map's line of what was not read names
// each holder with its properties. A map's own property of the same name keeps its value,
// wherever the map's properties are written and whether the tileset is in the map or in
// a file of its own.
TEST_F(TMXParser, TilesetAndTerrainPropertiesAreNotTheMaps)
{
    // The name shared is used by the tileset, its terrain and the map with three different values,
    // so a leak shows as a wrong value. The wang set's property follows a tile, so it would end up
    // in that tile's dictionary if the tile were still the current owner.
    const std::string tileset =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
        "<properties><property name=\"shared\" value=\"tileset\"/>"
        "<property name=\"derp\" value=\"herp\"/></properties>"
        "<terraintypes><terrain name=\"grass\" tile=\"0\"><properties>"
        "<property name=\"happiness\" value=\"yes\"/><property name=\"shared\" value=\"terrain\"/>"
        "</properties></terrain></terraintypes>"
        "<tile id=\"0\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>"
        "<wangsets><wangset name=\"paths\" type=\"corner\" tile=\"-1\"><properties>"
        "<property name=\"after\" value=\"tile\"/></properties></wangset></wangsets></tileset>";
    const std::string mapProperties = "<properties><property name=\"title\" value=\"real\"/>"
                                      "<property name=\"shared\" value=\"map\"/></properties>";
    // The image layer follows the tile layer directly, so its speed property would join the
    // layer's if the owner did not change.
    const std::string layer =
        "<layer name=\"a\" width=\"3\" height=\"2\"><properties><property name=\"depth\" "
        "value=\"far\"/></properties>" +
        dataElement(kGids, "") +
        "</layer><imagelayer name=\"sky\"><properties><property name=\"speed\" value=\"2\"/>"
        "</properties><image source=\"sky.png\"/></imagelayer>";
    struct Case
    {
        const char* what;
        std::string body; // inside the map element
        // Null when the tileset is written in the map; otherwise the tileset text is also written
        // to a file of this name beside it.
        const char* tilesetFile;
    };
    // With the map's properties first, a leaked value would overwrite the map's; with them last,
    // it would be overwritten and only the extra keys would show. Both orders are needed to catch
    // either.
    const Case cases[] = {
        {"the map's properties first", mapProperties + tileset + layer, nullptr},
        {"the map's properties after the tileset", tileset + mapProperties + layer, nullptr},
        {"a tileset file", mapProperties + "<tileset firstgid=\"1\" source=\"t.tsx\"/>" + layer,
         "t.tsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        if (c.tilesetFile)
            testsupport::writeFile(folder / c.tilesetFile, tileset);
        const std::string path = folder / "map.tmx";
        testsupport::writeFile(path, "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" "
                                     "tilewidth=\"8\" tileheight=\"8\">" +
                                         c.body + "</map>");
        testing::internal::CaptureStdout();
        SGTMXMapInfo* info = SGTMXMapInfo::formatWithTMXFile(path.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(info, nullptr);
        // Just title and shared. Had derp, happiness, after or speed leaked in, the count would be
        // higher even with both values right.
        EXPECT_EQ(dictionaryCount(info->getProperties()), 2u);
        EXPECT_EQ(text(info->getProperties(), "title"), "real");
        EXPECT_EQ(text(info->getProperties(), "shared"), "map");
        auto* tile =
            dynamic_cast<SGDictionary*>(info->getTileProperties()->objectForKey(intptr_t(1)));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(dictionaryCount(tile), 1u);
        EXPECT_EQ(text(tile, "solid"), "1");
        auto* a = static_cast<SGTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
        EXPECT_EQ(dictionaryCount(a->getProperties()), 1u);
        EXPECT_EQ(text(a->getProperties(), "depth"), "far");

        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // The line begins with the map's path even when the unread properties came from the
        // tileset file.
        EXPECT_NE(log.find(path + ": not read: "), std::string::npos) << log;
        // The three cases must give the same list. The image layer appears twice, once for its
        // image, which is not drawn, and once for its properties.
        EXPECT_EQ(unreadEntries(log), "tileset \"t\" (properties \"shared\", \"derp\"), "
                                      "tileset \"t\" terrain \"grass\" (properties \"happiness\", "
                                      "\"shared\"), tileset \"t\" wangset \"paths\" (properties "
                                      "\"after\"), imagelayer \"sky\", imagelayer \"sky\" "
                                      "(properties \"speed\")");
    }
}

// Polylines lose their points, ellipses are read as their rectangles and animated tiles are
// drawn as the tile itself: the map's line of what was not read names each object group
// with its count of polylines and of ellipses, and each tileset with its count of animated
// tiles. Polygons keep their points and are not named.
TEST_F(TMXParser, PolylinesEllipsesAndAnimationsAreNamed)
{
    const std::string animation =
        "<animation><frame tileid=\"0\" duration=\"100\"/><frame tileid=\"1\" "
        "duration=\"100\"/></animation>";
    // Animated and still tiles, polylines, polygons, ellipses and plain rectangles are mixed, so
    // the counts are right only if each shape is recognised. The still tileset has nothing to
    // report and must be absent from the line.
    const std::string xml =
        "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" "
        "tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"water\" tilewidth=\"8\" tileheight=\"8\">"
        "<tile id=\"0\">" +
        animation +
        "</tile><tile id=\"1\"><properties><property name=\"wet\" value=\"1\"/>"
        "</properties>" +
        animation +
        "</tile><tile id=\"2\"/></tileset>"
        "<tileset firstgid=\"9\" name=\"still\" tilewidth=\"8\" tileheight=\"8\"/>"
        "<tileset firstgid=\"17\" name=\"lava\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"4\">" +
        animation +
        "</tile></tileset>"
        "<objectgroup name=\"paths\"><object name=\"road\" x=\"0\" y=\"0\"><polyline "
        "points=\"0,0 8,8 16,0\"/></object><object name=\"wall\" x=\"0\" y=\"0\"><polygon "
        "points=\"0,0 8,0 8,8\"/></object><object name=\"river\" x=\"8\" y=\"8\"><polyline "
        "points=\"0,0 0,8\"/></object></objectgroup>"
        "<objectgroup name=\"zones\"><object name=\"pond\" x=\"8\" y=\"0\" width=\"16\" "
        "height=\"8\"><ellipse/></object><object name=\"box\" x=\"0\" y=\"0\" width=\"8\" "
        "height=\"8\"/></objectgroup>"
        "<objectgroup name=\"mixed\"><object name=\"ring\" x=\"0\" y=\"0\"><ellipse/></object>"
        "<object name=\"trail\" x=\"0\" y=\"0\"><polyline points=\"0,0 4,4\"/></object>"
        "</objectgroup></map>";
    testsupport::TempFolder folder;
    const std::string path = folder / "shapes.tmx";
    testsupport::writeFile(path, xml);
    testing::internal::CaptureStdout();
    SGTMXMapInfo* info = SGTMXMapInfo::formatWithTMXFile(path.c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(path + ": not read: "), std::string::npos) << log;
    // Counts are kept per tileset and per group: water has two animated tiles of three, lava one.
    // A group with both kinds of shape gets two entries, and the noun follows the count.
    EXPECT_EQ(unreadEntries(log),
              "tileset \"water\" (2 animated tiles, drawn still), tileset \"lava\" (1 animated "
              "tile, drawn still), object group \"paths\" (2 polylines, their points not kept), "
              "object group \"zones\" (1 ellipse, read as rectangles), object group \"mixed\" (1 "
              "ellipse, read as rectangles), object group \"mixed\" (1 polyline, their points not "
              "kept)");

    // Nothing else changes: the objects are there, a polygon keeps its points, and the
    // animated tile keeps its properties.
    auto* paths = static_cast<SGTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    ASSERT_EQ(paths->getObjects()->count(), 3u);
    // A polyline's object remains, but has no points key, so code that draws shapes must look for
    // the key before using it.
    EXPECT_EQ(paths->objectNamed("road")->objectForKey(std::string("points")), nullptr);
    EXPECT_NE(paths->objectNamed("wall")->objectForKey(std::string("points")), nullptr);
    auto* zones = static_cast<SGTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    // The ellipse keeps the object's size, though nothing in this value tells it from a rectangle.
    EXPECT_EQ(text(zones->objectNamed("pond"), "width"), "16");
    // Key 2 is first id 1 plus tile id 1; the animation that follows the properties in the file
    // leaves them in place.
    auto* wet = dynamic_cast<SGDictionary*>(info->getTileProperties()->objectForKey(intptr_t(2)));
    ASSERT_NE(wet, nullptr);
    EXPECT_EQ(text(wet, "wet"), "1");
}

// A map that is not well-formed XML, cannot be read, or names a tileset file that is not
// well-formed is named in a line with the reason: the XML reader's error with its line.
TEST_F(TMXParser, AMapThatIsNotWellFormedIsNamedWithTheReadersError)
{
    testsupport::TempFolder folder;
    // The data element is opened and wrongly closed on the third line, which is the line number
    // the message has to give.
    const std::string mismatched = "<map width=\"1\" height=\"1\">\n"
                                   " <layer name=\"a\" width=\"1\" height=\"1\">\n"
                                   "  <data encoding=\"csv\">1</layer>\n"
                                   " </data>\n</map>\n";
    testsupport::writeFile(folder / "mismatched.tmx", mismatched);
    testsupport::writeFile(folder / "unclosed.tmx",
                           "<map width=\"1\" height=\"1\">\n<properties>\n\n");
    testsupport::writeFile(folder / "broken.tsx", "<tileset name=\"b\">\n<image source=\"b.png\">"
                                                  "\n</tileset>\n");
    testsupport::writeFile(folder / "uses.tmx",
                           "<map width=\"1\" height=\"1\"><tileset firstgid=\"1\" "
                           "source=\"broken.tsx\"/><tileset firstgid=\"5\" name=\"own\"/></map>");
    struct Case
    {
        const char* file; // null: read as text
        std::string text;
        bool read;
        // What must follow the SGTMXMapInfo prefix. It is searched for as a part of the log, so it
        // may stop before details that are not checked.
        std::string line;
    };
    // The slash binds tighter than the plus, so each path is joined before the message is
    // appended. The unclosed map is checked up to the words before the line number, and
    // missing.tmx is never written.
    const Case cases[] = {
        {"mismatched.tmx", "", false,
         folder / "mismatched.tmx" +
             ": refused: not well-formed XML at line 3: XML_ERROR_MISMATCHED_ELEMENT"},
        {"unclosed.tmx", "", false,
         folder / "unclosed.tmx" + ": refused: not well-formed XML at line "},
        {"missing.tmx", "", false,
         folder / "missing.tmx" + ": refused: the file is missing or cannot be read"},
        {nullptr, mismatched, false,
         "map from text: refused: not well-formed XML at line 3: XML_ERROR_MISMATCHED_ELEMENT"},
        {nullptr, "", false, "map from text: refused: no text"},
        {"uses.tmx", "", true,
         folder / "uses.tmx" + ": tileset file " + folder / "broken.tsx" +
             " refused: not well-formed XML at line 2: XML_ERROR_MISMATCHED_ELEMENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "text");
        testing::internal::CaptureStdout();
        // The text field is used only when there is no file name.
        SGTMXMapInfo* info = c.file ? SGTMXMapInfo::formatWithTMXFile((folder / c.file).c_str())
                                    : SGTMXMapInfo::formatWithXML(c.text.c_str(), "");
        const std::string log = testing::internal::GetCapturedStdout();
        // A damaged map gives null, while a damaged tileset file costs only that tileset: the last
        // case is the one that still returns a map.
        EXPECT_EQ(info != nullptr, c.read);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("SGTMXMapInfo: " + c.line), std::string::npos) << log;
        if (info) {
            // The map's own tileset is read; the broken file adds none.
            ASSERT_EQ(info->getTilesets()->count(), 1u);
            EXPECT_EQ(
                static_cast<SGTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0))->m_sName,
                "own");
        }
    }
}
