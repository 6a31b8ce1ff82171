// ".sgz" files: header checks and the inflated body.
#include <cstdint>

#include "engine/files/ZipUtils.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::readWholeFile(data, size, sg::ZipUtils::sgInflateSGZFile);
}
