// ".sgz" files: header checks and the inflated body.
#include <cstdint>

#include "engine/platform/ZipUtils.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    unsigned char* out = nullptr;
    int length = sg::ZipUtils::sgInflateSGZFile(file.path().c_str(), &out);
    if (length > 0)
        out[length - 1] ^= 1;
    delete[] out;
    return 0;
}
