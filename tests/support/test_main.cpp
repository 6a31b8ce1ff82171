// Shared entry of every test program: headless defaults before any test runs.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/platform_test_support.h"

int main(int argc, char** argv)
{
    // Tests that open a window draw through Mesa's software GL with no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    // Compiled shaders stay in the user's cache: only the game's own files move.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache)
        setenv("MESA_SHADER_CACHE_DIR", (std::string(cache) + "/mesa_shader_cache").c_str(), 0);
    else if (home && *home)
        setenv("MESA_SHADER_CACHE_DIR", (std::string(home) + "/.cache/mesa_shader_cache").c_str(), 0);
    // Each test program saves into a home of its own: programs run side by side, and a
    // test never reads another's saved progress or changes the user's.
    const testsupport::TempHome ownHome;
    // And writes its scratch files (testing::TempDir()) into a folder of its own.
    const testsupport::TempFolder scratch;
    setenv("TEST_TMPDIR", scratch.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
