// Shared entry of every test program: headless defaults before any test runs.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests that open a window draw through Mesa's software GL with no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
