#pragma once

// The hidden window with a desktop GL context that GL tests and GL fuzz targets
// draw in, one per program; free of the test framework so fuzz targets can use it.
#include <string>

struct SDL_Window;

namespace pibo::test {

constexpr int kOffscreenWidth = 128;
constexpr int kOffscreenHeight = 128;

// Opens the window and context on the first call; later calls make the context
// current again (forgetting the GL state cache when another context was current
// in between). False, with the reason in *error, when GL cannot be had.
bool makeOffscreenGLCurrent(std::string* error);
SDL_Window* offscreenGLWindow();

} // namespace pibo::test
