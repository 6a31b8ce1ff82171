/*
 * Renders nodes into a texture through a framebuffer of its own and shows that texture with a
 * sprite. Drawing goes between begin() and end(): begin() saves the matrices and the framebuffer
 * binding and redirects output, and end() puts them back. The clearing calls, draw() and
 * newSGImage() build on this pair. The saved binding is one field, m_nOldFBO, so begin() must not
 * be nested on the same object. All of it needs a current GL context, the destructor included.
 */
#include "engine/nodes/SGRenderTexture.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/grids/SGGrid.h"
#include "engine/images/SGImage.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/sprites/SGSprite.h"

namespace sg {

namespace {

// Some tiled GPUs keep stale tiles unless a second texture is cleared first.
bool needsTextureCopy()
{
    return SGConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM");
}

} // namespace

SGRenderTexture::~SGRenderTexture()
{
    // m_pTexture is not released here, because initWithWidthAndHeight() has already given up its
    // own reference.
    SG_SAFE_RELEASE(m_pSprite);
    SG_SAFE_RELEASE(m_pTextureCopy);
    glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer)
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
}

SGRenderTexture* SGRenderTexture::create(int width, int height)
{
    return create(width, height, kSGTexture2DPixelFormat_RGBA8888, 0);
}

SGRenderTexture* SGRenderTexture::create(int width, int height, SGTexture2DPixelFormat format)
{
    return create(width, height, format, 0);
}

SGRenderTexture* SGRenderTexture::create(int width, int height, SGTexture2DPixelFormat format,
                                         unsigned int depthStencilFormat)
{
    auto* texture = new SGRenderTexture();
    if (texture->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        texture->autorelease();
        return texture;
    }
    // Drops the sole reference to the object that failed to initialise, which destroys it.
    texture->release();
    return nullptr;
}

bool SGRenderTexture::initWithWidthAndHeight(int width, int height, SGTexture2DPixelFormat format)
{
    return initWithWidthAndHeight(width, height, format, 0);
}

bool SGRenderTexture::initWithWidthAndHeight(int width, int height, SGTexture2DPixelFormat format,
                                             unsigned int depthStencilFormat)
{
    // Sizes come in points and are stored in pixels: 100 x 50 at a scale of 2 makes 200 x 100.
    // Fractions are cut off.
    const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    const auto w = static_cast<unsigned int>(float(width) * scale);
    const auto h = static_cast<unsigned int>(float(height) * scale);

    // Saved before anything is bound, so that both the failing and the successful exit can restore
    // it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    unsigned int powW = w;
    unsigned int powH = h;
    if (!SGConfiguration::sharedConfiguration()->supportsNPOT()) {
        // Only the storage grows, for instance from 200 x 100 to 256 x 128. The content size
        // passed to the texture below stays 200 x 100.
        powW = static_cast<unsigned int>(sgNextPOT(w));
        powH = static_cast<unsigned int>(sgNextPOT(h));
    }

    // At least one byte, so that an empty texture is not taken for a failed allocation.
    void* data = calloc(size_t(powW) * powH * 4 + 1, 1);
    // Nothing has been created or bound yet, so there is nothing to undo.
    if (!data)
        return false;

    m_ePixelFormat = format;
    m_pTexture = new SGTexture2D();
    m_pTexture->initWithData(data, format, powW, powH, SGSize(float(w), float(h)));

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    if (needsTextureCopy()) {
        // The copy gets the same size and format as the main texture, since begin() attaches it in
        // the main one's place.
        m_pTextureCopy = new SGTexture2D();
        m_pTextureCopy->initWithData(data, format, powW, powH, SGSize(float(w), float(h)));
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           m_pTexture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // The depth buffer takes the padded size, so that it matches the colour texture.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, GLsizei(powW), GLsizei(powH));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_uDepthRenderBuffer);
        // This packed format holds both values, so one renderbuffer serves both attachments. With
        // another format no stencil buffer is attached.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uDepthRenderBuffer);
    }

    // Drawing into an incomplete framebuffer fails silently; refuse it here instead.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        SGLog("render texture: framebuffer of %u x %u incomplete (0x%x)", powW, powH,
              unsigned(status));
        // The bindings are restored here as well, so a refused texture does not leave the caller
        // drawing into it.
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
        m_pTexture->release();
        m_pTexture = nullptr;
        free(data);
        return false;
    }
    m_pTexture->setAliasTexParameters();

    setSprite(SGSprite::createWithTexture(m_pTexture));
    // Gives up the reference from new. From here on m_pTexture is a borrowed pointer that relies
    // on the sprite's hold on the texture.
    m_pTexture->release();
    // The framebuffer's rows run bottom-up, a sprite's texture top-down.
    m_pSprite->setScaleY(-1);
    // Colours blended into an empty texture have been multiplied by their alpha already. A red of
    // 1.0 at alpha 0.5 is stored as 0.5; multiplying by alpha again would darken it to 0.25.
    m_pSprite->setBlendFunc(sgBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});

    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    // draw() does nothing until this is switched on, so by default the texture changes through
    // explicit begin() and end() calls.
    m_bAutoDraw = false;
    addChild(m_pSprite);
    free(data);
    return true;
}

