/*
 * Recognises an image's format from its leading bytes, hands the data to the matching decoder, and
 * holds the size check and pixel passes that decoders share. sgpDecodePlatformImage turns away
 * empty input, then switches on what sgpDetectImageKind reports. The limit behind
 * sgpImageSizeAllowed is one atomic value for the whole process, read afresh at each check, so a
 * change affects later checks and not bitmaps already allocated.
 */
#include "engine/images/SGImageDecoder.h"

#include <atomic>
#include <cstring>

namespace sg {

namespace {
std::atomic<size_t> s_decodeLimit{size_t(256) << 20};
}

size_t sgpImageDecodeLimit()
{
    return s_decodeLimit.load(std::memory_order_relaxed);
}

void sgpSetImageDecodeLimit(size_t bytes)
{
    s_decodeLimit.store(bytes, std::memory_order_relaxed);
}

bool sgpImageSizeAllowed(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || width > kImageMaxSide || height > kImageMaxSide) {
        return false;
    }
    // The side check above comes first so that this product cannot overflow: 65535 * 65535 * 4 is
    // about 1.7e10, far inside 64 bits.
    return width * height * 4 <= sgpImageDecodeLimit();
}

bool sgpPremultiplyRGBA(unsigned char* p, size_t pixelCount)
{
    bool opaque = true;
    for (size_t i = 0; i < pixelCount; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 255) {
            continue;
        }
        opaque = false;
        // Exact rounding of c * a / 255 without a division.
        for (int c = 0; c < 3; ++c) {
            // With c = 200 and a = 128, t is 25728 and (25728 + 100) >> 8 gives 100; the exact
            // quotient is 100.39.
            unsigned t = p[c] * a + 128;
            p[c] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
        }
    }
    return opaque;
}

bool sgpAllOpaque(const unsigned char* p, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i, p += 4) {
        if (p[3] != 255) {
            return false;
        }
    }
    return true;
}

sgImageKind sgpDetectImageKind(const unsigned char* d, size_t n)
{
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) {
        return sgImageKind::PNG;
    }
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
        return sgImageKind::JPEG;
    }
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42))) {
        return sgImageKind::TIFF;
    }
    // Bytes 4 to 7 hold the RIFF size, which varies from file to file, so they are not compared.
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) {
        return sgImageKind::WebP;
    }
    return sgImageKind::Unknown;
}

bool sgpDecodePlatformImage(const unsigned char* data, size_t length, sgDecodedBitmap& out)
{
    if (!data || length == 0) {
        return false;
    }
    switch (sgpDetectImageKind(data, length)) {
    case sgImageKind::PNG:
        return sgpDecodePNG(data, length, out);
    case sgImageKind::JPEG:
        return sgpDecodeJPEG(data, length, out);
    case sgImageKind::TIFF:
        return sgpDecodeTIFF(data, length, out);
    // WebP data ends here too: it is recognised, but SGImage::initWithWebpData decodes it.
    default:
        return false;
    }
}

} // namespace sg
