// Text rendered into bitmaps: fonts, box sizes, placement and wrapping.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/files/SGFileUtils.h"
#include "engine/images/SGFontLayer.h"
#include "engine/images/SGImage.h"

using sg::SGImage;

namespace {

// The tests need DejaVu Sans installed at this path, and fontconfig must know the family by name
// as well.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Smallest rectangle around the pixels that are not fully transparent. All four edges are
// inclusive pixel coordinates.
struct Ink
{
    // The edges start inside out, so the first inked pixel replaces all four. A blank image keeps
    // right at -1, which lets a caller test for ink with right >= 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Scans the whole bitmap by alpha alone. It relies on four bytes per pixel, rows packed without
// padding and the top row first.
Ink inkOf(SGImage* img)
{
    Ink ink;
    const unsigned char* p = img->getData();
    for (int y = 0; y < img->getHeight(); ++y) {
        for (int x = 0; x < img->getWidth(); ++x) {
            // Byte 3 of a pixel is its alpha. In an image 100 wide, pixel (2, 1) has its alpha at
            // (100 + 2) * 4 + 3 = 411.
            if (p[(y * img->getWidth() + x) * 4 + 3]) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// Lays the text out with no width limit, giving the size that a rendered image is compared with.
// The font is dereferenced at once, so the family must be installed and the size above zero.
sg::sgTextBlock measure(const std::string& text, int size)
{
    auto font = sg::sgpOpenFont("DejaVu Sans", size);
    return sg::sgpLayoutText(*font, sg::sgpDecodeUTF8(text));
}

// Holds the one reference that new gives and releases it at the end of the scope, also when an
// ASSERT leaves the test early. Pass the pointer from get() instead of copying this, because a
// copy would release the same image again.
struct ImageRef
{
    SGImage* image = new SGImage();
    ~ImageRef() { image->release(); }
    SGImage* operator->() { return image; }
    SGImage* get() { return image; }
};

} // namespace

TEST(FontLayer, FindsFamiliesFilesAndRefusesSubstitutes)
{
    EXPECT_NE(sg::sgpOpenFont("DejaVu Sans", 12), nullptr);
    // Family names match without regard to case.
    EXPECT_NE(sg::sgpOpenFont("dejavu sans", 12), nullptr);
    EXPECT_NE(sg::sgpOpenFont("DejaVuSans", 12), nullptr); // PostScript name
    // A path to a font file is accepted in place of a family name.
    EXPECT_NE(sg::sgpOpenFont(kFontFile, 12), nullptr);
    // fontconfig would hand back some other family for these.
    EXPECT_EQ(sg::sgpOpenFont("No Such Family", 12), nullptr);
    EXPECT_EQ(sg::sgpOpenFont("/no/such/font.ttf", 12), nullptr);
    // Size 0 gives null even though the family is installed.
    EXPECT_EQ(sg::sgpOpenFont("DejaVu Sans", 0), nullptr);
}

TEST(TextRendering, UnboxedTextGetsExactlyItsLaidOutSize)
{
    sg::sgTextBlock block = measure("Hello", 20);
    ImageRef img;
    // Width and height 0 mean that there is no box, so the image takes its size from the text.
    ASSERT_TRUE(img->initWithString("Hello", 0, 0, SGImage::kAlignCenter, "DejaVu Sans", 20));
    EXPECT_EQ(img->getWidth(), static_cast<int>(block.width));
    EXPECT_EQ(img->getHeight(), static_cast<int>(block.height));
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(img->getBitsPerComponent(), 8);
    // White, premultiplied: every channel equals alpha.
    const unsigned char* p = img->getData();
    // Moves one four-byte pixel at a time. ASSERT stops at the first mismatch, where EXPECT could
    // print a failure for each pixel.
    for (size_t i = 0; i < img->getDataLen(); i += 4) {
        ASSERT_EQ(p[i], p[i + 3]);
    }
    // A blank image would pass the loop above, since 0 equals 0, so some ink must be found too.
    EXPECT_GE(inkOf(img.get()).right, 0);
}

TEST(TextRendering, BoxAlignmentPlacesTheText)
{
    sg::sgTextBlock block = measure("Hi", 16);
    // The expected start of the text is the space left over in the 100 x 50 box: all of it for
    // right or bottom, half of it for centre. A block 15 wide and 19 high would start at (85, 31)
    // at the bottom right and at (42.5, 15.5) in the centre.
    struct Case
    {
        SGImage::ETextAlign align;
        float left, top; // where the text's box starts
    } cases[] = {
        {SGImage::kAlignBottomRight, 100 - block.width, 50 - block.height},
        {SGImage::kAlignTopLeft, 0, 0},
        {SGImage::kAlignCenter, (100 - block.width) / 2, (50 - block.height) / 2},
    };
    for (const Case& c : cases) {
        ImageRef img;
        ASSERT_TRUE(img->initWithString("Hi", 100, 50, c.align, "DejaVu Sans", 16));
        EXPECT_EQ(img->getWidth(), 100);
        EXPECT_EQ(img->getHeight(), 50);
        Ink ink = inkOf(img.get());
        // The ink must lie within the block's rectangle, with one pixel of slack on each side for
        // rounding the fractional positions.
        EXPECT_GE(ink.left, int(c.left) - 1) << c.align;
        EXPECT_LE(ink.right, int(c.left + block.width) + 1) << c.align;
        EXPECT_GE(ink.top, int(c.top) - 1) << c.align;
        EXPECT_LE(ink.bottom, int(c.top + block.height) + 1) << c.align;
        // The bounds above only contain the ink. This one ties it to the left edge, leaving a few
        // pixels for the blank space before the "H".
        EXPECT_LT(ink.left, int(c.left) + 4) << c.align;
    }
}

TEST(TextRendering, TextTallerThanTheBoxGrowsItAndSitsAtTheTop)
{
    sg::sgTextBlock block = measure("A\nB\nC", 16);
    ImageRef img;
    // Three lines cannot fit in 10 pixels. Aligning them to the bottom of the asked height would
    // give a negative offset and push the first lines out of the image, so the height has to grow
    // to the text's.
    ASSERT_TRUE(img->initWithString("A\nB\nC", 40, 10, SGImage::kAlignBottom, "DejaVu Sans", 16));
    EXPECT_EQ(img->getWidth(), 40);
    EXPECT_EQ(img->getHeight(), static_cast<int>(block.height));
    // The "A" must show near the top edge. A blank image fails here as well, as its top stays at 1
    // << 30.
    EXPECT_LT(inkOf(img.get()).top, 6);

    // A height without a width keeps the text's own width.
    ImageRef tall;
    ASSERT_TRUE(tall->initWithString("Hi", 0, 80, SGImage::kAlignCenter, "DejaVu Sans", 16));
    EXPECT_EQ(tall->getWidth(), static_cast<int>(measure("Hi", 16).width));
    EXPECT_EQ(tall->getHeight(), 80);
}

TEST(TextRendering, WrapsAtBreakCharactersWithoutBlankLines)
{
    const std::string text = "alpha beta gamma delta epsilon";
    float lineHeight = measure("x", 16).height;
    // Two spare pixels make up for the fraction lost in the cast, so "alpha beta" still fits on
    // one line.
    int width = static_cast<int>(measure("alpha beta", 16).width) + 2;
    ImageRef img;
    ASSERT_TRUE(
        img->initWithString(text.c_str(), width, 0, SGImage::kAlignTopLeft, "DejaVu Sans", 16));
    EXPECT_EQ(img->getWidth(), width);
    // Recovers the number of lines from the height, and the next check multiplies it back. With a
    // line height of 19, a height of 57 gives 3 lines and 57 again, while 60 would also give 3 but
    // fail.
    int lines = img->getHeight() / static_cast<int>(lineHeight);
    EXPECT_EQ(img->getHeight(), static_cast<int>(lines * lineHeight));
    EXPECT_GE(lines, 3);
    // Every line holds text: no break is used twice.
    const unsigned char* p = img->getData();
    for (int line = 0; line < lines; ++line) {
        bool inked = false;
        // Both ends of a line's band of rows are rounded the same way, so neighbouring bands meet
        // without a gap or a shared row.
        for (int y = int(line * lineHeight); y < int((line + 1) * lineHeight); ++y) {
            for (int x = 0; x < width; ++x) {
                inked = inked || p[(y * width + x) * 4 + 3] != 0;
            }
        }
        EXPECT_TRUE(inked) << "line " << line;
    }

    // A word longer than the width is cut between characters.
    ImageRef cut;
    // The word offers no break character, so a height above two lines can only come from cuts
    // inside it.
    ASSERT_TRUE(cut->initWithString("abcdefghij", 30, 0, SGImage::kAlignLeft, "DejaVu Sans", 16));
    EXPECT_GT(cut->getHeight(), static_cast<int>(2 * lineHeight));
}

TEST(TextRendering, FontFilesAreFoundAmongTheResources)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // The file utilities are shared by the whole process, so the search paths are put back for the
    // tests that follow.
    std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath("/usr/share/fonts/truetype/dejavu/");
    ImageRef mono, fallback;
    ASSERT_TRUE(mono->initWithString("iiii", 0, 0, SGImage::kAlignLeft, "DejaVuSansMono.ttf", 16));
    // No file has this name, so the text is drawn in the fallback family, a proportional face with
    // a narrow "i".
    ASSERT_TRUE(fallback->initWithString("iiii", 0, 0, SGImage::kAlignLeft, "Missing.ttf", 16));
    // The paths are restored before the last check, as both images are already drawn.
    files->setSearchPaths(saved);
    // The monospaced file's narrow "i" is as wide as any of its letters.
    EXPECT_GT(mono->getWidth(), fallback->getWidth());
}

TEST(TextRendering, MissingFontFallsBackAndEmptyTextFails)
{
    ImageRef img;
    // An unknown family is no failure as long as the fallback family can be opened.
    EXPECT_TRUE(img->initWithString("Hi", 0, 0, SGImage::kAlignCenter, "No Such Family", 16));
    EXPECT_TRUE(img->initWithString("Hi", 0, 0, SGImage::kAlignCenter, kFontFile, 16));
    EXPECT_FALSE(img->initWithString("", 0, 0, SGImage::kAlignCenter, "DejaVu Sans", 16));
    // A lone line break leaves nothing to draw and counts as empty text.
    EXPECT_FALSE(img->initWithString("\n", 0, 0, SGImage::kAlignCenter, "DejaVu Sans", 16));

    std::string saved = sg::sgpFallbackFontFamily();
    // With the named and the fallback family both missing there is no face left, and only then
    // does the font make the call fail. The setting outlives this test, so it is put back below.
    sg::sgpSetFallbackFontFamily("Also Missing");
    EXPECT_FALSE(img->initWithString("Hi", 0, 0, SGImage::kAlignCenter, "No Such Family", 16));
    sg::sgpSetFallbackFontFamily(saved);
    // A failed rendering leaves the earlier bitmap.
    EXPECT_GT(img->getWidth(), 0);
}

namespace {

// Every character 10 pixels wide; counts the characters measured.
class CountingFont : public sg::sgFont
{
public:
    // Charges one unit for each character in the range, so measuring a line again from its start
    // shows up as extra cost.
    float lineWidth(const std::u32string&, size_t begin, size_t end) override
    {
        measured += end - begin;
        return 10.0f * static_cast<float>(end - begin);
    }
    float charWidth(const std::u32string&, size_t, size_t) override
    {
        ++measured;
        return 10.0f;
    }
    float lineHeight() const override { return 12; }
    float ascender() const override { return 10; }
    // Wrapping only measures, so there is nothing to draw.
    void drawLine(const std::u32string&, size_t, size_t, float, float, unsigned char*, int,
                  int) override
    {
    }
    // Total characters measured, not calls. Measuring a 20000-character line from its start for
    // each character would cost about 200 million, against a limit of 60000.
    size_t measured = 0;
};

} // namespace

// Wrapping measures each character a bounded number of times, however long the line: a
// long label used to be measured again from its line's start for every character.
TEST(TextRendering, WrappingMeasuresEachCharacterABoundedNumberOfTimes)
{
    // One text has a space to break at after every eight letters, the other has no break at all
    // and must be cut between characters.
    for (const std::u32string& word : {std::u32string(U"abcdefgh "), std::u32string(U"x")}) {
        std::u32string text;
        // Appends whole words, so the length may pass 20000: nine characters at a time end at
        // 20007, single ones at exactly 20000.
        while (text.size() < 20000)
            text += word;
        // At 10 pixels a character, 95 holds nine characters, just one word with its space, and
        // 20000 holds 2000.
        for (int width : {95, 20000}) {
            CountingFont font;
            const std::u32string wrapped = sg::sgpWrapText(font, text, width);
            EXPECT_LE(font.measured, 3 * text.size()) << "width " << width;
            // Only line breaks were added, and no line is wider than the box.
            std::u32string plain;
            size_t lineLength = 0;
            for (size_t i = 0; i < wrapped.size(); ++i) {
                // Near the end compare() takes only the characters that are left, so looking at
                // two from the last index is fine.
                if (wrapped.compare(i, 2, U"\r\n") == 0) {
                    lineLength = 0;
                    // Steps over the "\r"; the loop's own increment then passes the "\n".
                    ++i;
                    continue;
                }
                plain += wrapped[i];
                ++lineLength;
                ASSERT_LE(10 * static_cast<int>(lineLength), width) << "at " << i;
            }
            // Taking out the breaks must give back the whole text, so the space at a break is kept
            // and not replaced.
            EXPECT_EQ(plain, text);
        }
    }
}

// A font file is a resource: a name that climbs out of the resource folders, or names a
// file elsewhere, is not opened; the fallback family draws the text instead.
TEST(TextRendering, FontFilesOutsideTheResourcesAreNotOpened)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    std::vector<std::string> saved = files->getSearchPaths();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pibo-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Replaces the whole list with one empty folder, so no font file can be found by way of
    // another search path.
    files->setSearchPaths({std::string(pattern) + "/"});
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    ImageRef fallback;
    ASSERT_TRUE(fallback->initWithString("iiii", 0, 0, SGImage::kAlignLeft, "Missing.ttf", 16));
    // Both names lead to a real font file: two steps up from the folder under /tmp reach the root.
    // If either were opened, the monospaced face would give a different width from the fallback.
    for (const std::string& name : {mono, "../.." + mono}) {
        ImageRef img;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(img->initWithString("iiii", 0, 0, SGImage::kAlignLeft, name.c_str(), 16));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(img->getWidth(), fallback->getWidth()) << name;
        EXPECT_NE(log.find("leaves the resource folders"), std::string::npos) << name << log;
    }
    files->setSearchPaths(saved);
    // rmdir removes only an empty folder, which holds because the test puts nothing in it.
    rmdir(pattern);
}

namespace {

// A face of one 8 x 8 bitmap glyph and no outlines, as colour-emoji and bitmap fonts are.
const char* const kBitmapFace = "STARTFONT 2.1\n"
                                "FONT -pibo-Pibo Dots-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
                                "SIZE 8 75 75\n"
                                "FONTBOUNDINGBOX 8 8 0 0\n"
                                "STARTPROPERTIES 3\n"
                                "FAMILY_NAME \"Pibo Dots\"\n"
                                "FONT_ASCENT 8\n"
                                "FONT_DESCENT 0\n"
                                "ENDPROPERTIES\n"
                                "CHARS 1\n"
                                "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\n"
                                "BITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\n"
                                "ENDFONT\n";

// ASSERT needs a function that returns void. When it fails here it leaves only this helper, and
// the calling test goes on.
void writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

} // namespace

// A face that cannot be used is named once, with the reason and the face that draws the text
// instead: a face of bitmaps only (by a file name, also one ending in ".otb"), a file that is
// no font, a missing file or family, and a fallback that is missing too.
TEST(TextRendering, AFaceThatCannotBeUsedIsNamedWithTheFaceDrawnInstead)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    std::vector<std::string> saved = files->getSearchPaths();
    char dir[] = "/tmp/pibo-faces-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = std::string(dir) + "/";
    ASSERT_EQ(mkdir((root + "fonts").c_str(), 0700), 0);
    writeText(root + "fonts/dots.bdf", kBitmapFace);
    // FreeType reads a face by its content: this is a bitmap-only face under the name an
    // OpenType bitmap font has.
    writeText(root + "dots.otb", kBitmapFace);
    // 256 letters "x" have no font header, so the file is found but cannot be read as a face.
    writeText(root + "fonts/broken.ttf", std::string(256, 'x'));
    files->setSearchPaths({root});

