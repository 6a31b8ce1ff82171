/*
 * Loads pictures into a malloc'd RGBA buffer that the image owns. The file loaders resolve a path,
 * read its bytes and hand them to initWithImageData, which picks WebP decoding, a raw copy or the
 * platform decoder by format. Raw and platform-decoded pixels are stored through setPixels, and
 * the flags that describe them are set after it.
 */
#include "engine/images/SGImage.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImageDecoder.h"

namespace sg {

SGImage::SGImage() = default;

SGImage::~SGImage()
{
    std::free(m_pData);
}

// Frees the previous buffer, so an image can be loaded again. Width and height are stored in 16
// bits, so callers must pass sizes that fit.
void SGImage::setPixels(unsigned char* pixels, unsigned width, unsigned height)
{
    std::free(m_pData);
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_bOpaque = false;
}

namespace {

// Inserts "@2x" in front of the extension of the last path component, if it has one.
std::string withRetinaSuffix(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path;
    }
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

} // namespace

bool SGImage::initWithImageFile(const char* path, EImageFormat format)
{
    if (!path) {
        return false;
    }
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(path);
    // A name that already contains "@2x" doesn't get a second suffix.
    if (!files->isFileExist(fullPath) && fullPath.find("@2x") == std::string::npos) {
        fullPath = withRetinaSuffix(fullPath);
    }
    return initWithImageFileThreadSafe(fullPath.c_str(), format);
}

bool SGImage::initWithImageFileThreadSafe(const char* fullPath, EImageFormat format)
{
    if (!fullPath) {
        return false;
    }
    std::uint64_t size = 0;
    unsigned char* bytes = SGFileUtils::sharedFileUtils()->getFileData(fullPath, "rb", &size);
    bool ok = false;
    if (bytes && size > 0) {
        ok = initWithImageData(bytes, static_cast<size_t>(size), format, 0, 0, 8);
    }
    // Outside the test above, so a buffer returned with size 0 is released too.
    delete[] bytes;
    return ok;
}

bool SGImage::initWithImageData(const void* data, size_t length, EImageFormat format, int width,
                                int height, int bitsPerComponent)
{
    if (!data || length < 1) {
        return false;
    }
    if (format == kFmtWebp) {
        return initWithWebpData(data, length);
    }
    if (format == kFmtRawData) {
        // The caller's length must cover every pixel; sizes are checked in 64 bits.
        if (width <= 0 || height <= 0 || !sgpImageSizeAllowed(uint64_t(width), uint64_t(height))) {
            return false;
        }
        // A 2 x 3 image needs 24 bytes; data beyond that is ignored.
        size_t bytes = size_t(width) * size_t(height) * 4;
        if (length < bytes) {
            return false;
        }
        auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
        if (!pixels) {
            return false;
        }
        // The pixels are copied, so the caller keeps its own buffer.
        std::memcpy(pixels, data, bytes);
        setPixels(pixels, unsigned(width), unsigned(height));
        m_nBitsPerComponent = bitsPerComponent;
        m_bHasAlpha = true;
        return true;
    }

    sgDecodedBitmap bitmap;
    if (!sgpDecodePlatformImage(static_cast<const unsigned char*>(data), length, bitmap)) {
        return false;
    }
    // Every decoded buffer is RGBA, 4 bytes per pixel, so it matches the alpha flag
    // the textures read it by; sources without alpha come out opaque.
    setPixels(bitmap.pixels, bitmap.width, bitmap.height);
    m_nBitsPerComponent = bitmap.bitsPerComponent;
    m_bHasAlpha = true;
    // Must follow setPixels, which clears this flag.
    m_bOpaque = bitmap.opaque;
    m_bPreMulti = format != kFmtJpg;
    return true;
}

bool SGImage::saveToFile(const char*, bool)
{
    return false;
}

} // namespace sg
