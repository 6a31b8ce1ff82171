// The platform text layer over FreeType and fontconfig: finding fonts, measuring
// lines and drawing them white into premultiplied RGBA bitmaps.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sg {

class sgFont;

// Opens a font at a pixel size: name is a font file path, or a family name (also
// accepted: a full or PostScript name) of which a regular upright face is taken.
// A family that fontconfig could only substitute by another counts as missing: null, and
// why, when given, says what made the face unusable.
std::shared_ptr<sgFont> sgpOpenFont(const std::string& name, int pixelSize,
                                    std::string* why = nullptr);

// Whether a font name names a file (it has a folder or a font file's extension) rather
// than a family.
bool sgpLooksLikeFontFile(const std::string& name);

// Largest font size, in pixels, that text is drawn at; a glyph's bitmap grows with its
// square.
const int kSGMaxFontPixelSize = 1024;

// A font size as whole pixels, or 0 (nothing can be drawn) when it is not a number, below
// one pixel or above the largest.
int sgpFontPixelSize(float size);

// The family used when a requested font is missing; "DejaVu Sans" until set.
const std::string& sgpFallbackFontFamily();
void sgpSetFallbackFontFamily(const std::string& family);

// Makes a font file known by its names to later lookups.
bool sgpRegisterFontFile(const std::string& path);
// Reads the system's font configuration now (once), which the first lookup of a font by
// its name would otherwise wait for.
void sgpPrepareFontLookup();
// Makes a font file known under a family name of the program's choosing; false
// (nothing registered) when FreeType cannot read a scalable face from it.
bool sgpRegisterFontFamily(const std::string& family, const std::string& path);

// Splits UTF-8 text into code points, replacing bad sequences with U+FFFD.
std::u32string sgpDecodeUTF8(const std::string& text);

class sgFont
{
public:
    virtual ~sgFont() = default;

    // Width of one line in pixels (fractional advances with kerning).
    virtual float lineWidth(const std::u32string& line, size_t begin, size_t end) = 0;
    // What character i adds to the width of a line that begins at begin (its advance and
    // its kerning with the character before it): lineWidth is the sum of these, added up
    // from begin, so a line can be measured as it grows.
    virtual float charWidth(const std::u32string& line, size_t begin, size_t i) = 0;
    // The face's family and style, as the font file names them.
    virtual std::string faceName() const { return std::string(); }
    // Distance between baselines and the baseline's depth below a line's top.
    virtual float lineHeight() const = 0;
    virtual float ascender() const = 0;

    // Draws one line with its top-left at (x, y) into a premultiplied RGBA bitmap,
    // clipped to it.
    virtual void drawLine(const std::u32string& line, size_t begin, size_t end, float x, float y,
                          unsigned char* rgba, int width, int height) = 0;
};

// A laid-out block: lines split at CR, LF or CR LF; its size is the widest line by
// the number of lines times the line height.
struct sgTextBlock
{
    std::u32string text;
    std::vector<std::pair<size_t, size_t>> lines; // [begin, end) in text
    std::vector<float> widths;
    float width = 0;
    float height = 0;
};

sgTextBlock sgpLayoutText(sgFont& font, const std::u32string& text);

// Breaks lines wider than the width (in pixels) by inserting CR LF, preferring the last
// break character of the line ("!?.,-=" and space); a word wider than the width is cut
// between characters.
std::u32string sgpWrapText(sgFont& font, const std::u32string& text, int width);

// Draws a block with its top-left at (x, y), each line placed within the block width by
// the horizontal alignment (0 left, 1 centre, 2 right).
void sgpDrawTextBlock(sgFont& font, const sgTextBlock& block, int horizontal, float x, float y,
                      unsigned char* rgba, int width, int height);

} // namespace sg
