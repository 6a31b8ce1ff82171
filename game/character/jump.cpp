/*
 * Turns presses of the jump button into impulses. handle only records what was asked, judging by
 * the onGround value of the last step; step then refreshes the ground state, reports the flags and
 * spends the request. Landing restores the double jump and using it takes it away.
 */
#include "game/character/jump.h"

#include <cmath>

#include "game/character/character.h"

// The double jump waits while the hero rises fast, a test that must stay false for a
// gravity scale of 0 (a NaN sign): comparisons with NaN must keep their IEEE meaning.
#if defined(__FAST_MATH__)
#error "the jump control needs IEEE comparisons: build without -ffast-math"
#endif

namespace pibo::character::observers {

namespace {

constexpr float kEpsilon = pibo::sprites::character::kEpsilon;

} // namespace

void jump::handle(pibo::commons::notification::pad::button button, bool pressed)
{
    if (!isActive() || button != pibo::commons::notification::pad::jump) {
        return;
    }
    if (pressed) {
        // A press in the air without a jetpack can only ask for the double jump, and the request
        // waits for step.
        if (!onGround && !hero->getStateInfo()->jetPacked) {
            engaged = false;
            if (!doubleJumpRequested && doubleJumpAvailable) {
                doubleJumpRequested = true;
            }
            return;
        }
        engaged = true;
        doubleJumpRequested = false;
    } else {
        engaged = false;
    }
}

b2Vec2 jump::step(b2Vec2 n, float, bool& doubleJumpRequestedOut, bool& takeoffOut)
{
    b2Body* body = hero->getBody();
    LVCharacterStateInfo* record = hero->getStateInfo();
    onGround = n.Length() > kEpsilon;
    if (onGround) {
        doubleJumpAvailable = true;
    }
    // Set by a press and kept until the ground is left, so the first frames of a jump are not
    // taken for standing.
    takeoff = takeoff ? onGround : engaged;
    doubleJumpRequestedOut = doubleJumpRequested;
    takeoffOut = takeoff;
    if (body == nullptr) {
        return b2Vec2(0.0f, 0.0f);
    }
    const b2Vec2 gravity = body->GetWorld()->GetGravity();
    if (record->jetPacked) {
        // The gravity turned by pi, in single precision.
        const float c = std::cos(3.14159265f);
        const float s = std::sin(3.14159265f);
        // In the air the normal is zero, so a jetpack pushes against gravity instead. onGround was
        // already settled from the real normal.
        n = b2Vec2(c * gravity.x - s * gravity.y, s * gravity.x + c * gravity.y);
        if (n.Length() >= kEpsilon) {
            n.Normalize();
        }
        // With a jetpack this flag means airborne with the button released, which ends the thrust
        // in the state machine.
        doubleJumpRequestedOut = !onGround && !engaged;
    }
    b2Vec2 up(0.0f, n.y);
    if (!(std::fabs(n.y) < kEpsilon)) {
        up = b2Vec2(0.0f, n.y / std::fabs(n.y));
    }
    const float gravityScale = body->GetGravityScale();
    // Mass 1 with the built-in record gives 5 x 0.68 x 8.7 = 29.58 for one jump. The jetpack
    // factor 0.05 makes it a small push that repeats each frame.
    const float m = body->GetMass() * gravityScale * (engaged ? 1.0f : 0.0f) *
                    (record->jetPacked ? 0.05f : 1.0f);
    const float magnitude = static_cast<float>(
        static_cast<double>(m) * (static_cast<double>(record->jumpImpulseMagnitude) * 8.7));
    b2Vec2 impulse = magnitude * up;
    if (doubleJumpRequested) {
        const float sign = gravityScale / std::fabs(gravityScale);
        const float vy = body->GetLinearVelocity().y;
        // Rising at 12 leaves the request pending for a later step; at 9 it is granted. Under
        // inverted gravity the sign makes downward speed count as rising.
        if (sign * vy < 10.0f) {
            const float k = static_cast<float>(-1.0 / static_cast<double>(gravity.Length()));
            // A unit vector against gravity: (0, -10) gives (0, 1).
            const b2Vec2 u(gravity.x * k, gravity.y * k);
            const float weight = gravityScale * body->GetMass();
            const float j = record->jumpImpulseMagnitude * 10.0f;
            impulse.x += u.x * weight * j;
            impulse.y += j * (weight * u.y);
            doubleJumpRequested = false;
            doubleJumpAvailable = false;
        }
    }
    if (!record->jetPacked) {
        // One press gives one impulse; only a jetpack keeps pushing until release.
        engaged = false;
    }
    return hero->inclineImpulse(impulse);
}

} // namespace pibo::character::observers
