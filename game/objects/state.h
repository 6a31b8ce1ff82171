#pragma once
// A hero state zone (tag 2): entering it gives the hero the zone's movement state, with
// the zone's sound when the jetpack or the gravity direction changes.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class state : public pibo::commons::sprite::listener<2, LVCharacterStateInfo, character>
{
    typedef pibo::commons::sprite::listener<2, LVCharacterStateInfo, character> base;

public:
    // The record starts from the hero's built-in tuning: keys the zone leaves out keep it.
    bool initWithDictionary(sg::SGDictionary* dictionary) override;
    bool initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch) override;
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

private:
    unsigned int m_contacts = 0;
};

} // namespace pibo::sprites
