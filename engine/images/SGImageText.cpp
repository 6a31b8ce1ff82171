// Text rendering into an image: font lookup, manual wrapping, box size and placement.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGFontLayer.h"
#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

// A face that cannot be used is named once, with the face drawn instead: a label may be
// drawn again at every change of its text.
void logFallback(const std::string& asked, const std::string& why,
                 const std::shared_ptr<sgFont>& fallback, const std::string& fallbackWhy)
{
    static std::mutex mutex;
    static std::set<std::string> named;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!named.insert(asked).second)
            return;
    }
    if (fallback)
        SGLog("SGImage: font \"%s\" cannot be used (%s); the text is drawn in %s (\"%s\")",
              asked.c_str(), why.c_str(), fallback->faceName().c_str(),
              sgpFallbackFontFamily().c_str());
    else
        SGLog("SGImage: font \"%s\" cannot be used (%s), nor can the fallback \"%s\" (%s); no "
              "text is drawn",
              asked.c_str(), why.c_str(), sgpFallbackFontFamily().c_str(), fallbackWhy.c_str());
}

// A font file among the resources, else a family, else the fallback. A file name is a
// resource name: it may not climb out of the resource folders nor name a file elsewhere.
std::shared_ptr<sgFont> findFont(const char* fontName, int size)
{
    std::string name = fontName ? fontName : "";
    std::string why;
    if (sgpLooksLikeFontFile(name)) {
        SGFileUtils* files = SGFileUtils::sharedFileUtils();
        const std::string allowed = files->contentPathFromRelativeFile(name, "a label");
        std::string path = allowed.empty() ? allowed : files->fullPathForFilename(allowed);
        if (!path.empty() && path[0] == '/' && files->isFileExist(path)) {
            if (auto font = sgpOpenFont(path, size, &why)) {
                return font;
            }
        } else {
            why = allowed.empty() ? "it names a file outside the resource folders"
                                  : "there is no such font file among the resources";
        }
    } else if (auto font = sgpOpenFont(name, size, &why)) {
        return font;
    }
    std::string fallbackWhy;
    std::shared_ptr<sgFont> fallback = sgpOpenFont(sgpFallbackFontFamily(), size, &fallbackWhy);
    if (size > 0 && !name.empty())
        logFallback(name, why, fallback, fallbackWhy);
    return fallback;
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
        block = sgpLayoutText(*font, sgpWrapText(*font, chars, width));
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
