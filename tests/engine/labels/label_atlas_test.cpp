/*
 * Checks how a character-map label turns text into textured quads, first by reading the quad array
 * and then by drawing and probing pixels. A string goes through init or setString, which pick a
 * cell for each character by its distance from the start character, and the results are read back
 * through the label's texture atlas. Labels and textures made by the helpers are autoreleased,
 * while a label made with new in a test is released there. Tests that change the shared director's
 * scale put it back, because later tests use the same director.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/labels/SGLabelAtlas.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"
#include "support/sprite_test_support.h"

using sg::SGLabelAtlas;
using sg::SGPoint;
using sg::SGSize;
using namespace spritetest;

namespace {

// Ends in a slash so that file names can be appended directly. The climbing case below also drops
// its first character as the root slash, so the fixture directory has to be an absolute path.
const std::string kLabels = std::string(PIBO_FIXTURES_DIR) + "/labels/";

// A texture of the given size with nothing in it; for texture coordinates only.
sg::SGTexture2D* blankTexture(unsigned int wide, unsigned int high)
{
    // Four bytes per pixel for RGBA8888; the cast to size_t makes the whole product be computed in
    // that type rather than in unsigned int.
    std::vector<std::uint8_t> pixels(size_t(wide) * high * 4);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, wide, high,
                          SGSize(float(wide), float(high)));
    texture->autorelease();
    return texture;
}

// Autoreleased; null when initialisation fails.
SGLabelAtlas* labelWith(const char* text, sg::SGTexture2D* texture, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int start)
{
    auto* label = new SGLabelAtlas();
    // On failure the reference from new is the one to give back, so it is released before null is
    // returned; autorelease is reached only by a label that initialised.
    if (!label->initWithString(text, texture, itemWidth, itemHeight, start)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// The tolerance is absolute. Around 12, the largest coordinate compared here, neighbouring floats
// are about 9.5e-7 apart, so a result one step off still passes.
bool near(float a, float b)
{
    return std::abs(a - b) < 1e-6f;
}

class LabelAtlasTest : public DrawTest
{
protected:
    // The cache is emptied before the base class tears down, while whatever the base fixture set
    // up still exists.
    void TearDown() override
    {
        sg::SGTextureCache::purgeSharedTextureCache();
        DrawTest::TearDown();
    }

    // The index is not checked, and the reference points into the atlas's own array. Fetch it
    // again after setString, which can grow the atlas.
    static const sg::sgV3F_C4B_T2F_Quad& quad(SGLabelAtlas* label, unsigned int i)
    {
        return label->getTextureAtlas()->getQuads()[i];
    }

    static std::string writeFile(const std::string& name, const std::string& text)
    {
        // A folder of their own, so no fixture lies inside the content file's folder.
        const std::string folder = ::testing::TempDir() + "label_atlas_cases/";
        std::filesystem::create_directories(folder);
        const std::string path = folder + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

} // namespace

TEST_F(LabelAtlasTest, CharactersMapToTheirCells)
{
    // The statistics labels' map: 256 x 32 pixels of 12 x 32 cells from '.', in pixels.
    auto* label = new SGLabelAtlas();
    // The flag has to be set before init, which lays out the quads. labelWith leaves no room
    // between the two steps, so this label is built by hand.
    label->setIgnoreContentScaleFactor(true);
    ASSERT_TRUE(label->initWithString("0. ", blankTexture(256, 32), 12, 32, '.'));
    // 256 / 12 is 21 whole cells with 4 pixels left over, and the remainder forms no cell.
    EXPECT_EQ(label->getItemsPerRow(), 21u);
    EXPECT_EQ(label->getItemsPerColumn(), 1u);

    struct Case
    {
        unsigned int index;
        float left, right, top, bottom;
    };
    // Cells follow from character codes: '0' is 48 and '.' is 46, so cell 2 starts at 2 * 12 = 24
    // pixels. A space is 32, and 32 - 46 = -14 wraps in eight bits to 242 = 11 * 21 + 11, which is
    // column 11 (132 pixels) as well as row 11.
    const Case cases[] = {
        {0, 24 / 256.0f, 36 / 256.0f, 0, 1},     // '0' is cell 2
        {1, 0, 12 / 256.0f, 0, 1},               // the start character is cell 0
        {2, 132 / 256.0f, 144 / 256.0f, 11, 12}, // ' ' wraps to 242: row 11 of a one-row map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const sg::sgV3F_C4B_T2F_Quad& q = quad(label, c.index);
        // The v coordinate grows downwards in the image, so the top corners carry the smaller v
        // although their vertices have the larger y.
        EXPECT_TRUE(near(q.tl.texCoords.u, c.left) && near(q.tl.texCoords.v, c.top));
        EXPECT_TRUE(near(q.tr.texCoords.u, c.right) && near(q.tr.texCoords.v, c.top));
        EXPECT_TRUE(near(q.bl.texCoords.u, c.left) && near(q.bl.texCoords.v, c.bottom));
        EXPECT_TRUE(near(q.br.texCoords.u, c.right) && near(q.br.texCoords.v, c.bottom));
        // Vertices depend on the position in the text, not on the cell: character 2 starts at x 24
        // whatever it shows.
        const float x = 12.0f * float(c.index);
        EXPECT_EQ(q.bl.vertices.x, x);
        EXPECT_EQ(q.bl.vertices.y, 0);
        EXPECT_EQ(q.tr.vertices.x, x + 12);
        EXPECT_EQ(q.tr.vertices.y, 32);
        EXPECT_EQ(q.tl.colors.a, 255);
    }
    label->release();
}

TEST_F(LabelAtlasTest, TextLengthDrivesQuadsAndContentSize)
{
    // Four characters of 12 x 32 give the 48 x 32 content size expected below.
    SGLabelAtlas* label = labelWith("00.0", blankTexture(256, 32), 12, 32, '.');
    ASSERT_NE(label, nullptr);
    sg::SGTextureAtlas* atlas = label->getTextureAtlas();
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_EQ(label->getQuadsToDraw(), 4u);
    EXPECT_TRUE(label->getContentSize().equals(SGSize(48, 32)));

    // A shorter text keeps the quads and draws fewer.
    label->setString("0.0");
    EXPECT_STREQ(label->getString(), "0.0");
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_EQ(label->getQuadsToDraw(), 3u);
    EXPECT_TRUE(label->getContentSize().equals(SGSize(36, 32)));

    label->setString("000.000");
    // Seven characters exceed the four quads made at init, so the atlas grows to exactly the new
    // length. The last quad then starts at 6 * 12 = 72.
    EXPECT_EQ(atlas->getCapacity(), 7u);
    EXPECT_EQ(atlas->getTotalQuads(), 7u);
    EXPECT_EQ(quad(label, 6).bl.vertices.x, 72);

    // Null counts as an empty text: getString gives an empty string rather than null, and no quad
    // is drawn.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
}

TEST_F(LabelAtlasTest, DrawsEachCharacterFromItsCellTintedByTheColour)
{
    // 2 x 2 cells of 8 pixels from '0': red, green on top, blue, yellow below.
    SGLabelAtlas* label = labelWith("3120", cellsTexture(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(SGPoint(16, 16));
    label->setScale(3.0f);
    label->visit();
    // The order is that of the text: '3' is cell 3, yellow, and '0' comes last as cell 0, red.
    const RGB expected[] = {kYellow, kGreen, kBlue, kRed};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each probe hits the middle of a cell. At scale 3 a cell is 24 pixels wide, so the
        // centres are at x 28, 52, 76 and 100, and y is 16 + 4 * 3 = 28.
        EXPECT_EQ(at(16 + (8 * i + 4) * 3, 28), expected[i]);
    }
    // The four cells end at 16 + 32 * 3 = 112; x 115 lies just past them.
    EXPECT_EQ(at(16 + 33 * 3, 28), kClear);

    // The tint multiplies the cells: red keeps the red channel only.
    clear();
    label->setColor({255, 0, 0});
    label->visit();
    EXPECT_EQ(at(16 + 4 * 3, 28), kRed);
    // This is the green cell of '1'. Green times pure red is zero in each colour channel, so it
    // reads the same as the cleared background.
    EXPECT_EQ(at(16 + 12 * 3, 28), kClear);
}

TEST_F(LabelAtlasTest, LoadsACharacterMapPropertyList)
{
    SGLabelAtlas* label = SGLabelAtlas::create("1", (kLabels + "digits.plist").c_str());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemWidth(), 8u);
    EXPECT_EQ(label->getItemHeight(), 8u);
    EXPECT_EQ(label->getMapStartChar(), unsigned('0'));
    // '1' is cell 1, which begins 8 pixels in; 0.5 therefore means an image 16 pixels wide.
    EXPECT_TRUE(near(quad(label, 0).tl.texCoords.u, 0.5f));
    label->setPosition(SGPoint(8, 8));
    label->setScale(4.0f);
    label->visit();
    // The 8 pixel cell is drawn 32 pixels wide from (8, 8), so (24, 24) is its centre.
    EXPECT_EQ(at(24, 24), kGreen);

    // Cell sizes in the file are pixels.
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->setContentScaleFactor(2.0f);
    SGLabelAtlas* hd = SGLabelAtlas::create("1", (kLabels + "digits.plist").c_str());
    // The factor is restored before the assertion, which returns from the test on failure and
    // would otherwise leave the shared director at 2. The item width of 4 is 8 pixels divided by
    // that factor.
    director->setContentScaleFactor(1.0f);
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->getItemWidth(), 4u);
}

TEST_F(LabelAtlasTest, UnusableCharacterMapsFail)
{
    const std::string image = kLabels + "digits.png";
    {
        std::ifstream in(image, std::ios::binary);
        std::ofstream(::testing::TempDir() + "digits.png", std::ios::binary) << in.rdbuf();
    }
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // Numbers are written as string elements too, so the loader has to convert them from text.
    auto entry = [](const char* key, const std::string& value) {
        return std::string("<key>") + key + "</key><string>" + value + "</string>";
    };
    struct Case
    {
        const char* name;
        std::string body;
    };
    // Up to the root from wherever the temporary folder is, then down to the fixture.
    std::string climbToRoot;
    // Going up from the root stays at the root, so surplus steps do no harm; 32 of them suffice
    // for a folder up to 32 levels deep.
    for (int i = 0; i < 32; ++i) {
        climbToRoot += "../";
    }
    // Apart from the broken markup, each case differs in one entry from an 8 x 8 map starting at
    // 48, the code of '0'. The smallest height is the lowest 32-bit integer, which has no positive
    // counterpart in that type, so negating it cannot rescue it.
    const Case cases[] = {
        {"missing_first_char.plist", entry("textureFilename", "digits.png") +
                                         entry("itemWidth", "8") + entry("itemHeight", "8")},
        {"missing_image.plist", entry("textureFilename", "nothing.png") + entry("itemWidth", "8") +
                                    entry("itemHeight", "8") + entry("firstChar", "48")},
        {"zero_width.plist", entry("textureFilename", "digits.png") + entry("itemWidth", "0") +
                                 entry("itemHeight", "8") + entry("firstChar", "48")},
        {"not_a_plist.plist", "<dict"},
        // Negative sizes have no unsigned cell size.
        {"negative_width.plist", entry("textureFilename", "digits.png") + entry("itemWidth", "-8") +
                                     entry("itemHeight", "8") + entry("firstChar", "48")},
        {"smallest_height.plist", entry("textureFilename", "digits.png") + entry("itemWidth", "8") +
                                      entry("itemHeight", "-2147483648") +
                                      entry("firstChar", "48")},
        // The image exists, but only by climbing out of the folders resources come from.
        {"climbing_name.plist",
         entry("textureFilename", climbToRoot + kLabels.substr(1) + "digits.png") +
             entry("itemWidth", "8") + entry("itemHeight", "8") + entry("firstChar", "48")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, head + c.body + "</dict></plist>");
        EXPECT_EQ(SGLabelAtlas::create("12", path.c_str()), nullptr);
    }
    // The same null result is expected when the property list itself is absent, and when the image
    // is named directly with its cell size given as arguments.
    EXPECT_EQ(SGLabelAtlas::create("12", (kLabels + "no-such.plist").c_str()), nullptr);
    EXPECT_EQ(SGLabelAtlas::create("12", "no-such-map.png", 8, 8, '0'), nullptr);
}
