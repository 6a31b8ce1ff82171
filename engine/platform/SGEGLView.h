#pragma once

// The one GL view of the process, drawn into the window shell's window.
#include "engine/platform/SGEGLViewProtocol.h"

namespace sg {

class SGEGLView : public SGEGLViewProtocol
{
public:
    // Created on the first call; lives until end().
    static SGEGLView* sharedOpenGLView();

    ~SGEGLView() override;

    // Ends the window shell's frame driver, closes its window and destroys
    // this view.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;

    // The director's GL state, applied while the GL context exists.
    void setAlphaBlending(bool on) override;
    void setDepthTest(bool on) override;
    void setClearColor(float r, float g, float b, float a) override;
    // The colour, and depth with stencil while the depth test is on.
    void clearBuffers() override;

    // Both scaled by the window shell's frame zoom factor.
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;

private:
    SGEGLView() = default;

    bool m_depthTest = false;
};

} // namespace sg
