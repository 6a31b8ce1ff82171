#include "engine/platform/SGEGLView.h"

#include <SDL.h>

#include "engine/platform/SGWindowShell.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"

namespace sg {

namespace {

SGEGLView* s_sharedView = nullptr;

// GL calls need a current context; without one (no window yet, or closed)
// the view's GL work is skipped.
bool hasContext()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace

SGEGLView* SGEGLView::sharedOpenGLView()
{
    if (s_sharedView == nullptr) {
        s_sharedView = new SGEGLView();
    }
    return s_sharedView;
}

SGEGLView::~SGEGLView()
{
    if (s_sharedView == this) {
        s_sharedView = nullptr;
    }
}

void SGEGLView::end()
{
    SGWindowShell* shell = SGWindowShell::sharedWindowShell();
    shell->endMainLoop();
    shell->closeWindow();
    delete this;
}

bool SGEGLView::isOpenGLReady()
{
    return SGWindowShell::sharedWindowShell()->hasGLView();
}

void SGEGLView::swapBuffers()
{
    SGWindowShell::sharedWindowShell()->swapBuffers();
}

void SGEGLView::setIMEKeyboardState(bool open)
{
    SGWindowShell::sharedWindowShell()->setKeyboardFocus(open);
}

void SGEGLView::setAlphaBlending(bool on)
{
    if (!hasContext()) {
        return;
    }
    if (on) {
        sgGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        sgGLBlendFunc(GL_ONE, GL_ZERO);
    }
}

void SGEGLView::setDepthTest(bool on)
{
    if (!hasContext()) {
        return;
    }
    if (on) {
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Frames drawn without the test left the depth of the last one drawn with it.
        if (!m_depthTest) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    m_depthTest = on;
}

void SGEGLView::setClearColor(float r, float g, float b, float a)
{
    if (hasContext()) {
        glClearColor(r, g, b, a);
    }
}

void SGEGLView::clearBuffers()
{
    if (hasContext()) {
        // Without the depth test GL writes no depth, so the buffer keeps what it held and
        // needs no clear (switching the test on clears it). Stencil goes with depth, though
        // no frame reads the stencil a frame before left (each clipping node sets its own
        // bit first): the two share their pixels, and clearing depth alone has to keep the
        // stencil bits of every one of them.
        glClear(m_depthTest ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                            : GL_COLOR_BUFFER_BIT);
    }
}

void SGEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    if (!hasContext()) {
        return;
    }
    int rect[4];
    windowRectInPoints(x, y, w, h, SGWindowShell::sharedWindowShell()->getFrameZoomFactor(), rect);
    glViewport(rect[0], rect[1], rect[2], rect[3]);
}

void SGEGLView::setScissorInPoints(float x, float y, float w, float h)
{
    if (!hasContext()) {
        return;
    }
    int rect[4];
    windowRectInPoints(x, y, w, h, SGWindowShell::sharedWindowShell()->getFrameZoomFactor(), rect);
    glScissor(rect[0], rect[1], rect[2], rect[3]);
}

} // namespace sg
