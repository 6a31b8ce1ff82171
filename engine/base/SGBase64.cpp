/*
 * Decodes Base64 by collecting four 6-bit symbols into 24 bits and writing them out as three
 * bytes. A table built at compile time from the alphabet maps each byte to its value. base64Decode
 * allocates the buffer and leaves the work to base64DecodeInto.
 */
#include "engine/base/SGBase64.h"

#include <cstdint>

namespace sg {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of the alphabet: 'A' gives 0, '/' gives 63, and a byte outside it gives -1.
struct DecodeTable
{
    signed char value[256];

    constexpr DecodeTable() : value()
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        }
    }
};

constexpr DecodeTable kTable;

} // namespace

int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength)
{
    unsigned long bits = 0;
    int symbols = 0;
    bool padded = false;
    int errors = 0;
    unsigned int written = 0;

    for (unsigned int i = 0; i < inLength; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            padded = true;
            break;
        }
        const int v = kTable.value[c];
        if (v < 0) {
            // Skipped bytes do not count as symbols, so a line break may fall inside a group.
            continue;
        }
        bits += static_cast<unsigned long>(v);
        // "TWFu" has the values 19, 22, 5 and 46, which add up to 0x4D616E and come out as "Man".
        if (++symbols == 4) {
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            out[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            symbols = 0;
        } else {
            bits <<= 6;
        }
    }

    // An unpadded incomplete group at the end is dropped silently.
    if (padded) {
        // The bits were already shifted for a symbol that never came, so the data starts 6 bits
        // up. Two symbols fill bits 6 to 17, and the top eight start at 10: "TQ==" gives 78848,
        // and 78848 >> 10 is 77, "M".
        switch (symbols) {
        case 1:
            errors = 1;
            break;
        case 2:
            out[written++] = static_cast<unsigned char>(bits >> 10);
            break;
        case 3:
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            break;
        default:
            break;
        }
    }
    *outLength = written;
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    // Sized in integers: every 4 symbols give 3 bytes, so this always has room.
    const std::uint64_t size = std::uint64_t(inLength) * 3 / 4 + 1;
    *out = new unsigned char[size];
    unsigned int outLength = 0;
    // Empty input is no error: it returns 0 with a buffer the caller must still free. Only a null
    // *out marks a failure.
    if (base64DecodeInto(in, inLength, *out, &outLength) > 0) {
        delete[] * out;
        *out = nullptr;
        outLength = 0;
    }
    return static_cast<int>(outLength);
}

} // namespace sg
