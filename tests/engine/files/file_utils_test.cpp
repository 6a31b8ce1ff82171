/*
 * Checks how SGFileUtils turns a requested name into a path, reads files and picks the writable
 * folder. A name first passes through the lookup table, then each search path is tried with each
 * resolution folder, and a hit is cached. Some tests use a subclass that only records what the
 * search asks, others use the shared instance on real temporary files. Since the shared instance
 * keeps its lists, table and cache between calls, the fixture purges it around each test. The last
 * test covers names found inside content files, which must stay within the permitted folders.
 */
#include "engine/files/SGFileUtils.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGPlatformFolders.h"
#include "support/platform_test_support.h"

using sg::SGFileUtils;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

using Strings = std::vector<std::string>;

// Records every folder and file the search asks about and finds nothing.
class RecordingFileUtils : public SGFileUtils
{
public:
    // These tests construct the object directly instead of going through sharedFileUtils(), so
    // init() is called here to set up the default lists.
    RecordingFileUtils() { init(); }
    std::string getWritablePath() override { return "/tmp/"; }
    bool isFileExist(const std::string&) override { return false; }
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& fileName) override
    {
        // The bar separates folder from file name, so an entry shows where the search split the
        // path. The empty string returned means "not here" and makes the search go on.
        asked.push_back(directory + "|" + fileName);
        return std::string();
    }
    Strings asked;
};

// A folder of its own inside the resource folder beside the test program;
// parallel test processes each get their own.
class ResourceFolder
{
public:
    ResourceFolder() : m_name("test-" + std::to_string(getpid()))
    {
        std::filesystem::create_directories(path());
    }
    ~ResourceFolder()
    {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(path(), ignored);
    }
    const std::string& name() const { return m_name; }
    // Built from the shared resource folder, so names starting with name() can be looked up as
    // relative paths.
    std::string path() const { return sg::sgpResourceFolder() + "/" + m_name; }

private:
    std::string m_name;
};

// A fresh shared instance for each test.
class FileUtilsTest : public ::testing::Test
{
protected:
    // Purged before the test as well as after it, because a test outside this fixture may have
    // left a shared instance behind.
    void SetUp() override { SGFileUtils::purgeFileUtils(); }
    void TearDown() override { SGFileUtils::purgeFileUtils(); }
    SGFileUtils* files() { return SGFileUtils::sharedFileUtils(); }
};

} // namespace

TEST(SGFileUtilsSearch, TriesEveryResolutionOfASearchPathBeforeTheNext)
{
    RecordingFileUtils files;
    files.setSearchPaths({"hd"});
    files.setSearchResolutionsOrder({"resources-iphone", ""});
    EXPECT_EQ(files.fullPathForFilename("menu/button.png"), "menu/button.png");
    // Two search paths, "hd/" and the default "", times two resolutions give four questions. The
    // request's own folder "menu/" goes between the search path and the resolution folder.
    Strings expected = {"hd/menu/resources-iphone/|button.png", "hd/menu/|button.png",
                        "menu/resources-iphone/|button.png", "menu/|button.png"};
    EXPECT_EQ(files.asked, expected);

    // Not found: nothing cached, so the search runs again.
    files.asked.clear();
    files.fullPathForFilename("menu/button.png");
    EXPECT_EQ(files.asked.size(), 4u);
    files.asked.clear();
    EXPECT_EQ(files.fullPathForFilename("/abs/file.png"), "/abs/file.png");
    // An absolute name is returned as it is, without a single search step.
    EXPECT_TRUE(files.asked.empty());
}

TEST(SGFileUtilsSearch, ListsGetTheirSlashesAndTheDefaultEntries)
{
    RecordingFileUtils files;
    files.setSearchResolutionsOrder({"a", "b/"});
    files.addSearchResolutionsOrder("c");
    // Setting the list appends the default "" when it is missing, and a later add goes behind it.
    // Hence "c" follows the empty entry, while its slash is added like the others.
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"a/", "b/", "", "c"}));
    files.setSearchResolutionsOrder({"", "x"});
    // An empty entry that is already in the list keeps its place, and no second one is appended.
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"", "x/"}));

    files.setSearchPaths({"/abs", "rel"});
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/abs/", "rel/", ""}));
    files.addSearchPath("more");
    // The path is given in its stored form, with the slash. Removing a path that was never added
    // changes nothing.
    files.removeSearchPath("rel/");
    files.removeSearchPath("never-added");
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/abs/", "", "more/"}));
}

