#pragma once
// The hero's walking under the pad's left and right buttons: which way it faces, friction
// off while a direction is held, and once a frame the walk impulse along the ground, the
// weight cancelled on ground and the speed held at the record's limit.
#include <map>
#include <string>

#include <box2d/box2d.h>

#include "game/character/observer.h"
#include "game/character/state.h"

namespace pibo::character::observers {

class walk : public pibo::character::observer
{
public:
    explicit walk(pibo::sprites::character* hero);

    void handle(pibo::commons::notification::pad::button button, bool pressed) override;
    // Once a frame after the jump step: takes up the pad's held directions (a key held
    // through a respawn or the start of a level, or let go while the hero had no control),
    // runs the state machine, then answers the walk impulse.
    b2Vec2 step(b2Vec2 n, float dt, const bool& doubleJumpRequested, std::string pushedAnimation,
                bool takeoff);

    bool isMoving() const { return engaged; }
    // Held by facing: 0 the unflipped sprite, 1 the flipped one.
    bool isHeld(int facing) const { return m_held.at(facing); }
    unsigned int gravityClass() const { return m_gravityClass; }
    pibo::character::state& stateMachine() { return m_state; }

private:
    unsigned int m_gravityClass = 0;
    pibo::character::state m_state;
    std::map<int, bool> m_held;
    // The left and right buttons as last taken by handle.
    bool m_padHeld[2] = {false, false};
};

} // namespace pibo::character::observers
