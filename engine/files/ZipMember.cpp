#include "engine/files/ZipMember.h"

#include <new>

#include <minizip/unzip.h>

#include "engine/files/ZipUtils.h"

namespace sg {

unsigned char* sgpReadCurrentZipMember(void* archive, std::uint64_t* size)
{
    if (size)
        *size = 0;
    unz_file_info64 info;
    if (!archive ||
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    // The declared size comes from the archive: never trust it with memory.
    if (info.uncompressed_size > ZipUtils::kMaxInflatedSize)
        return nullptr;
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return nullptr;

    std::uint64_t expected = info.uncompressed_size;
    unsigned char* buffer = new (std::nothrow) unsigned char[expected ? expected : 1];
    std::uint64_t total = 0;
    bool ok = buffer != nullptr;
    while (ok && total < expected) {
        int got = unzReadCurrentFile(archive, buffer + total, unsigned(expected - total));
        if (got <= 0)
            ok = false;
        else
            total += unsigned(got);
    }
    // Closing checks the CRC once the whole member was read.
    if (unzCloseCurrentFile(archive) != UNZ_OK)
        ok = false;
    if (!ok) {
        delete[] buffer;
        return nullptr;
    }
    if (size)
        *size = expected;
    return buffer;
}

} // namespace sg
