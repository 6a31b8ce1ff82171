// PNG through libpng: every colour type expanded to 8-bit RGBA.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

// The read position that libpng hands back through its io pointer. The bytes are borrowed, and
// offset stays at or below length because pngRead checks before it advances.
struct PngSource
{
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep into, png_size_t count)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing with the bytes that remain, rather than adding count to offset, cannot overflow.
    // png_error does not return, so the copy below is not reached.
    if (count > src->length - src->offset) {
        png_error(png, "read past end");
    }
    std::memcpy(into, src->data + src->offset, count);
    src->offset += count;
}

// Jumps to the setjmp in sgpDecodePNG, since libpng does not allow an error handler to return. The
// message is dropped.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Deflate cannot expand by more than this factor.
constexpr uint64_t kDeflateMaxRatio = 1032;

} // namespace

bool sgpDecodePNG(const unsigned char* data, size_t length, sgDecodedBitmap& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, length, 0};
    // Both are assigned after setjmp and read after a longjmp, where plain locals would have
    // indeterminate values. They start as null so that an error before the allocations frees
    // nothing.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;

    if (setjmp(png_jmpbuf(png))) {
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    png_set_read_fn(png, &src, pngRead);
    png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!sgpImageSizeAllowed(w, h)) {
        png_error(png, "size");
    }
    // Refuse headers that promise more pixel data than the compressed stream can hold.
    int channels = png_get_channels(png, info);
    // Rows are rounded up to whole bytes: 10 one-bit grey pixels take (10 + 7) / 8 = 2. The filter
    // byte of each row is not counted, so the sum is a lower bound. A 1000 x 1000 RGBA image at 8
    // bits comes to 4,000,000 bytes and so needs at least 3876 bytes of input.
    uint64_t rawBytes = uint64_t(h) * ((uint64_t(w) * channels * depth + 7) / 8);
    if (rawBytes > uint64_t(length) * kDeflateMaxRatio) {
        png_error(png, "truncated");
    }

    bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    // The calls from here to png_set_interlace_handling only register conversions;
    // png_read_update_info then works out the resulting row layout, so it must follow them.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        hasAlpha = true;
    }
    if (depth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!hasAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer is sized for 4 bytes a pixel, so a longer row would make png_read_image write
    // past its end.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        png_error(png, "layout");
    }

    size_t stride = size_t(w) * 4;
    pixels = static_cast<unsigned char*>(std::malloc(stride * h));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) {
        png_error(png, "memory");
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        rows[y] = pixels + y * stride;
    }
    png_read_image(png, rows);

    // An alpha channel (or a transparent colour) that no pixel uses still draws opaque.
    bool opaque = !hasAlpha || sgpPremultiplyRGBA(pixels, size_t(w) * h);
    // Nothing after this point can fail, which is what keeps out untouched on failure.
    out.width = w;
    out.height = h;
    out.bitsPerComponent = colorType == PNG_COLOR_TYPE_PALETTE ? 8 : depth;
    out.sourceHasAlpha = hasAlpha;
    out.opaque = opaque;
    out.pixels = pixels;
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace sg
