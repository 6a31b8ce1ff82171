/*
 * Scratch space and environment for a test are set up by constructors and undone by destructors,
 * so they last exactly as long as their scope. The environment guard owns a scratch folder and
 * points the variables into it. Environment variables belong to the whole process, so nested
 * guards must end in reverse order.
 */
#pragma once

// Temporary folders, files and environment for the platform tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the scope.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pibo-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        m_path = mkdtemp(name.data());
    }
    ~TempFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes can be read back on
    // return.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points HOME and the XDG folders into a temporary folder for the scope.
class TempHome
{
public:
    TempHome()
    {
        for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(name);
            // The value is copied before setenv can invalidate the pointer; the flag tells unset
            // from empty.
            m_saved.push_back({name, old ? old : "", old != nullptr});
        }
        setenv("HOME", m_home.path().c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
    }
    ~TempHome()
    {
        for (const Saved& s : m_saved) {
            if (s.present)
                setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv(s.name.c_str());
        }
    }
    const TempFolder& folder() const { return m_home; }
    // Only the path: neither this folder nor its parent is created here.
    std::string cacheFolder() const { return m_home / "cache/pibo"; }
    std::string dataFolder() const { return m_home / "data/pibo"; }

private:
    struct Saved
    {
        std::string name, value;
        bool present;
    };
    TempFolder m_home;
    std::vector<Saved> m_saved;
};

} // namespace testsupport
