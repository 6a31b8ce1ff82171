#pragma once

#include <string>
#include <vector>

// Conversions between UTF-8 text and 16-bit units (one unit per character of the
// basic multilingual plane; no surrogate pairs are produced), with the white-space
// test and trimming used by text layout.

namespace sg {

// Length of a UTF-8 sequence by its first byte.
extern const unsigned char sgUtf8Skip[256];

// The unit that stands for a character 16-bit text cannot hold: one past U+FFFF, a
// surrogate, or a malformed sequence. U+FFFF is a noncharacter, so no text means it, and
// text layout skips it whatever a font says.
constexpr char16_t kSGUtf16Unrepresentable = 0xFFFF;
// A malformed sequence or a lone surrogate, among code points.
constexpr char32_t kSGMalformedCodePoint = 0xFFFFFFFF;

// Units before the terminating zero.
long sgUtf16Length(const char16_t* str);
// Index of the last unit that differs from c; -1 when there is none.
int sgUtf16FindLastNotChar(const std::vector<char16_t>& str, char16_t c);
bool sgIsUnicodeSpace(char16_t ch);
// Removes the trailing run of white space in place.
void sgUtf16TrimTrailingSpace(std::vector<char16_t>& str);
std::vector<char16_t> sg_utf16_vec_from_utf16_str(const char16_t* str);

// Characters in p: up to the zero byte when max < 0, else those lying wholly
// within the first max bytes. A sequence cut short by the zero byte counts as one
// character and the walk stops there.
long sgUtf8Length(const char* p, long max);
// The code points of UTF-8 text, walked as sgUtf8Length counts; a malformed, truncated or
// too large sequence is kSGMalformedCodePoint, and a surrogate pair written as two
// three-byte sequences is the one code point it encodes.
std::u32string sgUtf8ToCodePoints(const char* text, long len);
// The code points of zero-terminated 16-bit text: surrogate pairs joined, lone
// surrogates kSGMalformedCodePoint.
std::u32string sgUtf16ToCodePoints(const char16_t* str);
// One unit per code point; each that 16 bits cannot hold becomes kSGUtf16Unrepresentable.
std::u16string sgCodePointsToUtf16(const std::u32string& codePoints);
// A new zero-terminated string (free with delete[]); length in bytes, -1 for
// zero-terminated text. One unit per code point: a character past U+FFFF, a surrogate or a
// malformed or truncated sequence becomes one kSGUtf16Unrepresentable.
char16_t* sgUtf8ToUtf16(const char* str_old, long len, long* items_written);
// The UTF-8 length of c (1 to 3); writes that many bytes to outbuf when given.
int sgUnicharToUtf8(char16_t c, char* outbuf);
// A new zero-terminated UTF-8 string (free with delete[]) or null on a misplaced
// surrogate; len < 0 for zero-terminated text.
char* sgUtf16ToUtf8(const char16_t* str, long len, long* items_read, long* items_written);

} // namespace sg
