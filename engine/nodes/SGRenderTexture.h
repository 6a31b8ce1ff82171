#pragma once

// A node that draws into an off-screen framebuffer whose colour is a texture, and shows that
// texture through a sprite. Between begin and end drawing lands in the texture with the
// window's coordinates.
#include "engine/base/SGTypes.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/scene/SGNode.h"

namespace sg {

class SGImage;
class SGSprite;

class SGRenderTexture : public SGNode
{
public:
    ~SGRenderTexture() override;

    // Sizes in points; null when the pixel buffer cannot be had.
    static SGRenderTexture* create(int width, int height);
    static SGRenderTexture* create(int width, int height, SGTexture2DPixelFormat format);
    static SGRenderTexture* create(int width, int height, SGTexture2DPixelFormat format,
                                   unsigned int depthStencilFormat);

    bool initWithWidthAndHeight(int width, int height, SGTexture2DPixelFormat format);
    bool initWithWidthAndHeight(int width, int height, SGTexture2DPixelFormat format,
                                unsigned int depthStencilFormat);

    // Sends drawing into the texture until end; begin does not nest.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        unsigned int flags);
    void end();

    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil of whatever framebuffer is bound: call it between begin and end.
    void clearStencil(int stencilValue);

    // The texture's pixels, rows from the top when flipped; owned by the caller.
    SGImage* newSGImage(bool flipImage = true);
    bool saveToFile(const char* path);
    bool saveToFile(const char* fileName, int format);

    void draw() override;
    void visit() override;

    virtual SGSprite* getSprite() { return m_pSprite; }
    virtual void setSprite(SGSprite* sprite);

    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int clearFlags) { m_uClearFlags = clearFlags; }
    const sgColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const sgColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float clearDepth) { m_fClearDepth = clearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(float clearStencil) { m_nClearStencil = int(clearStencil); }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool autoDraw) { m_bAutoDraw = autoDraw; }

private:
    // Sets the clear values of the flags present, clears, and puts the old values back.
    void clearWith(const sgColor4F& color, float depthValue, int stencilValue, unsigned int flags);

    SGSprite* m_pSprite = nullptr;
    unsigned int m_uFBO = 0;
    unsigned int m_uDepthRenderBuffer = 0;
    int m_nOldFBO = 0;
    SGTexture2D* m_pTexture = nullptr;
    SGTexture2D* m_pTextureCopy = nullptr;
    SGTexture2DPixelFormat m_ePixelFormat = kSGTexture2DPixelFormat_RGBA8888;
    unsigned int m_uClearFlags = 0;
    sgColor4F m_sClearColor = {0, 0, 0, 0};
    float m_fClearDepth = 0;
    int m_nClearStencil = 0;
    bool m_bAutoDraw = false;
};

} // namespace sg
