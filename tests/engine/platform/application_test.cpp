/*
 * These tests run the application object against the real shared window shell, director and file
 * utilities. They cover how it picks a language from environment variables, how it starts and
 * stops the main loop, and how it normalises resource and script paths. The shared objects outlive
 * the application in each test, so changes made through it can reach later tests. Run starts the
 * loop only when the launch callback returns true; after that, frames are stepped by hand through
 * the shell.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/SGApplication.h"
#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"

namespace {

class TestApplication : public sg::SGApplication
{
public:
    bool applicationDidFinishLaunching() override { return launches; }
    // False by default, so a test has to opt in before run starts anything.
    bool launches = false;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Sets or clears one environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) {
            // Copied, because the text getenv points at may change with the setenv or unsetenv
            // just below.
            m_old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // A variable that was absent is unset again, not left as an empty string.
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(Application, LanguageFromTheUserLocale)
{
    struct Case
    {
        const char* language; // LANGUAGE, the preference list
        const char* lang;     // LANG
        sg::sgLanguageType expected;
    };
    // An unsupported language such as "sv" gives English, a list such as "fr:de" is decided by its
    // first entry, and an empty LANGUAGE counts as absent, so "ja_JP.UTF-8" in LANG gives
    // Japanese.
    const Case cases[] = {
        {"pt_BR", nullptr, sg::kLanguagePortuguese},   {"zh-Hans", nullptr, sg::kLanguageChinese},
        {"sv", nullptr, sg::kLanguageEnglish},         {"fr:de", nullptr, sg::kLanguageFrench},
        {nullptr, "de_DE.UTF-8", sg::kLanguageGerman}, {"", "ja_JP.UTF-8", sg::kLanguageJapanese},
        {nullptr, "C", sg::kLanguageEnglish},          {nullptr, nullptr, sg::kLanguageEnglish},
    };
    TestApplication app;
    // Both variables are cleared for the whole test, since a value from the machine's own locale
    // could decide the language in place of the cases.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language != nullptr ? c.language : c.lang != nullptr ? c.lang : "none");
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(app.getCurrentLanguage(), c.expected);
    }
}

TEST(Application, InstancePlatformAndFrameInterval)
{
    EXPECT_EQ(sg::SGApplication::sharedApplication(), nullptr);
    {
        // The inner scope destroys the application before the last check, which expects the shared
        // pointer to be null again.
        TestApplication app;
        EXPECT_EQ(sg::SGApplication::sharedApplication(), &app);
        EXPECT_EQ(app.getTargetPlatform(), 2);
        app.setAnimationInterval(1.0 / 30.0);
        EXPECT_DOUBLE_EQ(sg::SGWindowShell::sharedWindowShell()->getFrameInterval(), 2.0 / 60.0);
        // The shell keeps its interval after the application is gone, so a thirtieth is not left
        // behind for the tests that follow.
        app.setAnimationInterval(1.0 / 60.0);
        EXPECT_EQ(app.run(), 0); // launching fails: nothing starts
        EXPECT_FALSE(sg::SGWindowShell::sharedWindowShell()->isMainLoopRunning());
    }
    EXPECT_EQ(sg::SGApplication::sharedApplication(), nullptr);
}

TEST(Application, RunStartsTheDirectorsMainLoopAndQuitEndsIt)
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    TestApplication app;
    // Run returns 0 whether or not launching succeeds, so the running loop is what tells the two
    // apart.
    app.launches = true;
    EXPECT_EQ(app.run(), 0);
    ASSERT_TRUE(shell->isMainLoopRunning());

    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->retain(); // outlives its purge, to be looked at
    shell->runFrame();
    shell->runFrame();
    EXPECT_EQ(director->getTotalFrames(), 2u);

    sg::SGWindowShell::requestQuit(); // as the stop signals do
    shell->pumpEvents();
    shell->runFrame(); // draws, then the quit ends the director
    shell->runFrame(); // purges
    // Two frames before the quit and one after it make three; the purging pass is not counted.
    EXPECT_EQ(director->getTotalFrames(), 3u);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    shell->endMainLoop();
    director->release();
}

TEST(Application, ResourceRootGoesInFrontOfTheSearchPaths)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // A copy, so it still holds the old paths for the comparison and for putting them back.
    const std::vector<std::string> before = files->getSearchPaths();
    TestApplication app;
    app.setResourceRootPath("data");
    EXPECT_EQ(app.getResourceRootPath(), "data/");
    const std::vector<std::string>& after = files->getSearchPaths();
    ASSERT_EQ(after.size(), before.size() + 1);
    const std::string first = after[0];
    // Only the last five characters are compared, which leaves room for a longer path in front of
    // "data/".
    EXPECT_EQ(first.substr(first.size() - 5), "data/");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin() + 1));
    files->setSearchPaths(before);

    app.setStartupScriptFilename("scripts\\start\\main.lua");
    EXPECT_EQ(app.getStartupScriptFilename(), "scripts/start/main.lua");
}

} // namespace
