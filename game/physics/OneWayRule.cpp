/*
 * Judges contact points by the other body's velocity relative to the platform, so moving and
 * spinning platforms count too.
 */
#include "game/physics/OneWayRule.h"

#include <cmath>

namespace pibo::physics {

bool passesThrough(const b2Body* platform, const b2Body* other, const b2Vec2* points,
                   int count)
{
    if (!platform || !other || count <= 0) {
        return false;
    }
    const float angle = platform->GetAngle();
    // The platform's local y axis in world space: (0, 1) at angle 0, (-1, 0) at a quarter turn.
    const b2Vec2 up(-std::sin(angle), std::cos(angle));
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = points[i];
        const b2Vec2 relative =
            other->GetLinearVelocityFromWorldPoint(p) - platform->GetLinearVelocityFromWorldPoint(p);
        const float s = b2Dot(relative, up);
        // Written negated so that NaN is solid as well.
        if (!(s >= 0.0f)) {
            return false;
        }
        if (s < kPassSpeed && b2Dot(p - platform->GetPosition(), up) > kPassHeight) {
            return false;
        }
    }
    return true;
}

} // namespace pibo::physics
