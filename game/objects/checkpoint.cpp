/*
 * Handles the hero's touch of a checkpoint, the hero's placement at one, and the check of a
 * level's checkpoint ids. The static methods gather the checkpoints afresh from the loader by tag
 * on each call, so nothing is cached between them. A touch turns the record's id into a number,
 * compares it with the level's greatest, records it with the user and then posts it to the play
 * context's observers.
 */
#include "game/objects/checkpoint.h"

#include <map>
#include <string>
#include <vector>

#include "game/commons/audio.h"
#include "game/commons/context.h"
#include "game/user/user.h"
#include "engine/base/SGLog.h"
#include "level/loader/LevelLoader.h"
#include "game/objects/CheckpointNumbers.h"

namespace pibo::sprites {


namespace {

std::vector<checkpoint*> checkpointsOf(LevelLoader* loader)
{
    std::vector<checkpoint*> found;
    if (!loader) {
        return found;
    }
    sg::SGArray* sprites = loader->spritesWithTag(12);
    for (unsigned int i = 0; i < sprites->count(); ++i) {
        // Sprites that carry the tag but are not built as checkpoint are left out.
        if (auto* c = dynamic_cast<checkpoint*>(sprites->objectAtIndex(i))) {
            found.push_back(c);
        }
    }
    return found;
}

} // namespace

bool checkpoint::number(unsigned int& out) const
{
    // getInfo is not a const method, hence the cast; the record is only read here.
    const LVCheckpointInfo* info = const_cast<checkpoint*>(this)->getInfo();
    return info && checkpointNumber(info->id, out);
}

void checkpoint::onBeginContact(b2Contact*, character*)
{
    pibo::commons::audio* audio = getAudioNode();
    if (audio) {
        audio->playMusic(6);
    }
    // The music has already started by now, so a checkpoint without a usable number still plays
    // it, but gives no sound, record or post.
    unsigned int id = 0;
    if (!number(id)) {
        return;
    }
    // With numbers 1, 2 and 5 in the level, touching 5 plays sound 2 and touching 2 plays sound 3.
    const bool isLast = id == lastCheckpoint(parentLoader());
    if (audio) {
        audio->playGeneralSound(isLast ? 2u : 3u, {});
    }
    // Recorded before the post, so observers run after the user data has been told. A repeated
    // touch is posted as well; isNew is what tells them apart.
    const bool isNew = pibo::user::instance().recordCheckpoint(id);
    if (context* play = context::instance()) {
        play->_notifications._checkpoint.post(id, isLast, isNew);
    }
}

void checkpoint::placeCharacter(character* hero)
{
    LVCheckpointInfo* info = getInfo();
    if (!hero || !getBody() || !info) {
        return;
    }
    hero->moveTo(getBody()->GetPosition(), info->flip);
}

checkpoint::predicate checkpoint::FilterById(const unsigned int& id)
{
    const unsigned int wanted = id;
    return [wanted](const checkpoint& c) {
        unsigned int n = 0;
        return c.number(n) && n == wanted;
    };
}

unsigned int checkpoint::lastCheckpoint(LevelLoader* loader)
{
    unsigned int last = 0;
    for (checkpoint* c : checkpointsOf(loader)) {
        unsigned int n = 0;
        if (c->number(n) && n > last) {
            last = n;
        }
    }
    return last;
}

bool checkpoint::validateLevel(LevelLoader* loader)
{
    std::vector<float> ids;
    for (checkpoint* c : checkpointsOf(loader)) {
        LVCheckpointInfo* info = c->getInfo();
        if (!info) {
            sg::SGLog("Level refused: checkpoint %s has no checkpoint record",
                      c->uniqueName().c_str());
            return false;
        }
        ids.push_back(info->id);
    }
    unsigned int last = 0;
    std::string problem;
    // Only the verdict and the problem text matter here; last is required by the call and then
    // dropped.
    if (!checkCheckpointIds(ids, last, problem)) {
        sg::SGLog("Level refused: %s", problem.c_str());
        return false;
    }
    return true;
}

} // namespace pibo::sprites
