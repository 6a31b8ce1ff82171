#pragma once
// The triggers the hero sets off by touching them: a camera zone (tag 13) hands its
// record to the camera, a path trigger (tag 8) starts a sprite's path movement, a
// rotation trigger (tag 9) spins a sprite's body, and an animation trigger (tag 11)
// plays an animation on itself or a named sprite, with a sound, and can stop it when the
// hero leaves.
#include "game/objects/ObjectBases.h"

namespace pibo::sprites {

class camera : public pibo::commons::sprite::listener<13, LVCameraInfo, character>
{
public:
    // Resolves the record; a zoom of zero or less is logged (the camera keeps its own).
    void postInit() override;
    void onBeginContact(b2Contact* contact, character* hero) override;
};

class path : public pibo::commons::sprite::listener<8, LVPathInfo, character>
{
public:
    void onBeginContact(b2Contact* contact, character* hero) override;
};

class rotation : public pibo::commons::sprite::listener<9, LVRotationInfo, character>
{
public:
    void onBeginContact(b2Contact* contact, character* hero) override;
};

class animate : public pibo::commons::sprite::listener<11, LVAnimateInfo, character>
{
public:
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

private:
    GameSpriteBase* target();

    unsigned int m_contacts = 0;
    bool m_firstEntry = true;
};

} // namespace pibo::sprites
