/*
 * Plays a sequence of sheet frames on a sprite, stepping by elapsed time and counting passes.
 * Initialising leaves the node paused with no active frame, so prepare(), restart() or setFrame()
 * must choose one, and play() or restart() must unpause it, before update() advances anything.
 * When the last pass ends, update() can give the sprite its earlier look back. It posts its
 * notifications last, because an observer may destroy the node. The sprite is held as a plain
 * pointer and must outlive its use here.
 */
#include "level/sprites/LVAnimationNode.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "level/base/LVSettings.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVSprite.h"

using sg::SGDictionary;
using sg::SGPoint;
using sg::SGRect;
using sg::SGSize;

const char* const kLVAnimationHasEndedNotification = "LVAnimationHasEndedNotification";
const char* const kLVAnimationHasEndedAllRepetitionsNotification =
    "LVAnimationHasEndedAllRepetitionsNotification";
const char* const kLVAnimationFrameNotification = "LVAnimationFrameNotification";

namespace {

std::string text(SGDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->getCString();
}

} // namespace

// --- frames ---

LVAnimationFrameInfo* LVAnimationFrameInfo::frameInfoWithDictionary(SGDictionary* frame,
                                                                    LVSprite* sprite)
{
    return sg::sgCreate<LVAnimationFrameInfo>(
        [&](LVAnimationFrameInfo* info) { return info->initWithDictionary(frame, sprite); });
}

bool LVAnimationFrameInfo::initWithDictionary(SGDictionary* frame, LVSprite* sprite)
{
    // Entries of the frame list that are not dictionaries arrive here as null and are thereby left
    // out of the animation.
    if (!frame) {
        return false;
    }
    const float scale = sg::SGDirector::sharedDirector()->getContentScaleFactor();
    const std::string image = sprite ? sprite->imageFile() : std::string();
    LVSettings* settings = LVSettings::sharedInstance();
    const float hd = settings->isHDImage(image) ? 2.0f : 1.0f;

    m_delayUnits = frame->valueForKey("delayPerUnit")->floatValue();
    const SGPoint offset = sg::SGPointFromString(text(frame, "offset").c_str()) * scale;
    m_info = nullptr;
    if (auto* notifications = dynamic_cast<SGDictionary*>(frame->objectForKey("notifications"))) {
        m_info = SGDictionary::createWithDictionary(notifications);
    }
    m_name = text(frame, "spriteframe");
    SGRect rect = sg::SGRectFromString(text(frame, "Frame").c_str());
    rect = SGRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                  rect.size.height * scale);
    // The rect carries only the content scale at this point, and the settings receive the image
    // name to finish it. The texture offset and size below are multiplied by the HD factor
    // directly.
    m_rect = settings->transformedTextureRect(rect, image);
    m_textureOffset = sg::SGPointFromString(text(frame, "TextureOffset").c_str()) * (scale * hd);
    // The frame's own offset has y pointing the other way and takes no HD factor. With scale 2 and
    // HD factor 2, a texture offset of (3, 5) becomes (12, 20), an offset of (1, 4) becomes (2,
    // 8), and the result is (14, 12).
    m_offset = SGPoint(m_textureOffset.x + offset.x, m_textureOffset.y - offset.y);
    m_rotated = frame->valueForKey("IsRotated")->boolValue();
    const SGSize size = sg::SGSizeFromString(text(frame, "SpriteSize").c_str());
    m_size = SGSize(size.width * scale * hd, size.height * scale * hd);
    // Cut last, because it uses the rect, rotation, offset and size set above.
    makeSpriteFrame(sprite);
    return true;
}

void LVAnimationFrameInfo::makeSpriteFrame(LVSprite* sprite)
{
    // Cleared first so that a call without a sprite leaves no frame from an earlier texture.
    m_spriteFrame = nullptr;
    if (!sprite) {
        return;
    }
    m_spriteFrame = sg::SGSpriteFrame::createWithTexture(sprite->getTexture(), m_rect, m_rotated,
                                                         m_offset, m_size);
}

sg::SGSpriteFrame* LVAnimationFrameInfo::spriteFrameForSprite(LVSprite* sprite)
{
    // A frame prepared without a sprite stays empty even when one is passed now; makeSpriteFrame()
    // has to be called for it.
    if (!m_spriteFrame) {
        return nullptr;
    }
    // The sprite's texture may have been swapped since the cut, and the stored frame would still
    // refer to the old one.
    if (sprite && m_spriteFrame->getTexture() != sprite->getTexture()) {
        makeSpriteFrame(sprite);
    }
    return m_spriteFrame;
}

