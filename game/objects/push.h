#pragma once
// A pushable object (tag 16): two thin sensors on its left and right edges; while the
// hero touches either of them, the hero's pushed-animation name is the record's. Contacts
// are counted per sensor, so pushing lasts until the hero has left both.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class push : public pibo::commons::sprite::listener<16, LVPushInfo, character>
{
public:
    // Half the width of each side sensor (m), and the share of the object's height it spans.
    static constexpr float kSensorHalfWidth = 0.2f;
    static constexpr float kSensorHeightShare = 0.9f;

    // Adds the side sensors; no particle effect.
    void postInit() override;
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    bool isPushing() const { return m_pushing; }
    b2Fixture* leftSensor() const { return m_left; }
    b2Fixture* rightSensor() const { return m_right; }

private:
    // The counter of the sensor the contact's own fixture is, or null.
    unsigned int* counterFor(b2Contact* contact, character* hero);

    bool m_pushing = false;
    b2Fixture* m_left = nullptr;
    b2Fixture* m_right = nullptr;
    unsigned int m_leftContacts = 0;
    unsigned int m_rightContacts = 0;
};

} // namespace pibo::sprites
