// In-memory zlib and gzip inflation with a small, input-chosen first buffer,
// so the growth path runs on short inputs too.
#include <cstdint>

#include "engine/files/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    unsigned int hint = 1u + data[0] * 7u;
    unsigned char* out = nullptr;
    unsigned int length =
        sg::ZipUtils::sgInflateMemoryWithHint(data + 1, unsigned(size - 1), &out, hint);
    if (length && !out)
        __builtin_trap();
    if (length)
        out[length - 1] ^= 1; // the whole reported length must be ours
    delete[] out;
    return 0;
}
