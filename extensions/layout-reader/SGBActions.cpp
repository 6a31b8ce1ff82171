/*
 * Implements the actions that swap a sprite frame, play a sound, turn a node to an angle and jump
 * straight to the end of a segment. Factories build and configure an object, and the copyWithZone
 * overrides rerun the same init on the copy, so a copy carries the settings but none of the
 * progress. The effect itself happens in update. Sounds go through one player function shared by
 * the whole process, which has to be installed before a sound action does anything.
 */
#include "extensions/layout-reader/SGBActions.h"

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"

namespace sg {
namespace extension {

namespace {
// The static is built on first use, so setPlayer can be called from another file's static
// initialiser without depending on initialisation order.
SGBSoundEffect::Player& soundPlayer()
{
    static SGBSoundEffect::Player player;
    return player;
}
} // namespace

SGBSetSpriteFrame* SGBSetSpriteFrame::create(SGSpriteFrame* spriteFrame)
{
    return sgCreate<SGBSetSpriteFrame>([spriteFrame](SGBSetSpriteFrame* action) {
        return action->initWithSpriteFrame(spriteFrame);
    });
}

bool SGBSetSpriteFrame::initWithSpriteFrame(SGSpriteFrame* spriteFrame)
{
    m_pSpriteFrame = spriteFrame;
    return true;
}

SGObject* SGBSetSpriteFrame::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBSetSpriteFrame, SGActionInstant>(
        this, zone, [this](SGBSetSpriteFrame* copy) { copy->initWithSpriteFrame(m_pSpriteFrame); });
}

void SGBSetSpriteFrame::update(float)
{
    // A target that is not a sprite, or a null frame, makes this a silent no-op.
    auto* sprite = dynamic_cast<SGSprite*>(m_pTarget);
    if (sprite && m_pSpriteFrame)
        sprite->setDisplayFrame(m_pSpriteFrame);
}

void SGBSoundEffect::setPlayer(Player player)
{
    soundPlayer() = std::move(player);
}

SGBSoundEffect* SGBSoundEffect::actionWithSoundFile(const std::string& file, float pitch,
                                                    float pan, float gain)
{
    return sgCreate<SGBSoundEffect>(
        [&](SGBSoundEffect* action) { return action->initWithSoundFile(file, pitch, pan, gain); });
}

bool SGBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    m_soundFile = file;
    m_pitch = pitch;
    m_pan = pan;
    m_gain = gain;
    return true;
}

SGObject* SGBSoundEffect::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBSoundEffect, SGActionInstant>(
        this, zone, [this](SGBSoundEffect* copy) {
            copy->initWithSoundFile(m_soundFile, m_pitch, m_pan, m_gain);
        });
}

void SGBSoundEffect::update(float)
{
    // Calling an empty std::function throws, so the check is what makes a missing player mean
    // silence.
    if (soundPlayer())
        soundPlayer()(m_soundFile);
}

SGBRotateTo* SGBRotateTo::create(float duration, float angle)
{
    return sgCreateAction<SGBRotateTo>(duration, angle);
}

bool SGBRotateTo::initWithDuration(float duration, float angle)
{
    if (!SGActionInterval::initWithDuration(duration))
        return false;
    m_fDstAngle = angle;
    return true;
}

SGObject* SGBRotateTo::copyWithZone(SGZone* zone)
{
    // Start and difference angles are left out of the copy because startWithTarget works them out
    // again.
    return sgCopyActionWithZone<SGBRotateTo, SGActionInterval>(
        this, zone, [this](SGBRotateTo* copy) { copy->initWithDuration(m_fDuration, m_fDstAngle); });
}

void SGBRotateTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // The start angle is read when the action starts, not when it is built, because earlier
    // actions in a sequence may have turned the node.
    switch (axis()) {
    case kX:
        m_fStartAngle = target->getRotationX();
        break;
    case kY:
        m_fStartAngle = target->getRotationY();
        break;
    default:
        m_fStartAngle = target->getRotation();
        break;
    }
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void SGBRotateTo::update(float time)
{
    // From 30 to 90 the difference is 60, so time 0.5 gives 60. Times outside 0 to 1 extrapolate.
    const float angle = m_fStartAngle + m_fDiffAngle * time;
    switch (axis()) {
    case kX:
        m_pTarget->setRotationX(angle);
        break;
    case kY:
        m_pTarget->setRotationY(angle);
        break;
    default:
        m_pTarget->setRotation(angle);
        break;
    }
}

SGBRotateXTo* SGBRotateXTo::create(float duration, float angle)
{
    return sgCreateAction<SGBRotateXTo>(duration, angle);
}

SGObject* SGBRotateXTo::copyWithZone(SGZone* zone)
{
    // Without this override a copy would be a plain SGBRotateTo, whose axis() drives both
    // rotations.
    return sgCopyActionWithZone<SGBRotateXTo, SGActionInterval>(
        this, zone, [this](SGBRotateXTo* copy) { copy->initWithDuration(m_fDuration, m_fDstAngle); });
}

SGBRotateYTo* SGBRotateYTo::create(float duration, float angle)
{
    return sgCreateAction<SGBRotateYTo>(duration, angle);
}

SGObject* SGBRotateYTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBRotateYTo, SGActionInterval>(
        this, zone, [this](SGBRotateYTo* copy) { copy->initWithDuration(m_fDuration, m_fDstAngle); });
}

SGBEaseInstant* SGBEaseInstant::create(SGActionInterval* action)
{
    auto* ease = new SGBEaseInstant();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

void SGBEaseInstant::update(float time)
{
    // Time 0 already counts as finished; only a negative time gives the start.
    m_pInner->update(time < 0 ? 0.0f : 1.0f);
}

} // namespace extension
} // namespace sg
