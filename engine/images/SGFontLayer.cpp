/*
 * Turns a font name into an outline face and text into pixels. A lookup tries the families
 * registered by the program, then a path, then fontconfig's installed faces, and the FreeType face
 * found is owned by a FreeTypeFont at one fixed pixel size. Text goes through in stages: UTF-8 is
 * decoded to code points, optionally wrapped, laid out into lines with widths, then drawn line by
 * line. Wrapping, layout and drawing use the same advances and kerning, so measured widths agree
 * with where glyphs land. The FreeType library handle and the family table are shared state, used
 * with s_fontMutex held.
 */
#include "engine/images/SGFontLayer.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace sg {

namespace {

std::mutex s_fontMutex;
FT_Library s_library = nullptr;
std::string s_fallbackFamily = "DejaVu Sans";
// Family names given to font files by the program, looked up before fontconfig.
std::unordered_map<std::string, std::string> s_families;

// Creates the library on first use and keeps it for later calls. A failed start leaves the handle
// null, so the next call tries again. The callers hold s_fontMutex, which keeps two threads from
// both creating it.
FT_Library library()
{
    if (!s_library && FT_Init_FreeType(&s_library) != 0) {
        s_library = nullptr;
    }
    return s_library;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Finds a face whose property equals the name exactly (fontconfig compares names
// without case); prefers the one nearest to regular weight and upright.
bool listFace(const char* property, const std::string& name, std::string& file, int& index)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Only the properties listed here are filled in for the returned faces, so one that is read
    // below must be named here too.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) {
        return false;
    }
    int best = -1, bestScore = 0;
    for (int i = 0; i < set->nfont; ++i) {
        // These defaults stand when a face doesn't state the property, so such a face counts as
        // regular and upright.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        // The slant penalty outweighs any difference in weight: an upright bold (200 against 80)
        // scores 120, while a regular italic scores 1000 and loses. Equal scores keep the face
        // listed first.
        int score = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
        FcChar8* path = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch) {
            continue;
        }
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best >= 0) {
        // The string belongs to the font set, so it is copied into file before the set is
        // destroyed.
        FcChar8* path = nullptr;
        FcPatternGetString(set->fonts[best], FC_FILE, 0, &path);
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(set->fonts[best], FC_INDEX, 0, &index);
    }
    FcFontSetDestroy(set);
    return best >= 0;
}

// Owns its face and releases it on destruction. The pixel size is set once, in the constructor,
// which is what keeps the cached advances valid.
class FreeTypeFont : public sgFont
{
public:
    FreeTypeFont(FT_Face face, int pixelSize) : m_face(face)
    {
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        // FreeType gives these metrics in 1/64 pixel; rounding up keeps whole rows for partly
        // covered ones.
        const FT_Size_Metrics& m = face->size->metrics;
        m_ascender = std::ceil(m.ascender / 64.0f);
        m_lineHeight = std::ceil(m.height / 64.0f);
        // The descender is negative below the baseline, hence the sign change. With an ascender of
        // 14.2 and a descender of -3.6 the minimum is 15 + 4 = 19, so a face height of 18 is
        // raised to 19 and neighbouring lines don't overlap.
        float minimum = m_ascender + std::ceil(-m.descender / 64.0f);
        if (m_lineHeight < minimum) {
            m_lineHeight = minimum;
        }
    }

    ~FreeTypeFont() override { FT_Done_Face(m_face); }

    std::string faceName() const override
    {
        std::string name = m_face->family_name ? m_face->family_name : "(unnamed)";
        if (m_face->style_name)
            name += std::string(" ") + m_face->style_name;
        return name;
    }
    float lineHeight() const override { return m_lineHeight; }
    float ascender() const override { return m_ascender; }

    float lineWidth(const std::u32string& s, size_t begin, size_t end) override
    {
        float width = 0;
        for (size_t i = begin; i < end; ++i) {
            width += charWidth(s, begin, i);
        }
        return width;
    }

    float charWidth(const std::u32string& s, size_t begin, size_t i) override
    {
        // The first character of a line has nothing to its left; glyph 0 makes kerning() return 0
        // for it.
        FT_UInt previous = i > begin ? FT_Get_Char_Index(m_face, s[i - 1]) : 0;
        FT_UInt glyph = FT_Get_Char_Index(m_face, s[i]);
        return kerning(previous, glyph) + advance(glyph);
    }

