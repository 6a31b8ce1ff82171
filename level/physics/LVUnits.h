#pragma once
// Points and Box2D metres, at the level settings' meter ratio (points per metre).
#include <box2d/box2d.h>

#include "engine/base/SGGeometry.h"

b2Vec2 LVPointsToMeters(const sg::SGPoint& point);
sg::SGPoint LVMetersToPoints(const b2Vec2& meters);
