/*
 * Supplies the Linux side of path lookup and property list access. A relative path is taken below
 * the resource folder, which is asked for again at each use, and then tested with stat. Property
 * list reads first resolve the name with the inherited fullPathForFilename, while writes take
 * their path as given.
 */
#include <sys/stat.h>

#include "engine/files/SGFileUtils.h"
#include "engine/files/SGPlatformFolders.h"
#include "engine/files/SGPropertyList.h"

namespace sg {

namespace {

bool exists(const std::string& path)
{
    // A folder counts as existing just like a file, and links are followed.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

} // namespace

std::string SGFileUtilsMac::getWritablePath()
{
    std::string folder = sgpCachesFolder();
    // Writers expect the folder to be there, as it always is on other systems.
    sgpMakeFolders(folder);
    return folder + "/";
}

bool SGFileUtilsMac::isFileExist(const std::string& path)
{
    if (path.empty())
        return false;
    if (path[0] == '/')
        return exists(path);
    // A relative name without a "/" is answered false without a look at the disk; "a/b.png" is
    // tested as the resource folder plus "/a/b.png".
    if (path.find('/') == std::string::npos)
        return false;
    return exists(sgpResourceFolder() + "/" + path);
}

bool SGFileUtilsMac::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string SGFileUtilsMac::getResourceRootFolder()
{
    return sgpResourceFolder();
}

std::string SGFileUtilsMac::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& fileName)
{
    // A name without its file part would find the folder itself.
    if (fileName.empty())
        return std::string();
    // The two are simply joined, so a non-empty directory must already end in "/": "img/" and
    // "a.png" give "img/a.png".
    std::string path = directory + fileName;
    if (directory.empty() || directory[0] != '/')
        path = sgpResourceFolder() + "/" + path;
    return exists(path) ? path : std::string();
}

SGDictionary* SGFileUtilsMac::createSGDictionaryWithContentsOfFile(const std::string& fileName)
{
    return sgpReadPropertyListDictionary(fullPathForFilename(fileName));
}

bool SGFileUtilsMac::writeToFile(SGDictionary* dictionary, const std::string& fullPath)
{
    return sgpWritePropertyList(dictionary, fullPath);
}

SGArray* SGFileUtilsMac::createSGArrayWithContentsOfFile(const std::string& fileName)
{
    return sgpReadPropertyListArray(fullPathForFilename(fileName));
}

} // namespace sg
