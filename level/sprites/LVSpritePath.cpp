// The path-movement half of the level sprite.
#include "level/sprites/LVSprite.h"

#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "level/base/LVLevelLayer.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/sprites/LVPathNode.h"

using sg::SGDictionary;
using sg::SGNotificationCenter;

namespace {

SGNotificationCenter* center()
{
    return SGNotificationCenter::sharedNotificationCenter();
}

} // namespace

void LVSprite::loadPathMovementInformation(SGDictionary* dictionary)
{
    // PathName is the only key tested. Without it the whole group is skipped and every path field
    // keeps the value it had.
    if (!dictionary || !dictionary->objectForKey("PathName")) {
        return;
    }
    // These reads only fill fields. They reach a path node when
    // prepareMovementOnPathWithUniqueName copies them into it, so loading must come before
    // preparing.
    m_pathName = dictionary->valueForKey("PathName")->getCString();
    m_pathFlipX = dictionary->valueForKey("PathFlipX")->boolValue();
    m_pathFlipY = dictionary->valueForKey("PathFlipY")->boolValue();
    m_pathCyclic = dictionary->valueForKey("PathIsCyclic")->boolValue();
    m_pathRelative = dictionary->valueForKey("PathMoveDelta")->boolValue();
    m_pathOrientation = dictionary->valueForKey("PathOrientation")->intValue();
    m_pathOtherEnd = dictionary->valueForKey("PathOtherEnd")->boolValue();
    m_pathSpeed = dictionary->valueForKey("PathSpeed")->floatValue();
    m_pathRunning = dictionary->valueForKey("PathStartAtLaunch")->boolValue();
    m_pathStartPoint = dictionary->valueForKey("PathStartPoint")->intValue();
}

// Builds a paused path node from a named bezier and the loaded settings. An empty name or "No
// Path" returns before anything is touched, so the current movement stays. An unknown name returns
// after the stop, so the sprite ends up without a path node.
void LVSprite::prepareMovementOnPathWithUniqueName(const std::string& pathName)
{
    if (pathName.empty() || pathName == "No Path") {
        return;
    }
    // Stopping also removes both per-sprite observers, so they have to be set after this method,
    // not before it.
    stopPathMovement();
    LVBezier* path = nullptr;
    for (sg::SGObject* object : *LVSettings::sharedInstance()->mainLayers()) {
        // The main layers may hold objects that are not level layers; the cast turns those into
        // null and they are passed over. The first layer that knows the name wins.
        auto* layer = dynamic_cast<LVLevelLayer*>(object);
        path = layer ? layer->bezierWithUniqueName(pathName) : nullptr;
        if (path) {
            break;
        }
    }
    if (!path) {
        return;
    }
    m_pathNode.adopt(new LVPathNode(path->pathPoints(), this));
    // Paused before the settings go in, and left paused at the end even when m_pathRunning was
    // loaded as true. startPathMovement is what lets it move.
    m_pathNode->setPaused(true);
    m_pathName = pathName;
    m_pathNode->setFlipXAtEnd(m_pathFlipX);
    m_pathNode->setFlipYAtEnd(m_pathFlipY);
    m_pathNode->setCyclic(m_pathCyclic);
    m_pathNode->setRelative(m_pathRelative);
    m_pathNode->setOrientation(m_pathOrientation);
    m_pathNode->setRestartsAtOtherEnd(m_pathOtherEnd);
    m_pathNode->setSpeed(m_pathSpeed);
    // The node takes a yes or no here: start point 0 gives false, while 1 or any other nonzero
    // value gives true.
    m_pathNode->setStartAtEndPoint(m_pathStartPoint != 0);
}

// Without a prepared node this does nothing, and m_pathRunning is left unchanged too.
void LVSprite::startPathMovement()
{
    if (m_pathNode) {
        m_pathNode->setPaused(false);
        m_pathRunning = true;
    }
}

void LVSprite::pausePathMovement()
{
    if (m_pathNode) {
        m_pathNode->setPaused(true);
    }
}

void LVSprite::restartPathMovement()
{
    if (m_pathNode) {
        m_pathNode->restart();
    }
}

// Ends the movement by dropping the node, unlike a pause, which keeps it for a later start. The
// observers go as well, so a listener must register again for the next path.
void LVSprite::stopPathMovement()
{
    removePathMovementHasChangedPointObserver();
    removePathMovementHasEndedObserver();
    m_pathNode = nullptr;
}

// Changes the current node only. m_pathSpeed keeps its loaded value, and the next prepare starts
// from that again; the other setters below treat their fields the same way.
void LVSprite::setPathMovementSpeed(float seconds)
{
    if (m_pathNode) {
        m_pathNode->setSpeed(seconds);
    }
}

