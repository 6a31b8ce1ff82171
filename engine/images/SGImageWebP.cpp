// The WebP bridge: libwebp's advanced decoder writing RGBA into the image's buffer.
#include <cstdlib>

#include <webp/decode.h>

#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"

namespace sg {

bool SGImage::initWithWebpData(const void* data, size_t length)
{
    WebPDecoderConfig config;
    if (!data || !WebPInitDecoderConfig(&config)) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (WebPGetFeatures(bytes, length, &config.input) != VP8_STATUS_OK) {
        return false;
    }
    // At the default limit of 256 MiB, 8192 x 4096 just passes at 8 bytes a pixel, while 8192 x
    // 8192 satisfies sgpImageSizeAllowed but is refused by the last test.
    int w = config.input.width, h = config.input.height;
    // The decoder needs working memory of about the output's size again.
    if (w <= 0 || h <= 0 || !sgpImageSizeAllowed(uint64_t(w), uint64_t(h)) ||
        uint64_t(w) * uint64_t(h) * 8 > sgpImageDecodeLimit()) {
        return false;
    }
    size_t stride = size_t(w) * 4, size = stride * size_t(h);
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels) {
        return false;
    }
    // MODE_RGBA leaves the colours unmultiplied by alpha. With is_external_memory set, libwebp
    // writes into pixels without owning it.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size;
    if (WebPDecode(bytes, length, &config) != VP8_STATUS_OK) {
        // This releases what libwebp allocated itself but not external memory, so pixels needs its
        // own free.
        WebPFreeDecBuffer(&config.output);
        std::free(pixels);
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    setPixels(pixels, unsigned(w), unsigned(h));
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    // A source without alpha skips the scan; one whose alpha is 255 throughout still counts as
    // opaque.
    m_bOpaque = !config.input.has_alpha || sgpAllOpaque(pixels, size_t(w) * size_t(h));
    return true;
}

} // namespace sg