void SGRenderTexture::setSprite(SGSprite* sprite)
{
    // Retaining before releasing matters when the same sprite is set again: the other order could
    // destroy it in between.
    SG_SAFE_RETAIN(sprite);
    SG_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
}

// Redirects drawing to the texture. Each call must be matched by end(), or the matrix stacks and
// the framebuffer binding stay changed.
void SGRenderTexture::begin()
{
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLPushMatrix();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLPushMatrix();

    SGDirector* director = SGDirector::sharedDirector();
    director->setProjection(director->getProjection());

    const SGSize texSize = m_pTexture->getContentSizeInPixels();
    const SGSize winSize = director->getWinSizeInPixels();
    const float widthRatio = winSize.width / texSize.width;
    const float heightRatio = winSize.height / texSize.height;

    // Covers the content and not the padding: 200 x 100 of a 256 x 128 texture.
    glViewport(0, 0, GLsizei(texSize.width), GLsizei(texSize.height));

    // Scales the window's coordinates onto the texture.
    mxMat4 orthoMatrix;
    // With a window 800 wide and a texture 200 wide, the ratio is 4 and the range is -0.25..0.25,
    // which enlarges by 4. The narrower viewport shrinks by the same factor, so a window pixel
    // still covers one texture pixel.
    mxMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio,
                                 -1.0f / heightRatio, 1.0f / heightRatio, -1, 1);
    mxGLMultMatrix(&orthoMatrix);

    // Read again at each call, since another render texture may be the current target; end() then
    // returns to that one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // The main texture has to be attached again afterwards, or the drawing would land in the copy.
    // The depth buffer stays attached throughout, so on these GPUs begin() clears it too.
    if (m_pTextureCopy && needsTextureCopy()) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_pTexture->getName(), 0);
    }
}

void SGRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The zeros for depth and stencil have no effect, because the flags select the colour buffer
    // alone.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void SGRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SGRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue,
                                     int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The other overloads end up here. It leaves the texture bound, so the caller draws next and then
// calls end().
void SGRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue,
                                     int stencilValue, unsigned int flags)
{
    // Has to come before the clear, which would otherwise hit the framebuffer that was bound
    // before.
    begin();
    clearWith(sgColor4F{r, g, b, a}, depthValue, stencilValue, flags);
}

