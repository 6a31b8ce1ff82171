// The loader's static services: points and metres, the level-wide pause flag and the
// per-tag touch hookup of the touch registry.
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/loader/LevelLoader.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"

float LevelLoader::meterRatio() { return LVSettings::sharedInstance()->meterRatio(); }

float LevelLoader::pointsToMeterRatio() { return meterRatio(); }

void LevelLoader::setMeterRatio(float ratio) { LVSettings::sharedInstance()->setMeterRatio(ratio); }

float LevelLoader::pixelsToMeterRatio()
{
    return meterRatio() * LVSettings::sharedInstance()->convertRatio().x;
}

b2Vec2 LevelLoader::pointsToMeters(const sg::SGPoint& point)
{
    float ratio = meterRatio();
    return b2Vec2(point.x / ratio, point.y / ratio);
}

sg::SGPoint LevelLoader::metersToPoints(const b2Vec2& meters)
{
    float ratio = meterRatio();
    return sg::SGPoint(meters.x * ratio, meters.y * ratio);
}

b2Vec2 LevelLoader::pixelToMeters(const sg::SGPoint& point)
{
    float ratio = pixelsToMeterRatio();
    return b2Vec2(point.x / ratio, point.y / ratio);
}

sg::SGPoint LevelLoader::metersToPixels(const b2Vec2& meters)
{
    float ratio = pixelsToMeterRatio();
    return sg::SGPoint(meters.x * ratio, meters.y * ratio);
}

void LevelLoader::enableDeviceAdjustment()
{
    LVSettings::sharedInstance()->setDeviceAdjustmentDisabled(false);
}

void LevelLoader::setExtraPositionOffset(const sg::SGPoint& offset)
{
    LVSettings::sharedInstance()->setExtraPositionOffset(offset);
}

void LevelLoader::setLevelPaused(bool paused) { LVSettings::sharedInstance()->setLevelPaused(paused); }

bool LevelLoader::isLevelPaused() { return LVSettings::sharedInstance()->isLevelPaused(); }

void LevelLoader::applyTouchSettings(LVSprite* sprite, int tag)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    LVObserverPair* began = registry->onTouchBeganObserverForTag(tag);
    if (!sprite || !began) {
        return;
    }
    sprite->setTagTouchBeganObserver(began);
    sprite->setTagTouchMovedObserver(registry->onTouchMovedObserverForTag(tag));
    sprite->setTagTouchEndedObserver(registry->onTouchEndedObserverForTag(tag));
    if (registry->shouldSwallowTouchesForTag(tag)) {
        sprite->setSwallowsTouches(true);
    }
    if (sg::SGTouchDispatcher* dispatcher =
            sg::SGDirector::sharedDirector()->getTouchDispatcher()) {
        if (!dispatcher->findHandler(sprite)) {
            dispatcher->addTargetedDelegate(sprite, registry->priorityForTag(tag),
                                            sprite->swallowsTouches());
        }
    }
}

void LevelLoader::applyBezierTouchSettings(LVBezier* bezier, int tag)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    LVObserverPair* began = registry->onTouchBeganObserverForTag(tag);
    if (!bezier || !began) {
        return;
    }
    bezier->setTagTouchBeganObserver(began);
    bezier->setTagTouchMovedObserver(registry->onTouchMovedObserverForTag(tag));
    bezier->setTagTouchEndedObserver(registry->onTouchEndedObserverForTag(tag));
    if (registry->shouldSwallowTouchesForTag(tag)) {
        bezier->setSwallowsTouches(true);
    }
    if (sg::SGTouchDispatcher* dispatcher =
            sg::SGDirector::sharedDirector()->getTouchDispatcher()) {
        if (!dispatcher->findHandler(bezier)) {
            dispatcher->addTargetedDelegate(bezier, registry->priorityForTag(tag),
                                            bezier->swallowsTouches());
        }
    }
}

void LevelLoader::removeTouchDispatcherFromSprite(LVSprite* sprite)
{
    if (sg::SGTouchDispatcher* dispatcher =
            sg::SGDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(sprite);
    }
}

void LevelLoader::removeTouchDispatcherFromBezier(LVBezier* bezier)
{
    if (sg::SGTouchDispatcher* dispatcher =
            sg::SGDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(bezier);
    }
}
