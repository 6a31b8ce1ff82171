// TGA images for the tile-map atlas: true colour, greyscale and run-length true colour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sg {

enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

struct sImageTGA
{
    int status;
    unsigned char type;
    unsigned char pixelDepth;
    uint16_t width;
    uint16_t height;
    unsigned char* imageData; // rows bottom-up; R, G, B (A) for 24 and 32 bits
    int flipped;              // 1 while the rows are still top-down
};

// Null when the file cannot be read; otherwise a record whose status tells the outcome.
sImageTGA* tgaLoad(const char* path);
// The same from bytes in memory (the caller keeps them).
sImageTGA* tgaLoadBuffer(const unsigned char* buffer, size_t size);

// Reads type, sizes, depth and the top-down bit; false when the header is cut short.
bool tgaLoadHeader(const unsigned char* buffer, size_t size, sImageTGA* info);
// Copies uncompressed pixels that follow the header, identifier and colour map.
bool tgaLoadImageData(const unsigned char* buffer, size_t size, sImageTGA* info);
void tgaFlipImage(sImageTGA* info);
void tgaRGBtogreyscale(sImageTGA* info);
void tgaDestroy(sImageTGA* info);

} // namespace sg
