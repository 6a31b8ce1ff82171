#pragma once

// An animation: sprite frames in play order, each shown for a number of delay units, one
// delay per unit for the whole animation, a loop count and whether the player shows the
// sprite's original frame again at the end.
#include "engine/base/SGObject.h"

namespace sg {

class SGArray;
class SGDictionary;
class SGSpriteFrame;
class SGTexture2D;
class SGRect;

class SGAnimationFrame : public SGObject
{
public:
    SGAnimationFrame();
    ~SGAnimationFrame() override;

    bool initWithSpriteFrame(SGSpriteFrame* spriteFrame, float delayUnits, SGDictionary* userInfo);

    virtual SGSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    virtual void setSpriteFrame(SGSpriteFrame* spriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual SGDictionary* getUserInfo() { return m_pUserInfo; }
    virtual void setUserInfo(SGDictionary* userInfo);

    // Deep: the sprite frame and the user info are copied too.
    SGObject* copyWithZone(SGZone* zone) override;

private:
    SGSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.0f;
    SGDictionary* m_pUserInfo = nullptr;
};

class SGAnimation : public SGObject
{
public:
    SGAnimation();
    ~SGAnimation() override;

    static SGAnimation* create();
    // Frames of one delay unit each, up to the first null element; the array may be null.
    static SGAnimation* createWithSpriteFrames(SGArray* spriteFrames, float delayPerUnit = 0.0f);
    // The animation frames are copied.
    static SGAnimation* create(SGArray* animationFrames, float delayPerUnit, unsigned int loops);

    bool init();
    bool initWithSpriteFrames(SGArray* spriteFrames, float delayPerUnit = 0.0f);
    bool initWithAnimationFrames(SGArray* animationFrames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(SGSpriteFrame* spriteFrame);
    // A frame over the whole image; nothing when the image cannot be loaded.
    void addSpriteFrameWithFileName(const char* fileName);
    void addSpriteFrameWithTexture(SGTexture2D* texture, const SGRect& rect);

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // Total delay units x delay per unit. The total is kept by the initialisers and the add
    // operations only, not by later changes to the frames.
    virtual float getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual SGArray* getFrames() { return m_pFrames; }
    virtual void setFrames(SGArray* frames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int loops) { m_uLoops = loops; }

    SGObject* copyWithZone(SGZone* zone) override;

private:
    float m_fTotalDelayUnits = 0.0f;
    float m_fDelayPerUnit = 0.0f;
    SGArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 0;
};

} // namespace sg
