#pragma once

// The offscreen GL context of the tests, for fuzz targets that upload and draw.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gl/SGGLStateCache.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/textures/SGTexture2D.h"
#include "tests/support/OffscreenGL.h"

namespace fuzz {

// Opens the context once per process; false when there is none (inputs are then
// only parsed, not drawn).
inline bool openGL()
{
    static const bool ok = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Software GL drawing on the calling thread: no worker threads to leak.
        setenv("LP_NUM_THREADS", "0", 0);
        if (!pibo::test::makeOffscreenGLCurrent(nullptr))
            return false;
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    if (ok)
        sg::sgGLInvalidateStateCache();
    return ok;
}

// The bytes of a small RGBA PNG of the given size, every pixel the given colour.
std::string pngBytes(unsigned width, unsigned height, std::uint32_t rgba);

} // namespace fuzz
