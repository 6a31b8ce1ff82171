#pragma once
// Names and sizes of the game's level art, shared by the tools that draw it, the tool
// that writes the demo level over it and the tests that play that level.

namespace art {

struct Rect
{
    float x, y, w, h;
};

// Everything lives under this folder of the resources.
constexpr const char kFolder[] = "Levels/";

// The hero: one cell per frame.
constexpr int kHeroW = 48;
constexpr int kHeroH = 64;
constexpr const char kCharacterDocument[] = "Character.sheet";
constexpr const char kCharacterSheet[] = "character";
constexpr const char kCharacterImage[] = "character.png";

// The level objects.
constexpr int kObjectsImageW = 512;
constexpr int kObjectsImageH = 320;
constexpr const char kObjectsDocument[] = "Objects.sheet";
constexpr const char kObjectsSheet[] = "objects";
constexpr const char kObjectsImage[] = "objects.png";
constexpr const char kAtomEnd[] = "atomend";
constexpr const char kMoleculeEnd[] = "moleculeend";
constexpr const char kFanSpin[] = "fanspin";
constexpr const char kFlagWave[] = "flagwave";

// Particles.
constexpr const char kSparkImage[] = "spark.png";
constexpr const char kTrailParticles[] = "Particles/particlpibo.plist";
constexpr const char kSparkParticles[] = "Particles/sparks.plist";

// The frames of objects.png, by sprite name.
struct NamedRect
{
    const char* name;
    Rect rect;
};
constexpr NamedRect kObjectFrames[] = {
    {"ground", {0, 0, 256, 32}},       {"platform", {256, 0, 128, 16}},
    {"passthru", {256, 16, 128, 12}},  {"piston", {384, 0, 96, 24}},
    {"crate", {0, 32, 48, 48}},        {"enemy", {48, 32, 48, 32}},
    {"checkpoint", {96, 32, 32, 64}},  {"goal", {128, 32, 32, 64}},
    {"notice", {160, 32, 96, 64}},     {"zone", {256, 32, 64, 64}},
    {"emitter", {320, 32, 48, 48}},    {"emitter2", {368, 32, 48, 48}},
    {"atom", {416, 32, 24, 24}},       {"molecule", {440, 32, 32, 32}},
    {"atomend1", {416, 64, 24, 24}},   {"atomend2", {440, 64, 24, 24}},
    {"atomend3", {464, 64, 24, 24}},   {"moleculeend1", {320, 80, 32, 32}},
    {"moleculeend2", {352, 80, 32, 32}}, {"moleculeend3", {384, 80, 32, 32}},
    {"hills", {0, 112, 512, 128}},     {"cloud", {0, 240, 128, 64}},
};
// The frame of that name; a zero rectangle for a name not in the table.
inline Rect objectFrame(const char* name)
{
    for (const NamedRect& f : kObjectFrames) {
        const char* a = f.name;
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) {
            return f.rect;
        }
    }
    return Rect{0, 0, 0, 0};
}

// The demo level.
constexpr const char kDemoLevel[] = "demo.plist";

} // namespace art
