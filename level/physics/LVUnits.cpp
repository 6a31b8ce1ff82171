/*
 * Both directions use the same shared ratio, so at 32 points per metre 64 points become 2 metres
 * and back.
 */
#include "level/physics/LVUnits.h"

#include "level/base/LVSettings.h"

b2Vec2 LVPointsToMeters(const sg::SGPoint& point)
{
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    return b2Vec2(point.x / ratio, point.y / ratio);
}

sg::SGPoint LVMetersToPoints(const b2Vec2& meters)
{
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    return sg::SGPoint(meters.x * ratio, meters.y * ratio);
}
