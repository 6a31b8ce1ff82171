/*
 * Turns the hero's touch into an action on the camera, on a sprite found by its unique name, or on
 * the trigger itself. The camera, path and rotation triggers act on every contact that begins; the
 * animation trigger counts contacts and acts on the first in and the last out.
 */
#include "game/objects/triggers.h"

#include "engine/base/SGLog.h"
#include "game/commons/context.h"

namespace pibo::sprites {

void camera::postInit()
{
    LVCameraInfo* info = getInfo();
    // A record without the key is not reported; the negated comparison also catches NaN.
    if (info && info->hasKey("scale") && !(info->scale > 0.0f)) {
        sg::SGLog("Camera zone %s: a zoom of %g is refused; the camera keeps its own",
                  uniqueName().c_str(), info->scale);
    }
}

void camera::onBeginContact(b2Contact*, character*)
{
    if (context* play = context::instance()) {
        play->_notifications._camera.post(getInfo());
    }
}

void path::onBeginContact(b2Contact*, character*)
{
    LVPathInfo* info = getInfo();
    if (!info) {
        return;
    }
    if (GameSpriteBase* target = gameSpriteWithUniqueName(info->targetName)) {
        target->startPathMovement();
    }
}

void rotation::onBeginContact(b2Contact*, character*)
{
    LVRotationInfo* info = getInfo();
    GameSpriteBase* target = info ? gameSpriteWithUniqueName(info->targetName) : nullptr;
    b2Body* body = target ? target->getBody() : nullptr;
    // A static body cannot spin, so it is left alone like a missing target.
    if (!body || body->GetType() == b2_staticBody) {
        return;
    }
    // The square is positive for either direction; a speed of 0 stops the spin without waking the
    // body.
    if (info->angularVelocity * info->angularVelocity > 0.0f) {
        body->SetAwake(true);
    }
    body->SetAngularVelocity(info->angularVelocity);
}

GameSpriteBase* animate::target()
{
    LVAnimateInfo* info = getInfo();
    if (!info) {
        return nullptr;
    }
    // An unnamed target means the trigger itself; a name that is not found gives null, and the
    // callers then skip the animation.
    return info->targetName.empty() ? this : gameSpriteWithUniqueName(info->targetName);
}

void animate::onBeginContact(b2Contact*, character*)
{
    if (m_contacts++ != 0) {
        return;
    }
    LVAnimateInfo* info = getInfo();
    if (!info || (!m_firstEntry && info->firstTimeOnly)) {
        return;
    }
    if (GameSpriteBase* sprite = target()) {
        sprite->updateAnimation(info->name.c_str(), nullptr);
    }
    if (!info->file.empty()) {
        if (auto* audio = getAudioNode()) {
            audio->playSound(info->file, false);
        }
    }
    // Spent even when the target was missing, so a first-time-only trigger does not try again.
    m_firstEntry = false;
}

void animate::onEndContact(b2Contact*, character*)
{
    if (m_contacts == 0 || --m_contacts != 0) {
        return;
    }
    LVAnimateInfo* info = getInfo();
    if (info && info->stopWhenLeaving) {
        if (GameSpriteBase* sprite = target()) {
            sprite->updateAnimation(nullptr, nullptr);
        }
    }
}

} // namespace pibo::sprites
