#pragma once
// The hero's jumps under the pad's jump button: one from the ground, one double jump in
// the air per landing, and with a jetpack a thrust for as long as the button is held.
#include <box2d/box2d.h>

#include "game/character/observer.h"

namespace pibo::character::observers {

class jump : public pibo::character::observer
{
public:
    explicit jump(pibo::sprites::character* hero) : observer(hero) {}

    void handle(pibo::commons::notification::pad::button button, bool pressed) override;
    // Once a frame with the ground normal (zero in the air): the jump impulse, and the
    // two flags the walk step and the state machine read.
    b2Vec2 step(b2Vec2 n, float dt, bool& doubleJumpRequestedOut, bool& takeoffOut);

    bool isHeld() const { return engaged; }
    bool isOnGround() const { return onGround; }
    bool isDoubleJumpRequested() const { return doubleJumpRequested; }
    bool isDoubleJumpAvailable() const { return doubleJumpAvailable; }
    bool isTakeoff() const { return takeoff; }

private:
    bool onGround = false;
    bool doubleJumpRequested = false;
    bool doubleJumpAvailable = false;
    bool takeoff = false;
};

} // namespace pibo::character::observers