    ImageRef fallback;
    // The width of the same text in the fallback face, which each unusable name below must
    // reproduce.
    ASSERT_TRUE(fallback->initWithString("AAA", 0, 0, SGImage::kAlignLeft, "DejaVu Sans", 16));
    // The name to ask for and the reason expected in the brackets of the message.
    struct Case
    {
        std::string name;
        std::string why;
    };
    const Case cases[] = {
        {"fonts/dots.bdf",
         root + "fonts/dots.bdf holds bitmap glyphs only, no outlines to draw at any size"},
        {"dots.otb", root + "dots.otb holds bitmap glyphs only, no outlines to draw at any size"},
        {"fonts/broken.ttf", "FreeType cannot read a face from " + root + "fonts/broken.ttf"},
        {"Nowhere.ttf", "there is no such font file among the resources"},
        {"Pibo No Such Face", "no installed face has that name"},
    };
    for (const Case& c : cases) {
        // The first pass must log the reason and the second must be silent while drawing the same
        // way. A name already reported earlier in the process could fail the first pass, so these
        // names are not used by the tests above.
        for (int time = 0; time < 2; ++time) {
            ImageRef img;
            testing::internal::CaptureStdout();
            ASSERT_TRUE(img->initWithString("AAA", 0, 0, SGImage::kAlignLeft, c.name.c_str(), 16));
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(img->getWidth(), fallback->getWidth()) << c.name;
            // The message names DejaVu Sans, so the fallback setting must be at that value here,
            // and tests that change it have to restore it.
            const std::string line = "font \"" + c.name + "\" cannot be used (" + c.why +
                                     "); the text is drawn in DejaVu Sans";
            if (time == 0)
                EXPECT_NE(log.find(line), std::string::npos) << c.name << ": " << log;
            else
                EXPECT_EQ(log.find("cannot be used"), std::string::npos) << c.name << ": " << log;
        }
    }

    const std::string savedFallback = sg::sgpFallbackFontFamily();
    sg::sgpSetFallbackFontFamily("Pibo Also Missing");
    ImageRef none;
    testing::internal::CaptureStdout();
    // This name is new to the process too, so its message has not been used up by the cases above.
    EXPECT_FALSE(none->initWithString("AAA", 0, 0, SGImage::kAlignLeft, "fonts/dots.bdf2.ttf", 16));
    const std::string log = testing::internal::GetCapturedStdout();
    sg::sgpSetFallbackFontFamily(savedFallback);
    EXPECT_NE(
        log.find("font \"fonts/dots.bdf2.ttf\" cannot be used (there is no such font file among "
                 "the resources), nor can the fallback \"Pibo Also Missing\" (no installed "
                 "face has that name); no text is drawn"),
        std::string::npos)
        << log;

    // The files go first, then the inner folder, then the outer one, because rmdir refuses a
    // folder that still holds something.
    files->setSearchPaths(saved);
    for (const char* name : {"fonts/dots.bdf", "dots.otb", "fonts/broken.ttf"})
        unlink((root + name).c_str());
    rmdir((root + "fonts").c_str());
    rmdir(dir);
}
