// Checkpoint ids as the level document gives them (floats) against the numbers the game
// compares: truncation, refusal of ids that are no number, and repeated numbers.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/CheckpointNumbers.h"

namespace {

using pibo::sprites::checkCheckpointIds;
using pibo::sprites::checkpointNumber;

// An id is valid from 0 up to but not including 2^32 and loses its fraction, so 2.7 gives 2. The
// sign counts before truncation: -0.5 is refused although it would truncate to 0.
TEST(CheckpointNumbers, TruncatesValidIdsAndRefusesTheRest)
{
    struct Case
    {
        float id;
        bool valid;
        unsigned int number;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Floats just below 2^32 lie 256 apart, which makes 4294967040 the upper edge. Converting a
    // larger float or a NaN to unsigned int would be undefined behaviour.
    const std::vector<Case> cases = {
        {0.0f, true, 0},          {2.7f, true, 2},   {3.9f, true, 3},
        {4294967040.0f, true, 4294967040u}, // the greatest float below 2^32
        {-0.5f, false, 0},        {-1.0f, false, 0}, {nan, false, 0},
        {inf, false, 0},          {-inf, false, 0},  {4294967296.0f, false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 77, so an output left alone on refusal can be told from one set to 0.
        unsigned int number = 77;
        EXPECT_EQ(checkpointNumber(c.id, number), c.valid) << c.id;
        EXPECT_EQ(number, c.valid ? c.number : 77u) << c.id;
    }
}

TEST(CheckpointNumbers, LevelChecksFindTheLastAndRefuseRepeatsAndBadIds)
{
    struct Case
    {
        std::vector<float> ids;
        bool valid;
        unsigned int last;
        // Matched as a substring of the message, and not looked at for valid cases.
        const char* problemHas;
    };
    // Repeats are judged after truncation: 2.1 and 2.9 both become 2. The last is the greatest
    // number, not the final entry, so 1, 3, 2 gives 3. An empty list is valid and gives 0.
    const std::vector<Case> cases = {
        {{}, true, 0, ""},
        {{1.0f, 3.0f, 2.0f}, true, 3, ""},
        {{0.0f}, true, 0, ""},
        {{2.1f, 2.9f}, false, 0, "used twice"},
        {{1.0f, 5.0f, 1.0f}, false, 0, "used twice"},
        {{1.0f, -3.0f}, false, 0, "not a checkpoint number"},
        {{std::nanf(""), 1.0f}, false, 0, "not a checkpoint number"},
    };
    for (const Case& c : cases) {
        unsigned int last = 99;
        std::string problem;
        EXPECT_EQ(checkCheckpointIds(c.ids, last, problem), c.valid) << problem;
        if (c.valid) {
            EXPECT_EQ(last, c.last);
            EXPECT_TRUE(problem.empty());
        } else {
            EXPECT_EQ(last, 99u);
            EXPECT_NE(problem.find(c.problemHas), std::string::npos) << problem;
        }
    }
}

} // namespace
