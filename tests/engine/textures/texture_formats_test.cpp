// PVR versions 2 and 3 and TGA images, built as byte arrays.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/textures/SGTGALoader.h"
#include "engine/textures/SGTexturePVR.h"

using sg::SGTexturePVR;

namespace {

using Bytes = std::vector<unsigned char>;

// Stores v low byte first, whatever the host's byte order: 0x21525650 lands as the bytes 50 56 52
// 21. Nothing grows here, so b must already hold at least at + 4 bytes.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// A version 2 file: header, then `payload` bytes of pixel data (data length as given).
Bytes pvr2(uint32_t w, uint32_t h, uint32_t code, uint32_t dataLength, size_t payload)
{
    // The payload size and the stated data length are separate arguments so that a test can make
    // them disagree. The payload is filled with 0x5A and the header is then zeroed, so a header
    // field not written below reads as 0.
    Bytes b(52 + payload, 0x5A);
    std::fill(b.begin(), b.begin() + 52, 0);
    put32(b, 0, 52);
    put32(b, 4, h);
    put32(b, 8, w);
    put32(b, 16, code);
    put32(b, 20, dataLength);
    put32(b, 40, 0xFF);
    put32(b, 44, 0x21525650);
    return b;
}

// Builds a version 3 file. The payload counts the metadata as well as the levels, so a file with 8
// bytes of metadata and a 32-byte level needs a payload of 40. As in pvr2, the arguments are not
// checked against each other.
Bytes pvr3(uint32_t w, uint32_t h, uint64_t word, uint32_t levels, uint32_t metadata,
           size_t payload, uint32_t flags = 0)
{
    Bytes b(52 + payload, 0x5A);
    std::fill(b.begin(), b.begin() + 52, 0);
    put32(b, 0, 0x03525650);
    put32(b, 4, flags);
    // The 64-bit pixel format goes in as two halves, the low one first; for kRGBA8888 that gives
    // the bytes "rgba" and then four bytes of 8, one bit count per channel.
    put32(b, 8, uint32_t(word));
    put32(b, 12, uint32_t(word >> 32));
    put32(b, 24, h);
    put32(b, 28, w);
    put32(b, 44, levels);
    put32(b, 48, metadata);
    return b;
}

const uint64_t kRGBA8888 = 0x0808080861626772ULL;

// Holds the one reference that new gives and drops it at the end of the scope, also when an ASSERT
// leaves the test early. It must not be copied, since each copy would release the same object.
struct Loader
{
    SGTexturePVR* pvr = new SGTexturePVR();
    ~Loader() { pvr->release(); }
    SGTexturePVR* operator->() { return pvr; }
};

// Gives the byte length of each level the parser recorded, largest level first, so that one
// comparison checks both the number of levels and their sizes.
std::vector<unsigned> levelLengths(SGTexturePVR* pvr)
{
    std::vector<unsigned> out;
    for (unsigned i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
        out.push_back(pvr->getMipmap(i).len);
    }
    return out;
}

} // namespace