// A speed of 0 is also the answer when there is no node, so it does not prove that a path exists.
float LVSprite::pathMovementSpeed()
{
    return m_pathNode ? m_pathNode->speed() : 0.0f;
}

void LVSprite::setPathMovementStartPoint(int point)
{
    if (m_pathNode) {
        m_pathNode->setStartAtEndPoint(point != 0);
    }
}

int LVSprite::pathMovementStartPoint()
{
    // 0 and 1 are the node's two choices; 2 stands for no node. Passing that 2 back to the setter
    // once a node exists would count as nonzero and select the end point.
    return m_pathNode ? (m_pathNode->startAtEndPoint() ? 1 : 0) : 2;
}

void LVSprite::setPathMovementIsCyclic(bool cyclic)
{
    if (m_pathNode) {
        m_pathNode->setCyclic(cyclic);
    }
}

bool LVSprite::pathMovementIsCyclic()
{
    return m_pathNode ? m_pathNode->isCyclic() : false;
}

void LVSprite::setPathMovementRestartsAtOtherEnd(bool restarts)
{
    if (m_pathNode) {
        m_pathNode->setRestartsAtOtherEnd(restarts);
    }
}

bool LVSprite::pathMovementRestartsAtOtherEnd()
{
    return m_pathNode ? m_pathNode->restartsAtOtherEnd() : false;
}

void LVSprite::setPathMovementOrientation(int orientation)
{
    if (m_pathNode) {
        m_pathNode->setOrientation(orientation);
    }
}

int LVSprite::pathMovementOrientation()
{
    // 3 is the answer when there is no node.
    return m_pathNode ? m_pathNode->orientation() : 3;
}

void LVSprite::setPathMovementFlipXAtEnd(bool flip)
{
    if (m_pathNode) {
        m_pathNode->setFlipXAtEnd(flip);
    }
}

bool LVSprite::pathMovementFlipXAtEnd()
{
    return m_pathNode ? m_pathNode->flipXAtEnd() : false;
}

void LVSprite::setPathMovementFlipYAtEnd(bool flip)
{
    if (m_pathNode) {
        m_pathNode->setFlipYAtEnd(flip);
    }
}

bool LVSprite::pathMovementFlipYAtEnd()
{
    return m_pathNode ? m_pathNode->flipYAtEnd() : false;
}

void LVSprite::setPathMovementRelative(bool relative)
{
    if (m_pathNode) {
        m_pathNode->setRelative(relative);
    }
}

bool LVSprite::pathMovementRelative()
{
    return m_pathNode ? m_pathNode->isRelative() : false;
}

// --- observers ---

void LVSprite::setPathMovementHasEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    // The target is kept so that the remove method, which takes no arguments, can name it later.
    m_pathEndedObserver = target;
    // The last argument is this sprite, which ties the registration to it. The global setters pass
    // nullptr in the same place.
    center()->addObserver(target, selector, kLVPathMovementHasEndedNotification, this);
}

void LVSprite::setPathMovementHasChangedPointObserver(sg::SGObject* target,
                                                      sg::SEL_SGCallFuncO selector)
{
    m_pathChangedPointObserver = target;
    center()->addObserver(target, selector, kLVPathMovementHasChangedPointNotification, this);
}

void LVSprite::removePathMovementHasEndedObserver()
{
    center()->removeObserver(m_pathEndedObserver, kLVPathMovementHasEndedNotification);
    // Forgotten after removal, so a later stopPathMovement does not name this target again.
    m_pathEndedObserver = nullptr;
}

void LVSprite::removePathMovementHasChangedPointObserver()
{
    center()->removeObserver(m_pathChangedPointObserver,
                             kLVPathMovementHasChangedPointNotification);
    m_pathChangedPointObserver = nullptr;
}

void LVSprite::setGlobalPathMovementHasEndedObserver(sg::SGObject* target,
                                                     sg::SEL_SGCallFuncO selector)
{
    // No field records the target of a global observer. The caller must hand the same target to
    // the matching remove method, and stopPathMovement does not remove it on the caller's behalf.
    center()->addObserver(target, selector, kLVPathMovementHasEndedNotification, nullptr);
}

void LVSprite::setGlobalPathMovementHasChangedPointObserver(sg::SGObject* target,
                                                            sg::SEL_SGCallFuncO selector)
{
    center()->addObserver(target, selector, kLVPathMovementHasChangedPointNotification, nullptr);
}

void LVSprite::removeGlobalPathMovementHasEndedObserver(sg::SGObject* target)
{
    center()->removeObserver(target, kLVPathMovementHasEndedNotification);
}

void LVSprite::removeGlobalPathMovementHasChangedPointObserver(sg::SGObject* target)
{
    center()->removeObserver(target, kLVPathMovementHasChangedPointNotification);
}