// --- animation ---

LVAnimationNode::LVAnimationNode() = default;
LVAnimationNode::~LVAnimationNode() = default;

bool LVAnimationNode::initWithDictionary(SGDictionary* animation, LVSprite* sprite,
                                         const std::string& documentName)
{
    if (!animation) {
        return false;
    }
    m_documentName = documentName;
    m_uniqueName = text(animation, "UniqueName");
    m_sheetName = text(animation, "SheetName");
    m_restoreOriginalFrame = animation->valueForKey("RestoreOriginalFrame")->boolValue();
    m_repetitions = animation->valueForKey("Repetitions")->intValue();
    m_delayPerUnit = animation->valueForKey("DelayPerUnit")->floatValue();
    m_loop = animation->valueForKey("Loop")->boolValue();
    m_sprite = sprite;
    // Taken before any frame of this animation is shown, so it is the look restored at the end,
    // however often the animation is restarted.
    m_originalFrame = sprite ? sprite->displayFrame() : nullptr;
    m_repetitionsDone = 0;
    m_current = 0;
    m_frameTime = 0;
    m_frames = sg::SGArray::create();
    if (auto* frames = dynamic_cast<sg::SGArray*>(animation->objectForKey("Frames"))) {
        for (sg::SGObject* object : *frames) {
            auto* frame = dynamic_cast<SGDictionary*>(object);
            if (LVAnimationFrameInfo* info =
                    LVAnimationFrameInfo::frameInfoWithDictionary(frame, sprite)) {
                // Skipped entries leave no gap, so frame indexes count only the frames that were
                // accepted.
                m_frames->addObject(info);
            }
        }
    }
    m_activeFrame = nullptr;
    m_paused = true;
    return true;
}

int LVAnimationNode::numberOfFrames() const
{
    return m_frames ? static_cast<int>(m_frames->count()) : 0;
}

void LVAnimationNode::setFrame(int index)
{
    // An index out of range is ignored and the current frame stays.
    if (index < 0 || index >= numberOfFrames()) {
        return;
    }
    m_current = index;
    // A plain pointer that relies on m_frames to keep the frame alive. The time already spent is
    // not reset, so a frame set by hand stays only for what remains.
    m_activeFrame = static_cast<LVAnimationFrameInfo*>(m_frames->objectAtIndex(index));
    showActiveFrame();
}

// With no frames the active frame becomes null, and update() then logs an error instead of
// stepping. No notification is posted for the first frame, even if it carries information.
void LVAnimationNode::prepare()
{
    m_current = 0;
    m_repetitionsDone = 0;
    m_frameTime = 0;
    m_activeFrame = numberOfFrames() > 0
                        ? static_cast<LVAnimationFrameInfo*>(m_frames->objectAtIndex(0))
                        : nullptr;
    showActiveFrame();
}

void LVAnimationNode::restart()
{
    prepare();
    m_paused = false;
}

void LVAnimationNode::nextFrame()
{
    // Stops at the last frame instead of wrapping.
    if (m_current >= -1 && m_current + 1 < numberOfFrames()) {
        setFrame(m_current + 1);
    }
}

void LVAnimationNode::prevFrame()
{
    if (m_current >= 1 && m_current <= numberOfFrames()) {
        setFrame(m_current - 1);
    }
}

void LVAnimationNode::nextFrameAndRepeat()
{
    const int next = m_current + 1;
    // Wraps from the last frame to the first; with no frames, setFrame() ignores the 0.
    setFrame(next < numberOfFrames() ? next : 0);
}

void LVAnimationNode::prevFrameAndRepeat()
{
    const int count = numberOfFrames();
    int current = m_current;
    if (current < 1) {
        if (count < 1) {
            return;
        }
        // Stepping back from the first frame wraps to the end: with 4 frames and index 0, current
        // becomes 4 and frame 3 is shown.
        current = count;
    }
    if (current <= count) {
        setFrame(current - 1);
    }
}

bool LVAnimationNode::isAtLastFrame() const
{
    return numberOfFrames() - 1 == m_current;
}

// Length of one pass, without repetitions: at 0.1 per unit, frames of 1, 2 and 1 units give 0.4.
float LVAnimationNode::totalTime() const
{
    float total = 0;
    if (m_frames) {
        for (sg::SGObject* object : *m_frames) {
            total += m_delayPerUnit * static_cast<LVAnimationFrameInfo*>(object)->delayUnits();
        }
    }
    return total;
}

SGDictionary* LVAnimationNode::currentFrameInfo() const
{
    return m_activeFrame ? m_activeFrame->infoDictionary() : nullptr;
}

