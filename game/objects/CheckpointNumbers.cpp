/*
 * Turns float ids into unsigned checkpoint numbers and checks a whole list of them, stopping at
 * the first id that does not convert or repeats a number.
 */
#include "game/objects/CheckpointNumbers.h"

#include <cmath>
#include <set>
#include <sstream>

namespace pibo::sprites {

bool checkpointNumber(float id, unsigned int& number)
{
    // NaN fails both tests; 4294967296 is the first float past the unsigned range.
    if (!(id >= 0.0f) || !(id < 4294967296.0f)) {
        return false;
    }
    // 3.9 becomes 3, while -0.5 was refused above although it would truncate to 0.
    number = static_cast<unsigned int>(id);
    return true;
}

bool checkCheckpointIds(const std::vector<float>& ids, unsigned int& last, std::string& problem)
{
    std::set<unsigned int> seen;
    unsigned int greatest = 0;
    for (float id : ids) {
        unsigned int number = 0;
        if (!checkpointNumber(id, number)) {
            std::ostringstream text;
            text << "checkpoint id " << id << " is not a checkpoint number";
            problem = text.str();
            return false;
        }
        // Compared after truncation, so the ids 3.2 and 3.9 clash as number 3.
        if (!seen.insert(number).second) {
            std::ostringstream text;
            text << "checkpoint number " << number << " is used twice";
            problem = text.str();
            return false;
        }
        if (seen.size() == 1 || number > greatest) {
            greatest = number;
        }
    }
    // Written only once all ids have passed; on failure the caller's value stays.
    last = greatest;
    return true;
}

} // namespace pibo::sprites
