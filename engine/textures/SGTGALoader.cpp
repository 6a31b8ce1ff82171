/*
 * Decodes TGA bytes into a heap record with 8-bit grey, RGB or RGBA pixels. Both public loaders go
 * through loadBuffer, which checks header, image type, depth and size in that order before it
 * allocates pixels, then copies or unpacks them and turns top-down rows over. A refused image
 * still yields a record, with the reason in its status, so the caller must test the status and
 * hand the record to tgaDestroy. The reason in words reaches the log through tgaLoad alone.
 */
#include "engine/textures/SGTGALoader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImageDecoder.h"

namespace sg {

namespace {

constexpr size_t kHeaderSize = 18;

// Pixels start after the header, the image identifier and any colour map.
uint64_t pixelDataOffset(const unsigned char* b)
{
    // A 4-byte identifier and a map of 256 entries of 24 bits give 18 + 4 + 256 * 3 = 790. Entry
    // bits round up to whole bytes, so 15-bit entries take 2. The caller must have checked that
    // the header is complete.
    uint64_t offset = kHeaderSize + b[0];
    if (b[1] == 1) {
        uint64_t entries = uint64_t(b[5]) | uint64_t(b[6]) << 8;
        offset += entries * ((b[7] + 7u) / 8u);
    }
    return offset;
}

// Type 3 is greyscale; the other types that get this far are true colour. Both kinds come out in
// whole bytes, which the pixel-size divisions by 8 rely on.
bool depthSupported(const sImageTGA* info)
{
    if (info->type == 3) {
        return info->pixelDepth == 8;
    }
    return info->pixelDepth == 24 || info->pixelDepth == 32;
}

// TGA stores blue first. A fourth byte, alpha, keeps its place.
void swapRedBlue(unsigned char* pixel)
{
    unsigned char t = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = t;
}

// Unpacks packets until the image is full. The low seven bits of a packet byte give the pixels
// after the first: 0x83 is one stored pixel repeated to make four, 0x02 is three stored pixels.
// The count runs over the whole image, so a packet may cross rows. When the input ends early, the
// remaining pixels keep the zeros loadBuffer allocated, and the image still counts as loaded.
void loadRLE(const unsigned char* buffer, size_t size, sImageTGA* info)
{
    size_t p = info->pixelDepth / 8;
    uint64_t pos = pixelDataOffset(buffer);
    size_t total = size_t(info->width) * info->height;
    unsigned char* out = info->imageData;
    unsigned pending = 0;
    bool run = false;
    for (size_t i = 0; i < total; ++i, out += p) {
        bool readPixel = true;
        if (pending > 0) {
            --pending;
            readPixel = !run;
        } else {
            if (pos >= size) {
                return;
            }
            unsigned char packet = buffer[pos++];
            run = (packet & 0x80) != 0;
            pending = packet & 0x7F;
        }
        if (!readPixel) {
            // A packet's first pixel is always read from the input, so a repeat has a pixel before
            // it, even at the start of the image.
            std::memcpy(out, out - p, p);
            continue;
        }
        // Subtracting from the size, after checking the position, keeps the test free of
        // wrap-around.
        if (pos > size || p > size - pos) {
            return;
        }
        std::memcpy(out, buffer + pos, p);
        pos += p;
        if (p >= 3) {
            swapRedBlue(out);
        }
    }
}

} // namespace

bool tgaLoadHeader(const unsigned char* buffer, size_t size, sImageTGA* info)
{
    if (size < 3) {
        return false;
    }
    // Fields are filled as far as the bytes reach, so a false result can leave some of them set.
    info->type = buffer[2];
    if (size < 17) {
        return false;
    }
    // Sizes are little-endian: bytes 0x2C and 0x01 make 300.
    info->width = static_cast<uint16_t>(buffer[12] | buffer[13] << 8);
    info->height = static_cast<uint16_t>(buffer[14] | buffer[15] << 8);
    info->pixelDepth = buffer[16];
    if (size < kHeaderSize) {
        return false;
    }
    info->flipped = (buffer[17] & 0x20) ? 1 : 0;
    return true;
}

// Needs a header already read into the record and imageData with room for width * height * pixel
// bytes. The 64-bit product matters: 65535 x 65535 pixels of 4 bytes exceed 32 bits.
bool tgaLoadImageData(const unsigned char* buffer, size_t size, sImageTGA* info)
{
    size_t p = info->pixelDepth / 8;
    uint64_t bytes = uint64_t(info->width) * info->height * p;
    uint64_t offset = pixelDataOffset(buffer);
    if (offset + bytes > size) {
        return false;
    }
    std::memcpy(info->imageData, buffer + offset, size_t(bytes));
    if (p >= 3) {
        for (uint64_t i = 0; i < bytes; i += p) {
            swapRedBlue(info->imageData + i);
        }
    }
    return true;
}

void tgaFlipImage(sImageTGA* info)
{
    size_t row = size_t(info->width) * (info->pixelDepth / 8);
    auto* tmp = static_cast<unsigned char*>(std::malloc(row ? row : 1));
    if (!tmp) {
        return;
    }
    // Swaps rows from the outside in. With 5 rows there are two swaps and the middle row stays.
    for (size_t y = 0; y < info->height / 2u; ++y) {
        unsigned char* a = info->imageData + y * row;
        unsigned char* b = info->imageData + (info->height - 1 - y) * row;
        std::memcpy(tmp, a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp, row);
    }
    std::free(tmp);
    // Cleared only after the swaps. When the row buffer cannot be allocated the flag stays 1,
    // which is how loadBuffer notices the failure.
    info->flipped = 0;
}

// Replaces the pixels with one weighted byte each and drops any alpha. An R, G, B of 100, 200, 50
// gives 30 + 118 + 5.5, cut to 153. An 8-bit image, or one for which memory runs out, stays as it
// was.
void tgaRGBtogreyscale(sImageTGA* info)
{
    if (info->pixelDepth == 8) {
        return;
    }
    size_t p = info->pixelDepth / 8, n = size_t(info->width) * info->height;
    auto* grey = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!grey) {
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* px = info->imageData + i * p;
        grey[i] = static_cast<unsigned char>((0.30 * px[0] + 0.59 * px[1]) + 0.11 * px[2]);
    }
    // The old pixels are freed after the last read from them, and depth and type change along with
    // the buffer so that the record stays consistent.
    std::free(info->imageData);
    info->imageData = grey;
    info->pixelDepth = 8;
    info->type = 3;
}

