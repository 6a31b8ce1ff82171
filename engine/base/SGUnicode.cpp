/*
 * Converts text between UTF-8, 16-bit units and code points. UTF-8 is walked with the skip table,
 * decoded one character at a time and handed to appendCodePoint, which joins surrogate halves as
 * they arrive; a high surrogate waits at the end of the output until the next character shows
 * whether it has a partner, so endCodePoints must follow the last append. UTF-8 reaches 16-bit
 * form by way of code points, while sgUtf16ToUtf8 works on the units directly, measuring first and
 * writing second.
 */
#include "engine/base/SGUnicode.h"

#include <cstddef>

namespace sg {

// No entry is 0, so a walk moves on at each step even from a byte that cannot begin a character.
const unsigned char sgUtf8Skip[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 1, 1};

namespace {

// Steps over the character at p[pos], by the skip table, but never over a zero
// byte or past byte limit (limit < 0: no limit). Sets cut when the limit, not a
// zero byte, stopped the step short.
long stepOver(const unsigned char* p, long pos, long limit, bool* cut)
{
    const long n = sgUtf8Skip[p[pos]];
    long i = 1;
    // The zero byte test comes before each advance, so a truncated sequence cannot carry the walk
    // past the terminator: for E2 82 00 the table says 3, but the step ends at 2, on the zero
    // byte.
    while (i < n && (limit < 0 || pos + i < limit) && p[pos + i] != 0) {
        ++i;
    }
    *cut = i < n && limit >= 0 && pos + i >= limit;
    return pos + i;
}

// Decodes the character of `available` bytes at p; kSGMalformedCodePoint when it is
// malformed, shorter than its first byte announces, or past the last code point.
char32_t decode(const unsigned char* p, long available)
{
    const unsigned char c = p[0];
    if (c < 0x80) {
        return c;
    }
    long len;
    unsigned long value;
    // Each test matches the marker bits of one sequence length and keeps the remaining low bits as
    // the top of the value.
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        value = c & 0x07;
    } else if ((c & 0xFC) == 0xF8) {
        len = 5;
        value = c & 0x03;
    } else if ((c & 0xFE) == 0xFC) {
        len = 6;
        value = c & 0x01;
    } else {
        // Reached by a continuation byte (0x80 to 0xBF) in first place, and by 0xFE and 0xFF.
        return kSGMalformedCodePoint;
    }
    // Must come before the loop, which would otherwise read bytes beyond those stepOver granted.
    if (available < len) {
        return kSGMalformedCodePoint;
    }
    for (long i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return kSGMalformedCodePoint;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Surrogate values pass through here; appendCodePoint pairs them or marks them malformed.
    return value > 0x10FFFF ? kSGMalformedCodePoint : static_cast<char32_t>(value);
}

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends c, joining it to a high surrogate before it into one code point; a surrogate
// left alone is malformed.
void appendCodePoint(std::u32string& out, char32_t c)
{
    if (isLowSurrogate(c) && !out.empty() && isHighSurrogate(out.back())) {
        // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The result replaces the waiting
        // half, and being above the surrogate range it cannot be paired again.
        out.back() = 0x10000 + ((out.back() - 0xD800) << 10) + (c - 0xDC00);
        return;
    }
    // The waiting high surrogate got no partner, so it is marked in place before c is added. If c
    // is itself a high surrogate it is stored as it is and waits in turn.
    if (!out.empty() && isHighSurrogate(out.back())) {
        out.back() = kSGMalformedCodePoint;
    }
    out.push_back(isLowSurrogate(c) ? kSGMalformedCodePoint : c);
}

// Settles a high surrogate that ends the text, which no later append would reveal as lone.
void endCodePoints(std::u32string& out)
{
    if (!out.empty() && isHighSurrogate(out.back())) {
        out.back() = kSGMalformedCodePoint;
    }
}

} // namespace

long sgUtf16Length(const char16_t* str)
{
    long len = 0;
    while (str[len] != 0) {
        ++len;
    }
    return len;
}

int sgUtf16FindLastNotChar(const std::vector<char16_t>& str, char16_t c)
{
    // The size is made signed before the subtraction, so an empty vector starts at -1 and skips
    // the loop.
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
        if (str[i] != c) {
            return i;
        }
    }
    return -1;
}

