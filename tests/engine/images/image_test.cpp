// Image decoding from files and memory, raw pixels, and the limits on sizes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"

using sg::SGImage;

namespace {

// A missing file gives an empty vector, not an error, so a lost fixture shows up as a failed
// decode.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens it.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<unsigned char> fixture(const char* name)
{
    return readFile(std::string(PIBO_FIXTURES_DIR) + "/" + name);
}

std::string tempDir()
{
    // mkdtemp replaces the X's in place, so this must be a writable array, and the result is
    // copied into the string before the array goes. Each call makes a new folder.
    char pattern[] = "/tmp/pibo-image-XXXXXX";
    return mkdtemp(pattern);
}

// The fixtures' 4 x 2 pixels, straight alpha.
const unsigned char kFixturePixels[32] = {
    255, 0,  0,  255, 0,   255, 0,  255, 0, 0, 255, 255, 255, 255, 255, 128,
    10,  20, 30, 255, 200, 100, 50, 128, 0, 0, 0,   255, 128, 128, 128, 64,
};

// Encodes one solid colour, so that lossy compression changes the samples very little and tests
// can compare them with a small tolerance.
std::vector<unsigned char> encodeJpeg(int w, int h, unsigned char r, unsigned char g,
                                      unsigned char b, bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they overwrite quality and scan
    // settings, so those adjustments have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last data and settles the pointer and size, so the bytes may be copied
    // only after it.
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    // libjpeg allocated this buffer with malloc and leaves it to the caller; destroying the
    // compressor does not free it.
    std::free(out);
    return bytes;
}

// Writes the fixture pixels to the given path and reads the file back, so the folder must already
// exist.
std::vector<unsigned char> encodeTiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    // Declares the fourth sample as straight alpha, which leaves any premultiplying to the reader.
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
    for (int y = 0; y < 2; ++y) {
        TIFFWriteScanline(tif, const_cast<unsigned char*>(kFixturePixels + y * 16), y, 0);
    }
    // Closing writes the directory that makes the file readable, so it has to come before the
    // read.
    TIFFClose(tif);
    return readFile(path);
}

// Sets the PNG's IHDR width and fixes the chunk's checksum.
std::vector<unsigned char> withPngWidth(std::vector<unsigned char> png, uint32_t width)
{
    // The signature takes 8 bytes and the chunk length 4, so the chunk type starts at 12 and the
    // width at ihdr[4], high byte first. 70000 is 0x00011170 and becomes 00 01 11 70.
    unsigned char* ihdr = png.data() + 12; // type, then data
    ihdr[4] = width >> 24;
    ihdr[5] = width >> 16;
    ihdr[6] = width >> 8;
    ihdr[7] = width;
    // The checksum covers the 4 type bytes and 13 data bytes, and is stored right after them. Left
    // stale, it would get the file rejected for damage instead of for its width.
    uint32_t crc = crc32(0, ihdr, 17);
    ihdr[17] = crc >> 24;
    ihdr[18] = crc >> 16;
    ihdr[19] = crc >> 8;
    ihdr[20] = crc;
    return png;
}

// A PNG of the size, depth and colour type from its rows of packed samples, with palette
// and transparency entries where given.
std::vector<unsigned char> encodePng(int w, int h, int depth, int colorType,
                                     const std::vector<unsigned char>& samples,
                                     const std::vector<png_color>& palette = {},
                                     const std::vector<unsigned char>& transparency = {})
{
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over its output in pieces, and each is appended to the vector passed as the io
    // pointer. No flush is needed for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes them out.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (!transparency.empty()) {
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    }
    png_write_info(png, info);
    // The row length comes from the data, so the samples must divide evenly among the rows: an RGB
    // image of 3 x 2 has 18 bytes, 9 per row.
    const size_t stride = samples.size() / h;
    for (int y = 0; y < h; ++y) {
        png_write_row(png, samples.data() + y * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8 x 1 one-bit greyscale PNG: alternate black and white pixels.
std::vector<unsigned char> oneBitPng()
{
    // 0x55 is 01010101, and PNG packs the leftmost pixel into the highest bit, so the row starts
    // with black.
    return encodePng(8, 1, 1, PNG_COLOR_TYPE_GRAY, {0x55});
}

// A 3 x 2 PNG of 8-bit samples.
std::vector<unsigned char> smallPng(int colorType, const std::vector<unsigned char>& samples,
                                    const std::vector<png_color>& palette = {},
                                    const std::vector<unsigned char>& transparency = {})
{
    return encodePng(3, 2, 8, colorType, samples, palette, transparency);
}

// Holds the single reference from new and releases it when the scope ends, including when an
// ASSERT leaves the test early. It must not be copied, as both copies would release the same
// image.
struct ImageRef
{
    SGImage* image = new SGImage();
    ~ImageRef() { image->release(); }
    SGImage* operator->() { return image; }
};

} // namespace

TEST(ImageDecoding, PngDecodesToPremultipliedRGBA)
{
    auto png = fixture("tiny.png");
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(png.data(), png.size(), SGImage::kFmtPng));
    EXPECT_EQ(img->getWidth(), 4);
    EXPECT_EQ(img->getHeight(), 2);
    EXPECT_EQ(img->getBitsPerComponent(), 8);
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_TRUE(img->isPremultipliedAlpha());
    // Colours are scaled by alpha/255: 255 at alpha 128 becomes 128, (200, 100, 50) at 128 becomes
    // (100, 50, 25), and 128 at alpha 64 becomes 32. Opaque pixels are unchanged.
    const unsigned char expected[32] = {
        255, 0,  0,  255, 0,   255, 0,  255, 0, 0, 255, 255, 128, 128, 128, 128,
        10,  20, 30, 255, 100, 50,  25, 128, 0, 0, 0,   255, 32,  32,  32,  64,
    };
    EXPECT_EQ(0, std::memcmp(img->getData(), expected, 32));
}

