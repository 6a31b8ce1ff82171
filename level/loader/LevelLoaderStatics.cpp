// The loader's static services: points and metres, the level-wide pause flag and the
// per-tag touch hookup of the touch registry.
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVUnits.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTagTouchHookup.h"

float LevelLoader::meterRatio() { return LVSettings::sharedInstance()->meterRatio(); }

float LevelLoader::pointsToMeterRatio() { return meterRatio(); }

void LevelLoader::setMeterRatio(float ratio) { LVSettings::sharedInstance()->setMeterRatio(ratio); }

// Points per metre scaled by the x part of the convert ratio alone, so both axes share one pixel
// scale. With a meter ratio of 32 and a convert ratio of 2 in x, the result is 64 pixels per
// metre.
float LevelLoader::pixelsToMeterRatio()
{
    return meterRatio() * LVSettings::sharedInstance()->convertRatio().x;
}

b2Vec2 LevelLoader::pointsToMeters(const sg::SGPoint& point)
{
    return LVPointsToMeters(point);
}

sg::SGPoint LevelLoader::metersToPoints(const b2Vec2& meters)
{
    return LVMetersToPoints(meters);
}

b2Vec2 LevelLoader::pixelToMeters(const sg::SGPoint& point)
{
    // Both axes are divided by this ratio, so it must not be zero. At 64 pixels per metre, (128,
    // 32) becomes (2, 0.5); metersToPixels multiplies by the same ratio and is the inverse.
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
    // The setting is stored in the negative, so enabling means clearing the disabled flag.
    LVSettings::sharedInstance()->setDeviceAdjustmentDisabled(false);
}

void LevelLoader::setExtraPositionOffset(const sg::SGPoint& offset)
{
    LVSettings::sharedInstance()->setExtraPositionOffset(offset);
}

// The flag lives in the settings singleton, where LVParallaxNode::tick reads it and returns early
// while it is set.
void LevelLoader::setLevelPaused(bool paused) { LVSettings::sharedInstance()->setLevelPaused(paused); }

bool LevelLoader::isLevelPaused() { return LVSettings::sharedInstance()->isLevelPaused(); }

void LevelLoader::applyTouchSettings(LVSprite* sprite, int tag)
{
    LVApplyTagTouchSettings(sprite, tag);
}

void LevelLoader::applyBezierTouchSettings(LVBezier* bezier, int tag)
{
    LVApplyTagTouchSettings(bezier, tag);
}

void LevelLoader::removeTouchDispatcherFromSprite(LVSprite* sprite)
{
    LVRemoveTouchDelegate(sprite);
}

void LevelLoader::removeTouchDispatcherFromBezier(LVBezier* bezier)
{
    LVRemoveTouchDelegate(bezier);
}
