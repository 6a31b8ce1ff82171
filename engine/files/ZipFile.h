#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace sg {

// Reads members of a zip archive. The member table is built once per filter,
// so lookups do not walk the archive's directory again.
class ZipFile
{
public:
    // Opens the archive and builds the table of members whose names begin
    // with the filter (all members for an empty filter).
    ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    virtual ~ZipFile();

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Rebuilds the tables; false when the archive is not open.
    bool setFilter(const std::string& filter);
    bool fileExists(const std::string& fileName) const;
    // A new[] buffer with the member's bytes (size set), or null (size 0).
    unsigned char* getFileData(const std::string& fileName, std::uint64_t* size);

private:
    struct Entry
    {
        std::uint64_t posInZipDirectory = 0;
        std::uint64_t numOfFile = 0;
        std::uint64_t uncompressedSize = 0;
    };
    struct Archive
    {
        void* handle = nullptr; // minizip unzFile
        std::map<std::string, Entry> entries;
    };
    static bool applyFilter(Archive& archive, const std::string& filter);

    // The secondary handle is independent of the primary, so a second reader
    // never disturbs the primary's position.
    Archive m_primary;
    Archive m_secondary;
};

} // namespace sg