// Takes null, and records whose pixels were never allocated, since freeing null does nothing.
void tgaDestroy(sImageTGA* info)
{
    if (info) {
        std::free(info->imageData);
        std::free(info);
    }
}

namespace {

const char* typeName(unsigned char type)
{
    switch (type) {
    case 1:
        return "colour-mapped";
    case 9:
        return "run-length colour-mapped";
    case 11:
        return "run-length greyscale";
    case 3:
        return "greyscale";
    case 2:
        return "true-colour";
    case 10:
        return "run-length true-colour";
    default:
        return nullptr;
    }
}

// tgaLoadBuffer, saying in why what made a record's status other than loaded.
sImageTGA* loadBuffer(const unsigned char* buffer, size_t size, std::string& why)
{
    // Zeroed memory leaves imageData null on the early returns, so tgaDestroy works on each of
    // them.
    auto* info = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
    if (!info) {
        why = "there is no memory for its record";
        return nullptr;
    }
    if (!buffer || !tgaLoadHeader(buffer, size, info)) {
        info->status = TGA_ERROR_MEMORY;
        why = "its header is cut short (" + std::to_string(buffer ? size : 0) + " bytes)";
        return info;
    }
    const char* kind = typeName(info->type);
    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        why = "it is colour-mapped (image type 1), which is not read";
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        why = kind ? std::string("it is ") + kind + " (image type " + std::to_string(info->type) +
                         "), which is not read"
                   : "its image type " + std::to_string(info->type) + " is not a TGA image type";
        return info;
    }
    // From here the type is 2, 3 or 10, so the kind used in the message is not null.
    if (!depthSupported(info)) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        why = "its " + std::to_string(info->pixelDepth) + "-bit " + kind +
              " pixels are not read (" + (info->type == 3 ? "only 8-bit" : "only 24- and 32-bit") +
              ")";
        return info;
    }
    size_t bytes = size_t(info->width) * info->height * (info->pixelDepth / 8);
    if (!sgpImageSizeAllowed(info->width, info->height)) {
        info->status = TGA_ERROR_MEMORY;
        why = "its size " + std::to_string(info->width) + " x " + std::to_string(info->height) +
              " is past the largest image";
        return info;
    }
    // Uncompressed pixels must all be in the file; find out before allocating.
    if (info->type != 10 && pixelDataOffset(buffer) + bytes > size) {
        info->status = TGA_ERROR_READING_FILE;
        why = "its pixel data is cut short";
        return info;
    }
    info->imageData = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        why = "there is no memory for its pixels";
        return info;
    }
    if (info->type == 10) {
        loadRLE(buffer, size, info);
    } else if (!tgaLoadImageData(buffer, size, info)) {
        info->status = TGA_ERROR_READING_FILE;
        why = "its pixel data is cut short";
        return info;
    }
    info->status = TGA_OK;
    if (info->flipped) {
        tgaFlipImage(info);
        if (info->flipped) {
            info->status = TGA_ERROR_MEMORY;
            why = "there is no memory to turn its rows";
        }
    }
    return info;
}

} // namespace

sImageTGA* tgaLoadBuffer(const unsigned char* buffer, size_t size)
{
    std::string why;
    return loadBuffer(buffer, size, why);
}

sImageTGA* tgaLoad(const char* path)
{
    std::uint64_t size = 0;
    unsigned char* buffer =
        path ? SGFileUtils::sharedFileUtils()->getFileData(path, "rb", &size) : nullptr;
    if (!buffer) {
        SGLog("tgaLoad: TGA image %s cannot be read", path ? path : "(no name)");
        return nullptr;
    }
    std::string why;
    sImageTGA* info = loadBuffer(buffer, size_t(size), why);
    // The record has its own copy of the pixels, so the file bytes can go before the result is
    // looked at.
    delete[] buffer;
    if (!info || info->status != TGA_OK)
        SGLog("tgaLoad: TGA image %s is refused: %s", path, why.c_str());
    return info;
}

} // namespace sg
