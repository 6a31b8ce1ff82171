#pragma once
// Checkpoint numbers: a record's id is a float in the level document, used truncated to
// an unsigned number. A level is played only when every id converts and no number
// repeats; the check runs when the level is built, never during play.
#include <string>
#include <vector>

namespace pibo::sprites {

// The id truncated toward zero; false (number untouched) for a negative, non-number or
// too large id.
bool checkpointNumber(float id, unsigned int& number);

// Checks the ids of a level's checkpoints, in order. On success, last is the greatest
// number (0 for none); otherwise problem says which id is wrong.
bool checkCheckpointIds(const std::vector<float>& ids, unsigned int& last, std::string& problem);

} // namespace pibo::sprites
