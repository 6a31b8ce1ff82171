// The frame-animation half of the level sprite.
#include "level/sprites/LVSprite.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVSettings.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVAnimationNode.h"
#include "level/sprites/LVBatch.h"

using sg::SGDictionary;
using sg::SGNotificationCenter;

namespace {

SGNotificationCenter* center()
{
    return SGNotificationCenter::sharedNotificationCenter();
}

// Reads one value of the current frame's info. The result is null when there is no node, the frame
// has no info, the key is missing or its value is not a string, and each caller turns that null
// into its own default.
const sg::SGString* frameValue(LVAnimationNode* node, const std::string& key)
{
    SGDictionary* info = node ? node->currentFrameInfo() : nullptr;
    return info ? dynamic_cast<const sg::SGString*>(info->objectForKey(key)) : nullptr;
}

} // namespace

// Looks up the animation, checks it, then stops the current one, builds a new node and moves the
// sprite to the new sheet if needed. Nothing is returned. A refusal before stopAnimation keeps the
// earlier node, so a non-null m_animationNode alone does not prove that the requested animation
// was loaded.
void LVSprite::prepareAnimationNamed(const std::string& animationName,
                                     const std::string& documentName)
{
    // Asking again for the current animation only rewinds it to frame 0. The node, its observers
    // and the texture stay.
    if (m_animationNode && m_animationNode->uniqueName() == animationName &&
        m_animationNode->documentName() == documentName) {
        m_animationNode->setFrame(0);
        return;
    }
    SGDictionary* animation =
        SPDocumentLoader::sharedInstance()->dictionaryForAnimationNamed(animationName, documentName);
    if (!animation) {
        sg::SGLog("ERROR: sheet document %s for animation %s needs to be updated. Animation is "
                  "canceled.",
                  documentName.c_str(), animationName.c_str());
        return;
    }
    const std::string sheetImage = animation->valueForKey("SheetImage")->getCString();
    const std::string sheetName = animation->valueForKey("SheetName")->getCString();

    // Everything that can refuse the animation is checked before the current one stops, so
    // that a refused animation leaves the sprite as it looked.
    sg::SGTexture2D* texture = nullptr;
    if (!sheetImage.empty()) {
        const std::string path = LVSettings::sharedInstance()->imagePath(sheetImage);
        texture = sg::SGTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (!texture) {
            sg::SGLog("ERROR: Image file %s could not be loaded. Animation %s is canceled.",
                      sheetImage.c_str(), animationName.c_str());
            return;
        }
    }
    // Textures are compared by name, not by pointer, so two texture objects with the same name
    // count as no change and the sprite stays in its batch. A sprite without a texture counts as
    // changed.
    const bool changesTexture =
        texture && (!getTexture() || texture->getName() != getTexture()->getName());
    // Null both when the sprite has no batch node and when its batch node is not an LVBatch. The
    // second case is told apart below by oldBatch being set while batch is null.
    LVBatch* batch = dynamic_cast<LVBatch*>(getBatchNode());
    // A change of texture takes the sprite out of its batch and hangs it under the batch's parent,
    // so that parent must exist before anything is altered.
    if (changesTexture && getBatchNode() && !getBatchNode()->getParent()) {
        sg::SGLog("ERROR: Sprite is render by batch node, but batch node has no parent.");
        return;
    }

    // Also removes the observers set for the previous animation, so callers register theirs after
    // preparing the new one.
    stopAnimation();
    // Stays set for the whole exchange and is cleared on the last line. There is no return in
    // between, and an early exit added here would have to clear it.
    m_swappingTexture = true;
    m_animationNode.adopt(new LVAnimationNode());
    m_animationNode->initWithDictionary(animation, this, documentName);
    if (sheetImage.empty()) {
        m_animationNode = nullptr;
        sg::SGLog("ERROR: Image file %s could not be found. Please add it in the resource folder.",
                  sheetImage.c_str());
    } else if (changesTexture) {
        // The sprite cannot stay under a batch whose texture is no longer its own, so it becomes a
        // direct child of the batch's parent.
        if (sg::SGSpriteBatchNode* oldBatch = getBatchNode()) {
            sg::SGNode* newParent = oldBatch->getParent();
            // The batch may hold the sprite's last reference.
            retain();
            // False asks for no cleanup, since the sprite is only moving to another parent.
            removeFromParentAndCleanup(false);
            // The node remembers where the sprite came from: the LVBatch itself, or just the
            // texture when the batch is of another kind.
            m_animationNode->setOldBatch(batch);
            if (!batch) {
                m_animationNode->setOldTexture(oldBatch->getTexture());
            }
            // The batch's order is added to the sprite's own because the sprite now sorts among
            // the batch's siblings. For example, a batch at 5 and a sprite at 2 give 7.
            newParent->addChild(this, oldBatch->getZOrder() + getZOrder());
            // Balances the retain above. The new parent holds the sprite by now.
            autorelease();
        } else {
            // Must be read before setTexture below replaces it, or the node would remember the new
            // texture as the old one.
            m_animationNode->setOldTexture(getTexture());
        }
        setTexture(texture);
        m_sheetName = sheetName;
    }
    // Comes last, when the sprite already has its final parent and texture. The node is null here
    // if it was dropped above.
    if (m_animationNode) {
        m_animationNode->prepare();
    }
    m_swappingTexture = false;
}

