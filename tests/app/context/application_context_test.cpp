/*
 * Builds application contexts over temporary folders and checks what they derive from a device
 * model, a display mode, a language and a controller notification. While a context lives, it
 * answers as the current instance, sets the search paths of the shared file utilities and supplies
 * the catalogue that the saved progress walks. Those paths, the LANGUAGE variable and the user
 * defaults are process-wide, so a test prepares what it needs before it builds its context.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGApplication.h"
#include "engine/files/SGUserDefault.h"
#include "game/commons/GameNotifications.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"

namespace {

using quenza::QZApplicationContext;

TEST(ApplicationContextTest, GuessesTheDisplayModeFromTheDeviceModel)
{
    struct Case
    {
        const char* machine;
        int mode;
        bool guessed;
    };
    // The second value tells a recognised model from the fallback: iPhone4,1 and x86_64 both give
    // mode 1, but only the first is a guess. The number after the comma counts too, since iPad4,4
    // gives mode 2 while iPad4,3 falls back, as does a known model at the end of longer text.
    const Case cases[] = {
        {"iPhone4,1", 1, true}, {"iPhone5,2", 2, true},  {"iPod5,1", 1, true},
        {"iPad2,5", 1, true},   {"iPad3,1", 2, true},    {"iPad4,4", 2, true},
        {"iPad4,3", 1, false},  {"iPad4", 1, false},     {"x86_64", 1, false},
        {"", 1, false},         {",3", 1, false},        {"iPad7,1", 1, false},
        {"a,b,iPad3,1", 1, false},
    };
    for (const Case& c : cases) {
        const auto guess = QZApplicationContext::guessDisplayMode(c.machine);
        EXPECT_EQ(guess.first, c.mode) << c.machine;
        EXPECT_EQ(guess.second, c.guessed) << c.machine;
    }
}

TEST(ApplicationContextTest, DisplayModesInstallTheirSearchOrderAndScale)
{
    testsupport::TempFolder root;
    QZApplicationContext context([] { return std::string("iPad3,1"); }, root.path() + "/");
    EXPECT_EQ(QZApplicationContext::instance(), &context);
    EXPECT_TRUE(context.isDisplayNameGuessed());
    EXPECT_EQ(context.getDisplayName(), 2);
    EXPECT_FLOAT_EQ(context.getContentScaleFactor(), 2.0f);

    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    const auto& paths = files->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], root.path() + "/UI/");
    EXPECT_EQ(paths[1], root.path() + "/hd/");
    EXPECT_EQ(files->getSearchResolutionsOrder().front(), "resources-ipad/");

    // A file only in the mode-1 folders is found once mode 1 is set.
    testsupport::writeFile(root / "sd/resources-iphone/tile.png", "x");
    // A name that is not found comes back as a path that is not absolute. Mode 2 searches hd and
    // not sd, so the file must be missed here; repeating the lookup in mode 1 also shows that the
    // miss does not stick.
    EXPECT_FALSE(files->isAbsolutePath(files->fullPathForFilename("tile.png")));
    context.setDisplayName(1);
    EXPECT_EQ(files->fullPathForFilename("tile.png"), root / "sd/resources-iphone/tile.png");
    EXPECT_FLOAT_EQ(context.getContentScaleFactor(), 1.0f);

    // Another value keeps the scale and leaves only "UI".
    context.setDisplayName(7);
    EXPECT_FLOAT_EQ(context.getContentScaleFactor(), 1.0f);
    EXPECT_EQ(files->getSearchPaths()[1], files->getSearchPaths().back());
}

TEST(ApplicationContextTest, ControllerFlagFollowsTheNotification)
{
    QZApplicationContext context([] { return std::string(); });
    EXPECT_FALSE(context.isDisplayNameGuessed());
    EXPECT_EQ(context.getDisplayName(), 1);
    EXPECT_TRUE(context.isControllerConnected());
    EXPECT_FALSE(context.isMobileDevice());
    // False is posted first because the flag starts out true; posting true first would show no
    // change.
    postControllerNotification(false);
    EXPECT_FALSE(context.isControllerConnected());
    postControllerNotification(true);
    EXPECT_TRUE(context.isControllerConnected());
}

// The catalogue's language comes from the process-wide application.
struct LanguageApplication : sg::SGApplication
{
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The title goes in unescaped, so it must hold no markup. Leaving out the scenes gives a
// well-formed file that is still turned down as a language's catalogue.
std::string catalogue(const char* title, bool withScenes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>title</key><string>";
    text += title;
    text += "</string>";
    if (withScenes) {
        text += "<key>scenes</key><dict><key>story</key><dict><key>filename</key>"
                "<string>story</string></dict></dict>";
    }
    return text + "</dict></plist>\n";
}

// Each call needs a new context, since a context keeps the catalogue it has read. The title is
// copied into the returned string before that context is destroyed.
std::string titleFor(const char* language, const testsupport::TempFolder& root)
{
    setenv("LANGUAGE", language, 1);
    QZApplicationContext context([] { return std::string(); }, root.path() + "/");
    sg::SGDictionary* properties = context.getProperties();
    EXPECT_EQ(properties, context.getProperties()); // read once
    unsetenv("LANGUAGE");
    return properties->valueForKey("title")->getCString();
}

TEST(ApplicationContextTest, CatalogueFallsBackToTheDefaultLanguage)
{
    LanguageApplication application;
    testsupport::TempFolder root;
    // Each file has its own title, so the title alone shows which one was read. French has a file
    // that is refused, German has none, and both must end at this one.
    testsupport::writeFile(root / "UI/pibo.plist", catalogue("english", true));
    testsupport::writeFile(root / "UI/pibo_fr.plist", catalogue("french", false));
    testsupport::writeFile(root / "UI/pibo_it.plist", catalogue("italian", true));

    EXPECT_EQ(titleFor("it", root), "italian");
    EXPECT_EQ(titleFor("fr", root), "english"); // no "scenes"
    EXPECT_EQ(titleFor("de", root), "english"); // no file
    EXPECT_EQ(titleFor("en", root), "english");
    EXPECT_EQ(titleFor("sv", root), "english"); // no code
}

TEST(ApplicationContextTest, TheSavedProgressWalksTheContextsCatalogue)
{
    testsupport::TempHome home;
    sg::SGUserDefault::purgeSharedUserDefault();
    testsupport::TempFolder root;
    testsupport::writeFile(root / "UI/pibo.plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>scenes</key>"
                           "<dict/><key>worlds</key><array><dict><key>name</key><string>Lab"
                           "</string></dict></array></dict></plist>");
    struct Worlds : pibo::user::visitor
    {
        void onWorld(const pibo::user::world_record& w) override { names += w.name; }
        std::string names;
    };
    {
        // The saved progress outlives this block, so the context has to withdraw its catalogue
        // when it is destroyed; otherwise the second visit would walk a dead object.
        QZApplicationContext context([] { return std::string(); }, root.path() + "/");
        Worlds walk;
        pibo::user::instance().visit(walk);
        EXPECT_EQ(walk.names, "Lab");
    }
    Worlds none; // the context is gone, and its catalogue with it
    pibo::user::instance().visit(none);
    EXPECT_EQ(none.names, "");
    sg::SGUserDefault::purgeSharedUserDefault();
}

// With no pibo.plist in the folder the context still returns a dictionary, so callers can look up
// keys without a null check.
TEST(ApplicationContextTest, NoCatalogueGivesAnEmptyDictionary)
{
    testsupport::TempFolder root;
    QZApplicationContext context([] { return std::string(); }, root.path() + "/");
    ASSERT_NE(context.getProperties(), nullptr);
    EXPECT_EQ(context.getProperties()->count(), 0u);
}

} // namespace
