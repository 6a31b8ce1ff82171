// TIFF through libtiff's RGBA interface, which yields premultiplied pixels.
#include <cstdlib>
#include <cstring>

#include <tiffio.h>

#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

// The position in borrowed memory that the libtiff callbacks share. Unlike a read, a seek may
// leave offset beyond length.
struct TiffSource
{
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

tmsize_t tiffRead(thandle_t h, void* into, tmsize_t count)
{
    auto* src = static_cast<TiffSource*>(h);
    // This test must come before the subtraction below, which would wrap in unsigned arithmetic if
    // a seek had gone past the end.
    if (count <= 0 || src->offset >= src->length) {
        return 0;
    }
    toff_t n = src->length - src->offset;
    if (toff_t(count) < n) {
        n = toff_t(count);
    }
    std::memcpy(into, src->data + src->offset, size_t(n));
    src->offset += n;
    return tmsize_t(n);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t h, toff_t off, int whence)
{
    auto* src = static_cast<TiffSource*>(h);
    toff_t base = whence == SEEK_CUR ? src->offset : whence == SEEK_END ? src->length : 0;
    // A sum that wraps fails with -1 and leaves the offset where it was. A position past the end
    // is accepted, and tiffRead then returns 0.
    toff_t to = base + off;
    if (to < base && off > 0) {
        return toff_t(-1);
    }
    src->offset = to;
    return to;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t h)
{
    return static_cast<TiffSource*>(h)->length;
}

int tiffMap(thandle_t, void**, toff_t*)
{
    // Zero reports that mapping is not available, so libtiff goes through tiffRead; the m in the
    // open mode asks for the same.
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    // A non-zero result tells libtiff that the message has been handled, so its global handlers
    // are not called.
    return 1;
}

} // namespace

bool sgpDecodeTIFF(const unsigned char* data, size_t length, sgDecodedBitmap& out)
{
    TiffSource src{data, toff_t(length), 0};
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) {
        return false;
    }
    // Caps single allocations inside libtiff, which happen apart from the raster that
    // sgpImageSizeAllowed checks.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(sgpImageDecodeLimit()));
    TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffQuiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &src, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                  tiffSize, tiffMap, tiffUnmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) {
        return false;
    }

    bool ok = false;
    char message[1024];
    TIFFRGBAImage img;
    // The argument 1 makes libtiff stop at the first read error, so damaged data fails instead of
    // giving a partial picture.
    if (TIFFRGBAImageOK(tif, message) && TIFFRGBAImageBegin(&img, tif, 1, message)) {
        uint32_t w = img.width, h = img.height;
        uint32_t* raster = nullptr;
        if (sgpImageSizeAllowed(w, h)) {
            raster = static_cast<uint32_t*>(std::calloc(size_t(w) * h, 4));
        }
        if (raster) {
            // Must be set between Begin, which fills img with its defaults, and Get, which reads
            // it; the default would put the bottom row first.
            img.req_orientation = ORIENTATION_TOPLEFT;
            if (TIFFRGBAImageGet(&img, raster, w, h)) {
                // Each value packs R in its low byte, A in its high byte.
                auto* p = reinterpret_cast<unsigned char*>(raster);
                bool opaque = true;
                for (size_t i = 0, n = size_t(w) * h; i < n; ++i, p += 4) {
                    // The value is copied before its own four bytes are overwritten, as p and
                    // raster share the memory. The result is R, G, B, A in that order whatever the
                    // machine's byte order.
                    uint32_t v = raster[i];
                    p[0] = TIFFGetR(v);
                    p[1] = TIFFGetG(v);
                    p[2] = TIFFGetB(v);
                    p[3] = TIFFGetA(v);
                    opaque = opaque && p[3] == 255;
                }
                out.opaque = opaque;
                out.width = w;
                out.height = h;
                out.bitsPerComponent = img.bitspersample;
                out.sourceHasAlpha = img.alpha != 0;
                out.pixels = reinterpret_cast<unsigned char*>(raster);
                // The buffer now belongs to out, so the free below becomes a no-op; after a failed
                // TIFFRGBAImageGet it still releases the raster.
                raster = nullptr;
                ok = true;
            }
            std::free(raster);
        }
        TIFFRGBAImageEnd(&img);
    }
    TIFFClose(tif);
    return ok;
}

} // namespace sg