// Reads the animation part of a sprite entry. An entry without AnimName has no animation and
// leaves the sprite as it is.
void LVSprite::loadAnimationsInformation(SGDictionary* dictionary)
{
    if (!dictionary || !dictionary->objectForKey("AnimName")) {
        return;
    }
    prepareAnimationNamed(dictionary->valueForKey("AnimName")->getCString(),
                          dictionary->valueForKey("SPScene")->getCString());
    // The settings below belong to the node, so they are not read when none exists.
    if (!m_animationNode) {
        return;
    }
    m_animationRunning = dictionary->valueForKey("AnimAtStart")->boolValue();
    if (m_animationRunning) {
        m_animationNode->play();
    }
    m_animationNode->setLoops(dictionary->valueForKey("AnimLoop")->boolValue());
    m_animationNode->setRepetitions(dictionary->valueForKey("AnimRepetitions")->intValue());
    m_animationNode->setRestoresOriginalFrame(
        dictionary->valueForKey("AnimRestoreOriginalFrame")->boolValue());
    m_animationNode->setDelayPerUnit(dictionary->valueForKey("AnimSpeed")->floatValue());
}

// The running flag is raised only when there is a node to play; without an animation the call
// changes nothing.
void LVSprite::playAnimation()
{
    if (m_animationNode) {
        m_animationNode->play();
        m_animationRunning = true;
    }
}

// Pauses only the node. m_animationRunning keeps its value, so use isAnimationPaused to learn
// about a pause.
void LVSprite::pauseAnimation()
{
    if (m_animationNode) {
        m_animationNode->setPaused(true);
    }
}

void LVSprite::restartAnimation()
{
    if (m_animationNode) {
        m_animationNode->restart();
    }
}

bool LVSprite::isAnimationPaused()
{
    return m_animationNode ? m_animationNode->isPaused() : false;
}

// Ends the animation and lets go of its node. A second call finds no node and returns at once, so
// callers need not check first.
void LVSprite::stopAnimation()
{
    if (!m_animationNode) {
        return;
    }
    m_animationNode->setPaused(true);
    // Must run while the node is still held, because the node keeps the old batch or texture that
    // the sprite may go back to.
    m_animationNode->restoreOriginalFrameIfNeeded();
    removeAnimationFrameObserver();
    removeAnimationHasEndedAllRepetitionsObserver();
    removeAnimationHasEndedObserver();
    m_animationNode = nullptr;
}

std::string LVSprite::animationName()
{
    return m_animationNode ? m_animationNode->uniqueName() : std::string();
}

int LVSprite::numberOfFrames()
{
    // -1 means no animation, which keeps it apart from an animation with a count of zero.
    return m_animationNode ? m_animationNode->numberOfFrames() : -1;
}

float LVSprite::animationDelayPerUnit()
{
    return m_animationNode ? m_animationNode->delayPerUnit() : 0.0f;
}

void LVSprite::setAnimationDelayPerUnit(float delay)
{
    if (m_animationNode) {
        // Negative delays become 0: -0.5 is stored as 0, while 0.1 is passed on unchanged.
        m_animationNode->setDelayPerUnit(delay < 0 ? 0.0f : delay);
    }
}

float LVSprite::animationDuration()
{
    return m_animationNode ? m_animationNode->totalTime() : 0.0f;
}

void LVSprite::setFrame(int index)
{
    if (m_animationNode) {
        m_animationNode->setFrame(index);
    }
}

int LVSprite::currentFrame()
{
    // -1 stands for no animation, since 0 is a real frame.
    return m_animationNode ? m_animationNode->currentFrame() : -1;
}

void LVSprite::nextFrame()
{
    if (m_animationNode) {
        m_animationNode->nextFrame();
    }
}

void LVSprite::prevFrame()
{
    if (m_animationNode) {
        m_animationNode->prevFrame();
    }
}

