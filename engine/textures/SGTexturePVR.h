// PVR texture files, versions 2 and 3, uncompressed pixel formats with mipmaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/SGObject.h"
#include "engine/textures/SGTexture2D.h"

namespace sg {

constexpr unsigned int kSGPVRMipmapMax = 16;

struct sgPVRMipmap
{
    const unsigned char* address;
    unsigned int len;
};

struct sgPVRTexturePixelFormatInfo
{
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
    unsigned int bpp;
    bool compressed;
    bool alpha;
    SGTexture2DPixelFormat ccPixelFormat;
};

class SGTexturePVR : public SGObject
{
public:
    SGTexturePVR();
    ~SGTexturePVR() override;

    // Reads (and for ".sgz" or ".gz" names inflates) the file and uploads it. On
    // failure the loader releases itself: the caller must not release it again.
    bool initWithContentsOfFile(const char* path);
    static SGTexturePVR* create(const char* path);

    // Parse a whole file's bytes; level addresses point into the data.
    bool unpackPVRv2Data(const unsigned char* data, size_t length);
    bool unpackPVRv3Data(const unsigned char* data, size_t length);
    bool createGLTexture();

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcePremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    const sgPVRMipmap& getMipmap(unsigned int level) const { return m_asMipmaps[level]; }
    SGTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    void reset();

    sgPVRMipmap m_asMipmaps[kSGPVRMipmapMax] = {};
    unsigned int m_uNumberOfMipmaps = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
    unsigned int m_uName = 0;
    bool m_bHasAlpha = false;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bForcePremultipliedAlpha = false;
    bool m_bRetainName = false;
    SGTexture2DPixelFormat m_eFormat = kSGTexture2DPixelFormat_RGBA8888;
    const sgPVRTexturePixelFormatInfo* m_pPixelFormatInfo = nullptr;
};

} // namespace sg
