// The platform image decoder: PNG, JPEG and TIFF data in memory to RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sg {

// A decoded still image: 8-bit RGBA rows from the top, premultiplied where the
// source has alpha, opaque (alpha 255) where it has none.
struct sgDecodedBitmap
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bitsPerComponent = 0; // the source's own depth per channel
    bool sourceHasAlpha = false;
    bool opaque = false; // every pixel's alpha is 255, whatever the source's format
    unsigned char* pixels = nullptr; // malloc'd, width * height * 4 bytes; owned by the caller
};

enum class sgImageKind { Unknown, PNG, JPEG, TIFF, WebP };

// Sniffs the data's signature.
sgImageKind sgpDetectImageKind(const unsigned char* data, size_t length);

// Decodes the first image in the data. False (and out untouched) when the data is
// not a PNG, JPEG or TIFF image, is damaged, or is larger than the limits allow.
bool sgpDecodePlatformImage(const unsigned char* data, size_t length, sgDecodedBitmap& out);

// Largest side an image may have: the image's size fields are 16 bits.
constexpr uint64_t kImageMaxSide = 65535;

// Ceiling on the bytes of one decoded RGBA bitmap (default 256 MiB, 8192 x 8192); decoders refuse
// larger images before allocating. Fuzzing lowers it.
size_t sgpImageDecodeLimit();
void sgpSetImageDecodeLimit(size_t bytes);

// Whether a width x height RGBA bitmap may be allocated: both sides 1..65535 and the
// byte count (computed in 64 bits) within the decode limit.
bool sgpImageSizeAllowed(uint64_t width, uint64_t height);

// Premultiplies RGBA pixels in place (rounded). True when every pixel was opaque.
bool sgpPremultiplyRGBA(unsigned char* pixels, size_t pixelCount);

// Whether every one of the RGBA pixels has alpha 255.
bool sgpAllOpaque(const unsigned char* pixels, size_t pixelCount);

// Decoders for each kind; sgpDecodePlatformImage dispatches to them.
bool sgpDecodePNG(const unsigned char* data, size_t length, sgDecodedBitmap& out);
bool sgpDecodeJPEG(const unsigned char* data, size_t length, sgDecodedBitmap& out);
bool sgpDecodeTIFF(const unsigned char* data, size_t length, sgDecodedBitmap& out);

} // namespace sg
