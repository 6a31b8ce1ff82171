/*
 * Reads whole files for the sound runtime and checks the spelling of their paths. readRegularFile
 * opens first and then inspects the open descriptor, so the file it judges is the one it reads.
 * The two path functions work on text alone, component by component, and never touch the disk.
 */
#include "app/audio/soundrt/SoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace soundrt {

namespace {

std::string mebibytes(std::size_t bytes)
{
    // Rounds up: exactly 16 MiB prints as 16, one byte more as 17.
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

} // namespace

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                     std::string& reason)
{
    bytes.clear();
    // Opened without blocking: a FIFO named as a sound must not hang the game.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info = {};
    bool read = false;
    if (fstat(fd, &info) != 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = "is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        reason = "is larger than " + mebibytes(limit);
    } else {
        try {
            // The size is fixed here, so a file that grows meanwhile is cut at it and the limit
            // still holds. The allocation can throw; catching that below lets the descriptor be
            // closed.
            bytes.resize(static_cast<std::size_t>(info.st_size));
            std::size_t done = 0;
            read = true;
            while (done < bytes.size()) {
                // One call may return fewer bytes than asked, so the loop goes on from done. An
                // empty file skips it and succeeds.
                const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got <= 0) {
                    // Shrunk while we read it: what was there is what we have.
                    if (got < 0) {
                        reason = std::string("cannot be read: ") + std::strerror(errno);
                        read = false;
                    }
                    bytes.resize(done);
                    break;
                }
                done += static_cast<std::size_t>(got);
            }
        } catch (const std::exception& e) {
            reason = std::string("cannot be read: ") + e.what();
            read = false;
        }
    }
    close(fd);
    if (!read) {
        bytes.clear();
    }
    return read;
}

std::string normalisePath(const std::string& path)
{
    std::string result;
    if (!path.empty() && path[0] == '/') {
        result = "/";
    }
    std::size_t begin = 0;
    // Equality lets the last component through, and begin then moves past the size to end the
    // loop. "/a//./b/" yields the components "a" and "b", giving "/a/b".
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::size_t length = end - begin;
        if (length > 0 && !(length == 1 && path[begin] == '.')) {
            if (!result.empty() && result.back() != '/') {
                result += '/';
            }
            result.append(path, begin, length);
        }
        begin = end + 1;
    }
    return result;
}

bool staysInside(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/') {
        return false;
    }
    std::size_t begin = 0;
    while (begin <= relative.size()) {
        std::size_t end = relative.find('/', begin);
        if (end == std::string::npos) {
            end = relative.size();
        }
        // Whole components are compared, so "..a/b.wav" passes, while "a/../b.wav" is refused
        // although it would come back inside.
        if (relative.compare(begin, end - begin, "..") == 0) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

} // namespace soundrt
