#pragma once

namespace sg {

// Whether the next frame may show other pixels than the last one drawn. Whatever can
// change what a frame shows sets it: changes to nodes, labels and textures, input and
// window events, updates and timers that run, actions that step. The director clears it
// after each drawn frame and, when asked to, skips the frames during which it stays clear.
extern bool g_frameChanged;

inline void sgMarkFrameChanged()
{
    g_frameChanged = true;
}

} // namespace sg
