#pragma once

// One rectangle of one texture, with what is needed to show it as the untrimmed source image:
// whether it is stored turned by 90 degrees, the offset of the trimmed centre from the
// original centre, and the original size. Geometry is kept in points and in pixels (points x
// the director's content scale factor at the moment of conversion).
#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

namespace sg {

class SGTexture2D;

class SGSpriteFrame : public SGObject
{
public:
    SGSpriteFrame() = default;
    ~SGSpriteFrame() override;

    // The two-argument forms take a rect in points, the five-argument forms pixel values.
    static SGSpriteFrame* create(const char* filename, const SGRect& rect);
    static SGSpriteFrame* create(const char* filename, const SGRect& rect, bool rotated,
                                 const SGPoint& offset, const SGSize& originalSize);
    static SGSpriteFrame* createWithTexture(SGTexture2D* texture, const SGRect& rect);
    static SGSpriteFrame* createWithTexture(SGTexture2D* texture, const SGRect& rect, bool rotated,
                                            const SGPoint& offset, const SGSize& originalSize);

    bool initWithTexture(SGTexture2D* texture, const SGRect& rect);
    bool initWithTexture(SGTexture2D* texture, const SGRect& rect, bool rotated,
                         const SGPoint& offset, const SGSize& originalSize);
    bool initWithTextureFilename(const char* filename, const SGRect& rect);
    bool initWithTextureFilename(const char* filename, const SGRect& rect, bool rotated,
                                 const SGPoint& offset, const SGSize& originalSize);

    const SGRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const SGRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }
    const SGRect& getRect() const { return m_obRect; }
    void setRect(const SGRect& rect);
    const SGPoint& getOffset() const { return m_obOffset; }
    void setOffset(const SGPoint& offset);
    const SGPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const SGPoint& offsetInPixels);
    const SGSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const SGSize& size) { m_obOriginalSize = size; }
    const SGSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const SGSize& size) { m_obOriginalSizeInPixels = size; }
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // The held texture; else, for a frame made from a file name, the texture cache's texture
    // of that name, looked up on each call and not kept; else null.
    SGTexture2D* getTexture();
    void setTexture(SGTexture2D* texture);

    // A new frame owned by the caller, with the same file name, pixel geometry and texture.
    SGObject* copyWithZone(SGZone* zone) override;

private:
    // Stores pixel values and their points.
    void setGeometryInPixels(const SGRect& rect, bool rotated, const SGPoint& offset,
                             const SGSize& originalSize);

    SGPoint m_obOffset;
    SGSize m_obOriginalSize;
    SGRect m_obRectInPixels;
    bool m_bRotated = false;
    SGRect m_obRect;
    SGPoint m_obOffsetInPixels;
    SGSize m_obOriginalSizeInPixels;
    SGTexture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace sg
