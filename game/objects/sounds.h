#pragma once
// Sound zones (tag 10) play their event when the hero enters and can stop it when it
// leaves; sound emitters (tag 17) are positional sounds whose parameters follow the spin
// of their body. A sound zone marked as the stage's background is level data the game
// refuses: it is found when the level is built.
#include "game/objects/ObjectBases.h"

class LevelLoader;

namespace pibo::sprites {

class sound : public pibo::commons::sprite::listener<10, LVSoundInfo, character>
{
public:
    void postInit() override;
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int soundId() const { return m_soundId; }
    unsigned int contactCount() const { return m_contacts; }
    // False, with a log line, when the record asks for the background flag.
    bool isValid();

    // False, with a log line, when one of the level's sound zones is not valid.
    static bool validateLevel(LevelLoader* loader);

private:
    unsigned int m_contacts = 0;
    bool m_firstEntry = true;
    unsigned int m_soundId = 0;
};

class sound_emitter : public pibo::commons::sprite::listener<17, LVSoundEmitterInfo, character>
{
public:
    void update(float dt) override;
    // The parameters sent for a body spinning at that angular velocity; none without a
    // motor parameter.
    static std::map<std::string, float> parametersFor(const LVSoundEmitterInfo& info,
                                                     float angularVelocity);
};

} // namespace pibo::sprites
