// Text rendering into an image: font lookup, manual wrapping, box size and placement.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/SGFileUtils.h"
#include "engine/images/SGFontLayer.h"
#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

bool looksLikeFontFile(const std::string& name)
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
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A font file (absolute or among the resources), else a family, else the fallback.
std::shared_ptr<sgFont> findFont(const char* fontName, int size)
{
    std::string name = fontName ? fontName : "";
    if (looksLikeFontFile(name)) {
        SGFileUtils* files = SGFileUtils::sharedFileUtils();
        std::string path = files->fullPathForFilename(name.c_str());
        if (!path.empty() && path[0] == '/' && files->isFileExist(path)) {
            if (auto font = sgpOpenFont(path, size)) {
                return font;
            }
        }
    } else if (auto font = sgpOpenFont(name, size)) {
        return font;
    }
    return sgpOpenFont(sgpFallbackFontFamily(), size);
}

bool isBreakCharacter(char32_t c)
{
    return c == U'!' || c == U'?' || c == U'.' || c == U',' || c == U'-' || c == U'=' || c == U' ';
}

// Breaks lines wider than the width, preferring the last break character of the line.
std::u32string wrapText(sgFont& font, const std::u32string& text, int width)
{
    std::u32string out;
    size_t lineStart = 0;
    size_t remembered = std::u32string::npos;
    for (char32_t c : text) {
        out.push_back(c);
        if (c == U'\n' || c == U'\r') {
            lineStart = out.size();
            remembered = std::u32string::npos;
            continue;
        }
        if (isBreakCharacter(c)) {
            remembered = out.size() - 1;
        }
        float w = font.lineWidth(out, lineStart, out.size());
        if (static_cast<long long>(w) <= width) {
            continue;
        }
        size_t at = remembered != std::u32string::npos && remembered > lineStart ? remembered
                                                                                 : out.size() - 1;
        if (at > lineStart) {
            out.insert(at, U"\r\n");
            lineStart = at + 2;
            // A break is used once; the new line looks for its own.
            remembered = std::u32string::npos;
        }
    }
    return out;
}

} // namespace

bool SGImage::initWithString(const char* text, int width, int height, ETextAlign alignment,
                             const char* fontName, int fontSize)
{
    if (!text) {
        return false;
    }
    std::shared_ptr<sgFont> font = findFont(fontName, fontSize);
    if (!font) {
        return false;
    }
    int horizontalCode = alignment & 0x0F, verticalCode = (alignment >> 4) & 0x0F;
    int horizontal = horizontalCode == 2 ? 2 : horizontalCode == 3 ? 1 : 0;

    std::u32string chars = sgpDecodeUTF8(text);
    sgTextBlock block = sgpLayoutText(*font, chars);
    if (width != 0 && block.width > static_cast<float>(width)) {
        block = sgpLayoutText(*font, wrapText(*font, chars, width));
    }
    float tw = block.width, th = block.height;
    if (tw <= 0 || th <= 0) {
        return false;
    }

    // A height without a width keeps the text's own width, not a zero-wide box.
    float boxWidth = width != 0 ? static_cast<float>(width) : tw;
    float boxHeight = height != 0 ? static_cast<float>(height) : th;
    long long bitmapWidth = static_cast<long long>(boxWidth);
    long long bitmapHeight = static_cast<long long>(th > boxHeight ? th : boxHeight);
    if (bitmapWidth <= 0 || bitmapHeight <= 0 ||
        !sgpImageSizeAllowed(uint64_t(bitmapWidth), uint64_t(bitmapHeight))) {
        return false;
    }

    float x = horizontal == 2 ? boxWidth - tw : horizontal == 1 ? (boxWidth - tw) / 2 : 0;
    float y = 0;
    if (th < boxHeight && verticalCode != 1) {
        y = verticalCode == 2 ? boxHeight - th : (boxHeight - th) / 2;
    }

    size_t bytes = size_t(bitmapWidth) * size_t(bitmapHeight) * 4;
    auto* pixels = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!pixels) {
        return false;
    }
    sgpDrawTextBlock(*font, block, horizontal, x, y, pixels, int(bitmapWidth), int(bitmapHeight));
    setPixels(pixels, unsigned(bitmapWidth), unsigned(bitmapHeight));
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = true;
    return true;
}

} // namespace sg