TEST(ImageDecoding, LowDepthImagesStillHoldFourBytesPerPixel)
{
    // Flagged as having alpha, so the buffer must be RGBA like every other.
    auto png = oneBitPng();
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(png.data(), png.size(), SGImage::kFmtPng));
    // The depth reported is the file's, not the buffer's: 8 x 1 pixels still take 32 bytes. The
    // comparisons below cover the first two pixels and, from byte 24, the last two.
    EXPECT_EQ(img->getBitsPerComponent(), 1);
    EXPECT_TRUE(img->hasAlpha());
    ASSERT_EQ(img->getDataLen(), 32u);
    const unsigned char* p = img->getData();
    EXPECT_EQ(0, std::memcmp(p, "\x00\x00\x00\xff\xff\xff\xff\xff", 8));
    EXPECT_EQ(0, std::memcmp(p + 24, "\x00\x00\x00\xff\xff\xff\xff\xff", 8));
}

TEST(ImageDecoding, LosslessWebpKeepsStraightAlpha)
{
    auto webp = fixture("tiny.webp");
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(webp.data(), webp.size(), SGImage::kFmtWebp));
    EXPECT_EQ(img->getWidth(), 4);
    EXPECT_EQ(img->getHeight(), 2);
    EXPECT_TRUE(img->hasAlpha());
    // Unlike PNG, the colours stay as stored, so the white pixel at alpha 128 keeps 255 and the
    // caller has to do any premultiplying.
    EXPECT_FALSE(img->isPremultipliedAlpha());
    EXPECT_EQ(0, std::memcmp(img->getData(), kFixturePixels, 32));
}

TEST(ImageDecoding, WebpWithZeroWidthOrCutShortFails)
{
    // A lossy frame header claiming a width of 0.
    std::vector<unsigned char> vp8 = {'R',  'I',  'F',  'F',  30,   0,    0,  0, 'W', 'E',
                                      'B',  'P',  'V',  'P',  '8',  ' ',  18, 0, 0,   0,
                                      0x50, 0x01, 0x00, 0x9d, 0x01, 0x2a, 0,  0, 8,   0,
                                      0,    0,    0,    0,    0,    0,    0,  0};
    auto webp = fixture("tiny.webp");
    ImageRef img;
    EXPECT_FALSE(img->initWithWebpData(vp8.data(), vp8.size()));
    EXPECT_FALSE(img->initWithWebpData(webp.data(), webp.size() / 2));
    EXPECT_EQ(img->getData(), nullptr);
}

TEST(ImageDecoding, JpegIsOpaqueAndNotPremultiplied)
{
    auto jpeg = encodeJpeg(16, 8, 200, 40, 90);
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(jpeg.data(), jpeg.size(), SGImage::kFmtJpg));
    EXPECT_EQ(img->getWidth(), 16);
    EXPECT_EQ(img->getHeight(), 8);
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_FALSE(img->isPremultipliedAlpha());
    // Row 3, column 5 of a 16-pixel-wide image: (3 * 16 + 5) * 4 = byte 212.
    const unsigned char* p = img->getData() + (3 * 16 + 5) * 4;
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 90, 4);
    EXPECT_EQ(p[3], 255);

    // Cut short, it is damaged rather than padded with grey.
    ImageRef cut;
    EXPECT_FALSE(cut->initWithImageData(jpeg.data(), jpeg.size() / 2, SGImage::kFmtJpg));
}

