#include "GLContext.h"

#include <string>

#include "engine/gl/SGGL.h"
#include "OffscreenGL.h"

namespace pibo::test {

bool GLContext::makeCurrent()
{
    std::string error;
    if (!makeOffscreenGLCurrent(&error)) {
        ADD_FAILURE() << error;
        return false;
    }
    return true;
}

SDL_Window* GLContext::window()
{
    return offscreenGLWindow();
}

std::array<std::uint8_t, 4> GLContext::readPixel(int x, int y)
{
    std::array<std::uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace pibo::test
