#pragma once

// The bank files of our sound runtime, XML property lists:
//
//   "Master Bank.bank" (events and buses)
//     format      "pibo-bank"
//     version     1
//     buses       array of bus paths, such as "bus:/bruitage"
//     events      dictionary from event path ("event:/General/click") to:
//       bus         the bus path the event plays on ("bus:/" when absent)
//       sound       the WAV file, relative to the bank's folder
//       loop        bool: the sound repeats until the instance stops
//       parameters  dictionary from name to { minimum, maximum } (reals)
//
//   "Master Bank.bank.strings" (the paths look-ups know)
//     format      "pibo-bank"
//     version     1
//     strings     array of event and bus paths
//
// A sound path that is absolute or climbs out of the bank's folder is refused.
#include <string>
#include <vector>

#include "app/audio/fmod/FMODStudio.h"

namespace FMOD {

struct BankEvent
{
    struct Parameter
    {
        std::string name;
        float minimum = 0.0f;
        float maximum = 1.0f;
    };
    std::string path;
    std::string bus;
    std::string sound; // full path, empty when refused or absent
    bool loop = false;
    std::vector<Parameter> parameters;
};

struct BankContents
{
    std::vector<std::string> strings;
    std::vector<std::string> buses;
    std::vector<BankEvent> events;
};

// FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FILE_BAD or FMOD_OK.
FMOD_RESULT readBankFile(const std::string& path, BankContents& contents);

} // namespace FMOD