void LVSprite::nextFrameAndRepeat()
{
    if (m_animationNode) {
        m_animationNode->nextFrameAndRepeat();
    }
}

void LVSprite::prevFrameAndRepeat()
{
    if (m_animationNode) {
        m_animationNode->prevFrameAndRepeat();
    }
}

bool LVSprite::isAtLastFrame()
{
    return m_animationNode ? m_animationNode->isAtLastFrame() : false;
}

// Null both without an animation and when the current frame carries no info, so check before
// iterating.
sg::SGArray* LVSprite::frameInfoKeys()
{
    SGDictionary* info = m_animationNode ? m_animationNode->currentFrameInfo() : nullptr;
    return info ? info->allKeys() : nullptr;
}

// Has two defaults: -1 when there is no animation or no frame info, and 0 when the info exists but
// lacks the key or holds something other than a string.
float LVSprite::frameInfoFloat(const std::string& key)
{
    if (!m_animationNode || !m_animationNode->currentFrameInfo()) {
        return -1.0f;
    }
    const sg::SGString* value = frameValue(m_animationNode, key);
    return value ? value->floatValue() : 0.0f;
}

std::string LVSprite::frameInfoString(const std::string& key)
{
    const sg::SGString* value = frameValue(m_animationNode, key);
    return value ? value->getCString() : std::string();
}

// False may be a stored value or a missing key; frameInfoKeys tells the two apart.
bool LVSprite::frameInfoBool(const std::string& key)
{
    const sg::SGString* value = frameValue(m_animationNode, key);
    return value ? value->boolValue() : false;
}

int LVSprite::frameInfoInt(const std::string&)
{
    return 0;
}

sg::SGPoint LVSprite::frameInfoPoint(const std::string&)
{
    return sg::SGPoint();
}

sg::SGRect LVSprite::frameInfoRect(const std::string&)
{
    return sg::SGRect();
}

// --- observers ---

void LVSprite::setAnimationHasEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    // The target is kept as a plain pointer so that the removal can name it later. Only the latest
    // one is remembered, so remove an observer before setting another.
    m_animationEndedObserver = target;
    center()->addObserver(target, selector, kLVAnimationHasEndedNotification, this);
}

void LVSprite::setAnimationFrameObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    m_animationFrameObserver = target;
    center()->addObserver(target, selector, kLVAnimationFrameNotification, this);
}

void LVSprite::setAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target,
                                                          sg::SEL_SGCallFuncO selector)
{
    m_animationAllRepetitionsObserver = target;
    center()->addObserver(target, selector, kLVAnimationHasEndedAllRepetitionsNotification, this);
}

void LVSprite::removeAnimationHasEndedObserver()
{
    center()->removeObserver(m_animationEndedObserver, kLVAnimationHasEndedNotification);
    m_animationEndedObserver = nullptr;
}

void LVSprite::removeAnimationFrameObserver()
{
    center()->removeObserver(m_animationFrameObserver, kLVAnimationFrameNotification);
    m_animationFrameObserver = nullptr;
}

void LVSprite::removeAnimationHasEndedAllRepetitionsObserver()
{
    center()->removeObserver(m_animationAllRepetitionsObserver,
                             kLVAnimationHasEndedAllRepetitionsNotification);
    m_animationAllRepetitionsObserver = nullptr;
}

// Registers with a null object where the sprite's own setter passes this, so the observer is not
// tied to one sprite. No field stores the target, which is why the matching removal takes it as an
// argument.
void LVSprite::setGlobalAnimationHasEndedObserver(sg::SGObject* target,
                                                  sg::SEL_SGCallFuncO selector)
{
    center()->addObserver(target, selector, kLVAnimationHasEndedNotification, nullptr);
}

void LVSprite::setGlobalAnimationFrameObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    center()->addObserver(target, selector, kLVAnimationFrameNotification, nullptr);
}

void LVSprite::setGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target,
                                                                sg::SEL_SGCallFuncO selector)
{
    center()->addObserver(target, selector, kLVAnimationHasEndedAllRepetitionsNotification,
                          nullptr);
}

void LVSprite::removeGlobalAnimationHasEndedObserver(sg::SGObject* target)
{
    center()->removeObserver(target, kLVAnimationHasEndedNotification);
}

void LVSprite::removeGlobalAnimationFrameObserver(sg::SGObject* target)
{
    center()->removeObserver(target, kLVAnimationFrameNotification);
}

void LVSprite::removeGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target)
{
    center()->removeObserver(target, kLVAnimationHasEndedAllRepetitionsNotification);
}
