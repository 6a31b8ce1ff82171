#include "engine/files/SGUserDefault.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/files/SGUserDefaultStore.h"
#include "support/platform_test_support.h"

using sg::SGUserDefault;
using testsupport::readFile;
using testsupport::TempHome;
using testsupport::writeFile;

namespace {

// Every test gets its own home and a fresh store read from it.
class UserDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override { SGUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { SGUserDefault::purgeSharedUserDefault(); }

    SGUserDefault* defaults() { return SGUserDefault::sharedUserDefault(); }
    // Forgets the instance, as a new run of the program would.
    SGUserDefault* restart()
    {
        SGUserDefault::purgeSharedUserDefault();
        return SGUserDefault::sharedUserDefault();
    }
    std::string storePath() const { return home.dataFolder() + "/UserDefaults.plist"; }
    std::string legacyPath() const { return home.cacheFolder() + "/UserDefault.xml"; }
    void writeLegacy(const std::string& entries)
    {
        writeFile(legacyPath(), "<?xml version=\"1.0\" encoding=\"utf-8\"?><userDefaultRoot>" +
                                    entries + "</userDefaultRoot>");
    }

    TempHome home;
};

} // namespace

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults)
{
    EXPECT_FALSE(defaults()->getBoolForKey("nothing"));
    EXPECT_TRUE(defaults()->getBoolForKey("nothing", true));
    EXPECT_EQ(defaults()->getIntegerForKey("nothing"), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("nothing", 7), 7);
    EXPECT_EQ(defaults()->getFloatForKey("nothing", 1.5f), 1.5f);
    EXPECT_EQ(defaults()->getDoubleForKey("nothing"), 0.0);
    EXPECT_EQ(defaults()->getStringForKey("nothing"), "");
    EXPECT_EQ(defaults()->getStringForKey("nothing", "x"), "x");
    EXPECT_EQ(defaults()->getIntegerForKey(nullptr, 4), 4);
    EXPECT_EQ(defaults()->getXMLFilePath(), legacyPath());
}

TEST_F(UserDefaultTest, ValuesSurviveFlushAndRestartWithTheirTypes)
{
    defaults()->setBoolForKey("settings.music", true);
    defaults()->setIntegerForKey("stage.101.atoms", -42);
    defaults()->setFloatForKey("stage.101.time", 12.25f);
    defaults()->setDoubleForKey("precise", 0.1);
    defaults()->setStringForKey("name", "a <b> & \"c\"");
    defaults()->setStringForKey("blank", " \n ");
    // Nothing reaches the disk before flush.
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    defaults()->flush();
    EXPECT_TRUE(std::filesystem::exists(storePath()));

    SGUserDefault* again = restart();
    EXPECT_TRUE(again->getBoolForKey("settings.music"));
    EXPECT_EQ(again->getIntegerForKey("stage.101.atoms"), -42);
    EXPECT_EQ(again->getFloatForKey("stage.101.time"), 12.25f);
    EXPECT_EQ(again->getDoubleForKey("precise"), 0.1);
    EXPECT_EQ(again->getStringForKey("name"), "a <b> & \"c\"");
    EXPECT_EQ(again->getStringForKey("blank", "default"), " \n ");
    // Read as another type, values convert.
    EXPECT_EQ(again->getIntegerForKey("settings.music"), 1);
    EXPECT_EQ(again->getIntegerForKey("stage.101.time"), 12);
    EXPECT_TRUE(again->getBoolForKey("stage.101.atoms"));
    EXPECT_EQ(again->getStringForKey("stage.101.atoms"), "-42");

    // Unflushed changes are lost with the run; flushed ones are kept.
    again->setIntegerForKey("stage.101.atoms", 5);
    EXPECT_EQ(restart()->getIntegerForKey("stage.101.atoms"), -42);
    // The writes left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dataFolder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(UserDefaultTest, FlushReplacesTheStoreFileWholeNeverWritingIntoIt)
{
    defaults()->setIntegerForKey("progress", 1);
    defaults()->flush();
    std::string saved = readFile(storePath());
    // A reader holding the old file keeps seeing it whole: the new content went
    // to another file that was renamed over it, so a cut-off write loses nothing.
    std::ifstream old(storePath(), std::ios::binary);
    defaults()->setIntegerForKey("progress", 2);
    defaults()->setStringForKey("name", std::string(10000, 'n'));
    defaults()->flush();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()),
              saved);
    EXPECT_EQ(restart()->getIntegerForKey("progress"), 2);
}

