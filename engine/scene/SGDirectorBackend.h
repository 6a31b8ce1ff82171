#pragma once

#include "engine/base/SGGeometry.h"

namespace sg {

class EGLTouchDelegate;

// The GL side of the director: the GL view it draws into and the GL state it sets. The
// window code attaches one with setOpenGLView; without one the director runs scenes, the
// scheduler and the per-frame pool drain with no GL context at all.
class SGDirectorBackend
{
public:
    virtual ~SGDirectorBackend() = default;

    // Whether the view's GL context exists.
    virtual bool isOpenGLReady() = 0;
    // The view's sizes, in points.
    virtual SGSize getDesignResolutionSize() = 0;
    virtual SGSize getVisibleSize() = 0;
    virtual SGPoint getVisibleOrigin() = 0;
    virtual void setViewPortInPoints(float x, float y, float w, float h) = 0;
    // Receives the view's touches.
    virtual void setTouchDelegate(EGLTouchDelegate* delegate) = 0;
    virtual void swapBuffers() = 0;
    // Ends the view when the director is purged; the backend may destroy itself here.
    virtual void end() = 0;

    // GL state.
    virtual void setAlphaBlending(bool on) = 0;
    virtual void setDepthTest(bool on) = 0;
    virtual void setClearColor(float r, float g, float b, float a) = 0;
    // Colour and depth buffers.
    virtual void clearBuffers() = 0;
};

} // namespace sg
