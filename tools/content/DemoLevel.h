#pragma once
// The demo level: one stage that holds every kind of level object of the game, each with
// every field of its record, over the art of make-art. The make-demo-level tool writes it
// into the resources; the gameplay tests build the same document in memory and play it.
//
// The course runs left to right on one long floor: the start checkpoint, three atoms, a
// notice, a one-way platform with the molecule above it, a camera zone, a jetpack zone, a
// wall to fly over, a walking zone, the middle checkpoint, spikes, a crate to push, a
// piston on a prismatic joint, a platform on a path with its trigger, a fan on a revolute
// joint with its rotation, animation and sound triggers, a particle sprite and the goal.
// Hills and clouds scroll behind on a parallax node.
#include "level/writer/LVDocumentWriter.h"

namespace demo {

// Level points: x to the right, y down, the floor's top at kFloorTop.
constexpr float kLevelWidth = 4096;
constexpr float kLevelHeight = 640;
constexpr float kFloorTop = 600;

// Where things are (level x of their centres), for scripted runs. The molecule floats
// above the one-way platform, out of a single jump's reach; one atom floats above the
// wall, where the jetpack flight passes, and one above the floor between the crate and the
// piston, where a hop over them passes.
constexpr float kHeroStartX = 160;
constexpr float kPassthruX = 800;
constexpr float kJetpackZoneX = 1150;
constexpr float kWallX = 1400;
constexpr float kWalkZoneX = 1650;
constexpr float kMiddleCheckpointX = 1800;
constexpr float kSpikesX = 2000;
constexpr float kCrateX = 2350;
constexpr float kPistonX = 2600;
constexpr float kGoalX = 3800;

// What the level holds.
constexpr unsigned int kAtoms = 6;
constexpr unsigned int kMolecules = 1;
constexpr unsigned int kCheckpoints = 3;

LVDictBuilder document();

} // namespace demo
