#pragma once
// The one-way platform's judgement of a contact as it begins: whether the other body
// passes through the platform or lands on it.
#include <box2d/box2d.h>

namespace pibo::physics {

// Speed along the platform's up axis from which a body always passes (m/s).
constexpr float kPassSpeed = 1.0f;
// Height above the platform's origin up to which a slow body still passes (m).
constexpr float kPassHeight = 0.45f;

// True when every one of the count world points passes: the other body moves up along
// the platform's own up axis at kPassSpeed or faster there, or up more slowly with the
// point no higher than kPassHeight above the platform's origin. The first point that does
// not pass decides; no point at all is solid.
bool passesThrough(const b2Body* platform, const b2Body* other, const b2Vec2* points,
                   int count);

} // namespace pibo::physics