TEST_F(FileUtilsTest, FindsFilesInTheResourceFolderCaseSensitively)
{
    ResourceFolder resources;
    writeFile(resources.path() + "/hd/ui/Menu.png", "hd");
    writeFile(resources.path() + "/ui/Menu.png", "sd");
    writeFile(resources.path() + "/ui/other.png", "other");
    const std::string& r = resources.name();

    // Both paths are relative, so they are resolved against the resource folder. With "hd" first,
    // Menu.png comes from there, and other.png, which "hd" lacks, falls through to the second
    // path.
    files()->setSearchPaths({r + "/hd", r});
    EXPECT_EQ(files()->fullPathForFilename("ui/Menu.png"), resources.path() + "/hd/ui/Menu.png");
    EXPECT_EQ(files()->fullPathForFilename("ui/other.png"), resources.path() + "/ui/other.png");
    // Linux names are case-sensitive: a name the search does not find stays unfound.
    EXPECT_EQ(files()->fullPathForFilename("ui/menu.png"), "ui/menu.png");

    EXPECT_TRUE(files()->isFileExist(r + "/ui/Menu.png"));
    EXPECT_FALSE(files()->isFileExist(r + "/ui/menu.png"));
    EXPECT_FALSE(files()->isFileExist(""));
    // An absolute path is checked as it stands, without the resource folder in front.
    EXPECT_TRUE(files()->isFileExist(resources.path() + "/ui/Menu.png"));

    // A relative name without "/" never exists, yet the resource folder itself is searched.
    std::string loose = "loose-" + std::to_string(getpid()) + ".txt";
    writeFile(sg::sgpResourceFolder() + "/" + loose, "x");
    EXPECT_FALSE(files()->isFileExist(loose));
    EXPECT_EQ(files()->getFullPathForDirectoryAndFilename("", loose),
              sg::sgpResourceFolder() + "/" + loose);
    // This file lies directly in the shared resource folder, outside the one ResourceFolder
    // deletes, so it has to be removed by hand.
    std::filesystem::remove(sg::sgpResourceFolder() + "/" + loose);
}

TEST_F(FileUtilsTest, CachesHitsUntilTheListsAreReplaced)
{
    TempFolder folder;
    writeFile(folder / "a/x.png", "a");
    writeFile(folder / "b/x.png", "b");
    files()->setSearchPaths({folder / "a"});
    EXPECT_EQ(files()->fullPathForFilename("x.png"), folder / "a/x.png");

    // Adding or removing one path keeps the cache; the file's removal does too.
    std::filesystem::remove(folder / "a/x.png");
    files()->removeSearchPath(folder / "a");
    files()->addSearchPath(folder / "b");
    // The path returned names a file that no longer exists: the cached hit is returned without
    // looking at the disk.
    EXPECT_EQ(files()->fullPathForFilename("x.png"), folder / "a/x.png");

    files()->purgeCachedEntries();
    // With the cache gone the search runs again and reaches the folder added last.
    EXPECT_EQ(files()->fullPathForFilename("x.png"), folder / "b/x.png");
    files()->setSearchPaths({folder / "a"});
    // Replacing the search paths also drops the cached hit in "b". Folder "a" has been empty since
    // the removal above, so the name comes back unchanged.
    EXPECT_EQ(files()->fullPathForFilename("x.png"), "x.png");
    files()->setSearchResolutionsOrder({"b"});
    files()->setSearchPaths({folder.path()});
    // The match now comes from the resolution list: search path, then resolution folder "b/", then
    // x.png.
    EXPECT_EQ(files()->fullPathForFilename("x.png"), folder / "b/x.png");
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesRequestsAndOnlyVersionOneLoads)
{
    TempFolder folder;
    writeFile(folder / "real.png", "r");
    writeFile(folder / "own.png", "o");
    // Builds a lookup file that differs only in its version number. One entry renames asked.png to
    // real.png, the other maps own.png to an empty text.
    auto lookupFile = [&](const char* version) {
        return std::string("<plist><dict><key>metadata</key><dict><key>version</key><integer>") +
               version +
               "</integer></dict><key>filenames</key><dict>"
               "<key>asked.png</key><string>real.png</string>"
               "<key>own.png</key><string></string></dict></dict></plist>";
    };
    writeFile(folder / "v1.plist", lookupFile("1"));
    writeFile(folder / "v2.plist", lookupFile("2"));
    files()->setSearchPaths({folder.path()});

    files()->loadFilenameLookupDictionaryFromFile("v1.plist");
    // No asked.png exists on disk, so this hit can only come through the table.
    EXPECT_EQ(files()->fullPathForFilename("asked.png"), folder / "real.png");
    EXPECT_EQ(files()->fullPathForFilename("own.png"), folder / "own.png"); // empty entry
    // The new name is put behind the folder of the relative file: "sheets/" plus "real.png". With
    // "hero.plist" below there is no folder, so the name stands alone.
    EXPECT_EQ(files()->fullPathFromRelativeFile("asked.png", "sheets/hero.plist"),
              std::string("sheets/real.png"));
    EXPECT_EQ(files()->fullPathFromRelativeFile("b.png", "hero.plist"), std::string("b.png"));

    // Version 2 leaves the loaded table in force.
    files()->loadFilenameLookupDictionaryFromFile("v2.plist");
    // Without this purge the next lookup would be answered from the cache and would say nothing
    // about the table.
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("asked.png"), folder / "real.png");

    files()->setFilenameLookupDictionary(nullptr);
    // Removing the table also drops the path cached under the old name, otherwise the line above
    // would still yield real.png.
    EXPECT_EQ(files()->fullPathForFilename("asked.png"), "asked.png");
}