// A frame header that promises more rows and columns than the scans hold: the data
// reaches its end marker long before the image is complete.
TEST(ImageDecoding, JpegWhoseScansEndBeforeTheImageFails)
{
    for (bool progressive : {false, true}) {
        auto jpeg = encodeJpeg(16, 16, 30, 160, 220, progressive);
        bool patched = false;
        for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
            // FF C0 opens a baseline frame header and FF C2 a progressive one. Marker, length and
            // precision take 2 + 2 + 1 bytes, so the height starts at i + 5 and the width at i +
            // 7. Both change from 16 to 0x0200, which is 512.
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
                // Height then width, big-endian, after length and precision.
                jpeg[i + 5] = 0x02;
                jpeg[i + 6] = 0x00;
                jpeg[i + 7] = 0x02;
                jpeg[i + 8] = 0x00;
                patched = true;
                break;
            }
        }
        // Without a patched header the JPEG would be a complete one, and the failure expected
        // below would mean nothing.
        ASSERT_TRUE(patched);
        ImageRef img;
        EXPECT_FALSE(img->initWithImageData(jpeg.data(), jpeg.size(), SGImage::kFmtJpg))
            << (progressive ? "progressive" : "baseline");
        EXPECT_EQ(img->getData(), nullptr);
    }
}

TEST(ImageDecoding, TiffDecodesToPremultipliedRGBA)
{
    std::string dir = tempDir();
    auto tiff = encodeTiff(dir + "/a.tif");
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(tiff.data(), tiff.size(), SGImage::kFmtTiff));
    EXPECT_EQ(img->getWidth(), 4);
    EXPECT_TRUE(img->isPremultipliedAlpha());
    const unsigned char* p = img->getData();
    // Bytes 12 to 15 are the fourth pixel, white at alpha 128. Colours are allowed to differ by 1
    // for rounding; alpha is not.
    EXPECT_EQ(p[12 + 3], 128);
    EXPECT_NEAR(p[12], 128, 1);
    EXPECT_NEAR(p[16 + 4], 100, 1); // (200, 100, 50, 128) premultiplied
}

// Opaque means every decoded pixel has alpha 255, whatever channels the file declares;
// the buffer stays RGBA with alpha either way.
TEST(ImageDecoding, ImagesReadOpaqueOnlyWhenEveryPixelIs)
{
    std::vector<unsigned char> rgba(3 * 2 * 4, 255);
    std::vector<unsigned char> oneTranslucent = rgba;
    // The alpha of the fifth pixel, in the second row. One step below 255 is the smallest change
    // that must count as translucent, and it is away from the first pixel so that the whole image
    // has to be examined.
    oneTranslucent[4 * 4 + 3] = 254;
    std::vector<unsigned char> oneClear = rgba;
    oneClear[3] = 0;
    const std::vector<png_color> palette = {{10, 20, 30}, {200, 100, 50}};
    const std::vector<unsigned char> indices = {0, 1, 0, 1, 1, 0};
    struct Case
    {
        const char* name;
        std::vector<unsigned char> data;
        SGImage::EImageFormat format;
        bool opaque;
    };
    const Case cases[] = {
        {"RGBA, every alpha 255", smallPng(PNG_COLOR_TYPE_RGBA, rgba), SGImage::kFmtPng, true},
        {"RGBA, one alpha 254", smallPng(PNG_COLOR_TYPE_RGBA, oneTranslucent), SGImage::kFmtPng,
         false},
        {"RGBA, one alpha 0", smallPng(PNG_COLOR_TYPE_RGBA, oneClear), SGImage::kFmtPng, false},
        {"RGB", smallPng(PNG_COLOR_TYPE_RGB, std::vector<unsigned char>(3 * 2 * 3, 90)),
         SGImage::kFmtPng, true},
        {"palette", smallPng(PNG_COLOR_TYPE_PALETTE, indices, palette), SGImage::kFmtPng, true},
        {"palette, transparency all 255",
         smallPng(PNG_COLOR_TYPE_PALETTE, indices, palette, {255, 255}), SGImage::kFmtPng, true},
        {"palette, one entry translucent",
         smallPng(PNG_COLOR_TYPE_PALETTE, indices, palette, {255, 128}), SGImage::kFmtPng, false},
        {"fixture with alpha", fixture("tiny.png"), SGImage::kFmtPng, false},
        {"JPEG", encodeJpeg(16, 8, 200, 40, 90), SGImage::kFmtJpg, true},
        {"WebP with alpha", fixture("tiny.webp"), SGImage::kFmtWebp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRef img;
        // The case data must outlast the call only; the image is created anew for each case, so no
        // flag carries over.
        ASSERT_TRUE(img->initWithImageData(c.data.data(), c.data.size(), c.format));
        EXPECT_EQ(img->isOpaque(), c.opaque);
        EXPECT_TRUE(img->hasAlpha());
        ASSERT_EQ(img->getDataLen(), size_t(img->getWidth()) * img->getHeight() * 4);
    }

    // Raw pixels and text are never taken for opaque, even with every alpha 255; a
    // decoded opaque image read again from raw pixels forgets it was.
    ImageRef raw;
    auto png = smallPng(PNG_COLOR_TYPE_RGBA, rgba);
    ASSERT_TRUE(raw->initWithImageData(png.data(), png.size(), SGImage::kFmtPng));
    ASSERT_TRUE(raw->isOpaque());
    // The same object is loaded again on purpose: the flag set by the PNG has to be cleared, not
    // just left at its starting value.
    ASSERT_TRUE(raw->initWithImageData(rgba.data(), rgba.size(), SGImage::kFmtRawData, 3, 2, 8));
    EXPECT_FALSE(raw->isOpaque());

    std::string dir = tempDir();
    auto tiff = encodeTiff(dir + "/a.tif");
    ImageRef fromTiff;
    ASSERT_TRUE(fromTiff->initWithImageData(tiff.data(), tiff.size(), SGImage::kFmtTiff));
    EXPECT_FALSE(fromTiff->isOpaque());
}

TEST(ImageDecoding, UndecodableDataFailsAndKeepsEarlierPixels)
{
    auto png = fixture("tiny.png");
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(png.data(), png.size(), SGImage::kFmtPng));
    const unsigned char junk[64] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(img->initWithImageData(junk, sizeof junk, SGImage::kFmtPng));
    EXPECT_FALSE(img->initWithImageData(nullptr, 10, SGImage::kFmtPng));
    EXPECT_FALSE(img->initWithImageData(png.data(), 0, SGImage::kFmtPng));
    // A PNG ends with a 12-byte end chunk, so dropping 20 bytes also cuts into the chunk before
    // it.
    EXPECT_FALSE(img->initWithImageData(png.data(), png.size() - 20, SGImage::kFmtPng));
    // The size and pixels are still the first decode's, so a failed call must not replace them
    // before decoding has succeeded.
    EXPECT_EQ(img->getWidth(), 4);
    EXPECT_EQ(img->getData()[0], 255);
}

