#include "engine/base/SGUnicode.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr char32_t kMalformed = sg::kSGMalformedCodePoint;

// The bytes in a heap block of exactly their size, so that reading past them
// shows under the address sanitizer.
std::unique_ptr<char[]> exactBytes(const std::string& bytes)
{
    std::unique_ptr<char[]> block(new char[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

std::u16string toUtf16(const char* text, long len, long* count)
{
    std::unique_ptr<char16_t[]> units(sg::sgUtf8ToUtf16(text, len, count));
    return std::u16string(units.get());
}

} // namespace

TEST(SGUnicode, Utf8LengthCountsWholeCharacters)
{
    struct Case
    {
        std::string bytes; // given with its terminator
        long max;
        long expected;
    } cases[] = {
        {std::string("abc", 4), -1, 3},
        {std::string("abc", 4), 3, 3},
        {std::string("abc", 4), 2, 2},
        {std::string("abc", 4), 5, 3},
        {std::string("\xC3\xA9"
                     "a",
                     4),
         1, 0}, // the cut character is not counted
        {std::string("\xC3\xA9"
                     "a",
                     4),
         2, 1},
        {std::string("\xE2\x82\xAC\xC3\xA9", 6), -1, 2},
        {std::string("", 1), 4, 0},
        {std::string("a", 2), 0, 0},
    };
    for (const Case& c : cases) {
        auto block = exactBytes(c.bytes);
        EXPECT_EQ(sg::sgUtf8Length(block.get(), c.max), c.expected) << c.bytes << " " << c.max;
    }
    EXPECT_EQ(sg::sgUtf8Length(nullptr, -1), 0);
}

TEST(SGUnicode, Utf8ToUtf16Decodes)
{
    struct Case
    {
        std::string bytes;
        long len;
        std::u16string expected;
    } cases[] = {
        {std::string("\xC3\xA9", 3), -1, u"\u00E9"},
        {std::string("A\xE2\x82\xAC", 5), -1, u"A\u20AC"},
        // The walk steps two bytes from 0xC3, so 0x41 is never decoded on its own.
        {std::string("\xC3"
                     "A",
                     3),
         -1, u"\uFFFF"},
        {std::string("\x80z", 3), -1, u"\uFFFFz"}, // stray continuation byte
        {std::string("\xFF"
                     "z",
                     3),
         -1, u"\uFFFFz"},                              // no sequence starts with 0xFF
        {std::string("\xC3\xA9xy", 4), 3, u"\u00E9x"}, // no terminator within len
    };
    for (const Case& c : cases) {
        auto block = exactBytes(c.bytes);
        long count = -1;
        EXPECT_EQ(toUtf16(block.get(), c.len, &count), c.expected) << c.bytes;
        EXPECT_EQ(count, long(c.expected.size())) << c.bytes;
    }
    long count = -1;
    EXPECT_EQ(toUtf16(nullptr, -1, &count), u"");
    EXPECT_EQ(count, 0);
}

TEST(SGUnicode, TruncatedSequenceStopsAtTheEnd)
{
    struct Case
    {
        std::string bytes;
        long len;
        std::u16string expected;
    } cases[] = {
        // Cut short by the terminator: one replacement unit, and nothing read beyond.
        {std::string("\xC3", 2), -1, u"\uFFFF"},
        {std::string("a\xF0\x9F", 4), -1, u"a\uFFFF"},
        {std::string("a\xE2\x82", 4), 8, u"a\uFFFF"},
        {std::string("\xFC\x80", 3), -1, u"\uFFFF"},
        // Cut short by the length, without a terminator: not a whole character.
        {std::string("a\xE2\x82", 3), 3, u"a"},
    };
    for (const Case& c : cases) {
        auto block = exactBytes(c.bytes);
        long count = -1;
        EXPECT_EQ(toUtf16(block.get(), c.len, &count), c.expected) << c.bytes;
        EXPECT_EQ(count, long(c.expected.size())) << c.bytes;
        EXPECT_EQ(sg::sgUtf8Length(block.get(), c.len), long(c.expected.size())) << c.bytes;
    }
}

TEST(SGUnicode, UnicharToUtf8)
{
    struct Case
    {
        char16_t unit;
        std::string bytes;
    } cases[] = {
        {u'A', "A"},
        {0x00E9, "\xC3\xA9"},
        {0x07FF, "\xDF\xBF"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        char out[4] = {};
        EXPECT_EQ(sg::sgUnicharToUtf8(c.unit, nullptr), int(c.bytes.size()));
        EXPECT_EQ(sg::sgUnicharToUtf8(c.unit, out), int(c.bytes.size()));
        EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
    }
}

TEST(SGUnicode, Utf16ToUtf8)
{
    long read = -1;
    long written = -1;
    std::unique_ptr<char[]> out(sg::sgUtf16ToUtf8(u"A\u20AC", -1, &read, &written));
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out.get(), "A\xE2\x82\xAC");
    EXPECT_EQ(written, 4);
    EXPECT_EQ(read, 2);

    out.reset(sg::sgUtf16ToUtf8(u"abc", 2, &read, &written));
    EXPECT_STREQ(out.get(), "ab");
    EXPECT_EQ(read, 2);

    const char16_t loneLow[] = {0xDC00, 0};
    read = -1;
    EXPECT_EQ(sg::sgUtf16ToUtf8(loneLow, -1, &read, nullptr), nullptr);
    EXPECT_EQ(read, 0);
    const char16_t highThenLetter[] = {'a', 0xD800, 'b', 0};
    EXPECT_EQ(sg::sgUtf16ToUtf8(highThenLetter, -1, &read, nullptr), nullptr);
    EXPECT_EQ(read, 2);

    // A high surrogate pending at the end fails only without a read count.
    const char16_t trailingHigh[] = {'a', 0xD800, 0};
    EXPECT_EQ(sg::sgUtf16ToUtf8(trailingHigh, -1, nullptr, nullptr), nullptr);
    out.reset(sg::sgUtf16ToUtf8(trailingHigh, -1, &read, &written));
    EXPECT_STREQ(out.get(), "a");
    EXPECT_EQ(read, 2);
    EXPECT_EQ(written, 1);

    const char16_t pair[] = {0xD83D, 0xDE00, 'x', 0};
    out.reset(sg::sgUtf16ToUtf8(pair, -1, &read, &written));
    EXPECT_STREQ(out.get(), "\xEF\xBF\xBDx"); // one replacement character
    EXPECT_EQ(sg::sgUtf16ToUtf8(nullptr, -1, &read, &written), nullptr);
}

TEST(SGUnicode, SpaceTrimmingAndSearch)
{
    for (char16_t space : {0x0009, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x200A, 0x2028,
                           0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(sg::sgIsUnicodeSpace(space)) << int(space);
    }
    for (char16_t other : {u'\u0008', u'\u000E', u'\u200B', u'\u00A1', u'a'}) {
        EXPECT_FALSE(sg::sgIsUnicodeSpace(other)) << int(other);
    }

    struct Case
    {
        std::vector<char16_t> in, out;
    } cases[] = {
        {{u'a', u' ', 0x3000}, {u'a'}},
        {{u' ', u'\t'}, {}},
        {{u'a', u' ', u'b'}, {u'a', u' ', u'b'}},
        {{}, {}},
    };
    for (Case& c : cases) {
        sg::sgUtf16TrimTrailingSpace(c.in);
        EXPECT_EQ(c.in, c.out);
    }

    EXPECT_EQ(sg::sgUtf16FindLastNotChar({u'a', 32, 32}, 32), 0);
    EXPECT_EQ(sg::sgUtf16FindLastNotChar({32, 32}, 32), -1);
    EXPECT_EQ(sg::sgUtf16FindLastNotChar({}, 32), -1);
    EXPECT_EQ(sg::sgUtf16Length(u"h\u00E9llo"), 5);
    EXPECT_EQ(sg::sg_utf16_vec_from_utf16_str(u"ab"), (std::vector<char16_t>{u'a', u'b'}));
}

// 16-bit text holds the basic plane only. A character past it, however written (four
// bytes, five, or a surrogate pair as two three-byte sequences), and a lone surrogate
// become exactly one unrepresentable unit: cut to 16 bits they would be other characters
// (U+100041 would be 'A', U+10000 the terminator).
TEST(SGUnicode, CharactersPastTheBasicPlaneBecomeOneUnrepresentableUnit)
{
    struct Case
    {
        std::string bytes;
        std::u16string units;
        std::u32string codePoints;
    } cases[] = {
        {"\xF0\x9F\x98\x80", u"\uFFFF", U"\U0001F600"},
        {"a\xF0\x9F\x98\x80"
         "b",
         u"a\uFFFFb", U"a\U0001F600b"},
        {"\xF4\x80\x81\x81", u"\uFFFF", U"\U00100041"},
        {"\xF0\x90\x80\x80"
         "z",
         u"\uFFFFz", U"\U00010000z"},
        {"\xED\xA0\xBD\xED\xB8\x80!", u"\uFFFF!", U"\U0001F600!"},
        {"\xED\xA0\xBDx", u"\uFFFFx", {kMalformed, U'x'}},
        {"x\xED\xB8\x80", u"x\uFFFF", {U'x', kMalformed}},
        {"\xED\xA0\xBD", u"\uFFFF", {kMalformed}},
        {"\xF8\x88\x80\x80\x80", u"\uFFFF", {kMalformed}},
        {"\xF4\x90\x80\x80", u"\uFFFF", {kMalformed}}, // past U+10FFFF
        // The basic plane is kept as it is, the replacement character and U+FFFF too.
        {"\xEF\xBF\xBD\xEF\xBF\xBF\xE2\x82\xAC", u"\uFFFD\uFFFF\u20AC", U"\uFFFD\uFFFF\u20AC"},
    };
    for (const Case& c : cases) {
        auto block = exactBytes(c.bytes + '\0');
        long count = -1;
        EXPECT_EQ(toUtf16(block.get(), -1, &count), c.units) << c.bytes;
        EXPECT_EQ(count, long(c.units.size())) << c.bytes;
        EXPECT_EQ(sg::sgUtf8ToCodePoints(block.get(), -1), c.codePoints) << c.bytes;
        EXPECT_EQ(sg::sgCodePointsToUtf16(c.codePoints), c.units) << c.bytes;
    }
    // 16-bit text: a pair is one code point, a lone surrogate is malformed.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, 0xDC00, 0xD800, u'b', 0xD800, 0};
    EXPECT_EQ(sg::sgUtf16ToCodePoints(pair),
              (std::u32string{U'a', U'\U0001F600', kMalformed, kMalformed, U'b', kMalformed}));
    EXPECT_EQ(sg::sgUtf16ToCodePoints(nullptr), U"");
}
