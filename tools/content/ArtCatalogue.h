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

// Every frame of the sheets has this many points of its own edge pixels around it, so a
// scaled, filtered sprite never samples its neighbour's.
constexpr int kSheetPadding = 2;

// The hero: one cell per frame, the frame inside its padding.
constexpr int kHeroW = 48;
constexpr int kHeroH = 64;
constexpr int kHeroColumns = 8;
constexpr int kHeroCellW = kHeroW + 2 * kSheetPadding;
constexpr int kHeroCellH = kHeroH + 2 * kSheetPadding;
constexpr int kCharacterImageW = kHeroColumns * kHeroCellW;
// The frame of the hero's i-th pose in character.png.
inline Rect heroFrame(int i)
{
    return Rect{static_cast<float>((i % kHeroColumns) * kHeroCellW + kSheetPadding),
                static_cast<float>((i / kHeroColumns) * kHeroCellH + kSheetPadding),
                static_cast<float>(kHeroW), static_cast<float>(kHeroH)};
}
constexpr const char kCharacterDocument[] = "Character.sheet";
constexpr const char kCharacterSheet[] = "character";
constexpr const char kCharacterImage[] = "character.png";

// The level objects.
constexpr int kObjectsImageW = 516;
constexpr int kObjectsImageH = 308;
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

// The frames of objects.png, by sprite name: kSheetPadding points from the image's edges
// and twice that between frames.
struct NamedRect
{
    const char* name;
    Rect rect;
};
constexpr NamedRect kObjectFrames[] = {
    {"ground", {2, 2, 256, 32}},         {"platform", {262, 2, 128, 16}},
    {"passthru", {262, 22, 128, 12}},    {"piston", {394, 2, 96, 24}},
    {"crate", {2, 38, 48, 48}},          {"enemy", {54, 38, 48, 32}},
    {"checkpoint", {106, 38, 32, 64}},   {"goal", {142, 38, 32, 64}},
    {"notice", {178, 38, 96, 64}},       {"zone", {278, 38, 64, 64}},
    {"emitter", {346, 38, 48, 48}},      {"emitter2", {398, 38, 48, 48}},
    {"atom", {450, 38, 24, 24}},         {"molecule", {478, 38, 32, 32}},
    {"atomend1", {450, 66, 24, 24}},     {"moleculeend1", {478, 74, 32, 32}},
    {"atomend2", {2, 110, 24, 24}},      {"atomend3", {30, 110, 24, 24}},
    {"moleculeend2", {58, 110, 32, 32}}, {"moleculeend3", {94, 110, 32, 32}},
    {"cloud", {130, 110, 128, 64}},      {"sky", {262, 110, 8, 64}},
    {"hills", {2, 178, 512, 128}},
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
