/*
 * Opens one zip archive through two minizip handles and keeps a table of member positions for
 * each. Setting a filter walks the archive's directory and refills both tables. A read then looks
 * the name up in the primary table, moves the primary handle to the stored position and has the
 * member unpacked from there.
 */
#include "engine/files/ZipFile.h"

#include <vector>

#include <minizip/unzip.h>

#include "engine/files/ZipMember.h"

namespace sg {

ZipFile::ZipFile(const std::string& zipFile, const std::string& filter)
{
    m_primary.handle = unzOpen64(zipFile.c_str());
    m_secondary.handle = unzOpen64(zipFile.c_str());
    // If either open fails, the tables stay empty and every look-up misses.
    if (m_primary.handle && m_secondary.handle)
        setFilter(filter);
}

ZipFile::~ZipFile()
{
    if (m_primary.handle)
        unzClose(m_primary.handle);
    if (m_secondary.handle)
        unzClose(m_secondary.handle);
}

bool ZipFile::applyFilter(Archive& archive, const std::string& filter)
{
    if (!archive.handle)
        return false;
    archive.entries.clear();
    std::vector<char> name;
    for (int result = unzGoToFirstFile(archive.handle); result == UNZ_OK;
         result = unzGoToNextFile(archive.handle)) {
        // The first call gives the name's length, the second fills a buffer of that size plus a
        // terminator.
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive.handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        // Read the whole name: a cut name would never be found again.
        name.assign(info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(archive.handle, &info, name.data(), uLong(name.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK)
            break;
        unz64_file_pos pos;
        if (unzGetFilePos64(archive.handle, &pos) != UNZ_OK)
            continue;
        std::string memberName(name.data(), info.size_filename);
        if (filter.empty() || memberName.compare(0, filter.size(), filter) == 0) {
            // A name that occurs twice keeps the position of its later member.
            Entry& entry = archive.entries[memberName];
            entry.posInZipDirectory = pos.pos_in_zip_directory;
            entry.numOfFile = pos.num_of_file;
            entry.uncompressedSize = info.uncompressed_size;
        }
    }
    return true;
}

bool ZipFile::setFilter(const std::string& filter)
{
    bool ok = applyFilter(m_primary, filter);
    if (ok)
        ok = applyFilter(m_secondary, filter);
    return ok;
}

bool ZipFile::fileExists(const std::string& fileName) const
{
    return m_primary.entries.count(fileName) != 0;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, std::uint64_t* size)
{
    // Set first, so that each early return below leaves the size at 0.
    if (size)
        *size = 0;
    if (!m_primary.handle || fileName.empty())
        return nullptr;
    auto found = m_primary.entries.find(fileName);
    if (found == m_primary.entries.end())
        return nullptr;
    unz64_file_pos pos;
    pos.pos_in_zip_directory = found->second.posInZipDirectory;
    pos.num_of_file = found->second.numOfFile;
    // The reader takes whichever member is current, so the handle must be moved first. This
    // changes the primary's position, so reads through one object must not overlap.
    if (unzGoToFilePos64(m_primary.handle, &pos) != UNZ_OK)
        return nullptr;
    return sgpReadCurrentZipMember(m_primary.handle, size);
}

} // namespace sg
