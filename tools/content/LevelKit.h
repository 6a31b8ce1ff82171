#pragma once
// The pieces every level of the game is made of, over the art of make-art: sprites of
// objects.png with their level tag, bodies, custom-class records, zones, checkpoints,
// items, the hero, joints. The demo level and the world's stages are built from them.
#include <string>

#include "level/writer/LVDocumentWriter.h"

namespace kit {

// Level object tags.
enum Tag {
    kPlain = 0,
    kHero = 1,
    kState = 2,
    kEnemy = 3,
    kPassthru = 4,
    kParticle = 5,
    kNotice = 7,
    kPath = 8,
    kRotation = 9,
    kSound = 10,
    kAnimate = 11,
    kCheckpoint = 12,
    kCamera = 13,
    kItem = 14,
    kPiston = 15,
    kPush = 16,
    kEmitter = 17,
};

enum Body { kStatic = 0, kKinematic = 1, kDynamic = 2, kNoBody = -1 };

// Box2D joint types of the level format.
enum Joint { kRevolute = 1, kPrismatic = 2 };

// A sprite of objects.png drawn with the named frame, at a level position, with its tag.
LVDictBuilder object(const std::string& name, const char* frame, float x, float y, int tag);
// The sprite scaled to w x h points.
LVDictBuilder scaled(LVDictBuilder s, const char* frame, float w, float h);
LVDictBuilder withBody(LVDictBuilder s, int type, const LVDictBuilder& shape, bool sensor = false);
LVDictBuilder withRecord(LVDictBuilder s, const std::string& className, const LVDictBuilder& fields);

// A zone: an undrawn sprite scaled to w x h with a static sensor box of that size (shapes
// are given at the sprite's own size and scale with it).
LVDictBuilder zone(const std::string& name, float x, float y, float w, float h, int tag);
// A solid static box of w x h points centred at (x, y), drawn with the frame stretched.
LVDictBuilder block(const std::string& name, const char* frame, float x, float y, float w, float h);
// The same box unseen: the body of a surface that the level's tiled shapes draw.
LVDictBuilder solid(const std::string& name, float x, float y, float w, float h);
// A checkpoint flag standing on the surface at level y standY. Its area is the flag's own
// box grown upwards by above points (so that no jump passes over it) and rightwards by
// behind points (so that a hero who jumps over the flag and lands behind it reaches it too).
LVDictBuilder checkpoint(const std::string& name, const char* frame, float x, float standY,
                         float id, bool flip, float above = 0, float behind = 0);
LVDictBuilder item(const std::string& name, float x, float y, bool molecule);
// The hero, its centre at (x, y).
LVDictBuilder hero(float x, float y);
// A movement record: the hero's built-in tuning with the jetpack on or off.
LVDictBuilder stateRecord(bool jetPacked, const std::string& sound);
LVDictBuilder joint(const std::string& name, int type, const std::string& a, const std::string& b);

} // namespace kit
