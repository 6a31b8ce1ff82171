// Pixel helpers of the textures: power-of-two rounding, row alignment, conversions.
#include <cstdlib>
#include <cstring>

#include "engine/textures/SGTexture2D.h"

namespace sg {

namespace {
// Indexed directly by the enum value, so the entries must stay in the order of the enum.
const unsigned int kFormatBits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
}

unsigned int sgBitsPerPixelForFormat(SGTexture2DPixelFormat format)
{
    return format <= kSGTexture2DPixelFormat_PVRTC2 ? kFormatBits[format] : 0xFFFFFFFFu;
}

// Copies the highest set bit of x - 1 into the bits below it, then adds one: 100 gives 99, 127,
// then 128. Subtracting first keeps 64 at 64. Zero wraps round to 0, and the shifts cover inputs
// up to 2^32.
unsigned long long sgNextPOT(unsigned long long x)
{
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

// Picks the largest alignment GL accepts that divides the row's bytes, so GL expects no padding
// between packed rows. RGB888 at width 5 makes 15 bytes and gives 1; width 4 makes 12 and gives 4.
int sgTextureUnpackAlignment(SGTexture2DPixelFormat format, unsigned int width)
{
    unsigned int bits =
        format == kSGTexture2DPixelFormat_RGB888 ? 24 : sgBitsPerPixelForFormat(format);
    unsigned int row = bits * width / 8;
    return row % 8 == 0 ? 8 : row % 4 == 0 ? 4 : row % 2 == 0 ? 2 : 1;
}

// Returns a malloc block that the caller frees, or null when the conversion is not offered or
// memory runs out. The spare bytes keep the requested size above zero when n is 0.
unsigned char* sgConvertPixels(const unsigned char* in, size_t n, bool hasAlpha,
                               SGTexture2DPixelFormat format)
{
    size_t step = hasAlpha ? 4 : 3;
    if (format == kSGTexture2DPixelFormat_RGB888 && hasAlpha) {
        auto* out = static_cast<unsigned char*>(std::malloc(n * 3 + 1));
        for (size_t i = 0; out && i < n; ++i) {
            std::memcpy(out + i * 3, in + i * 4, 3);
        }
        return out;
    }
    if (format == kSGTexture2DPixelFormat_A8) {
        if (!hasAlpha) {
            return nullptr;
        }
        auto* out = static_cast<unsigned char*>(std::malloc(n + 1));
        for (size_t i = 0; out && i < n; ++i) {
            out[i] = in[i * 4 + 3];
        }
        return out;
    }
    bool sixteen = format == kSGTexture2DPixelFormat_RGB565 ||
                   (hasAlpha && (format == kSGTexture2DPixelFormat_RGBA4444 ||
                                 format == kSGTexture2DPixelFormat_RGB5A1));
    if (!sixteen) {
        return nullptr;
    }
    auto* out = static_cast<uint16_t*>(std::malloc(n * 2 + 2));
    for (size_t i = 0; out && i < n; ++i) {
        const unsigned char* p = in + i * step;
        unsigned r = p[0], g = p[1], b = p[2], a = hasAlpha ? p[3] : 255;
        uint16_t v;
        if (format == kSGTexture2DPixelFormat_RGB565) {
            // Keeps the top 5, 6 and 5 bits: 255, 128, 0 becomes 31, 32, 0 and packs to 0xFC00.
            v = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        } else if (format == kSGTexture2DPixelFormat_RGBA4444) {
            v = uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
        } else {
            v = uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
        }
        out[i] = v;
    }
    return reinterpret_cast<unsigned char*>(out);
}

} // namespace sg
