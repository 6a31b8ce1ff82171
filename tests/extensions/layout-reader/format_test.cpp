// The primitive encodings of compiled layouts: the writer's bytes against the format's
// examples, the reader's values from them, and reads that run past the data.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "layout_test_support.h"

using namespace sg::extension;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One value and the exact bytes it packs to. The same rows drive the writer test and the reader
// test, so a row added to a table is checked in both directions.
struct IntCase
{
    int value;
    // The bits fill a byte from its lowest bit upward, and an unsigned value is stored as the code
    // value + 1, led by one zero bit fewer than the code has bits. Unsigned 4 is code 5, binary
    // 101: two zeros, then 1, 0, 1, which gives 0x14. Unsigned 15 is code 16, nine bits in all, so
    // it needs a second byte.
    Bytes bytes;
};

// The examples the format gives, unsigned and signed.
const IntCase kUnsigned[] = {
    {0, {0x01}}, {1, {0x02}}, {2, {0x06}}, {3, {0x04}}, {4, {0x14}},
    {5, {0x0C}}, {7, {0x08}}, {15, {0x10, 0x00}}, {255, {0x00, 0x01, 0x00}},
};
// Signed values are folded onto the same codes: 2v + 1 above zero, -2v below it, and 1 for zero.
// So 2 becomes code 5 and shares 0x14 with unsigned 4; the bytes alone do not tell which kind was
// written, and the reader has to be told.
const IntCase kSigned[] = {
    {0, {0x01}}, {1, {0x06}}, {-1, {0x02}}, {2, {0x14}}, {-2, {0x04}},
};

class FormatTest : public layouttest::LayoutTest
{
protected:
    // A reader over the bytes followed by one marker byte, to see where the cursor stops.
    SGBReader* readerOver(Bytes bytes)
    {
        // The vector was taken by value, so this append leaves the caller's table row unchanged.
        bytes.push_back(0xAB);
        auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
        // The pool that LayoutTest pushes takes the reader over, so the returned pointer must not
        // outlive the test.
        reader->autorelease();
        reader->initWithData(layouttest::dataOf(bytes));
        return reader;
    }
};

} // namespace

TEST_F(FormatTest, PackedIntegersAreWrittenAsTheFormatsExamples)
{
    for (const IntCase& c : kUnsigned) {
        // A new writer for each value makes every encoding start at the lowest bit of its first
        // byte.
        layout::BitWriter w;
        w.putUnsigned(std::uint32_t(c.value));
        EXPECT_EQ(w.bytes(), c.bytes) << "unsigned " << c.value;
    }
    for (const IntCase& c : kSigned) {
        layout::BitWriter w;
        w.putSigned(c.value);
        EXPECT_EQ(w.bytes(), c.bytes) << "signed " << c.value;
    }
}

TEST_F(FormatTest, PackedIntegersAreReadFromTheExamplesAndStopAtTheNextByte)
{
    for (const IntCase& c : kUnsigned) {
        SGBReader* reader = readerOver(c.bytes);
        EXPECT_EQ(reader->readInt(false), c.value) << "unsigned " << c.value;
        // The unused bits of the last byte are skipped. Unsigned 0 takes a single bit of 0x01, yet
        // the next read gives the marker and not the seven bits left over.
        EXPECT_EQ(reader->readByte(), 0xAB) << "cursor after unsigned " << c.value;
        EXPECT_FALSE(reader->hasFailed());
    }
    for (const IntCase& c : kSigned) {
        SGBReader* reader = readerOver(c.bytes);
        EXPECT_EQ(reader->readInt(true), c.value) << "signed " << c.value;
        EXPECT_EQ(reader->readByte(), 0xAB) << "cursor after signed " << c.value;
    }
}

TEST_F(FormatTest, WrittenIntegersReadBackAcrossTheirRange)
{
    // 14 and 15 sit on either side of the step from one byte to two: code 15 takes seven bits and
    // code 16 takes nine.
    const std::vector<int> values = {0, 1, 13, 14, 15, 16, 127, 128, 1000, 65535, 65536,
                                     1 << 20, std::numeric_limits<int>::max()};
    layout::BitWriter w;
    for (int v : values) {
        // The stream carries no kind or length for its numbers, so the loop below must read in
        // exactly this order: unsigned, signed, negated.
        w.putUnsigned(std::uint32_t(v));
        w.putSigned(v);
        w.putSigned(-v);
    }
    // The loop cannot reach this value, as its negation does not fit an int. Its code is 2^32, the
    // longest one a 32-bit signed value needs.
    w.putSigned(std::numeric_limits<int>::min());
    SGBReader* reader = readerOver(w.bytes());
    for (int v : values) {
        EXPECT_EQ(reader->readInt(false), v);
        EXPECT_EQ(reader->readInt(true), v);
        EXPECT_EQ(reader->readInt(true), -v);
    }
    EXPECT_EQ(reader->readInt(true), std::numeric_limits<int>::min());
    EXPECT_EQ(reader->readByte(), 0xAB);
    EXPECT_FALSE(reader->hasFailed());
}

