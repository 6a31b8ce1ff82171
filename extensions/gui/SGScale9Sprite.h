#pragma once

// One image stretched to any size with its borders kept: cut into nine slices by the cap
// insets, drawn by one sprite batch node.
#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNodeRGBA.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"

namespace sg {

class SGSpriteFrame;

namespace extension {

class SGScale9Sprite : public SGNodeRGBA
{
public:
    SGScale9Sprite() = default;
    ~SGScale9Sprite() override;

    static SGScale9Sprite* create();
    static SGScale9Sprite* create(const char* file, SGRect rect, SGRect capInsets);
    static SGScale9Sprite* create(const char* file, SGRect rect);
    static SGScale9Sprite* create(SGRect capInsets, const char* file);
    static SGScale9Sprite* create(const char* file);
    static SGScale9Sprite* createWithSpriteFrame(SGSpriteFrame* spriteFrame, SGRect capInsets);
    static SGScale9Sprite* createWithSpriteFrame(SGSpriteFrame* spriteFrame);
    static SGScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, SGRect capInsets);
    static SGScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);
    SGScale9Sprite* resizableSpriteWithCapInsets(SGRect capInsets);

    bool init() override;
    virtual bool initWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, bool rotated,
                                   SGRect capInsets);
    virtual bool initWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, SGRect capInsets);
    // The initialisers from an image fail when the image cannot be loaded.
    virtual bool initWithFile(const char* file, SGRect rect, SGRect capInsets);
    virtual bool initWithFile(const char* file, SGRect rect);
    virtual bool initWithFile(SGRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(SGSpriteFrame* spriteFrame, SGRect capInsets);
    virtual bool initWithSpriteFrame(SGSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, SGRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);

    // Slices the image; false (and nothing changed) without a batch node or texture.
    virtual bool updateWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, bool rotated,
                                     SGRect capInsets);
    // A null frame, or one without a texture, is ignored.
    virtual void setSpriteFrame(SGSpriteFrame* spriteFrame);

    void setContentSize(const SGSize& size) override;
    void visit() override;

    std::uint8_t getOpacity() override { return m_cOpacity; }
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    const sgColor3B& getColor() override { return m_tColor; }
    void setColor(const sgColor3B& color) override;
    void updateDisplayedColor(const sgColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    virtual SGSize getOriginalSize() const { return m_originalSize; }
    virtual SGSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(SGSize size);
    virtual SGRect getCapInsets() const { return m_capInsets; }
    virtual void setCapInsets(SGRect capInsets);
    virtual float getInsetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() const { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() const { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    SGSpriteBatchNode* getBatchNode() const { return m_scale9Image; }
    // The slices, by the tags the batch node gives them: 0 centre, 1 top, 2 left, 3 right,
    // 4 bottom, 5 top right, 6 top left, 7 bottom right, 8 bottom left.
    SGSprite* getSlice(int tag) const;

protected:
    void updateCapInset();
    void updatePositions();
    void releaseSlices();

    SGSize m_originalSize;
    SGSize m_preferredSize;
    SGRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    bool m_bSpritesGenerated = false;
    SGRect m_spriteRect;
    bool m_bSpriteFrameRotated = false;
    SGRect m_capInsetsInternal;
    bool m_positionsAreDirty = false;
    SGRef<SGSpriteBatchNode> m_scale9Image;
    SGRef<SGSprite> m_slices[9];
    bool m_bIsOpacityModifyRGB = false;
    std::uint8_t m_cOpacity = 255;
    sgColor3B m_tColor = {255, 255, 255};
};

} // namespace extension
} // namespace sg