    void drawLine(const std::u32string& s, size_t begin, size_t end, float x, float y,
                  unsigned char* rgba, int width, int height) override
    {
        float pen = x;
        // The y passed in is the line's top. The baseline is rounded once, so the line's glyphs
        // all sit on the same row.
        int baseline = static_cast<int>(std::lround(y + m_ascender));
        FT_UInt previous = 0;
        for (size_t i = begin; i < end; ++i) {
            FT_UInt glyph = FT_Get_Char_Index(m_face, s[i]);
            pen += kerning(previous, glyph);
            previous = glyph;
            if (FT_Load_Glyph(m_face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
                const FT_GlyphSlot slot = m_face->glyph;
                // The pen keeps its fraction and only the glyph's position is rounded, so rounding
                // errors don't add up along the line. bitmap_top counts upwards from the baseline
                // while rows count downwards, hence the subtraction. The bitmap must be copied
                // before advance() is called, which may load into the same glyph slot.
                blit(slot->bitmap, static_cast<int>(std::lround(pen)) + slot->bitmap_left,
                     baseline - slot->bitmap_top, rgba, width, height);
            }
            // A glyph that failed to render still moves the pen, as it does in charWidth().
            pen += advance(glyph);
        }
    }

private:
    float advance(FT_UInt glyph)
    {
        auto it = m_advances.find(glyph);
        if (it != m_advances.end()) {
            return it->second;
        }
        float a = 0;
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
            // linearHoriAdvance is the unhinted advance in 16.16 fixed point, so 65536 is one
            // pixel. A glyph that fails to load is cached with advance 0 and not tried again.
            a = m_face->glyph->linearHoriAdvance / 65536.0f;
        }
        m_advances.emplace(glyph, a);
        return a;
    }

    float kerning(FT_UInt left, FT_UInt right)
    {
        // Glyph 0 stands for the line's start or a character the face lacks; neither is kerned.
        if (!left || !FT_HAS_KERNING(m_face)) {
            return 0;
        }
        FT_Vector k;
        if (FT_Get_Kerning(m_face, left, right, FT_KERNING_UNFITTED, &k) != 0) {
            return 0;
        }
        return k.x / 64.0f;
    }

    static void blit(const FT_Bitmap& bm, int left, int top, unsigned char* rgba, int width,
                     int height)
    {
        // The loop below reads one coverage byte per pixel, so bitmaps of other layouts draw
        // nothing.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return;
        }
        for (unsigned row = 0; row < bm.rows; ++row) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= height) {
                continue;
            }
            // The cast keeps the product signed: pitch can be negative, and multiplying it by an
            // unsigned row would wrap.
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                int x = left + static_cast<int>(col);
                if (x < 0 || x >= width || src[col] == 0) {
                    continue;
                }
                unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
                // White over what is there: coverage adds up without passing 255.
                unsigned a = p[3] + src[col] - p[3] * src[col] / 255;
                // Premultiplied white has colour equal to alpha, so one value fills all four
                // channels. Coverage 100 over alpha 100 gives 200 - 39 = 161.
                p[0] = p[1] = p[2] = p[3] = static_cast<unsigned char>(a > 255 ? 255 : a);
            }
        }
    }

    FT_Face m_face;
    float m_ascender = 0;
    float m_lineHeight = 0;
    std::unordered_map<FT_UInt, float> m_advances;
};

} // namespace

bool sgpLooksLikeFontFile(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return true;
    }
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string ext = name.substr(dot);
    for (char& c : ext) {
        // tolower is undefined for negative values, which a plain char above 127 may have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // ".otb" faces hold bitmaps only and are refused when opened, but by a reason of their own.
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otb";
}

int sgpFontPixelSize(float size)
{
    // Written so that NaN fails too.
    if (!(size >= 1.0f && size <= float(kSGMaxFontPixelSize))) {
        return 0;
    }
    // Fractions are dropped: 12.9 becomes 12. The range test above makes the conversion well
    // defined.
    return static_cast<int>(size);
}

const std::string& sgpFallbackFontFamily()
{
    return s_fallbackFamily;
}

void sgpSetFallbackFontFamily(const std::string& family)
{
    s_fallbackFamily = family;
}

bool sgpRegisterFontFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_fontMutex);
    return isRegularFile(path) &&
           FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()));
}

void sgpPrepareFontLookup()
{
    std::lock_guard<std::mutex> lock(s_fontMutex);
    FcInit();
}

bool sgpRegisterFontFamily(const std::string& family, const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_fontMutex);
    FT_Library lib = library();
    FT_Face face = nullptr;
    // Opening the face comes last, so a refusal by the earlier tests leaves nothing to release.
    if (family.empty() || !isRegularFile(path) || !lib ||
        FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        return false;
    }
    // The macro reads the face, so it must run before FT_Done_Face.
    const bool scalable = FT_IS_SCALABLE(face);
    FT_Done_Face(face);
    if (scalable) {
        // Only the path is kept, and sgpOpenFont opens the file anew each time. Registering a
        // family again replaces its path.
        s_families[family] = path;
    }
    return scalable;
}

