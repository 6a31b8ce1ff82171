#pragma once
// The four stages of the game's first world, each teaching one thing, easy first:
//
//   101 First Steps  walking, atoms, checkpoints, one low step and a ledge to hop onto
//   102 Spring Hall  jumps: stairs, gaps, one-way platforms and a moving platform
//   103 Gear Works   hazards: spikes, a crate, a lift on a piston, a spinning fan
//   104 Sky Lab      the jetpack and a longer mix of everything before
//
// Together they hold every kind of level object of the game. The make-stages tool writes
// them into the resources; the tests play those files and check them against these facts
// and the catalogue.
#include "level/writer/LVDocumentWriter.h"

namespace stages {

struct Facts
{
    int id;
    const char* name;   // the catalogue's "name"
    unsigned int time;  // the catalogue's target "time", in seconds
    const char* music;  // the catalogue's "background"
    unsigned int atoms;
    unsigned int molecules;
    unsigned int checkpoints; // the start and the goal included
};

constexpr int kFirst = 101;
constexpr int kLast = 104;

// The facts of a stage id from kFirst to kLast.
const Facts& facts(int id);
// The level document of a stage id from kFirst to kLast.
LVDictBuilder document(int id);
// "Levels/stage<id>.plist", the catalogue's "filename".
std::string fileName(int id);

} // namespace stages