TEST_F(UserDefaultTest, AnUnreadableStoreIsKeptAsideAndAFreshOneStarts)
{
    writeFile(storePath(), "<plist><dict><key>progress</key><integer>3</integer>");
    EXPECT_EQ(defaults()->getIntegerForKey("progress", -1), -1);
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    std::string aside = storePath() + ".unreadable";
    EXPECT_EQ(readFile(aside), "<plist><dict><key>progress</key><integer>3</integer>");

    defaults()->setIntegerForKey("progress", 4);
    defaults()->flush();
    EXPECT_EQ(restart()->getIntegerForKey("progress"), 4);

    // A second bad store does not overwrite the first one kept aside.
    writeFile(storePath(), "garbage");
    EXPECT_EQ(restart()->getIntegerForKey("progress", -1), -1);
    EXPECT_EQ(readFile(aside + ".1"), "garbage");
    EXPECT_EQ(readFile(aside), "<plist><dict><key>progress</key><integer>3</integer>");
}

TEST_F(UserDefaultTest, LegacyEntriesMoveIntoTheStoreOnFirstUse)
{
    writeLegacy("<settings.music>true</settings.music><stage.101.atoms>12abc</stage.101.atoms>"
                "<name>hero</name><empty></empty><other>9</other>");

    EXPECT_TRUE(defaults()->getBoolForKey("settings.music"));
    EXPECT_EQ(readFile(legacyPath()).find("settings.music"), std::string::npos);
    // Already flushed to the store: a new run finds it there.
    EXPECT_TRUE(restart()->getBoolForKey("settings.music"));

    EXPECT_EQ(defaults()->getIntegerForKey("stage.101.atoms"), 12);
    EXPECT_EQ(defaults()->getStringForKey("name"), "hero");
    // An entry without text is dropped and the store answers.
    EXPECT_EQ(defaults()->getIntegerForKey("empty", 5), 5);
    EXPECT_EQ(readFile(legacyPath()).find("empty"), std::string::npos);

    // Setting a key drops its legacy entry, so the new value wins.
    defaults()->setIntegerForKey("other", 1);
    // The root is empty now: the next access of any key deletes the file.
    EXPECT_TRUE(std::filesystem::exists(legacyPath()));
    EXPECT_EQ(defaults()->getIntegerForKey("other"), 1);
    EXPECT_FALSE(std::filesystem::exists(legacyPath()));
}

TEST_F(UserDefaultTest, ALegacyEntryStaysUntilTheStoreHoldsItOnDisk)
{
    writeLegacy("<stage.7.atoms>5</stage.7.atoms>");
    // A file where the store's folder should be: the store cannot be written.
    writeFile(home.dataFolder(), "in the way");
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("stage.7.atoms"), 5);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(readFile(legacyPath()).find("stage.7.atoms"), std::string::npos);

    std::filesystem::remove(home.dataFolder());
    EXPECT_EQ(restart()->getIntegerForKey("stage.7.atoms"), 5);
    EXPECT_EQ(restart()->getIntegerForKey("stage.7.atoms"), 5);
}

TEST_F(UserDefaultTest, ABrokenLegacyFileIsLeftAlone)
{
    writeFile(legacyPath(), "<userDefaultRoot><a>1</a>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(defaults()->getIntegerForKey("a", 8), 8);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("read root node error"),
              std::string::npos);
    EXPECT_EQ(readFile(legacyPath()), "<userDefaultRoot><a>1</a>");
}

// The legacy file is read on the first access and not opened again: every read of saved
// progress used to parse it anew. Here a file that appears later is not seen, and one
// that goes away later still gives the entries read at first.
TEST_F(UserDefaultTest, TheLegacyFileIsReadOnce)
{
    writeLegacy("<a>1</a><b>2</b>");
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 1);
    // Changed behind the store's back: the entries read at first stay the ones it knows.
    writeLegacy("<b>9</b><c>3</c>");
    EXPECT_EQ(defaults()->getIntegerForKey("c", -1), -1);
    EXPECT_EQ(defaults()->getIntegerForKey("b"), 2);
    EXPECT_EQ(defaults()->getIntegerForKey("b"), 2);
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 1);

    // No legacy file at the first access: one made afterwards is not read.
    SGUserDefault* again = restart();
    std::filesystem::remove(legacyPath());
    EXPECT_EQ(again->getIntegerForKey("d", -1), -1);
    writeLegacy("<d>4</d>");
    EXPECT_EQ(again->getIntegerForKey("d", -1), -1);
}
