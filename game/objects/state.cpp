/*
 * Hands a zone's movement state to the hero on the first of its overlapping contacts. Both
 * initialisers run the base one first, then fill the record from the same dictionary. Leaving only
 * lowers the counter, so the hero keeps the state afterwards.
 */
#include "game/objects/state.h"

#include "game/commons/audio.h"

namespace pibo::sprites {

bool state::initWithDictionary(sg::SGDictionary* dictionary)
{
    if (!base::initWithDictionary(dictionary)) {
        return false;
    }
    character::readZoneStateInfo(getInfo(), dictionary);
    return true;
}

bool state::initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
{
    if (!base::initBatchSpriteWithDictionary(dictionary, batch)) {
        return false;
    }
    character::readZoneStateInfo(getInfo(), dictionary);
    return true;
}

void state::onBeginContact(b2Contact*, character* hero)
{
    if (m_contacts++ != 0) {
        return;
    }
    LVCharacterStateInfo* info = getInfo();
    if (!info) {
        return;
    }
    if (!info->sound.empty()) {
        // The hero's old state must be read before setStateInfo replaces it. Without one, the hero
        // counts as upright and without jetpack, so a zone with gravityScale -1 sounds, one with 1
        // and no jetpack stays silent.
        const LVCharacterStateInfo* current = hero->getStateInfo();
        const bool inverted = info->gravityScale < 0.0f;
        const bool wasInverted = current && current->gravityScale < 0.0f;
        const bool jetPacked = current && current->jetPacked;
        if (info->jetPacked != jetPacked || inverted != wasInverted) {
            if (pibo::commons::audio* audio = getAudioNode()) {
                audio->playSound(info->sound, false);
            }
        }
    }
    hero->setStateInfo(info);
}

void state::onEndContact(b2Contact*, character*)
{
    if (m_contacts > 0) {
        --m_contacts;
    }
}

} // namespace pibo::sprites
