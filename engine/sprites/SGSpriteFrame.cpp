/*
 * Builds sprite frames from a texture or a file name and keeps their geometry in step in two
 * units. The create calls pass through an init form, which sets the texture or the name and then
 * hands pixel values to one shared routine that works out the points. The unit setters convert
 * with the director's scale as it is at that moment, so a later change of scale does not reach
 * values already stored. A held texture is retained until it is replaced or the frame dies.
 */
#include "engine/sprites/SGSpriteFrame.h"

#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

float contentScale()
{
    return SGDirector::sharedDirector()->getContentScaleFactor();
}

SGRect scaled(const SGRect& rect, float factor)
{
    return SGRect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                  rect.size.height * factor);
}

SGRect divided(const SGRect& rect, float factor)
{
    return SGRect(rect.origin.x / factor, rect.origin.y / factor, rect.size.width / factor,
                  rect.size.height / factor);
}

// Hands the creator's reference to the autorelease pool, so a caller that wants to keep the frame
// must retain it.
SGSpriteFrame* autoreleased(SGSpriteFrame* frame)
{
    frame->autorelease();
    return frame;
}

} // namespace

SGSpriteFrame::~SGSpriteFrame()
{
    SG_SAFE_RELEASE(m_pobTexture);
}

SGSpriteFrame* SGSpriteFrame::create(const char* filename, const SGRect& rect)
{
    SGSpriteFrame* frame = new SGSpriteFrame();
    // Stores the name without loading the image; the texture cache is asked in getTexture.
    frame->initWithTextureFilename(filename, rect);
    return autoreleased(frame);
}

SGSpriteFrame* SGSpriteFrame::create(const char* filename, const SGRect& rect, bool rotated,
                                     const SGPoint& offset, const SGSize& originalSize)
{
    SGSpriteFrame* frame = new SGSpriteFrame();
    frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    return autoreleased(frame);
}

SGSpriteFrame* SGSpriteFrame::createWithTexture(SGTexture2D* texture, const SGRect& rect)
{
    SGSpriteFrame* frame = new SGSpriteFrame();
    frame->initWithTexture(texture, rect);
    return autoreleased(frame);
}

SGSpriteFrame* SGSpriteFrame::createWithTexture(SGTexture2D* texture, const SGRect& rect,
                                                bool rotated, const SGPoint& offset,
                                                const SGSize& originalSize)
{
    SGSpriteFrame* frame = new SGSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    return autoreleased(frame);
}

bool SGSpriteFrame::initWithTexture(SGTexture2D* texture, const SGRect& rect)
{
    // With a scale of 2, the point rect (10, 20, 30, 40) becomes (20, 40, 60, 80) in pixels, and
    // the original size is then 60 x 80, untrimmed and unturned.
    const SGRect inPixels = scaled(rect, contentScale());
    return initWithTexture(texture, inPixels, false, SGPointZero, inPixels.size);
}

bool SGSpriteFrame::initWithTexture(SGTexture2D* texture, const SGRect& rect, bool rotated,
                                    const SGPoint& offset, const SGSize& originalSize)
{
    // Retained before the old one is released, so passing in the texture already held cannot
    // destroy it.
    SG_SAFE_RETAIN(texture);
    SG_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    setGeometryInPixels(rect, rotated, offset, originalSize);
    return true;
}

bool SGSpriteFrame::initWithTextureFilename(const char* filename, const SGRect& rect)
{
    const SGRect inPixels = scaled(rect, contentScale());
    return initWithTextureFilename(filename, inPixels, false, SGPointZero, inPixels.size);
}

bool SGSpriteFrame::initWithTextureFilename(const char* filename, const SGRect& rect, bool rotated,
                                            const SGPoint& offset, const SGSize& originalSize)
{
    // A texture left from an earlier init would win over the new name in getTexture.
    SG_SAFE_RELEASE_NULL(m_pobTexture);
    // A std::string cannot be built from null; an empty name makes getTexture skip the lookup.
    m_strTextureFilename = filename != nullptr ? filename : "";
    setGeometryInPixels(rect, rotated, offset, originalSize);
    return true;
}

void SGSpriteFrame::setGeometryInPixels(const SGRect& rect, bool rotated, const SGPoint& offset,
                                        const SGSize& originalSize)
{
    setRectInPixels(rect);
    setOffsetInPixels(offset);
    m_obOriginalSizeInPixels = originalSize;
    // At a scale of 2, an original size of 100 x 60 pixels is stored as 50 x 30 points.
    m_obOriginalSize = originalSize / contentScale();
    m_bRotated = rotated;
}

void SGSpriteFrame::setRect(const SGRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = scaled(rect, contentScale());
}

void SGSpriteFrame::setRectInPixels(const SGRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = divided(rectInPixels, contentScale());
}

void SGSpriteFrame::setOffset(const SGPoint& offset)
{
    m_obOffset = offset;
    m_obOffsetInPixels = offset * contentScale();
}

void SGSpriteFrame::setOffsetInPixels(const SGPoint& offsetInPixels)
{
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = offsetInPixels / contentScale();
}

SGTexture2D* SGSpriteFrame::getTexture()
{
    if (m_pobTexture != nullptr) {
        return m_pobTexture;
    }
    if (!m_strTextureFilename.empty()) {
        // The frame takes no reference of its own to this texture.
        return SGTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void SGSpriteFrame::setTexture(SGTexture2D* texture)
{
    if (m_pobTexture != texture) {
        SG_SAFE_RETAIN(texture);
        SG_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
    }
}

SGObject* SGSpriteFrame::copyWithZone(SGZone* /*zone*/)
{
    SGSpriteFrame* copy = new SGSpriteFrame();
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated,
                                  m_obOffsetInPixels, m_obOriginalSizeInPixels);
    // Must follow the init, which clears the texture. A null here leaves the copy to look its
    // texture up by name, as the source does.
    copy->setTexture(m_pobTexture);
    return copy;
}

} // namespace sg
