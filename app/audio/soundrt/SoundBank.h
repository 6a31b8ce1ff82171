#pragma once

// The bank files of our sound runtime, XML property lists:
//
//   "Master Bank.bank" (events and buses)
//     format      "pibo-bank"
//     version     1
//     buses       array of bus paths, such as "bus:/bruitage"
//     events      dictionary from event path ("event:/General/click") to:
//       bus         the bus path the event plays on ("bus:/" when absent)
//       sound       the WAV file, relative to the bank's folder, or
//       layers      an array of such files, heard together (a crossfade
//                   parameter blends from the first to the last)
//       loop        bool: the sound repeats until the instance stops
//       volume      real: the event's gain (1 when absent)
//       pitch       real: the event's pitch (1 when absent)
//       fadeOut     real: seconds a stop that allows it fades over (0.1)
//       distance    { model "linear" or "inverse", minimum, maximum } in
//                   metres: how a positioned instance falls off with its
//                   distance to the listener (linear, 2 to 15, when absent)
//       parameters  dictionary from name to { minimum, maximum, effect,
//                   from, to }: effect "volume" scales the gain from `from`
//                   to `to` (0 to 1) over the range, "pitch" the pitch from
//                   `from` to `to` (1 to 2, evenly in octaves), "crossfade"
//                   moves across the layers; no effect: a value kept only
//
//   "Master Bank.bank.strings" (the paths look-ups know)
//     format      "pibo-bank"
//     version     1
//     strings     array of event and bus paths
//
// A sound path is read in one spelling ("a/./b.wav" and "a//b.wav" are
// "a/b.wav"); one that is absolute or climbs out of the bank's folder is
// refused. Every number is held to the bounds below, so that no bank can make
// the mix lose its numbers or a sound last for ever.
#include <cstddef>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundLimits.h"
#include "app/audio/soundrt/SoundTypes.h"

namespace soundrt {

// Gains: +12 dB at most for one number of a bank (what they multiply to is
// held to kMaxGain). Pitches are held to kMinPitch and kMaxPitch.
const float kBankMaxGain = 4.0f;
// Seconds of a fade out.
const float kBankMaxFade = 10.0f;
// Metres of a distance.
const float kBankMaxDistance = 100000.0f;
// Either end of a parameter's range; their difference stays finite.
const float kBankMaxParameter = 1000000.0f;
// Layers of one event: past this an event of ours could not be mixed in real
// time beside the rest of the game.
const size_t kBankMaxLayers = 64;

struct BankEvent
{
    enum Effect { kNone, kVolume, kPitch, kCrossfade };
    struct Parameter
    {
        std::string name;
        float minimum = 0.0f;
        float maximum = 1.0f;
        Effect effect = kNone;
        float from = 0.0f;
        float to = 1.0f;
    };
    enum Distance { kLinear, kInverse };
    std::string path;
    std::string bus;
    std::vector<std::string> layers; // full paths; a refused one is left out
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float fadeOut = 0.1f;
    Distance distance = kLinear;
    float minimumDistance = 2.0f;
    float maximumDistance = 15.0f;
    std::vector<Parameter> parameters;
};

struct BankContents
{
    std::vector<std::string> strings;
    std::vector<std::string> buses;
    std::vector<BankEvent> events;
};

// SOUNDRT_ERR_FILE_NOTFOUND, SOUNDRT_ERR_FILE_BAD or SOUNDRT_OK.
SOUNDRT_RESULT readBankFile(const std::string& path, BankContents& contents);

} // namespace soundrt