std::shared_ptr<sgFont> sgpOpenFont(const std::string& name, int pixelSize, std::string* why)
{
    std::string unused;
    std::string& reason = why ? *why : unused;
    if (name.empty() || pixelSize <= 0) {
        reason = name.empty() ? "no font is named" : "the size is not a whole pixel or more";
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_fontMutex);
    std::string file;
    int index = 0;
    // Registered names match exactly, including case, and win over paths and installed fonts.
    // Otherwise a slash marks a path, and any other name is tried as a family, then a full name,
    // then a PostScript name.
    auto registered = s_families.find(name);
    if (registered != s_families.end()) {
        file = registered->second;
    } else if (name.find('/') != std::string::npos) {
        if (!isRegularFile(name)) {
            reason = "there is no such file";
            return nullptr;
        }
        file = name;
    } else if (!FcInit() || !(listFace(FC_FAMILY, name, file, index) ||
                              listFace(FC_FULLNAME, name, file, index) ||
                              listFace(FC_POSTSCRIPT_NAME, name, file, index))) {
        reason = "no installed face has that name";
        return nullptr;
    }
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, file.c_str(), index, &face) != 0) {
        reason = "FreeType cannot read a face from " + file;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // Colour-bitmap emoji faces and bitmap fonts: their glyphs come in fixed sizes only.
        reason = file + " holds bitmap glyphs only, no outlines to draw at any size";
        // No FreeTypeFont owns the face yet, so it must be released here.
        FT_Done_Face(face);
        return nullptr;
    }
    return std::make_shared<FreeTypeFont>(face, pixelSize);
}

std::u32string sgpDecodeUTF8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned c = s[i];
        // The lead byte's top bits give the number of bytes that follow; -1 marks a stray
        // continuation byte or an invalid lead. For C3 A9, one byte follows, and 3 shifted by 6
        // joined with 0x29 gives U+00E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok && extra > 0) {
            // Indexed by the number of following bytes, this rejects code points written longer
            // than needed, such as C0 80 for 0.
            static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding resumes at the next possible character: E2 82
            // 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

sgTextBlock sgpLayoutText(sgFont& font, const std::u32string& text)
{
    sgTextBlock block;
    block.text = text;
    size_t begin = 0;
    // The loop runs one past the end to close the last line. Empty text therefore yields one empty
    // line, and "a\n" yields (0, 1) and (2, 2).
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n' && text[i] != U'\r') {
            continue;
        }
        block.lines.emplace_back(begin, i);
        if (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') {
            ++i;
        }
        begin = i + 1;
    }
    for (const auto& line : block.lines) {
        float w = font.lineWidth(text, line.first, line.second);
        block.widths.push_back(w);
        if (w > block.width) {
            block.width = w;
        }
    }
    block.height = font.lineHeight() * static_cast<float>(block.lines.size());
    return block;
}

namespace {

bool isBreakCharacter(char32_t c)
{
    return c == U'!' || c == U'?' || c == U'.' || c == U',' || c == U'-' || c == U'=' || c == U' ';
}

} // namespace

// The line's width grows by one character at a time; only a break measures again, and
// only the part that moves to the new line.
std::u32string sgpWrapText(sgFont& font, const std::u32string& text, int width)
{
    std::u32string out;
    // Both positions index out rather than text, since inserted breaks shift everything after
    // them.
    size_t lineStart = 0;
    size_t remembered = std::u32string::npos;
    float w = 0;
    for (char32_t c : text) {
        out.push_back(c);
        if (c == U'\n' || c == U'\r') {
            lineStart = out.size();
            remembered = std::u32string::npos;
            w = 0;
            continue;
        }
        if (isBreakCharacter(c)) {
            remembered = out.size() - 1;
        }
        w += font.charWidth(out, lineStart, out.size() - 1);
        // The fraction is dropped before comparing, so a line of 100.9 pixels still fits a width
        // of 100.
        if (static_cast<long long>(w) <= width) {
            continue;
        }
        // The break goes in front of the remembered character, which then starts the new line.
        // With 10-pixel characters and width 40, "ab cd" overflows at "d" and becomes "ab", CR LF,
        // " cd". A break character at the line's very start is passed over, as it would leave an
        // empty line.
        size_t at = remembered != std::u32string::npos && remembered > lineStart ? remembered
                                                                                 : out.size() - 1;
        // A single character wider than the width stays on its line, so each line keeps at least
        // one.
        if (at > lineStart) {
            out.insert(at, U"\r\n");
            lineStart = at + 2;
            // A break is used once; the new line looks for its own.
            remembered = std::u32string::npos;
            w = font.lineWidth(out, lineStart, out.size());
        }
    }
    return out;
}

void sgpDrawTextBlock(sgFont& font, const sgTextBlock& block, int horizontal, float x, float y,
                      unsigned char* rgba, int width, int height)
{
    for (size_t i = 0; i < block.lines.size(); ++i) {
        // Never negative, since the block is as wide as its widest line. In a block of 100, a line
        // of 60 has slack 40: it moves by 20 when centred and by 40 when aligned right.
        float slack = block.width - block.widths[i];
        float lx = x + (horizontal == 2 ? slack : horizontal == 1 ? slack / 2 : 0);
        float ly = y + font.lineHeight() * static_cast<float>(i);
        font.drawLine(block.text, block.lines[i].first, block.lines[i].second, lx, ly, rgba, width,
                      height);
    }
}

} // namespace sg
