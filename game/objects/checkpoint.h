#pragma once
// A checkpoint of the level (tag 12): touching it plays the stage's music and a sound,
// saves its number when it beats the saved one and tells the play context; the hero is
// placed beside the saved one when the level is built. Its number comes from the
// record's id; a level whose ids do not all convert, or repeat, is refused at build.
#include <functional>

#include "game/objects/ObjectBases.h"

class LevelLoader;

namespace pibo::sprites {

class checkpoint : public pibo::commons::sprite::listener<12, LVCheckpointInfo, character>
{
public:
    using predicate = std::function<bool(const checkpoint&)>;

    void onBeginContact(b2Contact* contact, character* hero) override;

    // The record's number; false without a record or with an id that is no number.
    bool number(unsigned int& out) const;
    // Moves the hero beside the checkpoint (its body's origin), flipped as the record says.
    void placeCharacter(character* hero);
    // True for the checkpoint of that number; the number is copied, so the caller's
    // variable may go.
    static predicate FilterById(const unsigned int& id);

    // The greatest number among the level's checkpoints, 0 without any. Ids that do not
    // convert are passed over here: validateLevel refuses such a level before play.
    static unsigned int lastCheckpoint(LevelLoader* loader);
    // False, with a log line naming the fault, when a checkpoint of the level lacks its
    // record, has an id that is no number or shares its number with another.
    static bool validateLevel(LevelLoader* loader);
};

} // namespace pibo::sprites