// The lookup table names files as a content file does: a target that climbs out of the
// resource folders or names a file elsewhere is not followed; the name asked for is used.
TEST_F(FileUtilsTest, LookupTargetsOutsideTheResourcesAreNotFollowed)
{
    TempFolder folder;
    TempFolder outside;
    // The search path will be "res", so secret.png one level up and the one in the other folder
    // both exist but lie outside. The targets are therefore refused for their place and not
    // because a file is missing.
    writeFile(folder / "res/inside.png", "i");
    writeFile(folder / "secret.png", "s");
    writeFile(outside / "secret.png", "s");
    sg::SGDictionary* table = sg::SGDictionary::create();
    table->setObject(sg::SGString::create("../secret.png"), "climbs.png");
    // This goes down one level and up two, ending one above the search path, so looking only for a
    // leading ".." would not catch it.
    table->setObject(sg::SGString::create("sub/../../secret.png"), "climbs-late.png");
    table->setObject(sg::SGString::create(outside / "secret.png"), "absolute.png");
    table->setObject(sg::SGString::create("inside.png"), "renamed.png");
    table->setObject(sg::SGString::create(folder / "res/inside.png"), "absolute-inside.png");
    files()->setSearchPaths({folder / "res"});
    files()->setFilenameLookupDictionary(table);

    // The refusal is reported on standard output, so the output is captured around the lookups.
    testing::internal::CaptureStdout();
    for (const char* name : {"climbs.png", "climbs-late.png", "absolute.png"}) {
        EXPECT_EQ(files()->fullPathForFilename(name), name) << name << ": not found, not followed";
        EXPECT_EQ(files()->contentPathFromRelativeFile(name, "sheet.plist"), name) << name;
        // The refused target is replaced by the name asked for, and the folder of the relative
        // file is still put in front of it.
        EXPECT_EQ(std::string(files()->fullPathFromRelativeFile(name, "sheets/a.plist")),
                  std::string("sheets/") + name)
            << name;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("leaves the resource folders"), std::string::npos) << log;
    EXPECT_EQ(files()->fullPathForFilename("renamed.png"), folder / "res/inside.png");
    // An absolute target is accepted when it lies below a search path, so being absolute is no
    // reason for refusal by itself.
    EXPECT_EQ(files()->getNewFilename("absolute-inside.png"), folder / "res/inside.png");
    files()->setFilenameLookupDictionary(nullptr);
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndFailsWithSizeZero)
{
    TempFolder folder;
    // The length is given because the text contains a zero byte, where a plain C string would end.
    writeFile(folder / "data.bin", std::string("a\0b", 3));
    writeFile(folder / "empty.bin", "");
    std::uint64_t size = 0;
    // The caller owns the returned buffer and frees it with delete[].
    unsigned char* data = files()->getFileData(folder / "data.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("a\0b", 3));
    delete[] data;
    // For an empty file only the size is checked. delete[] accepts a null pointer, so the line
    // below works whether or not a buffer came back.
    data = files()->getFileData(folder / "empty.bin", "rb", &size);
    EXPECT_EQ(size, 0u);
    delete[] data;

    for (const std::string& path : {folder / "missing.bin", folder.path()}) {
        // Starts with a wrong value, so the check for 0 shows that a failed read resets the size.
        // The second path is a folder, which cannot be read as a file.
        size = 5;
        EXPECT_EQ(files()->getFileData(path, "rb", &size), nullptr) << path;
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(FileUtilsTest, WritablePathIsTheProgramsCacheFolder)
{
    testsupport::TempHome home;
    EXPECT_EQ(files()->getWritablePath(), home.cacheFolder() + "/");
    // The folder has to exist once getWritablePath() has returned, so callers can write there at
    // once.
    EXPECT_TRUE(std::filesystem::is_directory(home.cacheFolder()));

    // Without XDG_CACHE_HOME, or with a relative one, the home's .cache is used.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/cache"}) {
        if (value)
            setenv("XDG_CACHE_HOME", value, 1);
        else
            unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(files()->getWritablePath(), home.folder() / ".cache/pibo/");
    }
}

// Names inside content files resolve against the file's folder and may not leave the
// folders resources are read from: the file's own folder and the search paths.
TEST(SGFileUtilsContentNames, StayInsideTheFileFolderOrASearchPath)
{
    class Files : public RecordingFileUtils
    {
    public:
        // A fixed root turns the relative search path "hd" into "/res/hd/" and the default entry
        // into "/res/".
        std::string getResourceRootFolder() override { return "/res"; }
    } files;
    files.setSearchPaths({"/abs/packs", "hd"}); // /abs/packs/, /res/hd/, /res/

    // Each name is joined to the folder of its file, dots are resolved, and the result must lie
    // below an allowed folder. "../tiles/t.png" in /res/maps gives /res/tiles/t.png, which is
    // below /res/, while "../../etc/passwd" gives /etc/passwd and is refused. "/abs/packsX" shares
    // only its first letters with "/abs/packs/", so the comparison must include the slash.
    const struct
    {
        const char* name;
        const char* file;
        const char* expected; // "" when refused
    } cases[] = {
        {"tex.png", "/res/sheets/a.plist", "/res/sheets/tex.png"},
        {"../tiles/t.png", "/res/maps/a.tmx", "/res/tiles/t.png"},
        {"./x/../t.png", "/res/maps/a.tmx", "/res/maps/t.png"},
        {"../../etc/passwd", "/res/maps/a.tmx", ""},
        {"x/../../../y.png", "/res/a/b.plist", ""},
        {"../../res2/x.png", "/res/a/b.plist", ""},
        {"/etc/passwd", "/res/a.plist", ""},
        {"/res/hd/x.png", "/elsewhere/a.plist", "/res/hd/x.png"},
        {"/abs/packs/p/x.png", "/res/a.plist", "/abs/packs/p/x.png"},
        {"/abs/packsX/x.png", "/res/a.plist", ""},
        {"/abs/packs/../x.png", "/res/a.plist", ""},
        // A file read from outside the search paths may name what lies below its folder.
        {"b.png", "/tmp/t/a.fnt", "/tmp/t/b.png"},
        {"sub/b.png", "/tmp/t/a.fnt", "/tmp/t/sub/b.png"},
        {"../b.png", "/tmp/t/a.fnt", ""},
        // Relative files are found through the search paths; climbing above them is refused.
        {"./a//b.png", "sheets/a.plist", "sheets/a/b.png"},
        {"../b.png", "sheets/a.plist", "b.png"},
        {"../../b.png", "sheets/a.plist", ""},
        {"b.png", "a.plist", "b.png"},
        {"..", "a.plist", ""},
        {"", "/res/a.plist", ""},
    };
    // None of these files exists, and isFileExist() answers false throughout, so the results
    // follow from the paths alone.
    for (const auto& c : cases)
        EXPECT_EQ(files.contentPathFromRelativeFile(c.name, c.file), c.expected)
            << c.name << " in " << c.file;

    // A refusal must also be logged with the name as it was written, so a broken content file can
    // be traced.
    testing::internal::CaptureStdout();
    files.contentPathFromRelativeFile("../../../etc/shadow", "/res/maps/a.tmx");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("../../../etc/shadow"), std::string::npos) << log;
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
}