void LVAnimationNode::showActiveFrame()
{
    if (m_activeFrame && m_sprite) {
        if (sg::SGSpriteFrame* frame = m_activeFrame->spriteFrameForSprite(m_sprite)) {
            m_sprite->setDisplayFrame(frame);
        }
    }
}

void LVAnimationNode::setOldBatch(LVBatch* batch)
{
    m_oldBatch = batch;
    m_oldTexture = batch ? batch->getTexture() : nullptr;
}

// Dropping the batch means that restoring will use the original frame alone, without moving the
// sprite to another parent.
void LVAnimationNode::setOldTexture(sg::SGTexture2D* texture)
{
    m_oldTexture = texture;
    m_oldBatch = nullptr;
}

void LVAnimationNode::restoreOriginalFrameIfNeeded()
{
    // A sprite being destroyed (its count already 0) must not join a batch again.
    if (!m_restoreOriginalFrame || !m_sprite || m_sprite->retainCount() == 0) {
        return;
    }
    m_sprite->setSwappingTexture(true);
    if (m_oldBatch) {
        // The sprite's parent may hold its last reference.
        m_sprite->retain();
        m_sprite->removeFromParentAndCleanup(false);
        // The old texture goes back on while the sprite has no parent, before it joins the old
        // batch.
        m_sprite->setTexture(m_oldTexture);
        m_oldBatch->addChild(m_sprite, m_sprite->getZOrder());
        // Balances the retain above, but later, so the sprite survives the rest of this method
        // even if no parent holds it.
        m_sprite->autorelease();
    }
    if (m_originalFrame) {
        m_sprite->setDisplayFrame(m_originalFrame);
    }
    m_sprite->setSwappingTexture(false);
}

void LVAnimationNode::update(float dt)
{
    if (!m_activeFrame) {
        sg::SGLog("ERROR: No active frame found in animation %s on sprite %s", m_uniqueName.c_str(),
                  m_sprite ? m_sprite->uniqueName().c_str() : "");
        return;
    }
    if (m_paused || LVSettings::sharedInstance()->isLevelPaused()) {
        return;
    }
    m_frameTime += dt;
    // At 0.1 per unit, a frame of 2 units and steps of 0.06 change frame on the fourth update, at
    // 0.24.
    if (m_frameTime < m_activeFrame->delayUnits() * m_delayPerUnit) {
        return;
    }
    // The excess, 0.04 in that case, is dropped, so one update advances at most one frame however
    // long the step was.
    m_frameTime = 0;
    m_current += 1;

    bool passEnded = false;
    bool allEnded = false;
    if (m_current < numberOfFrames()) {
        setFrame(m_current);
    } else {
        passEnded = true;
        // A looping animation never counts repetitions, so it posts the end of each pass but not
        // the end of all.
        if (m_loop) {
            m_current = 0;
            setFrame(0);
        } else {
            m_repetitionsDone += 1;
            // With 3 repetitions the first two passes start over and the third ends. A count of 0
            // also ends after one pass.
            if (m_repetitionsDone >= m_repetitions) {
                m_paused = true;
                // The index had moved one past the end; setting it back keeps isAtLastFrame() true
                // and the active frame valid. The original look comes after, or this frame would
                // cover it.
                m_current = numberOfFrames() - 1;
                setFrame(m_current);
                restoreOriginalFrameIfNeeded();
                allEnded = true;
            } else {
                m_current = 0;
                setFrame(0);
            }
        }
    }
    // Worked out before anything is posted, since it reads members. After a wrap it concerns frame
    // 0, and once all passes are done no frame notification follows.
    const bool frameInfo = !allEnded && currentFrameInfo() && currentFrameInfo()->count() > 0;
    if (!passEnded && !frameInfo) {
        return;
    }
    // From here on this node may be gone: an observer can stop or replace the animation, or
    // drop the sprite's last reference (kept alive here until the frame's pool drains).
    LVSprite* sprite = m_sprite;
    sprite->retain();
    sg::SGNotificationCenter* center = sg::SGNotificationCenter::sharedNotificationCenter();
    // From here only locals are used. The final pass posts both end notifications, the single pass
    // first.
    if (passEnded) {
        center->postNotification(kLVAnimationHasEndedNotification, sprite);
    }
    if (allEnded) {
        center->postNotification(kLVAnimationHasEndedAllRepetitionsNotification, sprite);
    }
    if (frameInfo) {
        center->postNotification(kLVAnimationFrameNotification, sprite);
    }
    sprite->autorelease();
}
