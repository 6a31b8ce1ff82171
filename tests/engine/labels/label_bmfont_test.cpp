#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/SGArray.h"
#include "engine/labels/SGBMFontConfiguration.h"
#include "engine/labels/SGLabelBMFont.h"
#include "engine/sprites/SGSprite.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNodeRGBA.h"
#include "support/sprite_test_support.h"

using sg::SGLabelBMFont;
using sg::SGPoint;
using sg::SGSize;
using sg::SGSprite;
using namespace spritetest;

namespace {

// Line height 12; A, V and W are 8 x 8 (red, green, blue cells), W advancing only 6; a, b, c
// and space are 10 wide with an advance of 10; A then V kerns by -2.
const std::string kFont = std::string(PIBO_FIXTURES_DIR) + "/bmfont/test.fnt";

class LabelBMFontTest : public DrawTest
{
protected:
    void TearDown() override
    {
        sg::FNTConfigRemoveCache();
        DrawTest::TearDown();
    }

    static SGLabelBMFont* make(const std::string& text, float width = -1,
                               int alignment = SGLabelBMFont::kAlignmentLeft)
    {
        SGLabelBMFont* label = SGLabelBMFont::create(text.c_str(), kFont.c_str(), width, alignment);
        EXPECT_NE(label, nullptr);
        return label;
    }
    static SGPoint glyph(SGLabelBMFont* label, int tag)
    {
        sg::SGNode* node = label->getChildByTag(tag);
        EXPECT_NE(node, nullptr) << "no glyph at " << tag;
        return node ? node->getPosition() : SGPoint(-1000, -1000);
    }
    static unsigned int visibleGlyphs(SGLabelBMFont* label)
    {
        unsigned int n = 0;
        for (sg::SGObject* child : *label->getChildren())
            n += static_cast<sg::SGNode*>(child)->isVisible() ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(LabelBMFontTest, GlyphsArePlacedWithKerningAndLines)
{
    struct Case
    {
        const char* text;
        int tag;     // a glyph to check
        SGPoint at;  // its centre
        SGSize size; // the label's content size
    };
    const Case cases[] = {
        {"AV", 0, SGPoint(4, 6), SGSize(14, 12)},
        // V two points further left with kerning, and the width two points shorter.
        {"AV", 1, SGPoint(10, 6), SGSize(14, 12)},
        {"VA", 1, SGPoint(12, 6), SGSize(16, 12)},
        // No glyph for '?': it takes no space and V still kerns against A.
        {"A?V", 2, SGPoint(10, 6), SGSize(14, 12)},
        // W's image overhangs its advance.
        {"AW", 1, SGPoint(12, 6), SGSize(16, 12)},
        {"A\nV", 0, SGPoint(4, 18), SGSize(8, 24)},
        // Kerning is between neighbours on one line: none across the break.
        {"A\nV", 2, SGPoint(4, 6), SGSize(8, 24)},
        // A final line break adds no line.
        {"AV\n", 0, SGPoint(4, 6), SGSize(14, 12)},
    };
    for (const Case& c : cases) {
        SGLabelBMFont* label = make(c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(glyph(label, c.tag).equals(c.at))
            << c.text << " glyph " << c.tag << " at " << glyph(label, c.tag).x << ", "
            << glyph(label, c.tag).y;
        EXPECT_TRUE(label->getContentSize().equals(c.size))
            << c.text << ": " << label->getContentSize().width << " x "
            << label->getContentSize().height;
    }
    SGLabelBMFont* empty = make("");
    EXPECT_TRUE(empty->getContentSize().equals(SGSize(0, 0)));
}

TEST_F(LabelBMFontTest, WidthBreaksLines)
{
    struct Case
    {
        const char* text;
        float width;
        bool withoutSpaces;
        std::u16string display;
    };
    const Case cases[] = {
        {"aa bb cc", 45, false, u"aa\nbb\ncc"},
        {"aa bb cc", 0, false, u"aa bb cc"},
        // Blank lines and a final break survive the breaking.
        {"aa\n\nbb", 45, false, u"aa\n\nbb"},
        {"aa bb\n", 45, false, u"aa\nbb\n"},
        {"abcabc", 25, true, u"ab\nca\nbc"},
        // A glyph wider than the width stays on a line of its own instead of looping.
        {"ab", 5, true, u"a\nb"},
    };
    for (const Case& c : cases) {
        SGLabelBMFont* label = make(c.text);
        label->setLineBreakWithoutSpace(c.withoutSpaces);
        label->setWidth(c.width);
        EXPECT_EQ(label->getDisplayString(), c.display) << c.text;
        EXPECT_STREQ(label->getString(), c.text);
    }

    SGLabelBMFont* label = make("aa bb cc", 45);
    EXPECT_TRUE(label->getContentSize().equals(SGSize(20, 36)));
    EXPECT_TRUE(glyph(label, 0).equals(SGPoint(5, 30)));
    EXPECT_TRUE(glyph(label, 3).equals(SGPoint(5, 18)));
    EXPECT_TRUE(glyph(label, 7).equals(SGPoint(15, 6)));
    // Line breaking measures scaled positions.
    label->setScale(0.5f);
    EXPECT_EQ(label->getDisplayString(), u"aa bb cc");
}

TEST_F(LabelBMFontTest, AlignmentShiftsEachLine)
{
    const std::string wide(20, 'a');   // 200 wide
    const std::string narrow(12, 'a'); // last glyph ends at 120
    struct Case
    {
        int alignment;
        float firstOfSecondLine;
    };
    const Case cases[] = {
        {SGLabelBMFont::kAlignmentLeft, 5},
        {SGLabelBMFont::kAlignmentCenter, 45},
        {SGLabelBMFont::kAlignmentRight, 85},
    };
    for (const Case& c : cases) {
        SGLabelBMFont* label = make(wide + "\n" + narrow, -1, c.alignment);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
        EXPECT_FLOAT_EQ(glyph(label, 0).x, 5) << c.alignment;
        EXPECT_FLOAT_EQ(glyph(label, 21).x, c.firstOfSecondLine) << c.alignment;
        EXPECT_FLOAT_EQ(glyph(label, 32).x, c.firstOfSecondLine + 110) << c.alignment;
    }
    // Changing the alignment lays out again from the caller's text.
    SGLabelBMFont* label = make("ab\nc", -1, SGLabelBMFont::kAlignmentRight);
    EXPECT_FLOAT_EQ(glyph(label, 3).x, 15);
    label->setAlignment(SGLabelBMFont::kAlignmentCenter);
    EXPECT_FLOAT_EQ(glyph(label, 3).x, 10);
    // A line whose last character has no glyph keeps its place, and the next line still
    // finds its own glyphs.
    label = make("ab\nc?\nc", -1, SGLabelBMFont::kAlignmentRight);
    EXPECT_FLOAT_EQ(glyph(label, 3).x, 5);
    EXPECT_FLOAT_EQ(glyph(label, 6).x, 15);
}

TEST_F(LabelBMFontTest, ShorterTextsHideAndLongerOnesReuseGlyphs)
{
    SGLabelBMFont* label = make("aaaa");
    std::vector<sg::SGNode*> glyphs;
    for (int i = 0; i < 4; ++i)
        glyphs.push_back(label->getChildByTag(i));
    label->setString("a");
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_EQ(visibleGlyphs(label), 1u);
    EXPECT_TRUE(label->getContentSize().equals(SGSize(10, 12)));
    label->setString("aaaa");
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_EQ(visibleGlyphs(label), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(label->getChildByTag(i), glyphs[size_t(i)]);
}

TEST_F(LabelBMFontTest, ColourFollowsTheStoredCascadeFlags)
{
    sg::SGNodeRGBA* parent = sg::SGNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(sg::sgColor3B{128, 128, 128});
    parent->setOpacity(128);
    SGLabelBMFont* label = make("A");
    parent->addChild(label);
    auto* a = static_cast<SGSprite*>(label->getChildByTag(0));

    label->setCascadeColorEnabled(true);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());
    label->setColor(sg::sgColor3B{255, 0, 200});
    label->setOpacity(255);
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getDisplayedColor().b, 100);
    EXPECT_EQ(a->getDisplayedColor().r, 128);
    EXPECT_EQ(a->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getOpacity(), 255);

    // Not following the parent, the glyphs still take the label's own colour.
    label->setCascadeColorEnabled(false);
    label->setColor(sg::sgColor3B{255, 0, 200});
    EXPECT_EQ(label->getDisplayedColor().r, 255);
    EXPECT_EQ(a->getDisplayedColor().r, 255);
    EXPECT_EQ(a->getDisplayedColor().b, 200);
    // New glyphs start from the label's displayed colour.
    label->setString("AV");
    auto* v = static_cast<SGSprite*>(label->getChildByTag(1));
    EXPECT_EQ(v->getDisplayedColor().b, 200);
    EXPECT_EQ(v->getDisplayedOpacity(), 128);
}

TEST_F(LabelBMFontTest, FailuresGiveNull)
{
    EXPECT_EQ(SGLabelBMFont::create("A", "/nonexistent/missing.fnt"), nullptr);
    SGLabelBMFont* bare = SGLabelBMFont::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->getContentSize().equals(SGSize(0, 0)));
    // Glyphs need a font.
    auto* label = new SGLabelBMFont();
    EXPECT_FALSE(label->initWithString("A", nullptr, -1, 0, SGPoint(0, 0)));
    label->release();
    // An unloadable font leaves the label as it was.
    SGLabelBMFont* kept = make("A");
    kept->setFntFile("/nonexistent/missing.fnt");
    EXPECT_EQ(kept->getFntFile(), kFont);
}

// A font whose page image is missing gives no label and names the image it lacks.
TEST_F(LabelBMFontTest, AMissingPageImageIsNamed)
{
    char dir[] = "/tmp/pibo-fnt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string font = std::string(dir) + "/lost.fnt";
    FILE* f = std::fopen(font.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("common lineHeight=12\npage id=0 file=\"gone.png\"\n"
               "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=8 page=0\n",
               f);
    std::fclose(f);
    testing::internal::CaptureStdout();
    SGLabelBMFont* label = SGLabelBMFont::create("A", font.c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(label, nullptr);
    EXPECT_NE(log.find(std::string(dir) + "/gone.png"), std::string::npos) << log;
    unlink(font.c_str());
    rmdir(dir);
}

TEST_F(LabelBMFontTest, DrawsItsGlyphsInOneCall)
{
    SGLabelBMFont* label = make("AV");
    label->setPosition(SGPoint(64, 64));
    // The box spans x 57..71 and y 58..70; A covers x 57..65, V x 63..71, both y 60..68.
    const unsigned int before = sg::g_drawCount;
    label->visit();
    EXPECT_EQ(sg::g_drawCount - before, 1u);
    struct Probe
    {
        int x, y;
        RGB colour;
    };
    const Probe probes[] = {
        {58, 64, kRed},   {62, 61, kRed},   {64, 64, kGreen}, {70, 67, kGreen},
        {56, 64, kClear}, {72, 64, kClear}, {60, 59, kClear}, {60, 68, kClear},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

// The pair A, V kerns by -2 only where V follows A on the same line: a line break between
// them, written or inserted by line breaking, resets the pair, on every line, and the pair
// still kerns within the next line. Drawn, the next line's V covers the same pixels as a
// V that starts a text.
TEST_F(LabelBMFontTest, KerningStopsAtLineBreaks)
{
    struct Case
    {
        const char* text;
        float width;
        int tag;    // the glyph to check
        SGPoint at; // its centre
        float contentWidth;
    };
    const Case cases[] = {
        {"A\nV", -1, 2, SGPoint(4, 6), 8},
        {"AA\nVA\nV", -1, 3, SGPoint(4, 18), 16},
        {"AA\nVA\nV", -1, 6, SGPoint(4, 6), 16},
        {"A\nAV", -1, 3, SGPoint(10, 6), 14},
        // A character without a glyph before the break does not carry the pair over either.
        {"A?\nV", -1, 3, SGPoint(4, 6), 8},
        // Broken inside the word at width 10: the display text is A, line break, V.
        {"AV", 10, 2, SGPoint(4, 6), 8},
    };
    for (const Case& c : cases) {
        SGLabelBMFont* label = make(c.text);
        label->setLineBreakWithoutSpace(true);
        label->setWidth(c.width);
        EXPECT_TRUE(glyph(label, c.tag).equals(c.at))
            << c.text << " glyph " << c.tag << " at " << glyph(label, c.tag).x << ", "
            << glyph(label, c.tag).y;
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.contentWidth) << c.text;
    }

    SGLabelBMFont* label = make("A\nV");
    label->setPosition(SGPoint(64, 64));
    // The box spans x 60..68 and y 52..76; V covers x 60..68, y 54..62, as A does above it.
    label->visit();
    struct Probe
    {
        int x, y;
        RGB colour;
    };
    const Probe probes[] = {
        {60, 58, kGreen}, {67, 58, kGreen}, {59, 58, kClear}, {68, 58, kClear},
        {60, 70, kRed},   {67, 70, kRed},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

// The format's XML, binary and JSON forms are not read: the label says that only the text form
// is, instead of blaming a missing page image. A text description without a page line is
// still told apart.
TEST_F(LabelBMFontTest, FontsInTheOtherFormsSayOnlyTheTextFormIsRead)
{
    char dir[] = "/tmp/pibo-fnt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"xml.fnt",
         "<?xml version=\"1.0\"?>\n<font>\n  <common lineHeight=\"12\" pages=\"1\"/>\n  <pages>"
         "<page id=\"0\" file=\"glyphs.png\"/></pages>\n  <chars count=\"1\"><char id=\"65\" "
         "x=\"0\" y=\"0\" width=\"8\" height=\"8\" xoffset=\"0\" yoffset=\"2\" xadvance=\"8\" "
         "page=\"0\"/></chars>\n</font>\n",
         "is in the XML form of the bitmap-font format; only the text form is read"},
        {"bom.fnt",
         "\xEF\xBB\xBF  \n<font><pages><page id=\"0\" file=\"glyphs.png\"/></pages></font>",
         "is in the XML form"},
        {"binary.fnt",
         std::string("BMF\x03\x01\x0E\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                     "\x00T\x00\x02\x0F\x00\x00\x00\x0C\x00\x0A\x00",
                     31) +
             std::string("\x03\x0B\x00\x00\x00glyphs.png\x00", 16),
         "is in the binary form of the bitmap-font format; only the text form is read"},
        {"json.fnt",
         "{\"pages\": [\"glyphs.png\"], \"chars\": [{\"id\": 65, \"x\": 0, \"y\": 0, \"width\": 8, "
         "\"height\": 8, \"xoffset\": 0, \"yoffset\": 2, \"xadvance\": 8, \"page\": 0}], "
         "\"common\": {\"lineHeight\": 12, \"pages\": 1}, \"kernings\": []}\n",
         "is in the JSON form of the bitmap-font format; only the text form is read"},
        {"bom.json", "\xEF\xBB\xBF\r\n\t{\n  \"pages\": [\"glyphs.png\"]\n}\n",
         "is in the JSON form"},
        {"text.fnt",
         "common lineHeight=12\nchar id=65 x=0 y=0 width=8 height=8 xoffset=0 "
         "yoffset=2 xadvance=8 page=0\n",
         "names no image for page 0"},
    };
    for (const Case& c : cases) {
        const std::string font = std::string(dir) + "/" + c.name;
        FILE* f = std::fopen(font.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        testing::internal::CaptureStdout();
        SGLabelBMFont* label = SGLabelBMFont::create("A", font.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(label, nullptr) << c.name;
        EXPECT_NE(log.find("font " + font + " " + c.said), std::string::npos) << log;
        if (std::string(c.name) != "text.fnt") {
            EXPECT_EQ(log.find("names no image"), std::string::npos) << log;
        }
        unlink(font.c_str());
    }
    rmdir(dir);
}

// A font with glyphs where a character past U+FFFF would land if cut to 16 bits: U+F600 (the
// low bits of U+1F600), U+D83D (its high surrogate) and U+FFFF; and A. Every way of
// writing such a character becomes one unit that no glyph draws, and A keeps its place.
TEST_F(LabelBMFontTest, CharactersPastTheBasicPlaneAreNeverDrawnAsOthers)
{
    const std::string planes = std::string(PIBO_FIXTURES_DIR) + "/bmfont/planes.fnt";
    struct Case
    {
        const char* text;
        std::u16string display;
        int secondA; // the tag of the second A, -1 for none
        float width;
    };
    const Case cases[] = {
        {"A\xF0\x9F\x98\x80"
         "A",
         u"A\uFFFFA", 2, 16},
        {"\xF4\x80\x81\x81", u"\uFFFF", -1, 0},                     // U+100041, not an A
        {"\xED\xA0\xBD\xED\xB8\x80" "A", u"\uFFFFA", -1, 8},         // a pair as two sequences
        {"A\xEF\xBF\xBF" "A", u"A\uFFFFA", 2, 16},                   // U+FFFF itself
        {"A\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80" "A", u"A\uFFFF\n\uFFFFA", -1, 8},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SGLabelBMFont* label = SGLabelBMFont::create(c.text, planes.c_str());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getDisplayString(), c.display) << c.text;
        unsigned int as = 0;
        for (sg::SGObject* child : *label->getChildren()) {
            auto* sprite = static_cast<SGSprite*>(child);
            if (!sprite->isVisible())
                continue;
            EXPECT_EQ(sprite->getTextureRect().origin.x, 0) << c.text << ": not an A";
            EXPECT_NE(c.display[std::size_t(sprite->getTag())], 0xFFFF) << c.text;
            ++as;
        }
        EXPECT_EQ(as, unsigned(std::count(c.display.begin(), c.display.end(), u'A'))) << c.text;
        if (c.secondA >= 0) {
            EXPECT_TRUE(glyph(label, c.secondA).equals(SGPoint(12, 6))) << c.text;
        }
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
    }
    // The 16-bit form: a pair is one unit, a lone surrogate another.
    SGLabelBMFont* label = SGLabelBMFont::create("", planes.c_str());
    const char16_t units[] = {u'A', 0xD83D, 0xDE00, u'A', 0xD83D, 0};
    label->setString(units, true);
    EXPECT_EQ(label->getDisplayString(), u"A\uFFFFA\uFFFF");
    EXPECT_EQ(visibleGlyphs(label), 2u);
    EXPECT_TRUE(glyph(label, 2).equals(SGPoint(12, 6)));
    testing::internal::GetCapturedStdout();
}

// One log line per label names the characters it does not draw, each once: past U+FFFF,
// missing from the font, not a character, malformed. Setting the same text again says
// nothing more; a text with new ones names only those; a text it draws whole says nothing.
TEST_F(LabelBMFontTest, CharactersALabelCannotDrawAreNamedOnce)
{
    testing::internal::CaptureStdout();
    SGLabelBMFont* label = make("A\xF0\x9F\x98\x80 \xC3\xA9\xF0\x9F\x98\x80\xC3\xA9\n\xC3V\xEF\xBF\xBF");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const char* part :
         {"label \"A\xF0\x9F\x98\x80 \xC3\xA9\xF0\x9F\x98\x80\xC3\xA9\\n\xEF\xBF\xBD\xEF\xBF\xBF\"",
          "in font " PIBO_FIXTURES_DIR "/bmfont/test.fnt",
          "U+1F600 (past U+FFFF, which 16-bit text does not hold)",
          "U+00E9 (not in the font)", "U+FFFF (not a character)", "malformed text"})
        EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
    EXPECT_EQ(log.find("U+1F600, U+1F600"), std::string::npos) << log;
    EXPECT_EQ(log.find("U+0041"), std::string::npos) << log;
    EXPECT_EQ(log.find("U+000A"), std::string::npos) << log;
    EXPECT_EQ(log.find("U+0020"), std::string::npos) << log;

    struct Step
    {
        const char* text;
        std::vector<std::string> named; // empty: no line
    };
    const Step steps[] = {
        {"A\xF0\x9F\x98\x80 \xC3\xA9", {}},
        {"\xC3\xA9?\xF0\x9F\x98\x81", {"U+003F (not in the font)", "U+1F601 (past U+FFFF"}},
        {"AV aa", {}},
    };
    for (const Step& s : steps) {
        testing::internal::CaptureStdout();
        label->setString(s.text);
        label->setWidth(30); // laying the text out again names nothing
        log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), s.named.empty() ? 0 : 1) << log;
        for (const std::string& part : s.named)
            EXPECT_NE(log.find(part), std::string::npos) << part << " in " << log;
        EXPECT_EQ(log.find("U+00E9"), std::string::npos) << log;
    }

    // A long text is cut in the line; a label of its own names its characters again.
    testing::internal::CaptureStdout();
    make(std::string(100, 'a') + "\xC3\xA9");
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string(40, 'a') + "...\""), std::string::npos) << log;
    EXPECT_NE(log.find("U+00E9 (not in the font)"), std::string::npos) << log;
}
