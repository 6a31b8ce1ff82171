#pragma once
// An enemy (tag 3): the first touch of a living hero plays its hit sound and takes its
// damage; a static or kinematic enemy then lets the hero through the fixture it touched.
// It carries a positional sound and a particle effect named by its record.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class enemy : public pibo::commons::sprite::listener<3, LVEnemyInfo, character>
{
public:
    void update(float dt) override;
    std::string particleName() override;
    std::string particlePositionType() override;
    int particleZOrder() override;
    void onBeginContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

private:
    unsigned int m_contacts = 0;
};

} // namespace pibo::sprites
