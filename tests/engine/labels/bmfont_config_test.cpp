/*
 * Checks how the text of a bitmap font description becomes glyph rectangles, kerning amounts, a
 * line height, padding and the path of the atlas image. Some tests load a fixture file through the
 * shared cache, while the others hand short texts straight to the parser to reach odd or broken
 * input. The fixture gives each test its own autorelease pool and empties the cache afterwards.
 * Configurations are therefore used without being released, and pointers into them stay good until
 * the test ends, unless the cache is purged earlier.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/labels/SGBMFontConfiguration.h"
#include "engine/labels/SGLabelBMFont.h"

using sg::SGBMFontConfiguration;

namespace {

// The cache goes by the exact spelling of a path, so tests that expect a cached configuration must
// pass this same string.
const std::string kFont = std::string(PIBO_FIXTURES_DIR) + "/bmfont/test.fnt";

class BMFontConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { sg::SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override
    {
        // Empties the process-wide cache, so no test meets a configuration that an earlier one
        // loaded.
        sg::FNTConfigRemoveCache();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    // Parses text held in a buffer of exactly its length (no terminator to lean on).
    static SGBMFontConfiguration* parse(const std::string& text, const char* name = "font.fnt")
    {
        auto* config = new SGBMFontConfiguration();
        // The pool popped in TearDown drops this reference, so callers must not release the
        // result.
        config->autorelease();
        std::vector<char> bytes(text.begin(), text.end());
        // The parser returns a heap object that belongs to the caller. The tests read only the
        // configuration, so it is deleted at once. The name matters even though no file is opened,
        // as its folder is put before the atlas image's name.
        delete config->parseConfigText(bytes.data(), bytes.size(), name);
        return config;
    }
};

} // namespace

TEST_F(BMFontConfigTest, DescriptionFillsGlyphAndKerningTables)
{
    SGBMFontConfiguration* config = sg::FNTConfigLoadFile(kFont.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 12);
    EXPECT_EQ(config->getAtlasName(), std::string(PIBO_FIXTURES_DIR) + "/bmfont/glyphs.png");
    // Listed up, right, down, left.
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);

    // The seven codes are the space, A, V, W and a to c, the same seven that description() counts
    // below.
    EXPECT_EQ(*config->getCharacterSet(), (std::set<std::uint32_t>{32, 65, 86, 87, 97, 98, 99}));
    const sg::sgBMFontDef* w = config->fontDefForChar('W');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->charID, 87u);
    EXPECT_TRUE(w->rect.equals(sg::SGRect(16, 0, 8, 8)));
    EXPECT_EQ(w->xOffset, 0);
    EXPECT_EQ(w->yOffset, 2);
    EXPECT_EQ(w->xAdvance, 6);
    // A character without a glyph gives null, so callers must check before using the result.
    EXPECT_EQ(config->fontDefForChar('Z'), nullptr);

    EXPECT_EQ(config->kerningAmount('A', 'V'), -2);
    // Kerning belongs to an ordered pair. Only "AV" is listed, and a pair that is not listed gives
    // 0.
    EXPECT_EQ(config->kerningAmount('V', 'A'), 0);

    std::string text = config->description();
    // The spelling "Glphys" is what description() prints, so the two must change together.
    EXPECT_NE(text.find("| Glphys:7 Kernings:1 | Image = "), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the start, which makes this a "starts
    // with" test.
    EXPECT_EQ(text.rfind("<SGBMFontConfiguration = ", 0), 0u) << text;
}

TEST_F(BMFontConfigTest, CacheIsKeyedByTheNameAsGiven)
{
    SGBMFontConfiguration* first = sg::FNTConfigLoadFile(kFont.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sg::FNTConfigLoadFile(kFont.c_str()), first);
    // The extra "./" leads to the same file but makes another key, so the file is parsed again
    // into a second object.
    std::string other = std::string(PIBO_FIXTURES_DIR) + "/bmfont/./test.fnt";
    SGBMFontConfiguration* second = sg::FNTConfigLoadFile(other.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // A purge drops only the cache's reference.
    first->retain();
    sg::SGLabelBMFont::purgeCachedData();
    // The reference taken above keeps the object whole after the purge.
    EXPECT_EQ(first->glyphCount(), 7u);
    // Holding on to first also makes this comparison sound: a freed object's address could be
    // given to the new one, and the pointers would then be equal by chance.
    EXPECT_NE(sg::FNTConfigLoadFile(kFont.c_str()), first);
    first->release();

    EXPECT_EQ(sg::FNTConfigLoadFile("/nonexistent/missing.fnt"), nullptr);
    EXPECT_EQ(sg::FNTConfigLoadFile(nullptr), nullptr);
    EXPECT_EQ(SGBMFontConfiguration::create("/nonexistent/missing.fnt"), nullptr);
}

TEST_F(BMFontConfigTest, LinesAreClassifiedByTheirBeginning)
{
    // "chars" begins with "char" and "kernings" with "kerning", yet these count lines must not add
    // an entry. The text also mixes both kinds of line ending, and the "\r" must not disturb the
    // last value on a line.
    SGBMFontConfiguration* config = parse("chars count=95\n"
                                          "char id=32 x=1 y=2 width=3 height=4 xoffset=-1 "
                                          "yoffset=5 xadvance=6 page=0 chnl=15\r\n"
                                          "kernings count=1\n"
                                          "kerning first=65 second=86 amount=-2\r\n"
                                          "common lineHeight=20 base=16 scaleW=256\r\n");
    EXPECT_EQ(config->glyphCount(), 1u);
    const sg::sgBMFontDef* space = config->fontDefForChar(32);
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(space->rect.equals(sg::SGRect(1, 2, 3, 4)));
    EXPECT_EQ(space->xOffset, -1);
    EXPECT_EQ(space->xAdvance, 6);
    EXPECT_EQ(config->kerningAmount('A', 'V'), -2);
    EXPECT_EQ(config->kerningCount(), 1u);
    EXPECT_EQ(config->getCommonHeight(), 20);
}

TEST_F(BMFontConfigTest, AtlasNameStaysInsideTheResourceFolders)
{
    struct Case
    {
        const char* file;
        const char* line;
        const char* atlas;
    };
    // Paths are resolved from the folder of the description. From "data/", "../secret.png" ends at
    // "secret.png", while "a/../../../secret.png" goes into a, back to data, up to the root and
    // then above it, so it is refused. "..png" is a plain file name, as only a whole ".." is a
    // step up.
    const Case cases[] = {
        {"data/font", "page id=0 file=\"fonts/a b.png\"", "data/fonts/a b.png"},
        {"font.fnt", "page id=0 file=\"glyphs.png\"", "glyphs.png"},
        // No closing quote: no name.
        {"data/font", "page id=0 file=\"glyphs.png", ""},
        // Steps up that stay inside the resource folders are fine; names that leave
        // them are refused.
        {"data/font", "page id=0 file=\"../secret.png\"", "secret.png"},
        {"data/font", "page id=0 file=\"../../secret.png\"", ""},
        {"data/font", "page id=0 file=\"a/../../../secret.png\"", ""},
        {"data/font", "page id=0 file=\"/etc/secret.png\"", ""},
        {"data/font", "page id=0 file=\"..png\"", "data/..png"},
    };
    for (const Case& c : cases) {
        SGBMFontConfiguration* config = parse(c.line, c.file);
        // A refused or unfinished name shows up as an empty atlas name.
        EXPECT_EQ(config->getAtlasName(), c.atlas) << c.line;
    }
}

// Kerning is a pixel shift like the 16-bit advances; amounts beyond that range are
// held at its ends so no layout sum can overflow.
TEST_F(BMFontConfigTest, KerningAmountsAreHeldToTheAdvanceRange)
{
    // Amounts are clamped, not cut to their low bits: 40000 must give 32767, where keeping 16 bits
    // would give -25536. The last amount is too large even for 32 bits and must still end at the
    // upper limit.
    const struct
    {
        const char* amount;
        int expected;
    } cases[] = {
        {"-2", -2},         {"32767", 32767},        {"-32768", -32768},
        {"40000", 32767},   {"-2147483648", -32768}, {"2147483647", 32767},
        {"99999999999999", 32767},
    };
    for (const auto& c : cases) {
        SGBMFontConfiguration* config =
            parse(std::string("kerning first=65 second=86 amount=") + c.amount + "\n");
        EXPECT_EQ(config->kerningAmount('A', 'V'), c.expected) << c.amount;
    }
}

TEST_F(BMFontConfigTest, MalformedLinesAddNothingAndReadNoFurther)
{
    // Each ends the buffer without a newline or terminator.
    const char* lines[] = {
        "char id=",
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=2",
        "char",
        "kerning first=65 second=",
        "kerning first=65 amount=3",
        "info face=\"x\" padding=",
        "info face=\"x\" padding=7,",
        "common lineHeight=",
        "page id=0 file=\"",
        "",
        "\n\n\n",
    };
    for (const char* line : lines) {
        SGBMFontConfiguration* config = parse(line);
        // An entry counts only when it is complete. The second line lacks just its xadvance and
        // adds no glyph, and a kerning line without its second character adds no pair.
        EXPECT_EQ(config->glyphCount(), 0u) << line;
        EXPECT_EQ(config->kerningCount(), 0u) << line;
    }
    // Padding differs from the entries: the values read before the line breaks off are kept.
    EXPECT_EQ(parse("info face=\"x\" padding=7,")->getPadding().top, 7);
    // Values past 16 bits keep their low bits, as the description's short fields would.
    const sg::sgBMFontDef* big = parse("char id=70000 x=0 y=0 width=1 height=1 xoffset=65537 "
                                       "yoffset=-65535 xadvance=32768")
                                     ->fontDefForChar(70000);
    // The id is not cut to 16 bits, or 70000 would not be found.
    ASSERT_NE(big, nullptr);
    // 65537 is 65536 + 1 and leaves 1, -65535 + 65536 also gives 1, and 32768 wraps to -32768.
    // Kerning amounts are clamped instead.
    EXPECT_EQ(big->xOffset, 1);
    EXPECT_EQ(big->yOffset, 1);
    EXPECT_EQ(big->xAdvance, -32768);
}

// A font of several pages is read from page 0 alone: its image and its glyphs, with one
// line saying the other pages are not read.
TEST_F(BMFontConfigTest, OnlyPageZeroOfAFontOfSeveralPagesIsRead)
{
    testing::internal::CaptureStdout();
    // The three glyphs are on page 0, on page 1 and with no page given. The last counts as page 0,
    // so only the second is dropped.
    SGBMFontConfiguration* config =
        parse("common lineHeight=12 base=10 scaleW=32 scaleH=8 pages=2\n"
              "page id=0 file=\"first.png\"\n"
              "page id=1 file=\"second.png\"\n"
              "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=8 page=0\n"
              "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=8 page=1\n"
              "char id=67 x=16 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=8\n",
              "fonts/two.fnt");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(config->getAtlasName(), "fonts/first.png");
    EXPECT_NE(config->fontDefForChar('A'), nullptr);
    EXPECT_EQ(config->fontDefForChar('B'), nullptr) << "cut from page 1's image";
    EXPECT_NE(config->fontDefForChar('C'), nullptr);
    // Counting newlines shows that the page line and the glyph of page 1 together cause a single
    // message.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("fonts/two.fnt has 2 pages"), std::string::npos) << log;

    testing::internal::CaptureStdout();
    // A description that gives no number of pages must log nothing.
    parse("page id=0 file=\"one.png\"\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
