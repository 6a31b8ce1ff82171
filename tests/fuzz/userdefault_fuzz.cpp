// The user defaults' own files: the bytes serve as the store file and as the
// legacy file of a home folder of our own, then a few keys are read, which
// migrates legacy entries, and one is written and flushed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/files/SGUserDefault.h"

namespace {

class FuzzHome
{
public:
    FuzzHome()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pibo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        // Every unreadable store is logged on standard output; the fuzzer
        // reports on standard error, which stays.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~FuzzHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Empties the home and writes the bytes as both files.
    void reset(const char* bytes, std::size_t size)
    {
        std::error_code ignored;
        for (const char* folder : {"/cache/pibo", "/data/pibo"}) {
            std::filesystem::remove_all(m_root + folder, ignored);
            std::filesystem::create_directories(m_root + folder, ignored);
        }
        for (const char* file : {"/cache/pibo/UserDefault.xml", "/data/pibo/UserDefaults.plist"})
            std::ofstream(m_root + file, std::ios::binary).write(bytes, std::streamsize(size));
    }

private:
    std::string m_root = "/nonexistent";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzHome home;
    home.reset(reinterpret_cast<const char*>(data), size);

    sg::SGUserDefault::purgeSharedUserDefault();
    sg::SGUserDefault* defaults = sg::SGUserDefault::sharedUserDefault();
    std::size_t sink = 0;
    for (const char* key : {"a", "b", "key"}) {
        sink += defaults->getBoolForKey(key);
        sink += std::size_t(defaults->getIntegerForKey(key));
        sink += std::size_t(defaults->getFloatForKey(key) != 0.0f);
        sink += std::size_t(defaults->getDoubleForKey(key) != 0.0);
        sink += defaults->getStringForKey(key).size();
    }
    defaults->setIntegerForKey("a", int(sink));
    defaults->flush();
    sg::SGUserDefault::purgeSharedUserDefault();
    return 0;
}
