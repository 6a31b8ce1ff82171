#include "engine/base/SGBase64.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Decoded
{
    int length;
    std::unique_ptr<unsigned char[]> bytes;

    std::string text() const
    {
        return std::string(reinterpret_cast<const char*>(bytes.get()), size_t(length));
    }
};

Decoded decode(const std::string& in)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1); // must be overwritten
    const int length = sg::base64Decode(reinterpret_cast<const unsigned char*>(in.data()),
                                        static_cast<unsigned int>(in.size()), &out);
    return Decoded{length, std::unique_ptr<unsigned char[]>(out)};
}

} // namespace

TEST(SGBase64, DecodesTolerantly)
{
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TQ", ""}, // incomplete final group dropped, no error
        {"TWFuTQ", "Man"},
        {"TW\nFu", "Man"}, // foreign bytes skipped
        {"T W\r\n-F*u", "Man"},
        {std::string("TW\0Fu", 5), "Man"},
        {"TWFu=TWFu", "Man"}, // everything after the first "=" is ignored
        {"", ""},
        {"/+/+", "\xFF\xEF\xFE"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.in);
        ASSERT_NE(d.bytes, nullptr) << c.in; // even an empty result has a buffer
        EXPECT_EQ(d.text(), c.out) << c.in;
    }
}

TEST(SGBase64, SingleSymbolBeforePaddingIsAnError)
{
    for (const char* in : {"T===", "TWFuT=", "T="}) {
        const Decoded d = decode(in);
        EXPECT_EQ(d.length, 0) << in;
        EXPECT_EQ(d.bytes, nullptr) << in;
    }
    unsigned char out[8];
    unsigned int outLength = 99;
    EXPECT_EQ(
        sg::base64DecodeInto(reinterpret_cast<const unsigned char*>("TWFuT="), 6, out, &outLength),
        1);
    EXPECT_EQ(outLength, 3u); // the bytes before the error were written
}

TEST(SGBase64, LongInputGetsAFullSizedBuffer)
{
    // At this length a size estimate in single-precision float falls one byte
    // short of the 16777221 decoded bytes.
    std::string in;
    const size_t groups = 22369628 / 4;
    in.reserve(groups * 4);
    for (size_t i = 0; i < groups; ++i) {
        in += "TWFu";
    }
    const Decoded d = decode(in);
    ASSERT_EQ(d.length, 16777221);
    EXPECT_EQ(d.text().substr(d.length - 6), "ManMan");
}
