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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <fcntl.h>

namespace fuzz {

// A private folder for the files one input becomes, removed when the process ends.
// Engine log lines go to standard output, which is silenced; libFuzzer reports on
// standard error.
class Folder
{
public:
    Folder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pibo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool ok() const { return !m_root.empty(); }
    // The full path of a name in the folder.
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    // Writes the bytes under the name and returns its full path.
    std::string write(const std::string& name, const void* bytes, std::size_t size) const
    {
        std::string full = path(name);
        std::ofstream(full, std::ios::binary | std::ios::trunc)
            .write(static_cast<const char*>(bytes), std::streamsize(size));
        return full;
    }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        return write(name, bytes.data(), bytes.size());
    }

private:
    std::string m_root;
};

// The input cut into the files it holds: the parts between lines "=====".
inline std::vector<std::string> splitFiles(const std::uint8_t* data, std::size_t size,
                                           std::size_t most)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::string mark = "\n=====\n";
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < most) {
        std::size_t at = all.find(mark, start);
        if (at == std::string::npos)
            break;
        parts.push_back(all.substr(start, at - start));
        start = at + mark.size();
    }
    parts.push_back(all.substr(start));
    return parts;
}

} // namespace fuzz