TEST_F(FormatTest, FloatsTakeTheirShortForms)
{
    struct FloatCase
    {
        float value;
        Bytes bytes;
    };
    // The first byte picks the form. 0 to 3 stand for the four commonest rows here, 4 is followed
    // by a packed signed integer, and 5 by the four bytes of an IEEE single, lowest first. 2.0 is
    // thus 4 and the signed code 0x14, while 0.25 is not whole and takes the long form.
    const FloatCase cases[] = {
        {0.0f, {0x00}},
        {1.0f, {0x01}},
        {-1.0f, {0x02}},
        {0.5f, {0x03}},
        {2.0f, {0x04, 0x14}},
        {-2.0f, {0x04, 0x04}},
        {0.25f, {0x05, 0x00, 0x00, 0x80, 0x3E}},
        {1.5f, {0x05, 0x00, 0x00, 0xC0, 0x3F}},
    };
    for (const FloatCase& c : cases) {
        layout::BitWriter w;
        w.putFloat(c.value);
        EXPECT_EQ(w.bytes(), c.bytes) << c.value;
        SGBReader* reader = readerOver(c.bytes);
        EXPECT_EQ(reader->readFloat(), c.value);
        EXPECT_EQ(reader->readByte(), 0xAB) << "cursor after " << c.value;
    }
    // The format's own examples: an integer form and a four-byte form of -1 and 1.
    SGBReader* reader = readerOver({0x04, 0x02, 0x05, 0x00, 0x00, 0x80, 0x3F});
    // The writer has one-byte forms for both values, but the reader must take the longer ones too.
    EXPECT_EQ(reader->readFloat(), -1.0f);
    EXPECT_EQ(reader->readFloat(), 1.0f);
    EXPECT_EQ(reader->readByte(), 0xAB);
}

TEST_F(FormatTest, StringsAreLengthPrefixedBigEndian)
{
    layout::BitWriter w;
    w.putUTF8("abc");
    // The length takes two bytes, high byte first, and no terminator follows the text.
    EXPECT_EQ(w.bytes(), (Bytes{0x00, 0x03, 'a', 'b', 'c'}));
    SGBReader* reader = readerOver(w.bytes());
    EXPECT_EQ(reader->readUTF8(), "abc");
    EXPECT_EQ(reader->readByte(), 0xAB);
}

// Reads that would run past the data answer zero and mark the reader failed, never reading
// beyond the buffer (the sanitizer build checks the "never").
TEST_F(FormatTest, ReadsPastTheEndFailInsteadOfReadingOn)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        // The lambdas capture nothing, so a plain function pointer can hold them. Each one reduces
        // its result to an int, which lets a single comparison with 0 cover numbers and string
        // lengths alike.
        int (*read)(SGBReader*);
    };
    // Six zero bytes give 48 zero bits in a row, while the longest valid code starts with 32. The
    // string row promises nine bytes and holds one.
    const Case cases[] = {
        {"packed integer of only zero bits", {0x00, 0x00},
         [](SGBReader* r) { return r->readInt(false); }},
        {"packed integer cut in its value bits", {0x00}, [](SGBReader* r) { return r->readInt(false); }},
        {"packed integer longer than 32 bits", Bytes(6, 0x00),
         [](SGBReader* r) { return r->readInt(false); }},
        {"four-byte float with two bytes", {0x05, 0x00, 0x00},
         [](SGBReader* r) { return int(r->readFloat()); }},
        {"integer float without its integer", {0x04},
         [](SGBReader* r) { return int(r->readFloat()); }},
        {"string longer than the data", {0x00, 0x09, 'a'},
         [](SGBReader* r) { return int(r->readUTF8().size()); }},
        {"byte of no data", {}, [](SGBReader* r) { return int(r->readByte()); }},
    };
    for (const Case& c : cases) {
        auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
        reader->autorelease();
        // Exactly the bytes, so the end of the buffer is the end of the data.
        reader->initWithData(layouttest::dataOf(c.bytes));
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.read(reader), 0) << c.what;
        // This ends the capture, which has to happen before the next round starts another:
        // googletest allows one at a time.
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(reader->hasFailed()) << c.what;
        // The failure sticks: the string row answers 0 here as well, although its data has an 'a'
        // after the length.
        EXPECT_EQ(reader->readByte(), 0) << c.what << ": reads after a failure answer 0";
    }
}
