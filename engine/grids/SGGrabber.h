#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGTexture2D;

// Redirects drawing into a texture through a framebuffer of its own, and back again.
class SGGrabber : public SGObject
{
public:
    SGGrabber();
    ~SGGrabber() override;

    // Attaches the texture as the framebuffer's colour; leaves the previous binding in place.
    // False (and logged) when the framebuffer is not complete with it.
    bool grab(SGTexture2D* texture);
    // Binds the framebuffer and clears it to transparent black.
    void beforeRender(SGTexture2D* texture);
    // Binds the framebuffer that was bound before and restores the clear colour.
    void afterRender(SGTexture2D* texture);

private:
    unsigned int m_uFBO = 0;
    int m_nOldFBO = 0;
    float m_oldClearColor[4] = {0, 0, 0, 0};
};

} // namespace sg
