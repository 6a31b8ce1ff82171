// JPEG through libjpeg: always opaque RGBA.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

struct JpegErrors
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

void jpegFail(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
    // A stream that runs out, or reaches a marker (its end marker, say) in the middle
    // of a scan, would be padded with grey: treat it as damaged.
    if (level < 0 &&
        (err->mgr.msg_code == JWRN_JPEG_EOF || err->mgr.msg_code == JWRN_HIT_MARKER)) {
        err->truncated = true;
    }
}

struct JpegDecode
{
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
};

} // namespace

bool sgpDecodeJPEG(const unsigned char* data, size_t length, sgDecodedBitmap& out)
{
    if (length > 0xFFFFFFFFu) {
        return false;
    }
    // Kept on the heap so nothing non-trivial lives across setjmp.
    auto* d = static_cast<JpegDecode*>(std::calloc(1, sizeof(JpegDecode)));
    if (!d) {
        return false;
    }
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile cmykRow = nullptr;
    d->cinfo.err = jpeg_std_error(&d->errors.mgr);
    d->errors.mgr.error_exit = jpegFail;
    d->errors.mgr.emit_message = jpegMessage;
    if (setjmp(d->errors.jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        std::free(pixels);
        std::free(cmykRow);
        std::free(d);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.mem->max_memory_to_use = static_cast<long>(sgpImageDecodeLimit());
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&d->cinfo, TRUE);

    bool cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&d->cinfo);
    uint32_t w = d->cinfo.output_width, h = d->cinfo.output_height;
    if (!sgpImageSizeAllowed(w, h)) {
        jpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }
    jpeg_start_decompress(&d->cinfo);
    if (d->errors.truncated) {
        jpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }

    // Rows are added as they decode, so a header that lies about the size cannot
    // make us allocate more than the data really yields.
    size_t stride = size_t(w) * 4, capacity = 0;
    if (cmyk) {
        cmykRow = static_cast<unsigned char*>(std::malloc(stride));
        if (!cmykRow) {
            jpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo));
        }
    }
    while (d->cinfo.output_scanline < h) {
        size_t y = d->cinfo.output_scanline;
        if (y == capacity) {
            size_t grow = capacity ? capacity * 2 : 64;
            capacity = grow < h ? grow : h;
            auto* bigger = static_cast<unsigned char*>(std::realloc(pixels, capacity * stride));
            if (!bigger) {
                jpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo));
            }
            pixels = bigger;
        }
        unsigned char* row = cmyk ? cmykRow : pixels + y * stride;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&d->cinfo, rows, 1);
        if (d->errors.truncated) {
            jpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo));
        }
        if (cmyk) {
            // Adobe writes CMYK inverted; convert to RGB by multiplying with K.
            unsigned char* to = pixels + y * stride;
            for (uint32_t x = 0; x < w; ++x) {
                unsigned k = row[x * 4 + 3];
                for (int c = 0; c < 3; ++c) {
                    to[x * 4 + c] = static_cast<unsigned char>(row[x * 4 + c] * k / 255);
                }
                to[x * 4 + 3] = 255;
            }
        }
    }
    jpeg_destroy_decompress(&d->cinfo);
    std::free(cmykRow);
    std::free(d);

    out.width = w;
    out.height = h;
    out.bitsPerComponent = 8;
    out.sourceHasAlpha = false;
    out.opaque = true;
    out.pixels = pixels;
    return true;
}

} // namespace sg
