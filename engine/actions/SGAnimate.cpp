/*
 * Shows the frames of an animation on a sprite according to a table of start times, built once at
 * initialisation as fractions of one loop. Starting the action saves the sprite's current frame if
 * the animation wants it restored, and rewinds the frame index and loop count. Each update turns
 * overall progress into a position within the current loop and shows the frames that have come due
 * since the last one. The animation and the saved frame are both retained here and released in the
 * destructor.
 */
#include "engine/actions/SGAnimate.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/base/SGArray.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"

namespace sg {

SGAnimate::SGAnimate() : m_pSplitTimes(new std::vector<float>()) {}

SGAnimate::~SGAnimate()
{
    SG_SAFE_RELEASE(m_pAnimation);
    SG_SAFE_RELEASE(m_pOrigFrame);
    delete m_pSplitTimes;
}

SGAnimate* SGAnimate::create(SGAnimation* animation)
{
    SGAnimate* animate = new SGAnimate();
    animate->initWithAnimation(animation);
    animate->autorelease();
    return animate;
}

bool SGAnimate::initWithAnimation(SGAnimation* animation)
{
    const float singleDuration = animation->getDuration();
    // The animation's duration covers one loop, so 0.5 seconds with 3 loops makes an action of 1.5
    // seconds.
    SGActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));

    m_nNextFrame = 0;
    setAnimation(animation);
    SG_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    SGArray* frames = animation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    m_pSplitTimes->clear();
    m_pSplitTimes->reserve(count);

    const float unit = singleDuration / animation->getTotalDelayUnits();
    float accumulatedUnits = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        auto* frame = static_cast<SGAnimationFrame*>(frames->objectAtIndex(i));
        if (!frame) {
            break;
        }
        // Stored before this frame's own units are added, so the first entry is 0. Delay units 1,
        // 2, 1 out of a total of 4 give 0, 0.25 and 0.75.
        m_pSplitTimes->push_back((accumulatedUnits * unit) / singleDuration);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

void SGAnimate::setAnimation(SGAnimation* animation)
{
    if (animation == m_pAnimation) {
        return;
    }
    SG_SAFE_RETAIN(animation);
    SG_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = animation;
}

SGObject* SGAnimate::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGAnimate, SGActionInterval>(this, zone, [this](SGAnimate* copy) {
        SGObject* animation = m_pAnimation->copy();
        // initWithAnimation retains the animation, so autorelease gives up the reference that
        // copy() returned.
        animation->autorelease();
        copy->initWithAnimation(static_cast<SGAnimation*>(animation));
    });
}

void SGAnimate::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    SG_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = static_cast<SGSprite*>(target)->displayFrame();
        // Keeps the frame alive while the sprite is showing others.
        m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void SGAnimate::stop()
{
    if (m_pAnimation->getRestoreOriginalFrame() && m_pTarget && m_pOrigFrame) {
        static_cast<SGSprite*>(m_pTarget)->setDisplayFrame(m_pOrigFrame);
    }
    SGActionInterval::stop();
}

void SGAnimate::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    // At t = 1 the value is not wrapped: fmodf would turn it into 0, and the remaining frames of
    // the last loop would not be shown.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        // At most one new loop is counted per update.
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        // With 3 loops, t = 0.5 becomes 1.5, which is halfway through the loop with number 1.
        t = fmodf(t, 1.0f);
    }

    SGArray* frames = m_pAnimation->getFrames();
    const auto count = static_cast<int>(m_pSplitTimes->size());
    // Every frame whose split time has passed is shown in order; the last one stays.
    for (int i = m_nNextFrame; i < count; ++i) {
        // A frame is due as soon as t equals its split time, so the first one appears at t = 0.
        if ((*m_pSplitTimes)[i] > t) {
            break;
        }
        auto* frame = static_cast<SGAnimationFrame*>(frames->objectAtIndex(i));
        static_cast<SGSprite*>(m_pTarget)->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = i + 1;
    }
}

SGActionInterval* SGAnimate::reverse()
{
    SGArray* frames = m_pAnimation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    SGArray* reversed = SGArray::createWithCapacity(count);
    // Counts from count down to 1 and indexes with i - 1, because an unsigned i would never fall
    // below 0.
    for (unsigned int i = count; i > 0; --i) {
        SGObject* frame = frames->objectAtIndex(i - 1);
        if (!frame) {
            break;
        }
        SGObject* copy = frame->copy();
        copy->autorelease();
        reversed->addObject(copy);
    }
    SGAnimation* animation =
        SGAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return SGAnimate::create(animation);
}

} // namespace sg
