#pragma once

// Encoded data made in code for the readers' tests.
#include <string>
#include <vector>

namespace pibo::test {

// Standard base64 with "=" padding, written independently of the engine's decoder it checks.
inline std::string base64(const std::vector<unsigned char>& in)
{
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned v = in[i] << 16;
        if (i + 1 < in.size())
            v |= in[i + 1] << 8;
        if (i + 2 < in.size())
            v |= in[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

} // namespace pibo::test
