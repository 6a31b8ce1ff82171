/*
 * Exercises the shared configuration as a keyed store without needing a GL context: GPU facts are
 * handed in as plain strings and numbers. The tests follow a value from the build facts, through
 * the GPU facts, to settings read from a config file, and check what each typed read returns when
 * the stored type does not fit. Each test begins and ends with a purge, so none sees the keys of
 * another.
 */
#include "engine/scene/SGConfiguration.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGBool.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"
#include "engine/scene/SGDirector.h"
#include "support/platform_test_support.h"

using sg::SGConfiguration;

namespace {

class ConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Purged here as well as afterwards, because other tests in the process may already have
        // filled the shared configuration.
        SGConfiguration::purgeConfiguration();
        // Saved before the test body runs, so that TearDown can put back whatever was set, not an
        // assumed default.
        interval = director()->getAnimationInterval();
        stats = director()->isDisplayStats();
    }
    // A config file sets the shared director's rate and statistics; the tests after this
    // one in the same process must not find them changed (shown statistics redraw every frame).
    void TearDown() override
    {
        SGConfiguration::purgeConfiguration();
        director()->setAnimationInterval(interval);
        director()->setDisplayStats(stats);
    }
    // Asks for the shared object on every call, so no pointer is held across a purge.
    SGConfiguration* config() { return SGConfiguration::sharedConfiguration(); }
    sg::SGDirector* director() { return sg::SGDirector::sharedDirector(); }
    double interval = 0;
    bool stats = false;
};

} // namespace

TEST_F(ConfigurationTest, StartsWithBuildFactsAndNoGPUFacts)
{
    EXPECT_STREQ(config()->getCString("sg.version"), "2.2.3");
    // The default passed is the opposite of the expected answer, so false can only come from a
    // stored value.
    EXPECT_FALSE(config()->getBool("sg.compiled_with_profiler", true));
    EXPECT_TRUE(config()->getBool("sg.compiled_with_gl_state_cache"));
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_EQ(config()->getMaxTextureUnits(), 0);
    EXPECT_FALSE(config()->supportsNPOT());
    EXPECT_FALSE(config()->supportsShareableVAO());
    // Before any GPU facts are set, even the empty name is not reported as an extension.
    EXPECT_FALSE(config()->checkForGLExtension(""));
    EXPECT_EQ(config()->getObject("gl.vendor"), nullptr);

    testing::internal::CaptureStdout();
    config()->dumpInfo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConfigurationTest, RecordsGPUFactsFromItsOwnCopyOfTheExtensions)
{
    // An array, not a pointer to a literal, because the test overwrites it below.
    char extensions[] =
        "GL_ARB_texture_float GL_APPLE_vertex_array_object GL_EXT_discard_framebuffer";
    config()->setGPUInfo("Mesa", "llvmpipe", "2.1 Mesa", extensions, 8192, 32);
    // GL may reuse its string; the configuration must not depend on it.
    std::memset(extensions, 'x', sizeof extensions - 1);

    EXPECT_TRUE(config()->checkForGLExtension("GL_EXT_discard_framebuffer"));
    EXPECT_TRUE(config()->supportsShareableVAO()); // a substring after a vendor prefix
    EXPECT_TRUE(config()->supportsDiscardFramebuffer());
    // True although the list names no extension for it.
    EXPECT_TRUE(config()->supportsNPOT());
    EXPECT_FALSE(config()->supportsPVRTC());
    EXPECT_FALSE(config()->supportsBGRA8888());
    EXPECT_EQ(config()->getMaxTextureSize(), 8192);
    EXPECT_EQ(config()->getNumber("gl.max_texture_size"), 8192.0);
    EXPECT_EQ(config()->getNumber("gl.max_texture_units"), 32.0);
    EXPECT_STREQ(config()->getCString("gl.renderer"), "llvmpipe");
    EXPECT_TRUE(config()->getBool("gl.supports_vertex_array_object"));

    // Gathering again refreshes every fact.
    config()->setGPUInfo("Other", "r", "v", nullptr, 4096, 8);
    EXPECT_STREQ(config()->getCString("gl.vendor"), "Other");
    EXPECT_FALSE(config()->supportsShareableVAO());
    EXPECT_FALSE(config()->getBool("gl.supports_discard_framebuffer", true));
}

TEST_F(ConfigurationTest, TypedReadsFallBackToTheDefault)
{
    // The string "2.5" can be read as a number, as true and as text. A bool is not read as a
    // number, so 9 comes back, and an integer is not turned into text, so "dflt" does.
    config()->setObject("text", sg::SGString::create("2.5"));
    config()->setObject("flag", sg::SGBool::create(true));
    config()->setObject("count", sg::SGInteger::create(3));
    EXPECT_EQ(config()->getNumber("text", 9), 2.5);
    EXPECT_EQ(config()->getNumber("flag", 9), 9);
    EXPECT_EQ(config()->getNumber("count", 9), 3);
    EXPECT_EQ(config()->getNumber("absent", 9), 9);
    EXPECT_TRUE(config()->getBool("text"));
    EXPECT_TRUE(config()->getBool("count", true));
    EXPECT_STREQ(config()->getCString("count", "dflt"), "dflt");
    EXPECT_STREQ(config()->getCString("text", "dflt"), "2.5");
}

TEST_F(ConfigurationTest, ConfigFileAddsOnlyNewKeysAndOnlyInFormatOne)
{
    testsupport::TempFolder folder;
    // Writes a property list with the given format number and returns its path. Two of its keys
    // are new to the configuration; the other two, the vendor and the version, clash with facts
    // already there.
    auto configFile = [&](const char* name, const char* format) {
        std::string path = folder / name;
        testsupport::writeFile(
            path, std::string("<plist><dict><key>metadata</key><dict><key>format</key><integer>") +
                      format +
                      "</integer></dict><key>data</key><dict>"
                      "<key>sg.fps</key><integer>30</integer>"
                      "<key>sg.display_fps</key><true/>"
                      "<key>gl.vendor</key><string>fake</string>"
                      "<key>sg.version</key><string>9.9</string></dict></dict></plist>");
        return path;
    };
    // Set before loading, so that "gl.vendor" already exists when the file offers "fake".
    config()->setGPUInfo("Mesa", "llvmpipe", "2.1", "", 2048, 16);

    // The returned string is a temporary, but it lives until the end of the full expression, so
    // the pointer is valid during the load. Format 2 is refused whole: not even the new key is
    // added.
    config()->loadConfigFile(configFile("v2.plist", "2").c_str());
    EXPECT_EQ(config()->getObject("sg.fps"), nullptr);

    config()->loadConfigFile(configFile("v1.plist", "1").c_str());
    // The default of 60 differs from the file's 30, so a key that was not loaded would show.
    EXPECT_EQ(config()->getNumber("sg.fps", 60), 30);
    EXPECT_TRUE(config()->getBool("sg.display_fps"));
    // The director took the new settings at once.
    EXPECT_DOUBLE_EQ(sg::SGDirector::sharedDirector()->getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(sg::SGDirector::sharedDirector()->isDisplayStats());
    EXPECT_STREQ(config()->getCString("gl.vendor"), "Mesa");
    EXPECT_STREQ(config()->getCString("sg.version"), "2.2.3");

    // A file that does not exist leaves the settings loaded earlier in place.
    config()->loadConfigFile((folder / "missing.plist").c_str());
    EXPECT_EQ(config()->getNumber("sg.fps", 60), 30);
}
