#include "engine/platform/SGEGLView.h"

#include "engine/platform/SGWindowShell.h"
#include "engine/rendering/SGGL.h"

namespace sg {

namespace {

SGEGLView* s_sharedView = nullptr;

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

void SGEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    const float z = SGWindowShell::sharedWindowShell()->getFrameZoomFactor();
    glViewport(static_cast<GLint>(m_obViewPortRect.origin.x * z + x * m_fScaleX * z),
               static_cast<GLint>(m_obViewPortRect.origin.y * z + y * m_fScaleY * z),
               static_cast<GLsizei>(w * m_fScaleX * z), static_cast<GLsizei>(h * m_fScaleY * z));
}

void SGEGLView::setScissorInPoints(float x, float y, float w, float h)
{
    const float z = SGWindowShell::sharedWindowShell()->getFrameZoomFactor();
    glScissor(static_cast<GLint>(m_obViewPortRect.origin.x * z + x * m_fScaleX * z),
              static_cast<GLint>(m_obViewPortRect.origin.y * z + y * m_fScaleY * z),
              static_cast<GLsizei>(w * m_fScaleX * z), static_cast<GLsizei>(h * m_fScaleY * z));
}

} // namespace sg
