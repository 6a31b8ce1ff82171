/*
 * Collects atoms and molecules into the play context, which keeps ids, a running count and a level
 * total for each kind. The record's once flag selects the kind: molecules when set, atoms
 * otherwise. At build an item hides if its id is already listed; at a touch it adds the id, then
 * plays the sound, tells the observers and starts its end animation.
 */
#include "game/objects/item.h"

#include <algorithm>
#include <map>

#include "game/commons/audio.h"
#include "game/commons/context.h"

namespace pibo::sprites {


bool item::isNewElement(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) == ids.end();
}

float item::collectItem(context& play, bool isMolecule, const std::string& id,
                        unsigned int& total)
{
    elements& kind = isMolecule ? play._mElements : play._iElements;
    kind._ids.push_back(id);
    ++kind._current;
    total = kind._size;
    // Guards the division below; the id and the count have been stored all the same.
    if (kind._size == 0) {
        return 0.0f;
    }
    // The count is raised first, so the item being collected is included: the third of 10 gives
    // 0.3.
    return static_cast<float>(kind._current) / static_cast<float>(kind._size);
}

void item::postInit()
{
    LVItemInfo* info = getInfo();
    if (!info) {
        return;
    }
    const context* play = context::instance();
    if (!play) {
        return;
    }
    const elements& kind = info->once ? play->_mElements : play->_iElements;
    setVisible(isNewElement(kind._ids, uniqueName()));
}

void item::onBeginContact(b2Contact*, character*)
{
    // A hero can touch with several fixtures at once; only the first of the overlapping contacts
    // goes on.
    if (m_contacts++ != 0) {
        return;
    }
    LVItemInfo* info = getInfo();
    if (!info) {
        return;
    }
    const bool isMolecule = info->once;
    context* play = context::instance();
    // An item collected earlier is merely hidden and can still be touched, so the id list decides
    // here as well.
    if (!play ||
        !isNewElement((isMolecule ? play->_mElements : play->_iElements)._ids, uniqueName())) {
        return;
    }
    unsigned int total = 0;
    const float ratio = collectItem(*play, isMolecule, uniqueName(), total);
    std::map<std::string, float> parameters;
    // A level runner that counted no atoms leaves the pitch as it is.
    if (!isMolecule && total > 0) {
        // The pitch parameter grows with the share of atoms collected; molecules play without it.
        parameters["Atompitch"] = ratio;
    }
    if (pibo::commons::audio* audio = getAudioNode()) {
        audio->playGeneralSound(isMolecule ? 0u : 1u, parameters);
    }
    play->_notifications._item.post(isMolecule, total);
    prepareAnimationNamed(isMolecule ? "moleculeend" : "atomend", documentName());
    playAnimation();
}

void item::onEndContact(b2Contact*, character*)
{
    // Once the count is back at 0 a new touch passes the counter check again, and then only the id
    // list prevents a second collection.
    if (m_contacts > 0) {
        --m_contacts;
    }
}

} // namespace pibo::sprites
