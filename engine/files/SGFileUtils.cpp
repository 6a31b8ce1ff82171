/*
 * Resolves file names to paths and reads file contents from disk or from a zip archive. A relative
 * name is looked up in the cache, then renamed through the lookup dictionary, then tried under
 * each search path with each resolution folder; the first path that exists is cached. Changes that
 * could make a cached answer wrong, such as a new lookup dictionary, clear the cache. The mutex
 * guards the cache alone, not the search lists or the dictionary. Names taken from content files
 * are also normalised and held to the resource folders.
 */
#include "engine/files/SGFileUtils.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <typeinfo>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/ZipMember.h"

namespace sg {

SGFileUtils* SGFileUtils::s_sharedFileUtils = nullptr;

namespace {

bool s_popupNotify = true;

// An empty path stays empty; a slash would turn it into the root folder.
void appendSlash(std::string& path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
}

// The path with empty and "." steps dropped and each ".." taking away the step
// before it. An absolute path stays absolute ("/.." is "/"); a relative one keeps
// the ".." steps it cannot take away at its front.
std::string lexicallyNormal(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> steps;
    std::string::size_type start = 0;
    // Works on the text alone and never asks the file system. "/a/./b/../c" becomes "/a/c", and
    // "a/.." becomes empty.
    while (start <= path.size()) {
        std::string::size_type slash = path.find('/', start);
        std::string::size_type end = slash == std::string::npos ? path.size() : slash;
        std::string step = path.substr(start, end - start);
        if (step == "..") {
            // A ".." already kept cannot be taken away by the next one, so "../../a" stays whole.
            // At the front of an absolute path the step is dropped.
            if (!steps.empty() && steps.back() != "..")
                steps.pop_back();
            else if (!absolute)
                steps.push_back(step);
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            result += '/';
        result += steps[i];
    }
    return result;
}

// Whether the normalised absolute path is the folder or lies below it.
bool isInside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    // Needs its own case, because the test below looks for a slash just after the folder, and "/"
    // already ends in one.
    if (folder == "/")
        return true;
    // The character after the prefix must be a slash: "/resource/x" begins with "/res" but is not
    // inside it. The folder must come without a trailing slash, as lexicallyNormal returns it.
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

SGFileUtils* SGFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        // The pointer is set before init runs, so a call back into this function from init gets
        // the same object.
        s_sharedFileUtils = new SGFileUtilsMac();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

// Pointers taken from sharedFileUtils earlier dangle after this. The next call there builds a new
// object, without the settings made on the old one.
void SGFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

SGFileUtils::SGFileUtils() = default;

// Gives back the reference that setFilenameLookupDictionary retained.
SGFileUtils::~SGFileUtils()
{
    if (m_pFilenameLookupDict)
        m_pFilenameLookupDict->release();
}

std::uint32_t SGFileUtils::getClassTypeInfo()
{
    // Computed on the first call and kept. The type name is the compiler's choice, so the value
    // must not be stored in files or compared between builds.
    static const std::uint32_t hash = [this] {
        std::uint32_t h = 0;
        for (const char* c = typeid(*this).name(); *c; ++c)
            h = (h * 16777619u) ^ std::uint32_t(std::toupper(static_cast<unsigned char>(*c)));
        return h;
    }();
    return hash;
}

bool SGFileUtils::init()
{
    // The default root must be known by now. Both lists need an entry, since fullPathForFilename
    // tries pairs drawn from them.
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void SGFileUtils::clearFullPathCache()
{
    std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
    m_fullPathCache.clear();
}

void SGFileUtils::purgeCachedEntries()
{
    clearFullPathCache();
}

unsigned char* SGFileUtils::getFileData(const std::string& fileName, const char* mode,
                                        std::uint64_t* size)
{
    // Set before anything can fail, so size is 0 whenever null is returned.
    if (size)
        *size = 0;
    if (!mode)
        return nullptr;
    std::string fullPath = fullPathForFilename(fileName);
    std::FILE* file = std::fopen(fullPath.c_str(), mode);
    if (!file)
        return nullptr;
    unsigned char* buffer = nullptr;
    long length = -1;
    // Folders and devices open fine but have no sensible length.
    struct stat info;
    // The length stays -1 unless the file is a regular one and the seek succeeds, and then no
    // buffer is made.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
        buffer = new (std::nothrow) unsigned char[std::size_t(length) + 1];
    // The spare byte is not written: the data is not zero-terminated, and callers must go by size.
    // They free the buffer with delete[].
    if (buffer) {
        // The count actually read is reported, which can be less than the measured length if the
        // file shrank meanwhile.
        std::size_t got = std::fread(buffer, 1, std::size_t(length), file);
        if (std::ferror(file)) {
            delete[] buffer;
            buffer = nullptr;
        } else if (size) {
            *size = got;
        }
    }
    std::fclose(file);
    return buffer;
}

unsigned char* SGFileUtils::getFileDataFromZip(const char* zipFilePath, const char* fileName,
                                               std::uint64_t* size)
{
    if (size)
        *size = 0;
    if (!zipFilePath || !fileName || !*zipFilePath)
        return nullptr;
    unzFile archive = unzOpen64(zipFilePath);
    if (!archive)
        return nullptr;
    unsigned char* buffer = nullptr;
    // Locating makes the member current, and that is the one read next. The 1 asks for a
    // case-sensitive match. The archive path is opened as given, without the search paths.
    if (unzLocateFile(archive, fileName, 1) == UNZ_OK)
        buffer = sgpReadCurrentZipMember(archive, size);
    unzClose(archive);
    return buffer;
}

std::string SGFileUtils::getNewFilename(const std::string& fileName)
{
    // A missing, empty or non-string entry leaves the name as it was.
    if (m_pFilenameLookupDict) {
        SGString* replacement =
            dynamic_cast<SGString*>(m_pFilenameLookupDict->objectForKey(fileName));
        if (replacement && replacement->length() > 0) {
            // The table is a content file too: what it names stays in the resource folders.
            const std::string target = replacement->getCString();
            // Normalised for the test, so that "a/../../b" shows itself as "../b" and is turned
            // down.
            if (!insideResources(lexicallyNormal(target), std::string())) {
                SGLog("SGFileUtils: \"%s\" named in the file-name lookup for \"%s\" leaves the "
                      "resource folders, not used",
                      target.c_str(), fileName.c_str());
                return fileName;
            }
            return target;
        }
    }
    return fileName;
}

// Expects a normalised path, where climbing out can only show as leading ".." steps. A name such
// as "..x" is an ordinary one and passes.
bool SGFileUtils::insideResources(const std::string& path, const std::string& folder)
{
    if (!isAbsolutePath(path)) {
        // Found through the search paths, below each of them unless it climbs out.
        return !path.empty() && path != ".." && path.compare(0, 3, "../") != 0;
    }
    // An absolute path may lie in the content file's own folder even when no search path covers
    // it.
    if (!folder.empty() && isAbsolutePath(folder) && isInside(path, lexicallyNormal(folder)))
        return true;
    const std::string root = getResourceRootFolder();
    // Relative search paths are measured from the resource root and admit nothing when there is
    // none.
    for (const std::string& searchPath : m_searchPathArray) {
        if (isAbsolutePath(searchPath) ? isInside(path, lexicallyNormal(searchPath))
                                       : !root.empty() &&
                                             isInside(path, lexicallyNormal(root + "/" + searchPath)))
            return true;
    }
    return false;
}

std::string SGFileUtils::getPathForFilename(const std::string& fileName,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string folder;
    std::string file = fileName;
    std::string::size_type slash = fileName.rfind('/');
    if (slash != std::string::npos) {
        folder = fileName.substr(0, slash + 1);
        file = fileName.substr(slash + 1);
    }
    // The resolution folder goes between the name's own folder and the file: "ui/a.png" with "hd/"
    // under "/res/" gives "/res/ui/hd/a.png". The parts are joined as they are, so each must end
    // in a slash or be empty.
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolutionDirectory, file);
}

std::string SGFileUtils::fullPathForFilename(const std::string& fileName)
{
    // Returned without renaming or a check that the file exists.
    if (isAbsolutePath(fileName))
        return fileName;
    {
        // The lock is held for the lookup only, so the disk search below does not block other
        // threads.
        std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
        auto cached = m_fullPathCache.find(fileName);
        if (cached != m_fullPathCache.end())
            return cached->second;
    }

    std::string newName = getNewFilename(fileName);
    for (const std::string& searchPath : m_searchPathArray) {
        // All resolutions are tried in one search path before the next path gets its turn.
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string path = getPathForFilename(newName, resolution, searchPath);
            if (!path.empty()) {
                std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
                // Stored under the name asked for, not the renamed one, which is why a new lookup
                // dictionary has to clear the cache.
                m_fullPathCache[fileName] = path;
                return path;
            }
        }
    }
    // A miss returns the name itself and is not cached, so the next request searches again.
    return fileName;
}

const char* SGFileUtils::fullPathFromRelativeFile(const std::string& fileName,
                                                  const std::string& relativeFile)
{
    std::string::size_type slash = relativeFile.rfind('/');
    std::string folder =
        slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    // The pointer leads into the string object made here; copy the text if it has to outlive that
    // object.
    return SGString::create(folder + getNewFilename(fileName))->getCString();
}

std::string SGFileUtils::contentPathFromRelativeFile(const std::string& name,
                                                     const std::string& contentFile)
{
    if (name.empty())
        return std::string();
    std::string newName = getNewFilename(name);
    std::string::size_type slash = contentFile.rfind('/');
    std::string folder =
        slash == std::string::npos ? std::string() : contentFile.substr(0, slash + 1);
    // Normalised before the check, and the checked form is what is returned: "../img/x.png" named
    // in "/res/ui/a.plist" becomes "/res/img/x.png". An empty result means an empty or refused
    // name.
    std::string path = lexicallyNormal(isAbsolutePath(newName) ? newName : folder + newName);

    if (!insideResources(path, folder)) {
        SGLog("SGFileUtils: \"%s\" named in %s leaves the resource folders, refused", name.c_str(),
              contentFile.empty() ? "a content file" : contentFile.c_str());
        return std::string();
    }
    return path;
}

std::string SGFileUtils::getResourceRootFolder()
{
    return std::string();
}

void SGFileUtils::loadFilenameLookupDictionaryFromFile(const std::string& fileName)
{
    std::string fullPath = fullPathForFilename(fileName);
    if (fullPath.empty())
        return;
    SGDictionary* loaded = createSGDictionaryWithContentsOfFile(fullPath);
    if (!loaded)
        return;
    SGDictionary* metadata = dynamic_cast<SGDictionary*>(loaded->objectForKey("metadata"));
    SGString* version =
        metadata ? dynamic_cast<SGString*>(metadata->objectForKey("version")) : nullptr;
    // Any other version leaves the current dictionary in place. With version 1, a missing
    // "filenames" entry passes null and removes it.
    if (version && version->intValue() == 1)
        setFilenameLookupDictionary(dynamic_cast<SGDictionary*>(loaded->objectForKey("filenames")));
    // The inner dictionary survives this, as the setter has retained it.
    loaded->release();
}

void SGFileUtils::setFilenameLookupDictionary(SGDictionary* dictionary)
{
    clearFullPathCache();
    // Retained before the old one is released, so setting the same dictionary again cannot destroy
    // it.
    if (dictionary)
        dictionary->retain();
    if (m_pFilenameLookupDict)
        m_pFilenameLookupDict->release();
    m_pFilenameLookupDict = dictionary;
}

void SGFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order)
{
    clearFullPathCache();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (std::string entry : order) {
        hasEmpty = hasEmpty || entry.empty();
        appendSlash(entry);
        m_searchResolutionsOrderArray.push_back(entry);
    }
    // Added last, so the plain folder is tried after the resolution folders unless the caller
    // placed it earlier.
    if (!hasEmpty)
        m_searchResolutionsOrderArray.push_back("");
}

void SGFileUtils::addSearchResolutionsOrder(const std::string& order)
{
    m_searchResolutionsOrderArray.push_back(order);
}

const std::vector<std::string>& SGFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

std::string SGFileUtils::normaliseSearchPath(const std::string& path)
{
    // With "/app/" as the default root, "data" becomes "/app/data/".
    std::string result = isAbsolutePath(path) ? path : m_strDefaultResRootPath + path;
    appendSlash(result);
    return result;
}

void SGFileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    clearFullPathCache();
    m_searchPathArray.clear();
    bool hasRoot = false;
    for (const std::string& path : paths) {
        std::string entry = normaliseSearchPath(path);
        hasRoot = hasRoot || entry == m_strDefaultResRootPath;
        m_searchPathArray.push_back(entry);
    }
    // The default root remains as the last resort when the caller did not list it.
    if (!hasRoot)
        m_searchPathArray.push_back(m_strDefaultResRootPath);
}

