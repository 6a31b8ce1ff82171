// The path helpers the reader uses for nested layout files.
#include <gtest/gtest.h>

#include "extensions/layout-reader/SGBReader.h"

using sg::extension::SGBReader;

TEST(LayoutPathTest, DeletePathExtensionStripsOnlyTheLastComponentsExtension)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Just the last dot of the last component counts, so archive.tar.gz loses .gz and keeps .tar.
    const Case cases[] = {
        {"panel.ccb", "panel"},
        {"panel", "panel"},
        {"ui/panel.sgbi", "ui/panel"},
        // A dot in a folder name is no extension.
        {"ui.v2/panel", "ui.v2/panel"},
        {"ui.v2/panel.ccb", "ui.v2/panel"},
        {"a.b/c.d/e", "a.b/c.d/e"},
        {"archive.tar.gz", "archive.tar"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SGBReader::deletePathExtension(c.path), c.expected) << c.path;
}

TEST(LayoutPathTest, LastPathComponentAndEndsWith)
{
    EXPECT_EQ(SGBReader::lastPathComponent("a/b/c.plist"), "c.plist");
    EXPECT_EQ(SGBReader::lastPathComponent("c.plist"), "c.plist");
    // Nothing follows the last slash, so the component is empty and not the folder's name.
    EXPECT_EQ(SGBReader::lastPathComponent("a/"), "");
    EXPECT_TRUE(SGBReader::endsWith("scene.sgbi", ".sgbi"));
    EXPECT_FALSE(SGBReader::endsWith("scene.SGBI", ".sgbi"));
    // The ending is longer than the text. That must answer false before any position is worked out
    // from the difference of the lengths.
    EXPECT_FALSE(SGBReader::endsWith("bi", ".sgbi"));
}
