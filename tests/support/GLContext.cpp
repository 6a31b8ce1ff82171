/*
 * Gives GL tests a current context, a known starting state and a way to check drawn pixels. Errors
 * from opening the context become test failures here. Resetting and reading pixels call GL
 * directly, so the context must be made current first.
 */
#include "GLContext.h"

#include <string>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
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

void GLContext::resetState()
{
    glUseProgram(0);
    // Done before the element buffer and attribute calls, whose state belongs to the bound vertex
    // array; otherwise they would alter a test's own array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i)
        glDisableVertexAttribArray(GLuint(i));
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Counts down so that unit 0 is the one left active, as in a new context.
    for (GLint i = units - 1; i >= 0; --i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    for (GLenum capability :
         {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        glDisable(capability);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glViewport(0, 0, kWidth, kHeight);
    // The raw calls above bypass the engine's cache, so what it remembers no longer holds.
    sg::sgGLInvalidateStateCache();
}

} // namespace pibo::test
