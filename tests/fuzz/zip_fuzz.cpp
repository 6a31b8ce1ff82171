// Zip archives: every member read through both readers.
#include <cstdint>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "engine/files/SGFileUtils.h"
#include "engine/files/ZipFile.h"
#include "tests/fuzz/fuzz_support.h"

// Lists up to 16 member names with minizip and closes that handle, then asks ZipFile and
// SGFileUtils in turn for each name's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::MemoryFile file(data, size);
    if (!file.ok())
        return 0;

    // Member names, as the archive's directory lists them.
    std::vector<std::string> names;
    if (unzFile archive = unzOpen64(file.path().c_str())) {
        for (int r = unzGoToFirstFile(archive); r == UNZ_OK && names.size() < 16;
             r = unzGoToNextFile(archive)) {
            char name[512];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr,
                                        0) != UNZ_OK)
                break;
            // minizip adds no terminator when the name fills the buffer, so a name of 512 bytes or
            // more is cut to 511 here.
            name[sizeof name - 1] = '\0';
            names.push_back(name);
        }
        unzClose(archive);
    }

    sg::ZipFile zip(file.path());
    for (const std::string& name : names) {
        std::uint64_t length = 0;
        unsigned char* bytes = zip.getFileData(name, &length);
        // Changing the last byte makes a memory checker notice a length beyond the allocation; at
        // length 0 the index would wrap around.
        if (bytes && length)
            bytes[length - 1] ^= 1;
        // Each reader's array is the caller's to free, and delete[] accepts the null of a failed
        // read.
        delete[] bytes;
        bytes = sg::SGFileUtils::sharedFileUtils()->getFileDataFromZip(file.path().c_str(),
                                                                       name.c_str(), &length);
        if (bytes && length)
            bytes[length - 1] ^= 1;
        delete[] bytes;
    }
    return 0;
}
