/*
 * Owns one framebuffer object and swaps it in and out around drawing. A texture is attached with
 * grab, then beforeRender and afterRender run in pairs. The saved binding and clear colour have
 * one slot each, so pairs must not nest, nor may grab come between the two.
 */
#include "engine/grids/SGGrabber.h"

#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/textures/SGTexture2D.h"

namespace sg {

SGGrabber::SGGrabber()
{
    glGenFramebuffers(1, &m_uFBO);
}

SGGrabber::~SGGrabber()
{
    glDeleteFramebuffers(1, &m_uFBO);
}

bool SGGrabber::grab(SGTexture2D* texture)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    // The check applies to the bound framebuffer, so it runs before the old one goes back.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        SGLog("grabber: framebuffer incomplete (0x%x)", unsigned(status));
        return false;
    }
    return true;
}

void SGGrabber::beforeRender(SGTexture2D*)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SGGrabber::afterRender(SGTexture2D*)
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

} // namespace sg