TEST(PVRFiles, VersionTwoLevelsAreSizedExactly)
{
    // 4x4 RGBA8888 with its full chain: 64, 16 and 4 bytes, the 1x1 level sized as 1x1.
    Bytes file = pvr2(4, 4, 0x12, 64 + 16 + 4, 64 + 16 + 4);
    Loader l;
    ASSERT_TRUE(l->unpackPVRv2Data(file.data(), file.size()));
    EXPECT_EQ(levelLengths(l.pvr), (std::vector<unsigned>{64, 16, 4}));
    // Levels point into the caller's buffer instead of holding copies: level 1 starts after the
    // 52-byte header and the 64 bytes of level 0. The buffer must therefore outlive the loader,
    // which is why file is declared before it.
    EXPECT_EQ(l->getMipmap(1).address, file.data() + 52 + 64);
    EXPECT_EQ(l->getFormat(), sg::kSGTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(l->hasAlpha());
    EXPECT_EQ(l->getWidth(), 4u);
}

TEST(PVRFiles, VersionTwoPixelFormatCodes)
{
    struct Case
    {
        uint32_t code;
        unsigned bytesPerPixel;
        sg::SGTexture2DPixelFormat format;
    } cases[] = {
        {0x12, 4, sg::kSGTexture2DPixelFormat_RGBA8888},
        {0x10, 2, sg::kSGTexture2DPixelFormat_RGBA4444},
        {0x11, 2, sg::kSGTexture2DPixelFormat_RGB5A1},
        {0x13, 2, sg::kSGTexture2DPixelFormat_RGB565},
        {0x15, 3, sg::kSGTexture2DPixelFormat_RGB888},
        {0x1B, 1, sg::kSGTexture2DPixelFormat_A8},
        {0x16, 1, sg::kSGTexture2DPixelFormat_I8},
        {0x17, 2, sg::kSGTexture2DPixelFormat_AI88},
    };
    for (const Case& c : cases) {
        // The data length covers level 0 and nothing more, so exactly one level must come out. For
        // the 3-byte format that is 4 * 4 * 3 = 48 bytes; a wrong pixel size in the parser would
        // change the length or the number of levels.
        unsigned level0 = 4 * 4 * c.bytesPerPixel;
        Bytes file = pvr2(4, 4, c.code, level0, level0);
        Loader l;
        ASSERT_TRUE(l->unpackPVRv2Data(file.data(), file.size())) << c.code;
        EXPECT_EQ(l->getFormat(), c.format) << c.code;
        EXPECT_EQ(levelLengths(l.pvr), std::vector<unsigned>{level0}) << c.code;
    }
    // Compressed data and unknown codes are not in the table.
    Bytes pvrtc = pvr2(4, 4, 0x18, 16, 16);
    Loader l;
    EXPECT_FALSE(l->unpackPVRv2Data(pvrtc.data(), pvrtc.size()));
}

// A 4 x 4 RGBA8888 level needs 64 bytes. The rows give 60 of a promised 64, then 40, then a full
// first level with 8 of the 16 bytes the second one needs. The last row is one byte short of the
// 52-byte header.
TEST(PVRFiles, VersionTwoHeadersThatLieAreRejected)
{
    struct Case
    {
        const char* what;
        Bytes file;
    } cases[] = {
        {"data length beyond the file", pvr2(4, 4, 0x12, 64, 60)},
        {"level 0 shorter than its size", pvr2(4, 4, 0x12, 40, 40)},
        {"second level cut short", pvr2(4, 4, 0x12, 64 + 8, 64 + 8)},
        {"no pixel data", pvr2(4, 4, 0x12, 0, 0)},
        {"zero width", pvr2(0, 4, 0x12, 64, 64)},
        {"header cut short", Bytes(51, 0)},
    };
    for (Case& c : cases) {
        Loader l;
        EXPECT_FALSE(l->unpackPVRv2Data(c.file.data(), c.file.size())) << c.what;
    }
    // More than 16 levels cannot exist: a 2^17 x 1 chain has 18.
    uint64_t total = 0;
    // Adds up the whole chain, from 131072 pixels down to 1: 262143 pixels, or 1048572 bytes. The
    // data length is thus exactly right, which leaves the number of levels as the reason for the
    // refusal. The loop ends when 1 / 2 gives 0.
    for (uint64_t w = 1u << 17; w >= 1; w /= 2) {
        total += w * 4;
    }
    Bytes deep = pvr2(1u << 17, 1, 0x12, uint32_t(total), size_t(total));
    Loader l;
    EXPECT_FALSE(l->unpackPVRv2Data(deep.data(), deep.size()));
}

TEST(PVRFiles, VersionThreeReadsLevelsAfterTheMetadata)
{
    // The levels are 4 x 2, 2 x 1 and 1 x 1, or 32, 8 and 4 bytes: the height stays at 1 once it
    // gets there. They follow 8 bytes of metadata, so level 0 starts at byte 60. The flag value
    // 0x2 is what both premultiplied-alpha checks below rest on.
    Bytes file = pvr3(4, 2, kRGBA8888, 3, 8, 8 + 32 + 8 + 4, 0x2);
    Loader l;
    ASSERT_TRUE(l->unpackPVRv3Data(file.data(), file.size()));
    EXPECT_EQ(levelLengths(l.pvr), (std::vector<unsigned>{32, 8, 4}));
    EXPECT_EQ(l->getMipmap(0).address, file.data() + 52 + 8);
    EXPECT_EQ(l->getWidth(), 4u);
    EXPECT_EQ(l->getHeight(), 2u);
    EXPECT_TRUE(l->hasPremultipliedAlpha());
    EXPECT_TRUE(l->isForcePremultipliedAlpha());
    // Version 2 parsing does not take it.
    Loader v2;
    EXPECT_FALSE(v2->unpackPVRv2Data(file.data(), file.size()));
}

// The 2^30 x 2^30 row is about overflow: at 32 bits a pixel it has 2^65 bits, which wraps to 0 in
// 64-bit arithmetic and would then seem to fit in 64 bytes. The seventeen-level row has ample
// data, as its levels need only 140 bytes, so the count itself must be refused.
TEST(PVRFiles, VersionThreeHeadersThatLieAreRejected)
{
    struct Case
    {
        const char* what;
        Bytes file;
    } cases[] = {
        {"no levels", pvr3(4, 4, kRGBA8888, 0, 0, 64)},
        {"metadata beyond the file", pvr3(4, 4, kRGBA8888, 1, 1000, 64)},
        {"level shorter than its size", pvr3(4, 4, kRGBA8888, 1, 0, 63)},
        {"seventeen levels", pvr3(4, 4, kRGBA8888, 17, 0, 4096)},
        {"level size past 64 bits", pvr3(1u << 30, 1u << 30, kRGBA8888, 1, 0, 64)},
        {"unknown pixel format", pvr3(4, 4, 0x0808080861626773ULL, 1, 0, 64)},
        {"BGRA without GPU support", pvr3(4, 4, 0x0808080861726762ULL, 1, 0, 64)},
    };
    for (Case& c : cases) {
        Loader l;
        EXPECT_FALSE(l->unpackPVRv3Data(c.file.data(), c.file.size())) << c.what;
    }
}

namespace {

// A TGA: 18-byte header, optional identifier and colour map, then pixels.
Bytes tga(unsigned char type, uint16_t w, uint16_t h, unsigned char depth, const Bytes& pixels,
          unsigned char descriptor = 0, const Bytes& id = {}, uint16_t mapEntries = 0)
{
    // Room for everything first: growing an 18-byte vector trips GCC 12's -Warray-bounds
    // at -O3 (a false alarm in the inlined copy).
    Bytes b;
    b.reserve(18 + id.size() + size_t(mapEntries) * 3 + pixels.size());
    b.resize(18, 0);
    // The identifier's length is stored in a single byte, so an identifier can have at most 255
    // bytes.
    b[0] = static_cast<unsigned char>(id.size());
    b[1] = mapEntries ? 1 : 0;
    b[2] = type;
    b[5] = mapEntries & 0xFF;
    b[6] = mapEntries >> 8;
    b[7] = mapEntries ? 24 : 0;
    b[12] = w & 0xFF;
    b[13] = w >> 8;
    b[14] = h & 0xFF;
    b[15] = h >> 8;
    b[16] = depth;
    b[17] = descriptor;
    b.insert(b.end(), id.begin(), id.end());
    // Map entries are 3 bytes each, matching the 24 bits written to b[7]. The filler 0xEE differs
    // from the pixel values the tests use, so a reader that fails to skip the map shows up in the
    // comparison.
    b.insert(b.end(), size_t(mapEntries) * 3, 0xEE);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Loads in the constructor and destroys in the destructor. Tests often pass a temporary buffer
// that is gone once the constructor returns, so the image must keep its own copy of the pixels.
struct TGA
{
    sg::sImageTGA* info;
    explicit TGA(const Bytes& b) : info(sg::tgaLoadBuffer(b.data(), b.size())) {}
    ~TGA() { sg::tgaDestroy(info); }
    sg::sImageTGA* operator->() { return info; }
};

} // namespace

TEST(TGAImages, StatusForEachKindOfFile)
{
    struct Case
    {
        const char* what;
        Bytes file;
        int status;
    } cases[] = {
        {"colour-mapped", tga(1, 1, 1, 8, {0}), sg::TGA_ERROR_INDEXED_COLOR},
        {"unknown type", tga(9, 1, 1, 8, {0}), sg::TGA_ERROR_COMPRESSED_FILE},
        {"sixteen-bit true colour", tga(2, 1, 1, 16, {0, 0}), sg::TGA_ERROR_COMPRESSED_FILE},
        {"true colour cut short", tga(2, 2, 2, 24, Bytes(11, 1)), sg::TGA_ERROR_READING_FILE},
        {"header cut short", Bytes(17, 0), sg::TGA_ERROR_MEMORY},
        {"greyscale", tga(3, 2, 1, 8, {7, 9}), sg::TGA_OK},
    };
    for (Case& c : cases) {
        TGA t(c.file);
        // A refused file still yields an object, whose status tells the reason; a null result
        // would leave nothing to read it from.
        ASSERT_NE(t.info, nullptr);
        EXPECT_EQ(t->status, c.status) << c.what;
    }
}

TEST(TGAImages, PixelsComeOutAsRGBBottomRowFirst)
{
    // Bottom-up rows: the file's first row is the image's bottom row, kept first.
    TGA bottomUp(tga(2, 1, 2, 24, {10, 20, 30, 1, 2, 3}));
    ASSERT_EQ(bottomUp->status, sg::TGA_OK);
    // The file stores blue, green, red, so 10, 20, 30 comes out as 30, 20, 10 (1e 14 0a).
    EXPECT_EQ(0, std::memcmp(bottomUp->imageData, "\x1e\x14\x0a\x03\x02\x01", 6));

    // Top-down rows are flipped into bottom-up order.
    TGA topDown(tga(2, 1, 2, 32, {10, 20, 30, 40, 1, 2, 3, 4}, 0x20));
    ASSERT_EQ(topDown->status, sg::TGA_OK);
    EXPECT_EQ(topDown->flipped, 0);
    // The second row in the file comes first now. Red and blue trade places while the alpha bytes
    // 4 and 40 (0x28) stay fourth.
    EXPECT_EQ(0, std::memcmp(topDown->imageData, "\x03\x02\x01\x04\x1e\x14\x0a\x28", 8));
}

TEST(TGAImages, IdentifierAndColourMapAreSkippedAndSizesAreUnsigned)
{
    // The pixel starts at byte 29: 18 for the header, 5 for "hello" and 6 for two map entries.
    TGA t(tga(2, 1, 1, 24, {10, 20, 30}, 0, {'h', 'e', 'l', 'l', 'o'}, 2));
    ASSERT_EQ(t->status, sg::TGA_OK);
    EXPECT_EQ(0, std::memcmp(t->imageData, "\x1e\x14\x0a", 3));

    // 40000 would be negative as a signed 16-bit size.
    TGA wide(tga(3, 40000, 1, 8, Bytes(40000, 3)));
    ASSERT_EQ(wide->status, sg::TGA_OK);
    EXPECT_EQ(wide->width, 40000);
    EXPECT_EQ(wide->imageData[39999], 3);
}

TEST(TGAImages, RunLengthStreamsDecodeAndStopAtTheEnd)
{
    // A run of 3 copies of (1, 2, 3), then 2 raw pixels.
    Bytes stream = {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    TGA t(tga(10, 5, 1, 24, stream));
    ASSERT_EQ(t->status, sg::TGA_OK);
    EXPECT_EQ(0, std::memcmp(t->imageData,
                             "\x03\x02\x01\x03\x02\x01\x03\x02\x01\x06\x05\x04"
                             "\x09\x08\x07",
                             15));

    // Cut short: what was decoded is there, the rest is zero.
    TGA cut(tga(10, 4, 1, 24, {0x81, 1, 2, 3}));
    // Unlike uncompressed data cut short, this still counts as success. The run fills 2 of the 4
    // pixels, so byte 3 is the second pixel's red and byte 6 is the first one left at zero.
    ASSERT_EQ(cut->status, sg::TGA_OK);
    EXPECT_EQ(cut->imageData[3], 3);
    EXPECT_EQ(cut->imageData[6], 0);
}

TEST(TGAImages, GreyscaleConversionWeighsTheChannels)
{
    TGA t(tga(2, 1, 1, 24, {0, 0, 200})); // stored B, G, R: red 200
    ASSERT_EQ(t->status, sg::TGA_OK);
    sg::tgaRGBtogreyscale(t.info);
    EXPECT_EQ(t->pixelDepth, 8);
    EXPECT_EQ(t->type, 3);
    // Red weighs 0.30, and 200 * 0.30 = 60; a plain mean of the channels would give 66. The image
    // is converted in place, so its depth and type change as well.
    EXPECT_EQ(t->imageData[0], 60);
}
