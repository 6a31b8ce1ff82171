/*
 * Works out the program's folders from the environment and the running executable, and does the
 * folder creation and file replacement for the writers. Nothing is cached, so each call looks the
 * values up again. folderOf is the shared step: it gives the place of the resource folder, the
 * parents to create and the folder to sync after a rename.
 */
#include "engine/files/SGPlatformFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sg {

namespace {

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // Reached when HOME is unset or relative; the user database entry must be absolute too.
    if (struct passwd* entry = getpwuid(getuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/')
            return entry->pw_dir;
    return "/tmp";
}

// A relative XDG value is to be ignored, as if it were unset.
std::string xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    std::string base = value && value[0] == '/' ? value : homeFolder() + fallbackUnderHome;
    // "/var/c//" becomes "/var/c" before the program name is added; the size test keeps a bare
    // "/".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + sgpProgramName();
}

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

const char* sgpProgramName()
{
    return "pibo";
}

std::string sgpResourceFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return "Resources";
    // readlink writes no terminating null, so the text is built from the returned length.
    return folderOf(std::string(buffer, std::size_t(length))) + "/Resources";
}

std::string sgpCachesFolder()
{
    return xdgFolder("XDG_CACHE_HOME", "/.cache");
}

std::string sgpDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

bool sgpMakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // mkdir makes one level only, so "/a/b/c" first recurses to "/a/b", then "/a", until a folder
    // exists.
    std::string parent = folderOf(folder);
    if (parent != folder && parent != "." && !sgpMakeFolders(parent))
        return false;
    // Another process may create the folder between stat and mkdir, so EEXIST counts as success.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool sgpWriteFileAtomically(const std::string& path, const void* bytes, std::size_t length)
{
    // The temporary file lies beside the target because rename cannot cross file systems.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    const char* p = static_cast<const char*>(bytes);
    std::size_t left = length;
    bool ok = true;
    while (ok && left > 0) {
        ssize_t written = write(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        // A short write goes round again with the rest; a write of zero bytes fails instead of
        // looping forever.
        ok = written > 0;
        if (ok) {
            p += written;
            left -= std::size_t(written);
        }
    }
    // mkstemp makes the file private; a replaced file keeps its own mode.
    struct stat old;
    if (ok && stat(path.c_str(), &old) == 0)
        ok = fchmod(fd, old.st_mode & 07777) == 0;
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // incomplete data.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier step failed.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.data());
        return false;
    }
    // Make the rename itself durable.
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace sg
