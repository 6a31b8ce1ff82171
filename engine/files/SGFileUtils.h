#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sg {

class SGArray;
class SGDictionary;

// Turns resource names into full paths and reads files. A name is looked up
// in every search path, and within each search path in every resolution
// folder, in list order; the first hit is cached under the requested name.
// A name that is found nowhere is returned unchanged.
//
// Buffers handed out belong to the caller, who frees them with delete[].
class SGFileUtils
{
public:
    static SGFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    virtual ~SGFileUtils();

    SGFileUtils(const SGFileUtils&) = delete;
    SGFileUtils& operator=(const SGFileUtils&) = delete;

    // Hash of the dynamic class's type name, computed once.
    virtual std::uint32_t getClassTypeInfo();

    virtual void purgeCachedEntries();

    // The whole file (name resolved with fullPathForFilename), opened with the
    // given standard open mode; *size is the number of bytes read. Null with
    // *size 0 when the file cannot be read.
    virtual unsigned char* getFileData(const std::string& fileName, const char* mode,
                                       std::uint64_t* size);
    // One member of a zip archive (archive path used as given; member names
    // compare case-sensitively). Null with *size 0 on any failure.
    virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* fileName,
                                              std::uint64_t* size);

    virtual std::string fullPathForFilename(const std::string& fileName);
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& fileName);
    // Requested name -> name to use instead; may be null. Retained.
    virtual void setFilenameLookupDictionary(SGDictionary* dictionary);
    // The folder of `relativeFile` (up to its last "/") followed by the
    // looked-up name; valid until the current autorelease pool drains.
    virtual const char* fullPathFromRelativeFile(const std::string& fileName,
                                                 const std::string& relativeFile);

    // The one rule for a name found inside a content file (a sheet's texture, a
    // map's tileset, a font's page...): the name, after the lookup dictionary, is
    // taken relative to the folder of `contentFile` (an absolute name as it is),
    // with "." and ".." steps resolved. The result must stay inside the content
    // file's own folder or inside a search path (the resource folder for relative
    // ones); a relative result must not start with "..". Answers the resolved
    // name, to be found with fullPathForFilename, or "" when the name is empty or
    // leaves those folders (logged).
    std::string contentPathFromRelativeFile(const std::string& name,
                                            const std::string& contentFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& order);
    virtual void addSearchResolutionsOrder(const std::string& order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual void addSearchPath(const std::string& path);
    virtual void removeSearchPath(const std::string& path);
    virtual const std::vector<std::string>& getSearchPaths();

    // Writable folder of the program, ending in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& path) = 0;
    virtual bool isAbsolutePath(const std::string& path);
    // The folder relative search paths lie in, without a trailing "/"; "" when
    // there is none.
    virtual std::string getResourceRootFolder();

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    virtual bool init();
    // The lookup dictionary's non-empty replacement for the name, else the name.
    // The name the lookup dictionary gives for the name (the name itself without an
    // entry); an entry that leaves the resource folders is not used (logged).
    virtual std::string getNewFilename(const std::string& fileName);
    // Whether a normalised path stays inside the resource folders: a relative one below
    // the search paths, an absolute one inside the folder (when given) or a search path.
    bool insideResources(const std::string& path, const std::string& folder);
    virtual std::string getPathForFilename(const std::string& fileName,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    // The full path of the file in the folder when it exists, else "".
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& fileName);

    // Property lists (the dictionary and array file functions come here).
    // The readers never answer null: an unreadable file gives an empty
    // container. The caller owns the one reference of the result.
    virtual SGDictionary* createSGDictionaryWithContentsOfFile(const std::string& fileName);
    virtual bool writeToFile(SGDictionary* dictionary, const std::string& fullPath);
    virtual SGArray* createSGArrayWithContentsOfFile(const std::string& fileName);

protected:
    SGFileUtils();

    // Applies the default root and the trailing "/" rule to one search path.
    std::string normaliseSearchPath(const std::string& path);

    SGDictionary* m_pFilenameLookupDict = nullptr;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    // Full paths found so far. The texture loader thread resolves names too, so every use
    // of the cache holds its mutex.
    std::map<std::string, std::string> m_fullPathCache;
    std::mutex m_fullPathCacheMutex;
    void clearFullPathCache();

    static SGFileUtils* s_sharedFileUtils;
};

// The Linux half: resources live in the folder "Resources" beside the
// executable, the writable folder is the user's caches folder for the program.
class SGFileUtilsMac : public SGFileUtils
{
public:
    std::string getWritablePath() override;
    bool isFileExist(const std::string& path) override;
    bool isAbsolutePath(const std::string& path) override;
    std::string getResourceRootFolder() override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& fileName) override;

    SGDictionary* createSGDictionaryWithContentsOfFile(const std::string& fileName) override;
    bool writeToFile(SGDictionary* dictionary, const std::string& fullPath) override;
    SGArray* createSGArrayWithContentsOfFile(const std::string& fileName) override;

private:
    friend class SGFileUtils;
    SGFileUtilsMac() = default;
};

} // namespace sg
