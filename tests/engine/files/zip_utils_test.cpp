/*
 * Packs known data with zlib, spoils some of it and checks that ZipUtils inflates the good streams
 * exactly and rejects the others. deflateBytes compresses the pattern from payload, and sgzHeader
 * makes the 16 bytes that go in front of such a stream for the SGZ cases. Success gives the length
 * and a buffer to free with delete[]; failure gives a null buffer, with 0 from the memory
 * functions and -1 from the file ones.
 */
#include "engine/files/ZipUtils.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/platform_test_support.h"

using sg::ZipUtils;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

// windowBits 15 gives a zlib stream, 31 a gzip stream.
std::string deflateBytes(const std::string& data, int windowBits)
{
    z_stream s{};
    deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case plus 32 spare bytes lets the single deflate call below finish the
    // stream; there is no loop to continue it.
    std::string out(deflateBound(&s, uLong(data.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// i * 7 alone repeats every 256 bytes; adding i / 1000 shifts the pattern, so byte 1000 is 89
// instead of 88 and misplaced blocks are likelier to show.
std::string payload(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 1000) & 0xFF);
    return data;
}

// Numbers go in high byte first: type in bytes 4 and 5, version in 6 and 7, length in 12 to 15,
// while 8 to 11 stay zero. A length of 5000 ends the header with 00 00 13 88 in hex. magic needs
// at least four characters.
std::string sgzHeader(const char* magic, int type, int version, std::uint32_t length)
{
    unsigned char h[16] = {};
    std::memcpy(h, magic, 4);
    h[4] = std::uint8_t(type >> 8), h[5] = std::uint8_t(type);
    h[6] = std::uint8_t(version >> 8), h[7] = std::uint8_t(version);
    for (int i = 0; i < 4; ++i)
        h[12 + i] = std::uint8_t(length >> (24 - 8 * i));
    return std::string(reinterpret_cast<char*>(h), 16);
}

// The pointer looks into the string, so it holds only while that string lives unchanged.
const unsigned char* bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

TEST(ZipUtilsInflateMemory, InflatesZlibAndGzipStreamsGrowingTheBuffer)
{
    // 1 MiB from a 256 KiB first buffer needs two doublings.
    std::string data = payload(1024 * 1024);
    // The same call takes both formats, with nothing passed to tell it which one it gets.
    for (int windowBits : {15, 31}) {
        std::string packed = deflateBytes(data, windowBits);
        unsigned char* out = nullptr;
        unsigned int length =
            ZipUtils::sgInflateMemory(bytes(packed), unsigned(packed.size()), &out);
        // Stops here on a wrong length, so that memcmp does not read past a shorter buffer.
        ASSERT_EQ(length, data.size()) << windowBits;
        EXPECT_EQ(std::memcmp(out, data.data(), length), 0);
        delete[] out;
    }
    // A zero hint still grows.
    std::string packed = deflateBytes("abc", 15);
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::sgInflateMemoryWithHint(bytes(packed), unsigned(packed.size()), &out, 0),
              3u);
    delete[] out;
}

TEST(ZipUtilsInflateMemory, FailsOnBrokenInputWithNullBuffer)
{
    std::string packed = deflateBytes(payload(100000), 15);
    std::string corrupt = packed;
    // The damage sits mid-stream: the header stays valid, so the fault shows only after inflating
    // has begun.
    corrupt[packed.size() / 2] ^= 0x55;
    corrupt[packed.size() / 2 + 1] ^= 0x55;
    const struct
    {
        const char* name;
        std::string input;
        // First buffer size: 1 << 20 exceeds the 100000 bytes of output, so it never fills, while
        // 64 is soon full and has to grow.
        unsigned int hint;
    } cases[] = {
        // Input that ends before the stream does must fail, not grow forever.
        {"truncated, buffer not full", packed.substr(0, packed.size() / 2), 1 << 20},
        {"truncated, buffer full", packed.substr(0, packed.size() / 2), 64},
        {"corrupt", corrupt, 1 << 20},
        {"not compressed", std::string("plain text, no header"), 1 << 10},
        {"empty", std::string(), 1 << 10},
    };
    for (const auto& c : cases) {
        // This pointer is never followed; it is there to show that the call overwrites it with
        // null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::sgInflateMemoryWithHint(bytes(c.input), unsigned(c.input.size()), &out,
                                                    c.hint),
                  0u)
            << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
}

