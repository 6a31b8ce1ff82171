/*
 * Draws a node's content through a mask made in the GL stencil buffer. visit() takes the next free
 * bit, sets or clears it over the window, flips it where the stencil node draws, and then lets the
 * base class draw with a test on that bit and the bits below it. The bit in use lives in a
 * file-wide counter, so nested visits stack and must unwind in order. The life-cycle methods pass
 * their event on to the stencil, which sits outside the child list.
 */
#include "engine/nodes/SGClippingNode.h"

#include "engine/math/mxGLMatrix.h"
#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

int s_stencilBits = -1;
bool s_stencilBitsRead = false;
int s_currentLayer = -1;

} // namespace

SGClippingNode::SGClippingNode() = default;

SGClippingNode::~SGClippingNode()
{
    SG_SAFE_RELEASE(m_pStencil);
}

SGClippingNode* SGClippingNode::create()
{
    return create(nullptr);
}

SGClippingNode* SGClippingNode::create(SGNode* stencil)
{
    auto* node = new SGClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool SGClippingNode::init()
{
    return init(nullptr);
}

bool SGClippingNode::init(SGNode* stencil)
{
    setStencil(stencil);
    // A threshold of 1 leaves the alpha test off in visit(), so the stencil's transparent pixels
    // count too.
    m_fAlphaThreshold = 1.0f;
    m_bInverted = false;
    if (!s_stencilBitsRead) {
        GLint bits = -1;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        s_stencilBits = bits;
        s_stencilBitsRead = true;
    }
    return true;
}

void SGClippingNode::setStencil(SGNode* stencil)
{
    if (m_pStencil != stencil) {
        // Retain comes before release, so a stencil kept alive only through the old one survives
        // the swap.
        SG_SAFE_RETAIN(stencil);
        SG_SAFE_RELEASE(m_pStencil);
        m_pStencil = stencil;
    }
}

int SGClippingNode::getStencilBits()
{
    return s_stencilBits;
}

int SGClippingNode::getCurrentLayer()
{
    return s_currentLayer;
}

// The node enters before its stencil, and onExit() goes the other way round, so the stencil's
// active span lies inside the node's own.
void SGClippingNode::onEnter()
{
    SGNode::onEnter();
    if (m_pStencil != nullptr) {
        m_pStencil->onEnter();
    }
}

void SGClippingNode::onEnterTransitionDidFinish()
{
    SGNode::onEnterTransitionDidFinish();
    if (m_pStencil != nullptr) {
        m_pStencil->onEnterTransitionDidFinish();
    }
}

void SGClippingNode::onExitTransitionDidStart()
{
    if (m_pStencil != nullptr) {
        m_pStencil->onExitTransitionDidStart();
    }
    SGNode::onExitTransitionDidStart();
}

void SGClippingNode::onExit()
{
    if (m_pStencil != nullptr) {
        m_pStencil->onExit();
    }
    SGNode::onExit();
}

void SGClippingNode::visit()
{
    // Without a stencil buffer there is nothing to clip with.
    if (s_stencilBits < 1) {
        SGNode::visit();
        return;
    }
    // A stencil that draws nothing masks everything out: the normal mode shows no content and the
    // inverted mode shows it all.
    if (m_pStencil == nullptr || !m_pStencil->isVisible()) {
        if (m_bInverted) {
            SGNode::visit();
        }
        return;
    }
    // Every bit is taken by the enclosing clipping nodes; their clips still apply.
    if (s_currentLayer + 1 == s_stencilBits) {
        // With 8 bits the layers run from 0 to 7, so a ninth nested node arrives here with 7 + 1
        // == 8 and takes no bit.
        SGNode::visit();
        return;
    }

    ++s_currentLayer;
    const GLuint mask = GLuint(1) << s_currentLayer;
    // On layer 2 the mask is binary 100 and this is 100 | 011 = 111, the node's own bit plus the
    // enclosing ones.
    const GLuint maskUpToHere = mask | (mask - 1);

    // An enclosing clipping node may be halfway through its children, so its stencil state is
    // saved here and put back at the end; otherwise its later children would draw under this
    // node's test.
    const GLboolean stencilWasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = ~0;
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint valueMask = ~0;
    GLint fail = GL_KEEP;
    GLint passDepthFail = GL_KEEP;
    GLint passDepthPass = GL_KEEP;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);

    glEnable(GL_STENCIL_TEST);
    // Clears this layer's bit only.
    glStencilMask(mask);
    glClear(GL_STENCIL_BUFFER_BIT);

    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glDepthMask(GL_FALSE);

    // The layer bit over the whole window: 0, or 1 when inverted. No colour is written.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    // GL_NEVER fails each fragment, so only the first operation runs. GL_REPLACE writes the
    // reference, which is the mask, and the write mask confines it to this layer's bit.
    glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    const SGSize winSize = SGDirector::sharedDirector()->getWinSize();
    sgDrawSolidRect(SGPointZero, SGPoint(winSize.width, winSize.height),
                    sgColor4F{1.0f, 1.0f, 1.0f, 1.0f});

    // Where the stencil draws, the bit flips.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    GLboolean alphaTestWasEnabled = GL_FALSE;
    GLint alphaFunc = GL_ALWAYS;
    GLfloat alphaRef = 1.0f;
    const bool alphaTest = m_fAlphaThreshold < 1.0f;
    if (alphaTest) {
        alphaTestWasEnabled = glIsEnabled(GL_ALPHA_TEST);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
        glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
        glEnable(GL_ALPHA_TEST);
        // The alpha test runs before the stencil test, so with a threshold of 0.5 a pixel of alpha
        // 0.3 is dropped and leaves the bit as it was.
        glAlphaFunc(GL_GREATER, m_fAlphaThreshold);
    }

    // The stencil is no child, so this node's transform is applied to it by hand. The pop keeps
    // that transform from carrying over into the content pass.
    mxGLPushMatrix();
    transform();
    m_pStencil->visit();
    mxGLPopMatrix();

    if (alphaTest) {
        glAlphaFunc(GLenum(alphaFunc), alphaRef);
        if (!alphaTestWasEnabled) {
            glDisable(GL_ALPHA_TEST);
        }
    }
    glDepthMask(depthWriteMask);

    // Content only where this bit and every enclosing one are set.
    glStencilFunc(GL_EQUAL, GLint(maskUpToHere), maskUpToHere);
    // The content pass only reads the mask, so overlapping children are tested against the same
    // bits.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    SGNode::visit();

    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilOp(GLenum(fail), GLenum(passDepthFail), GLenum(passDepthPass));
    glStencilMask(GLuint(writeMask));
    if (!stencilWasEnabled) {
        glDisable(GL_STENCIL_TEST);
    }

    // Pairs with the increment above. The early returns come before that increment, so the counter
    // has its old value again on each way out.
    --s_currentLayer;
}

} // namespace sg