// The no-break spaces 0x00A0 and 0x202F count as white space too, so trimming removes them like
// the others.
bool sgIsUnicodeSpace(char16_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

void sgUtf16TrimTrailingSpace(std::vector<char16_t>& str)
{
    std::size_t end = str.size();
    while (end > 0 && sgIsUnicodeSpace(str[end - 1])) {
        --end;
    }
    str.resize(end);
}

// The copy leaves out the terminating zero. The string must not be null, as its length is read at
// once.
std::vector<char16_t> sg_utf16_vec_from_utf16_str(const char16_t* str)
{
    return std::vector<char16_t>(str, str + sgUtf16Length(str));
}

long sgUtf8Length(const char* text, long max)
{
    // This also covers null text in sgUtf8ToCodePoints, which then takes no steps and never reads
    // the pointer.
    if (text == nullptr) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    long count = 0;
    long pos = 0;
    bool cut = false;
    if (max < 0) {
        while (p[pos] != 0) {
            pos = stepOver(p, pos, -1, &cut);
            ++count;
        }
        return count;
    }
    // A character cut by the limit is not counted.
    while (pos < max && p[pos] != 0) {
        pos = stepOver(p, pos, max, &cut);
        if (cut) {
            break;
        }
        ++count;
    }
    return count;
}

std::u32string sgUtf8ToCodePoints(const char* text, long len)
{
    // Counting first fixes the number of steps, so the second walk, under the same limit, stops
    // before a character that the limit cuts. The count is an upper bound for the result, since
    // joined surrogate pairs shorten it.
    const long n = sgUtf8Length(text, len);
    std::u32string result;
    result.reserve(static_cast<std::size_t>(n));
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    long pos = 0;
    bool cut = false;
    for (long i = 0; i < n; ++i) {
        const long next = stepOver(p, pos, len < 0 ? -1 : len, &cut);
        // The distance stepped is all decode may read; when a zero byte ended the step early it is
        // too short, and the character comes out malformed.
        appendCodePoint(result, decode(p + pos, next - pos));
        pos = next;
    }
    endCodePoints(result);
    return result;
}

std::u32string sgUtf16ToCodePoints(const char16_t* str)
{
    std::u32string result;
    for (long i = 0; str != nullptr && str[i] != 0; ++i) {
        appendCodePoint(result, str[i]);
    }
    endCodePoints(result);
    return result;
}

std::u16string sgCodePointsToUtf16(const std::u32string& codePoints)
{
    // Filled with the placeholder, so the loop writes only the units that fit.
    // kSGMalformedCodePoint is above 0xFFFF and keeps the placeholder as well.
    std::u16string result(codePoints.size(), kSGUtf16Unrepresentable);
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        // Neither a code point past the 16 bits nor a surrogate may stand as a unit of
        // its own: cut to 16 bits, it would be some other character.
        if (c <= 0xFFFF && !isHighSurrogate(c) && !isLowSurrogate(c)) {
            result[i] = static_cast<char16_t>(c);
        }
    }
    return result;
}

char16_t* sgUtf8ToUtf16(const char* str_old, long len, long* items_written)
{
    const std::u16string units = sgCodePointsToUtf16(sgUtf8ToCodePoints(str_old, len));
    const long n = static_cast<long>(units.size());
    if (items_written != nullptr) {
        *items_written = n;
    }
    // One unit more than the text, for the zero set below, as copy adds none. Null text still
    // gives a new array holding just that zero, and items_written leaves the zero out.
    auto* result = new char16_t[n + 1];
    units.copy(result, units.size());
    result[n] = 0;
    return result;
}

int sgUnicharToUtf8(char16_t c, char* outbuf)
{
    int len;
    unsigned char first;
    if (c < 0x80) {
        len = 1;
        first = 0;
    } else if (c < 0x800) {
        len = 2;
        first = 0xC0;
    } else {
        len = 3;
        first = 0xE0;
    }
    if (outbuf != nullptr) {
        unsigned int value = c;
        // Fills from the last byte back, six bits at a time: 0x20AC yields AC, then 82, and the
        // remaining 2 joins the marker as E2.
        for (int i = len - 1; i > 0; --i) {
            outbuf[i] = static_cast<char>((value & 0x3F) | 0x80);
            value >>= 6;
        }
        outbuf[0] = static_cast<char>(value | first);
    }
    return len;
}

char* sgUtf16ToUtf8(const char16_t* str, long len, long* items_read, long* items_written)
{
    if (str == nullptr) {
        return nullptr;
    }
    // Characters outside the basic multilingual plane have no 16-bit form here:
    // a surrogate pair becomes the replacement character.
    constexpr char16_t kReplacement = 0xFFFD;

    long outLen = 0;
    long i = 0;
    bool highPending = false;
    for (; len < 0 || i < len; ++i) {
        const char16_t c = str[i];
        if (c == 0) {
            break;
        }
        // A pair is measured once, at its low half. A low half with no high one before it fails,
        // with items_read giving its index.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (!highPending) {
                if (items_read != nullptr) {
                    *items_read = i;
                }
                return nullptr;
            }
            highPending = false;
            outLen += sgUnicharToUtf8(kReplacement, nullptr);
        } else if (highPending) {
            if (items_read != nullptr) {
                *items_read = i;
            }
            return nullptr;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            highPending = true;
        } else {
            outLen += sgUnicharToUtf8(c, nullptr);
        }
    }
    if (highPending && items_read == nullptr) {
        return nullptr;
    }
    const long examined = i;

    auto* result = new char[outLen + 1];
    long written = 0;
    highPending = false;
    // Must produce exactly the bytes measured above, or the buffer size is wrong. Misplaced
    // surrogates have already been turned away, so a unit that follows a high surrogate is surely
    // its low half.
    for (long k = 0; k < examined; ++k) {
        const char16_t c = str[k];
        if (c >= 0xD800 && c <= 0xDBFF) {
            highPending = true;
            continue;
        }
        if (highPending) {
            highPending = false;
            written += sgUnicharToUtf8(kReplacement, result + written);
        } else {
            written += sgUnicharToUtf8(c, result + written);
        }
    }
    result[written] = 0;
    if (items_written != nullptr) {
        *items_written = written;
    }
    if (items_read != nullptr) {
        *items_read = examined;
    }
    return result;
}

} // namespace sg
