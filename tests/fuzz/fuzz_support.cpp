// Shared by every fuzz target: allocations of the system's GL, font and window
// libraries that live until the process ends are not leaks of ours, and a small
// PNG writer for the images the GL targets need.
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/fuzz/fuzz_gl.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\n"
           "leak:libdbus\nleak:libfontconfig\nleak:libX11\nleak:SDL_\n";
}

namespace fuzz {

namespace {

void put32(std::string& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out += static_cast<char>((v >> s) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& body)
{
    put32(out, std::uint32_t(body.size()));
    std::string typed = std::string(type, 4) + body;
    out += typed;
    put32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                   uInt(typed.size()))));
}

} // namespace

std::string pngBytes(unsigned width, unsigned height, std::uint32_t rgba)
{
    std::string raw;
    for (unsigned y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        for (unsigned x = 0; x < width; ++x)
            put32(raw, rgba);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<Bytef> packed(packedSize);
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 1);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    chunk(out, "IEND", "");
    return out;
}

} // namespace fuzz
