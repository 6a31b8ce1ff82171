#pragma once
// A piston (tag 15): the hero's entry turns around the motors of the joints on its body,
// plays an animation (on itself or a named sprite) and its enter sound; its exit can turn
// them back with the exit sound. An exit acts only after an entry that acted, so a
// piston limited to its first entry leaves its motors alone afterwards.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class piston : public pibo::commons::sprite::listener<15, LVPistonInfo, character>
{
public:
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

private:
    unsigned int m_contacts = 0;
    bool m_firstEntry = true;
    // The last entry turned the motors and the exit has not turned them back yet.
    bool m_reversed = false;
};

} // namespace pibo::sprites