void SGFileUtils::addSearchPath(const std::string& path)
{
    // Goes last, so names already cached would still be found at the same place, and misses were
    // never cached.
    m_searchPathArray.push_back(normaliseSearchPath(path));
}

void SGFileUtils::removeSearchPath(const std::string& path)
{
    // Brought to the stored form first, so "data" matches the entry added as "data" or "data/".
    // Only the first match is removed.
    std::string entry = normaliseSearchPath(path);
    for (auto it = m_searchPathArray.begin(); it != m_searchPathArray.end(); ++it) {
        if (*it == entry) {
            m_searchPathArray.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& SGFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

bool SGFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

void SGFileUtils::setPopupNotify(bool notify)
{
    s_popupNotify = notify;
}

bool SGFileUtils::isPopupNotify()
{
    return s_popupNotify;
}

std::string SGFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                            const std::string& fileName)
{
    std::string path = directory + fileName;
    // Empty means not there, and fullPathForFilename moves on to its next pair.
    return isFileExist(path) ? path : std::string();
}

// Gives null for any name, which loadFilenameLookupDictionaryFromFile takes as nothing loaded,
// keeping its current dictionary.
SGDictionary* SGFileUtils::createSGDictionaryWithContentsOfFile(const std::string&)
{
    return nullptr;
}

// False tells the caller that nothing was written.
bool SGFileUtils::writeToFile(SGDictionary*, const std::string&)
{
    return false;
}

SGArray* SGFileUtils::createSGArrayWithContentsOfFile(const std::string&)
{
    return nullptr;
}

} // namespace sg
