#pragma once

// Helpers shared by the fuzz targets.
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// The bytes as an in-memory file with a path that fopen, gzopen and minizip
// accept, so the file readers can be fed without touching the disk.
class MemoryFile
{
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
    {
        m_fd = memfd_create("fuzz-input", 0);
        if (m_fd < 0)
            return;
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = write(m_fd, data + done, size - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        lseek(m_fd, 0, SEEK_SET);
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

// Feeds the bytes as a file to a reader that inflates a whole file into a new
// buffer (length, or -1), and touches the last byte of what it reports.
inline int readWholeFile(const std::uint8_t* data, std::size_t size,
                         int (*read)(const char* path, unsigned char** out))
{
    MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    unsigned char* out = nullptr;
    int length = read(file.path().c_str(), &out);
    if (length > 0)
        out[length - 1] ^= 1;
    delete[] out;
    return 0;
}

} // namespace fuzz
