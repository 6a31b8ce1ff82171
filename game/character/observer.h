#pragma once
// The common base of the hero's pad controls: registered with the virtual pad while it
// lives, and active only while the hero is controllable and the game is running.
#include "game/commons/pad.h"

namespace pibo::sprites {
class character;
}

namespace pibo::character {

class observer : public pibo::commons::notification::pad::observer
{
public:
    explicit observer(pibo::sprites::character* hero);
    ~observer() override;
    observer(const observer&) = delete;
    observer& operator=(const observer&) = delete;

    void handle(pibo::commons::notification::pad::button button, bool pressed) override = 0;
    bool isActive() const;
    bool isEngaged() const { return engaged; }

protected:
    pibo::sprites::character* hero;
    // Walk: a direction is held. Jump: the jump is held.
    bool engaged = false;
};

} // namespace pibo::character
