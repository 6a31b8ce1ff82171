#pragma once

// What drawing reads of the running director without depending on it: the content scale
// factor and the clock in frames. The director's own fields are these, so they are always
// its current values.
namespace sg {

struct SGGLFrameInfo
{
    float contentScaleFactor = 1.0f;
    unsigned int totalFrames = 0;
    double animationInterval = 1.0 / 60;
};

// The one the director keeps.
SGGLFrameInfo& sgGLFrameInfo();

// GL draw calls of the current frame: every drawing routine adds 1 per call; the frame
// statistics show it and reset it once per drawn frame.
extern unsigned int g_drawCount;

} // namespace sg
