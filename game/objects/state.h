#pragma once
// A hero state zone (tag 2): entering it gives the hero the zone's movement state, with
// the zone's sound when the jetpack or the gravity direction changes.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class state : public pibo::commons::sprite::listener<2, LVCharacterStateInfo, character>
{
public:
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

private:
    unsigned int m_contacts = 0;
};

} // namespace pibo::sprites
