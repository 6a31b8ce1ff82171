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
constexpr int kObjectsImageH = 616;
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
    {"notice", {2, 510, 224, 80}},       {"zone", {278, 38, 64, 64}},
    {"emitter", {346, 38, 48, 48}},      {"emitter2", {398, 38, 48, 48}},
    {"atom", {450, 38, 24, 24}},         {"molecule", {478, 38, 32, 32}},
    {"atomend1", {450, 66, 24, 24}},     {"moleculeend1", {478, 74, 32, 32}},
    {"atomend2", {2, 110, 24, 24}},      {"atomend3", {30, 110, 24, 24}},
    {"moleculeend2", {58, 110, 32, 32}}, {"moleculeend3", {94, 110, 32, 32}},
    {"cloud", {130, 110, 128, 64}},      {"sky", {262, 110, 8, 64}},
    {"hills", {2, 178, 512, 96}},      {"mover", {2, 310, 192, 16}},
    {"gear", {198, 310, 128, 128}},     {"tree", {330, 310, 96, 160}},
    {"tower", {430, 310, 64, 256}},     {"pipes", {2, 442, 256, 64}},
    {"star", {262, 442, 16, 16}},       {"tuft", {282, 442, 32, 16}},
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

// Surfaces tiled over their whole area by the level's textured shapes: each image repeats
// across the level's points from the level's origin, one texel a point in the lowest display
// mode (two and four in the others, in those modes' folders). The images are powers of two
// and wrap seamlessly; a cap is kCapH points tall and lies on a surface whose level y is a
// multiple of kCapH, so that one whole row of the cap's image shows.
struct Surface
{
    const char* cap;  // the top kCapH points
    const char* fill; // everything below the cap
};
constexpr int kTileSize = 64;
constexpr int kCapH = 16;
constexpr Surface kGrassSurface = {"grass.png", "dirt.png"};
constexpr Surface kSteelSurface = {"steelcap.png", "steel.png"};
// Blocks and walls: stone bricks, whole, with no cap.
constexpr const char kStoneImage[] = "stone.png";
constexpr const char* kTileImages[] = {"grass.png", "dirt.png", "steelcap.png", "steel.png",
                                       "stone.png"};

// The demo level.
constexpr const char kDemoLevel[] = "demo.plist";

} // namespace art