TEST(ZipUtilsInflateMemory, RefusesOutputBeyondTheCap)
{
    // A small stream of zeros that claims more than 256 MiB once inflated.
    std::string packed = deflateBytes(std::string(ZipUtils::kMaxInflatedSize + 1024, '\0'), 15);
    unsigned char* out = nullptr;
    // The stream itself is valid; the refusal comes from its output passing kMaxInflatedSize by
    // 1024 bytes.
    EXPECT_EQ(ZipUtils::sgInflateMemory(bytes(packed), unsigned(packed.size()), &out), 0u);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtilsGZipFile, ReadsWholeFileAndRejectsBrokenOnes)
{
    TempFolder folder;
    // 600 KiB: one full 512 KiB read, then a short one.
    std::string data = payload(600 * 1024);
    std::string packed = deflateBytes(data, 31);
    writeFile(folder / "good.gz", packed);
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::sgInflateGZipFile((folder / "good.gz").c_str(), &out), int(data.size()));
    EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
    delete[] out;

    // Half the file lacks the gzip trailer with its checksum and length, so the end of the stream
    // is never reached.
    writeFile(folder / "cut.gz", packed.substr(0, packed.size() / 2));
    for (const std::string& path : {folder / "cut.gz", folder / "missing.gz"}) {
        out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::sgInflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(out, nullptr);
    }
}

TEST(ZipUtilsSGZFile, ChecksHeaderAndReportsTheRealLength)
{
    TempFolder folder;
    std::string data = payload(5000);
    std::string body = deflateBytes(data, 15);
    const struct
    {
        const char* name;
        std::string file;
        // Serves as both the return value and the count of bytes compared; -1 marks a case that
        // must fail.
        int expected;
    } cases[] = {
        {"version 2", sgzHeader("SGZ!", 0, 2, 5000) + body, 5000},
        {"version 0", sgzHeader("SGZ!", 0, 0, 5000) + body, 5000},
        // The header overstates the length: the bytes really inflated count.
        {"header claims more", sgzHeader("SGZ!", 0, 1, 6000) + body, 5000},
        {"header claims less", sgzHeader("SGZ!", 0, 1, 4000) + body, -1},
        {"version 3", sgzHeader("SGZ!", 0, 3, 5000) + body, -1},
        {"compression 1", sgzHeader("SGZ!", 1, 0, 5000) + body, -1},
        {"enciphered", sgzHeader("SGZp", 0, 0, 5000) + body, -1},
        {"enciphered version 1", sgzHeader("SGZp", 0, 1, 5000) + body, -1},
        {"other magic", sgzHeader("SGZ?", 0, 0, 5000) + body, -1},
        {"shorter than header", sgzHeader("SGZ!", 0, 0, 5000).substr(0, 12), -1},
        {"corrupt body", sgzHeader("SGZ!", 0, 0, 5000) + body.substr(0, 40), -1},
        // Claims far more than any deflate stream of this size can hold.
        {"absurd length", sgzHeader("SGZ!", 0, 0, 0xFFFFFFF0u) + body, -1},
    };
    for (const auto& c : cases) {
        std::string path = folder / "file.sgz";
        writeFile(path, c.file);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length = ZipUtils::sgInflateSGZFile(path.c_str(), &out);
        EXPECT_EQ(length, c.expected) << c.name;
        if (c.expected > 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::memcmp(out, data.data(), std::size_t(c.expected)), 0) << c.name;
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
        }
        // Null in the failing cases, which delete[] accepts.
        delete[] out;
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::sgInflateSGZFile((folder / "missing.sgz").c_str(), &out), -1);
}
