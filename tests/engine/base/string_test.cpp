/*
 * Covers the string object's conversions, its ways of creation and its copying, along with the
 * boxed integer. Most static create functions return autoreleased objects, which the tests use
 * without releasing and the fixture frees by purging the pools. What copy returns belongs to the
 * caller and is released by hand. Several cases turn on where a text ends: at a zero byte, at a
 * buffer limit or at the full length.
 */
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace sg;

namespace {
class StringTest : public ::testing::Test
{
protected:
    void TearDown() override { SGPoolManager::purgePoolManager(); }
};
} // namespace

// Just the empty text, "0" and "false" are false. The match is exact, so a capital letter, a
// leading space or "00" makes the value true.
TEST_F(StringTest, BoolValue)
{
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {{"", false},  {"0", false},    {"false", false}, {"False", true}, {"1", true},
                 {"00", true}, {"FALSE", true}, {"0.0", true},    {"no", true},    {" 0", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(SGString(c.text).boolValue(), c.value) << '"' << c.text << '"';
    }
}

// A conversion reads the longest numeric start and ignores the rest. Text with no number at the
// start gives zero, so zero does not reveal a failed parse.
TEST_F(StringTest, NumberConversions)
{
    EXPECT_EQ(SGString("12abc").intValue(), 12);
    EXPECT_EQ(SGString("abc").intValue(), 0);
    EXPECT_EQ(SGString("").intValue(), 0);
    EXPECT_EQ(SGString("  -3").intValue(), -3);
    // The negative value wraps around modulo 2 to the power of 32, giving 4294967295.
    EXPECT_EQ(SGString("-1").uintValue(), 4294967295u);
    EXPECT_FLOAT_EQ(SGString("1.5e2").floatValue(), 150.0f);
    EXPECT_DOUBLE_EQ(SGString("0.25x").doubleValue(), 0.25);
    EXPECT_DOUBLE_EQ(SGString("").doubleValue(), 0.0);
}

TEST_F(StringTest, CreateWithDataStopsAtZeroByte)
{
    const unsigned char bytes[] = {'a', 0, 'b'};
    SGString* s = SGString::createWithData(bytes, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getCString(), "a");
    // Three bytes go in, but the length ends at the zero byte, so the 'b' is lost.
    EXPECT_EQ(s->length(), 1u);
    EXPECT_EQ(SGString::createWithData(nullptr, 3), nullptr);
}

TEST_F(StringTest, FormatIsCutAtTheBufferSize)
{
    SGString* s = SGString::createWithFormat("%s", std::string(200000, 'x').c_str());
    // One of the 102400 buffer bytes holds the terminator, which leaves 102399 characters.
    EXPECT_EQ(s->length(), 102400u - 1);
    EXPECT_STREQ(SGString::createWithFormat("%d-%s", 4, "x")->getCString(), "4-x");
    SGString t("old");
    // Formatting into an existing string replaces the old text and does not append to it.
    EXPECT_TRUE(t.initWithFormat("%03d", 7));
    EXPECT_STREQ(t.getCString(), "007");
}

TEST_F(StringTest, EqualityCopiesAndComparison)
{
    SGString ab1("ab"), ab2(std::string("ab")), abc("abc");
    SGInteger one(1);
    EXPECT_TRUE(ab1.isEqual(&ab2));
    EXPECT_FALSE(ab1.isEqual(&abc));
    // An object of another class is unequal, as is null below; neither may be read as a string.
    EXPECT_FALSE(ab1.isEqual(&one));
    EXPECT_FALSE(ab1.isEqual(nullptr));
    EXPECT_LT(ab1.compare("b"), 0);
    EXPECT_EQ(ab1.compare("ab"), 0);

    SGObject* copy = ab1.copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &ab1);
    EXPECT_TRUE(copy->isEqual(&ab1));
    copy->release();

    // The copy constructor stops at the first zero byte; assignment copies everything.
    SGString withZero(std::string("a\0b", 3));
    // The length is 1 here and 3 after the assignment below, so text with zero bytes in it has to
    // be passed on by assignment.
    EXPECT_EQ(SGString(withZero).length(), 1u);
    SGString assigned;
    assigned = withZero;
    EXPECT_EQ(assigned.length(), 3u);
}

TEST_F(StringTest, BoxesCopyTheirValue)
{
    SGInteger* box = SGInteger::create(-5);
    EXPECT_EQ(box->getValue(), -5);
    // The single reference is the pool's, so the box must not be released here, unlike the copy
    // below.
    EXPECT_EQ(box->retainCount(), 1u);
    SGObject* copy = box->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<SGInteger*>(copy)->getValue(), -5);
    copy->release();
}

TEST_F(StringTest, CreateWithContentsOfFile)
{
    std::string path = ::testing::TempDir() + "string_test_contents.txt";
    // Binary mode keeps the newline as one byte on every platform, so the text read back can match
    // exactly.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("line one\nline two", file);
    fclose(file);
    SGString* s = SGString::createWithContentsOfFile(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getCString(), "line one\nline two");
    // Deleting the file cleans up and also sets up the last check: a missing file gives null, not
    // an empty string.
    remove(path.c_str());
    EXPECT_EQ(SGString::createWithContentsOfFile(path.c_str()), nullptr);
}
