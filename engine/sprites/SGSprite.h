#pragma once

// The textured quad of the scene graph: one rectangle of one texture, drawn by itself (one
// draw call) or as one quad of a sprite batch node's atlas. Shows sprite frames with their
// trim offset, rotation in the texture and untrimmed size; mirrors, tints and fades.
#include "engine/base/SGAffineTransform.h"
#include "engine/base/SGTypes.h"
#include "engine/textures/SGTextureProtocol.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

class SGSpriteBatchNode;
class SGSpriteFrame;
class SGTexture2D;
class SGTextureAtlas;

// The atlas index of a sprite that is in no atlas.
const unsigned int kSGSpriteIndexNotInitialized = 0xFFFFFFFFu;

class SGSprite : public SGNodeRGBA, public SGTextureProtocol
{
public:
    SGSprite();
    ~SGSprite() override;

    // Autoreleased; null when the image, texture or frame cannot be had.
    static SGSprite* create();
    static SGSprite* create(const char* fileName);
    static SGSprite* create(const char* fileName, const SGRect& rect);
    static SGSprite* createWithTexture(SGTexture2D* texture);
    static SGSprite* createWithTexture(SGTexture2D* texture, const SGRect& rect);
    static SGSprite* createWithSpriteFrame(SGSpriteFrame* spriteFrame);
    static SGSprite* createWithSpriteFrameName(const char* spriteFrameName);

    bool init() override;
    virtual bool initWithTexture(SGTexture2D* texture);
    virtual bool initWithTexture(SGTexture2D* texture, const SGRect& rect);
    // The initialiser every other one reaches. A null texture shows the white texture.
    virtual bool initWithTexture(SGTexture2D* texture, const SGRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SGSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFile(const char* fileName, const SGRect& rect);

    // Transform setters: in a batch they mark the sprite (and its sprite children) dirty.
    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const SGPoint& position) override;
    using SGNode::setPosition;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const SGPoint& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;

    using SGNode::addChild;
    // In a batch the child must be a sprite of the batch's texture.
    void addChild(SGNode* child, int zOrder, int tag) override;
    using SGNode::removeChild;
    void removeChild(SGNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(SGNode* child, int zOrder) override;
    void sortAllChildren() override;

    void draw() override;
    // In a batch: a dirty sprite writes its quad into the atlas; then the children's turn.
    // Final, so the batch may call it directly and skip the sprites it would leave alone.
    void updateTransform() final;
    // Final, so that the quad's update reaches the node's transform without a virtual call.
    SGAffineTransform nodeToParentTransform() final { return SGNode::nodeToParentTransform(); }
    // Whether updateTransform has anything to do: a sprite neither dirty nor a parent
    // writes nothing.
    bool needsTransformUpdate() const { return m_bDirty || m_bHasChildren; }

    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void setColor(const sgColor3B& color) override;
    void updateDisplayedColor(const sgColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // In a batch the texture stays the batch's.
    void setTexture(SGTexture2D* texture) override;
    SGTexture2D* getTexture() override { return m_pobTexture; }
    void setBlendFunc(sgBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    sgBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual SGSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    // Null returns the sprite to drawing itself.
    virtual void setBatchNode(SGSpriteBatchNode* batchNode);

    virtual void setTextureRect(const SGRect& rect);
    // rect and untrimmedSize in points.
    virtual void setTextureRect(const SGRect& rect, bool rotated, const SGSize& untrimmedSize);
    virtual void setVertexRect(const SGRect& rect) { m_obRect = rect; }

    virtual void setDisplayFrame(SGSpriteFrame* frame);
    virtual bool isFrameDisplayed(SGSpriteFrame* frame);
    // A new autoreleased frame of what the sprite shows now.
    virtual SGSpriteFrame* displayFrame();
    // The animation and the frame index must exist.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    // A hint to load what updateTransform reads, ahead of the call: the node's transform
    // inputs and the sprite's own fields before the quad, then the quad. Forced inline, as
    // the helper below: as calls, functions that only prefetch count as having no effect, and
    // an optimising build drops them.
    __attribute__((always_inline)) void prefetchForUpdate() const
    {
        prefetchSpan(this, &m_pParent + 1);
        prefetchSpan(&m_pobBatchNode, &m_sQuad + 1);
    }
    // Not virtual: the setters and the quad's update read and write the flag directly.
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

    const sgV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    const SGRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    SGTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(SGTextureAtlas* atlas) { m_pobTextureAtlas = atlas; }
    const SGPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    bool shouldBeHidden() const { return m_bShouldBeHidden; }

protected:
    virtual void setTextureCoords(const SGRect& rect);
    virtual void updateBlendFunc();
    void updateColor();
    // Dirty propagation after a transform setter.
    void markTransformDirty()
    {
        if (m_pobBatchNode != nullptr && !m_bRecursiveDirty) {
            m_bRecursiveDirty = true;
            m_bDirty = true;
            if (m_bHasChildren) {
                setDirtyRecursively(true);
            }
        }
    }
    // Every cache line from first up to (not including) end.
    __attribute__((always_inline)) static void prefetchSpan(const void* first, const void* end)
    {
        const char* at = static_cast<const char*>(first);
        const char* last = static_cast<const char*>(end) - 1;
        for (; at < last; at += 64) {
            __builtin_prefetch(at);
        }
        __builtin_prefetch(last);
    }
    void setSelfRenderCorners();
    // The atlas holds this sprite's quad at its atlas index.
    bool atlasHoldsQuad() const;

    // What the transform setters and the quad's update touch come first, together: the batch
    // and atlas the quad goes to, the flags, where the quad lies in the sprite and its
    // transform to the batch, then the quad.
    SGSpriteBatchNode* m_pobBatchNode = nullptr;
    SGTextureAtlas* m_pobTextureAtlas = nullptr;
    unsigned int m_uAtlasIndex = kSGSpriteIndexNotInitialized;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    SGPoint m_obOffsetPosition;
    SGRect m_obRect;
    SGAffineTransform m_transformToBatch = SGAffineTransformIdentity;
    sgV3F_C4B_T2F_Quad m_sQuad = {};
    sgBlendFunc m_sBlendFunc = {1, 0x0303};
    SGTexture2D* m_pobTexture = nullptr;
    SGPoint m_obUnflippedOffsetPositionFromCenter;
    bool m_bRectRotated = false;
    bool m_bOpacityModifyRGB = true;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace sg
