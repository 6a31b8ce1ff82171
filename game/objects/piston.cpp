/*
 * Reverses the joint motors on the piston's body as the hero enters and, if the record asks for
 * it, again as the hero's last contact ends. The contact counter reduces overlapping contacts to
 * one entry and one exit, and m_reversed links an exit to the entry that acted.
 */
#include "game/objects/piston.h"

#include "game/commons/audio.h"
#include "game/physics/BodyBoxes.h"

namespace pibo::sprites {


void piston::onBeginContact(b2Contact*, character*)
{
    if (m_contacts++ != 0) {
        return;
    }
    LVPistonInfo* info = getInfo();
    // The first entry counts as used only after one has acted, at the end of this method.
    if (!info || (!m_firstEntry && info->enterOnceOnly)) {
        return;
    }
    pibo::physics::reverseMotors(getBody());
    m_reversed = true;
    if (!info->animationName.empty()) {
        GameSpriteBase* target =
            info->animationTarget.empty() ? this : gameSpriteWithUniqueName(info->animationTarget);
        if (target) {
            target->updateAnimation(info->animationName.c_str(), nullptr);
        }
    }
    if (pibo::commons::audio* audio = getAudioNode()) {
        audio->playSound(info->enterSound, false);
    }
    m_firstEntry = false;
}

void piston::onEndContact(b2Contact*, character*)
{
    // The test for 0 comes first, so an end without a counted begin cannot wrap the unsigned
    // counter.
    if (m_contacts == 0 || --m_contacts != 0) {
        return;
    }
    LVPistonInfo* info = getInfo();
    // With enterOnceOnly and exitReset set, the first visit turns the motors and back; on the
    // second the entry returns early, m_reversed is still false, and the exit does nothing.
    if (!info || !info->exitReset || !m_reversed) {
        return;
    }
    pibo::physics::reverseMotors(getBody());
    m_reversed = false;
    if (pibo::commons::audio* audio = getAudioNode()) {
        audio->playSound(info->exitSound, false);
    }
}

} // namespace pibo::sprites
