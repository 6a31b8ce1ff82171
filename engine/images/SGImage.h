// A decoded bitmap in memory: the step between an image file (or a text) and a texture.
#pragma once

#include <cstddef>

#include "engine/base/SGObject.h"

namespace sg {

class SGImage : public SGObject
{
public:
    // Format codes; the texture cache picks one from the file name.
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 4,
        kFmtUnKnown = 5,
    };

    // Text alignment: low four bits horizontal (1 left, 2 right, 3 centre), next four
    // vertical (1 top, 2 bottom, 3 centre).
    enum ETextAlign {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    SGImage();
    ~SGImage() override;

    // Reads the file through the file utilities; a missing file is retried with "@2x"
    // in front of its extension.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    // Reads a full path as it is; safe on the texture loader's thread.
    bool initWithImageFileThreadSafe(const char* fullPath, EImageFormat format = kFmtPng);
    // Decodes data, or for kFmtRawData copies width x height RGBA pixels from it.
    bool initWithImageData(const void* data, size_t length, EImageFormat format = kFmtUnKnown,
                           int width = 0, int height = 0, int bitsPerComponent = 8);
    // Renders white text into a premultiplied RGBA bitmap.
    bool initWithString(const char* text, int width = 0, int height = 0,
                        ETextAlign alignment = kAlignCenter, const char* fontName = nullptr,
                        int fontSize = 0);
    // Lossless WebP and lossy WebP data, decoded to RGBA.
    bool initWithWebpData(const void* data, size_t length);

    // Writing images is not available on this platform.
    bool saveToFile(const char* path, bool toRGB = true);

    virtual unsigned short getWidth() { return m_nWidth; }
    virtual unsigned short getHeight() { return m_nHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }

    // Rows from the top, 4 bytes per pixel (R, G, B, A) whatever the source was.
    unsigned char* getData() { return m_pData; }
    size_t getDataLen() const { return static_cast<size_t>(m_nWidth) * m_nHeight * 4; }
    bool hasAlpha() const { return m_bHasAlpha; }
    // Every pixel has alpha 255 as decoded (raw data and text never count as opaque). The
    // buffer keeps its alpha channel either way.
    bool isOpaque() const { return m_bOpaque; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }
    // For raw pixels the caller has premultiplied itself.
    void setPremultipliedAlpha(bool premultiplied) { m_bPreMulti = premultiplied; }

private:
    // Takes ownership of a malloc'd pixel buffer.
    void setPixels(unsigned char* pixels, unsigned width, unsigned height);

    unsigned short m_nWidth = 0;
    unsigned short m_nHeight = 0;
    int m_nBitsPerComponent = 0;
    unsigned char* m_pData = nullptr;
    bool m_bHasAlpha = false;
    bool m_bOpaque = false;
    bool m_bPreMulti = false;
};

} // namespace sg
