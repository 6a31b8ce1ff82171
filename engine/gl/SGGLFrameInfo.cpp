/*
 * Defines the shared draw counter and the one frame-info instance, created on first use.
 */
#include "engine/gl/SGGLFrameInfo.h"

namespace sg {

unsigned int g_drawCount = 0;

SGGLFrameInfo& sgGLFrameInfo()
{
    static SGGLFrameInfo info;
    return info;
}

} // namespace sg