// Clears the framebuffer that is bound at the moment, so it belongs between begin() and end(). The
// clear values are global GL state: those named in flags are saved, replaced and put back, and the
// others are left alone.
void SGRenderTexture::clearWith(const sgColor4F& color, float depthValue, int stencilValue,
                                unsigned int flags)
{
    sgMarkFrameChanged();
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(color.r, color.g, color.b, color.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepth(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }

    // glClear() is not limited by the viewport, so the padding around the content is cleared too.
    glClear(flags);

    if (flags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (flags & GL_DEPTH_BUFFER_BIT)
        glClearDepth(oldDepth);
    if (flags & GL_STENCIL_BUFFER_BIT)
        glClearStencil(oldStencil);
}

void SGRenderTexture::end()
{
    sgMarkFrameChanged();
    // Returns to the binding that begin() found, which need not be the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    // begin() set the viewport to the texture's size.
    SGDirector::sharedDirector()->setViewport();

    // Pops what begin() pushed on both stacks and leaves the modelview stack current.
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLPopMatrix();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLPopMatrix();
}

void SGRenderTexture::clear(float r, float g, float b, float a)
{
    // Leaves depth and stencil as they were.
    beginWithClear(r, g, b, a);
    end();
}

void SGRenderTexture::clearDepth(float depthValue)
{
    // begin() makes the texture's own depth buffer the target of the clear.
    begin();
    GLfloat oldDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepth(depthValue);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(oldDepth);
    end();
}

void SGRenderTexture::clearStencil(int stencilValue)
{
    GLint oldStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencil);
}

// Visits the sprite itself and leaves the other children to draw(), which renders them into the
// texture instead of the screen. The sprite comes first, so with auto draw on it shows what the
// texture held before this visit.
void SGRenderTexture::visit()
{
    if (!m_bVisible)
        return;

    mxGLPushMatrix();
    SGGridBase* grid = getGrid();
    // Asked once and kept, so beforeDraw() and afterDraw() stay paired even if the grid's state
    // changes during the visit.
    const bool gridActive = grid && grid->isActive();
    if (gridActive) {
        grid->beforeDraw();
        transformAncestors();
    }
    transform();
    m_pSprite->visit();
    draw();
    if (gridActive)
        grid->afterDraw(this);
    mxGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void SGRenderTexture::draw()
{
    if (!m_bAutoDraw)
        return;

    begin();
    if (m_uClearFlags)
        clearWith(m_sClearColor, m_fClearDepth, m_nClearStencil, m_uClearFlags);

    // Sorted before the loop, because the children are drawn in array order.
    sortAllChildren();
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            auto* child = static_cast<SGNode*>(m_pChildren->objectAtIndex(i));
            // The sprite samples the very texture that is being drawn into, which GL leaves
            // undefined.
            if (child && child != m_pSprite)
                child->visit();
        }
    }
    end();
}

// Reads the texture back as RGBA, four bytes a pixel. The caller owns the returned image; null
// means no texture, no memory or refused pixels.
SGImage* SGRenderTexture::newSGImage(bool flipImage)
{
    if (!m_pTexture)
        return nullptr;

    const SGSize size = m_pTexture->getContentSizeInPixels();
    const auto tx = static_cast<int>(size.width);
    const auto ty = static_cast<int>(size.height);
    const size_t rowBytes = size_t(tx) * 4;
    const size_t length = rowBytes * size_t(ty);

    // The extra byte keeps an empty texture from asking for zero bytes, for which malloc() may
    // return null.
    auto* read = static_cast<unsigned char*>(malloc(length + 1));
    auto* flipped = static_cast<unsigned char*>(malloc(length + 1));
    // Both buffers are checked before begin(), so this exit leaves no GL state to restore.
    if (!read || !flipped) {
        free(read);
        free(flipped);
        return nullptr;
    }

    begin();
    // Rows must follow each other without padding, as rowBytes assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the bound framebuffer, hence the begin() and end() around it.
    glReadPixels(0, 0, tx, ty, GL_RGBA, GL_UNSIGNED_BYTE, read);
    end();

    const unsigned char* source = read;
    if (flipImage) {
        // GL delivers the bottom row first. With four rows, row 0 is taken from row 3 and row 3
        // from row 0.
        for (int row = 0; row < ty; ++row)
            memcpy(flipped + size_t(row) * rowBytes, read + size_t(ty - row - 1) * rowBytes,
                   rowBytes);
        source = flipped;
    }

    auto* image = new SGImage();
    // An image that could not take the pixels is no result.
    if (!image->initWithImageData(source, length, SGImage::kFmtRawData, tx, ty, 8)) {
        image->release();
        image = nullptr;
    }
    free(read);
    free(flipped);
    return image;
}

// Uses the path as given, whereas the overload below puts the writable directory in front of the
// name. Both ask for flipped rows, so the picture is stored top row first.
bool SGRenderTexture::saveToFile(const char* path)
{
    SGImage* image = newSGImage(true);
    if (!image)
        return false;
    const bool saved = image->saveToFile(path, false);
    delete image;
    return saved;
}

bool SGRenderTexture::saveToFile(const char* fileName, int)
{
    SGImage* image = newSGImage(true);
    if (!image)
        return false;
    const std::string fullPath = SGFileUtils::sharedFileUtils()->getWritablePath() + fileName;
    const bool saved = image->saveToFile(fullPath.c_str(), true);
    // newSGImage() hands over ownership, so the image is deleted whether or not saving worked.
    delete image;
    return saved;
}

} // namespace sg
