/*
 * Keeps an animation as an array of reference-counted frames plus a running total of delay units,
 * from which the duration is worked out. The initialisers set the array first and then fill or sum
 * it; the add methods append to it, so an initialiser has to run before them. The factories hand
 * out autoreleased objects, while the copy methods return a reference that the caller must
 * release.
 */
#include "engine/sprites/SGAnimation.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

SGAnimationFrame::SGAnimationFrame() = default;

SGAnimationFrame::~SGAnimationFrame()
{
    SG_SAFE_RELEASE(m_pSpriteFrame);
    SG_SAFE_RELEASE(m_pUserInfo);
}

bool SGAnimationFrame::initWithSpriteFrame(SGSpriteFrame* spriteFrame, float delayUnits,
                                           SGDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

// Retains the new frame before letting go of the old one, so an object that only the old one keeps
// alive survives the swap. Setting the same pointer again changes no count.
void SGAnimationFrame::setSpriteFrame(SGSpriteFrame* spriteFrame)
{
    if (spriteFrame != m_pSpriteFrame) {
        SG_SAFE_RETAIN(spriteFrame);
        SG_SAFE_RELEASE(m_pSpriteFrame);
        m_pSpriteFrame = spriteFrame;
    }
}

void SGAnimationFrame::setUserInfo(SGDictionary* userInfo)
{
    if (userInfo != m_pUserInfo) {
        SG_SAFE_RETAIN(userInfo);
        SG_SAFE_RELEASE(m_pUserInfo);
        m_pUserInfo = userInfo;
    }
}

SGObject* SGAnimationFrame::copyWithZone(SGZone* /*zone*/)
{
    SGAnimationFrame* copy = new SGAnimationFrame();
    SGSpriteFrame* spriteFrame =
        m_pSpriteFrame != nullptr ? static_cast<SGSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    SGDictionary* userInfo =
        m_pUserInfo != nullptr ? static_cast<SGDictionary*>(m_pUserInfo->copy()) : nullptr;
    copy->initWithSpriteFrame(spriteFrame, m_fDelayUnits, userInfo);
    // The setters inside initWithSpriteFrame took their own references, so these releases give
    // back the ones obtained from copy(); without them both copies would leak.
    SG_SAFE_RELEASE(spriteFrame);
    SG_SAFE_RELEASE(userInfo);
    return copy;
}

SGAnimation::SGAnimation() = default;

SGAnimation::~SGAnimation()
{
    SG_SAFE_RELEASE(m_pFrames);
}

SGAnimation* SGAnimation::create()
{
    SGAnimation* animation = new SGAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

SGAnimation* SGAnimation::createWithSpriteFrames(SGArray* spriteFrames, float delayPerUnit)
{
    SGAnimation* animation = new SGAnimation();
    animation->initWithSpriteFrames(spriteFrames, delayPerUnit);
    animation->autorelease();
    return animation;
}

SGAnimation* SGAnimation::create(SGArray* animationFrames, float delayPerUnit, unsigned int loops)
{
    SGAnimation* animation = new SGAnimation();
    animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool SGAnimation::init()
{
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool SGAnimation::initWithSpriteFrames(SGArray* spriteFrames, float delayPerUnit)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delayPerUnit;
    // An empty array is set even for a null argument, because addSpriteFrame uses m_pFrames
    // unchecked. On a new object, three sprite frames at 0.1 per unit give a total of 3 units and
    // a duration of 0.3.
    setFrames(SGArray::create());
    if (spriteFrames != nullptr) {
        for (SGObject* object : *spriteFrames) {
            addSpriteFrame(static_cast<SGSpriteFrame*>(object));
        }
    }
    return true;
}

bool SGAnimation::initWithAnimationFrames(SGArray* animationFrames, float delayPerUnit,
                                          unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    setFrames(SGArray::createWithArray(animationFrames));
    // Adds to the total, which a new object starts at 0: frames of 1, 2 and 1 units at 0.5 per
    // unit give 4 units and a duration of 2.
    for (SGObject* object : *m_pFrames) {
        m_fTotalDelayUnits += static_cast<SGAnimationFrame*>(object)->getDelayUnits();
    }
    return true;
}

void SGAnimation::setFrames(SGArray* frames)
{
    if (frames != m_pFrames) {
        SG_SAFE_RETAIN(frames);
        SG_SAFE_RELEASE(m_pFrames);
        m_pFrames = frames;
    }
}

void SGAnimation::addSpriteFrame(SGSpriteFrame* spriteFrame)
{
    SGAnimationFrame* frame = new SGAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    m_pFrames->addObject(frame);
    // The array holds the frame from here on, so the reference from new is given back.
    frame->release();
    m_fTotalDelayUnits += 1.0f;
}

void SGAnimation::addSpriteFrameWithFileName(const char* fileName)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(fileName);
    if (texture == nullptr) {
        return;
    }
    const SGSize size = texture->getContentSize();
    addSpriteFrame(
        SGSpriteFrame::createWithTexture(texture, SGRect(0.0f, 0.0f, size.width, size.height)));
}

void SGAnimation::addSpriteFrameWithTexture(SGTexture2D* texture, const SGRect& rect)
{
    addSpriteFrame(SGSpriteFrame::createWithTexture(texture, rect));
}

// The total is summed anew from the frames, and the restore flag is set separately because the
// initialiser does not take it.
SGObject* SGAnimation::copyWithZone(SGZone* /*zone*/)
{
    SGAnimation* copy = new SGAnimation();
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

} // namespace sg
