/*
 * Plays a sound when the hero enters a zone, and feeds a body's spin to its positional sound. A
 * zone counts contacts so that one visit starts the sound once, and keeps the played id so that
 * leaving can stop it. An emitter gives its record's name to the base class, whose update starts
 * and moves the sound before the spin parameters follow.
 */
#include "game/objects/sounds.h"

#include <cmath>

#include "engine/base/SGLog.h"
#include "level/loader/LevelLoader.h"

namespace pibo::sprites {

bool sound::isValid()
{
    LVSoundInfo* info = getInfo();
    if (info && info->background) {
        sg::SGLog("Level refused: sound zone %s is marked as the stage's background",
                  uniqueName().c_str());
        return false;
    }
    return true;
}

bool sound::validateLevel(LevelLoader* loader)
{
    if (!loader) {
        return true;
    }
    sg::SGArray* zones = loader->spritesWithTag(10);
    for (unsigned int i = 0; i < zones->count(); ++i) {
        auto* zone = dynamic_cast<sound*>(zones->objectAtIndex(i));
        // The first invalid zone ends the search, so later ones are not logged here.
        if (zone && !zone->isValid()) {
            return false;
        }
    }
    return true;
}

void sound::postInit()
{
    GameSpriteBase::postInit();
    isValid();
}

void sound::onBeginContact(b2Contact*, character*)
{
    // Overlapping contacts make one visit: going from 0 to 1 plays, from 1 to 2 does not.
    if (m_contacts++ != 0) {
        return;
    }
    LVSoundInfo* info = getInfo();
    // A background zone never plays, even in a level that was not checked.
    if (!info || info->background || (!m_firstEntry && info->firstTimeOnly)) {
        return;
    }
    if (auto* audio = getAudioNode()) {
        m_soundId = audio->playSound(info->file, info->loop);
    }
    // The first entry is spent even when there was no audio node to play on.
    m_firstEntry = false;
}

void sound::onEndContact(b2Contact*, character*)
{
    // The zero test keeps the unsigned counter from wrapping on an unmatched end.
    if (m_contacts == 0 || --m_contacts != 0) {
        return;
    }
    LVSoundInfo* info = getInfo();
    if (info && info->stopWhenLeaving && m_soundId != 0) {
        if (auto* audio = getAudioNode()) {
            audio->stopSound(m_soundId);
        }
    }
}

std::map<std::string, float> sound_emitter::parametersFor(const LVSoundEmitterInfo& info,
                                                         float angularVelocity)
{
    std::map<std::string, float> parameters;
    if (info.motor.empty()) {
        return parameters;
    }
    // The direction of spin is dropped: -3 rad/s sends 3 for both parameters.
    const float w = std::fabs(angularVelocity);
    parameters["Volume"] = w;
    parameters[info.motor] = w;
    return parameters;
}

void sound_emitter::update(float dt)
{
    LVSoundEmitterInfo* info = getInfo();
    if (info && !hasSound()) {
        setSound(info->name);
    }
    // The base update goes first because it creates the sound instance; parameters sent without
    // one are dropped.
    GameSpriteBase::update(dt);
    // Without a body there is no spin to follow.
    if (info && getBody()) {
        std::map<std::string, float> parameters =
            parametersFor(*info, getBody()->GetAngularVelocity());
        if (!parameters.empty()) {
            setSoundParameters(parameters);
        }
    }
}

} // namespace pibo::sprites