TEST(ImageDecoding, SidesBeyondSixteenBitsAreRefused)
{
    // The data would decode fine, but the size fields cannot hold the width.
    auto wide = withPngWidth(fixture("tiny.png"), 70000);
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(wide.data(), wide.size(), SGImage::kFmtPng));
    // A refused size leaves a new image at width 0 instead of a truncated one: 70000 cut to 16
    // bits would be 4464.
    EXPECT_EQ(img->getWidth(), 0);
    EXPECT_FALSE(sg::sgpImageSizeAllowed(65536, 1));
    // 65535 is the largest value 16 bits can hold and is still allowed; a side of zero is not.
    EXPECT_TRUE(sg::sgpImageSizeAllowed(65535, 1));
    EXPECT_FALSE(sg::sgpImageSizeAllowed(0, 1));
}

TEST(ImageDecoding, RawPixelsAreCopiedWhenTheLengthCoversThem)
{
    unsigned char pixels[16];
    for (int i = 0; i < 16; ++i) {
        // The values run from 0 to 105 without repeating, so a shifted or partial copy would show.
        pixels[i] = static_cast<unsigned char>(i * 7);
    }
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(pixels, 16, SGImage::kFmtRawData, 0, 2, 8));
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes; one byte less is refused.
    EXPECT_FALSE(img->initWithImageData(pixels, 15, SGImage::kFmtRawData, 2, 2, 8));
    EXPECT_FALSE(img->initWithImageData(pixels, 16, SGImage::kFmtRawData, 70000, 1, 8));
    ASSERT_TRUE(img->initWithImageData(pixels, 16, SGImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(img->getDataLen(), 16u);
    EXPECT_EQ(0, std::memcmp(img->getData(), pixels, 16));
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_FALSE(img->isPremultipliedAlpha());
}

TEST(ImageDecoding, MissingFileFallsBackToItsDoubleResolutionName)
{
    std::string dir = tempDir();
    auto png = fixture("tiny.png");
    // Only the "@2x" name exists, so loading "hero.png" can succeed solely through the fallback.
    writeFile(dir + "/hero@2x.png", png);

    ImageRef hero;
    EXPECT_TRUE(hero->initWithImageFile((dir + "/hero.png").c_str(), SGImage::kFmtPng));
    // The width is the file's own and is not halved for the double-resolution name.
    EXPECT_EQ(hero->getWidth(), 4);
    // A missing name that already holds "@2x" is not retried, even when the retry exists.
    writeFile(dir + "/villain@2x@2x.png", png);
    ImageRef twice;
    EXPECT_FALSE(twice->initWithImageFile((dir + "/villain@2x.png").c_str()));
    ImageRef direct;
    EXPECT_TRUE(direct->initWithImageFileThreadSafe((dir + "/hero@2x.png").c_str()));
    // Saving returns false even though the image holds decoded pixels.
    EXPECT_FALSE(direct->saveToFile((dir + "/out.png").c_str()));
}
