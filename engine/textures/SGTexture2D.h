// One GL 2D texture with its pixel format, pixel size, content size and draw program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

namespace sg {

class SGImage;
class SGGLProgram;

enum SGTexture2DPixelFormat : unsigned int {
    kSGTexture2DPixelFormat_RGBA8888 = 0,
    kSGTexture2DPixelFormat_RGB888 = 1,
    kSGTexture2DPixelFormat_RGB565 = 2,
    kSGTexture2DPixelFormat_A8 = 3,
    kSGTexture2DPixelFormat_I8 = 4,
    kSGTexture2DPixelFormat_AI88 = 5,
    kSGTexture2DPixelFormat_RGBA4444 = 6,
    kSGTexture2DPixelFormat_RGB5A1 = 7,
    kSGTexture2DPixelFormat_PVRTC4 = 8,
    kSGTexture2DPixelFormat_PVRTC2 = 9,
    kSGTexture2DPixelFormat_Default = kSGTexture2DPixelFormat_RGBA8888,
};

// Minification, magnification, wrap S, wrap T.
struct sgTexParams
{
    unsigned int minFilter;
    unsigned int magFilter;
    unsigned int wrapS;
    unsigned int wrapT;
};

// Bits per pixel of a format code as the format table gives it; -1 outside 0 to 9.
unsigned int sgBitsPerPixelForFormat(SGTexture2DPixelFormat format);

// Smallest power of two >= x (0 gives 0).
unsigned long long sgNextPOT(unsigned long long x);

// GL unpack alignment for rows of `width` pixels in the format (RGB888 rows count 24 bits).
int sgTextureUnpackAlignment(SGTexture2DPixelFormat format, unsigned int width);

// Converts n pixels for upload into a new malloc'd buffer: RGBA input (4 bytes each) when
// hasAlpha, else RGB (3 bytes each). Null when the format uploads the input unchanged
// (RGBA8888, or RGB888 from RGB) or cannot be converted to.
unsigned char* sgConvertPixels(const unsigned char* in, size_t n, bool hasAlpha,
                               SGTexture2DPixelFormat format);

class SGTexture2D : public SGObject
{
public:
    SGTexture2D();
    ~SGTexture2D() override;

    virtual SGTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual unsigned int getName() { return m_uName; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    // In points: the pixel content size divided by the director's content scale factor.
    virtual SGSize getContentSize();
    virtual SGGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(SGGLProgram* program);

    // Uploads pixels as they are; no rounding to powers of two.
    bool initWithData(const void* data, SGTexture2DPixelFormat format, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const SGSize& contentSize);
    // False without an image or when a side exceeds the GPU's maximum texture size.
    bool initWithImage(SGImage* image);
    bool initPremultipliedATextureWithImage(SGImage* image, unsigned int width,
                                            unsigned int height);
    // Horizontal alignment 0 left, 1 centre, other right; vertical 0 top, 1 centre,
    // 2 bottom (others fail).
    bool initWithString(const char* text, const char* fontName, float fontSize,
                        const SGSize& dimensions, int hAlignment, int vAlignment);
    bool initWithString(const char* text, const char* fontName, float fontSize);
    bool initWithPVRFile(const char* file);
    bool initWithETCFile(const char* file);

    void drawAtPoint(const SGPoint& point);
    void drawInRect(const SGRect& rect);

    void generateMipmap();
    bool hasMipmaps() const { return m_bHasMipmaps; }
    void setTexParameters(const sgTexParams& params);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    const SGSize& getContentSizeInPixels() { return m_tContentSize; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    // Every texel has alpha 1: its format has no alpha, or its image was wholly opaque.
    // Drawn at full opacity, such a texture covers what lies below it, blended or not.
    bool isOpaque() const { return m_bOpaque; }

    unsigned int bitsPerPixelForFormat(SGTexture2DPixelFormat format);
    unsigned int bitsPerPixelForFormat();
    const char* stringForFormat();
    const char* description();

    void* keepData(void* data, unsigned int length);
    void releaseData(void* data);

    static void setDefaultAlphaPixelFormat(SGTexture2DPixelFormat format);
    static SGTexture2DPixelFormat defaultAlphaPixelFormat();
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

private:
    SGTexture2DPixelFormat m_ePixelFormat = kSGTexture2DPixelFormat_RGBA8888;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    unsigned int m_uName = 0;
    float m_fMaxS = 0;
    float m_fMaxT = 0;
    SGSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bOpaque = false;
    bool m_bHasMipmaps = false;
    SGGLProgram* m_pShaderProgram = nullptr;
};

} // namespace sg
