#pragma once

// A hidden window with a desktop GL context shared by the GL tests of one
// test program. Tests that draw derive their fixture from pibo::test::GLTest.
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "OffscreenGL.h"

struct SDL_Window;

namespace pibo::test {

class GLContext
{
public:
    static const int kWidth = kOffscreenWidth;
    static const int kHeight = kOffscreenHeight;

    // Opens the window and context on the first call; later calls make the
    // context current again (forgetting the GL state cache when another
    // context was current in between). False when GL cannot be had.
    static bool makeCurrent();
    static SDL_Window* window();
    // Puts back the state a new context starts with (bindings, switches, viewport) and
    // forgets the engine's GL state cache, so a test sees none of the one before it.
    static void resetState();

    // RGBA of one pixel of the current read buffer, origin bottom left.
    static std::array<std::uint8_t, 4> readPixel(int x, int y);
};

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLContext::makeCurrent()) << "no GL context";
        GLContext::resetState();
    }
};

} // namespace pibo::test
