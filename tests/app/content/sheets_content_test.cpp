// The level art as the build wrote it: every frame of the sheets keeps a border of its own
// edge pixels in every display mode's image, so a scaled, filtered sprite shows no line of
// its neighbour; every hero frame holds the whole hero; the tiled surfaces repeat without a
// seam; and every sprite of every stage draws a frame its sheet holds, at the frame's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/images/SGImage.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/Stages.h"

using sg::SGArray;
using sg::SGDictionary;

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;

// A rectangle on a sheet, in the pixels of the sd image. The name serves messages only and takes
// no part in the order.
struct Frame
{
    std::string name;
    int x, y, w, h;
    // Leaves the name out on purpose: two frames at the same place with the same size are equal to
    // the map in sheetFrames and to the search in the stage test, whatever they are called.
    bool operator<(const Frame& o) const
    {
        return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h);
    }
};

Frame frameOf(const std::string& name, SGDictionary* texture)
{
    // The document's rectangle has float values and the casts drop any fraction, so 31.9 would
    // become 31.
    const sg::SGRect r = LVDictionaryRectForKey(texture, LVKey::Frame);
    return Frame{name, static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                 static_cast<int>(r.size.width), static_cast<int>(r.size.height)};
}

// Every distinct frame a sheet document names, its sprites' and its animations'.
std::vector<Frame> sheetFrames(const std::string& document)
{
    std::map<Frame, bool> seen;
    std::vector<Frame> out;
    auto add = [&](const Frame& f) {
        // emplace reports false when an equal rectangle is already there, and the second name is
        // then dropped. Without this a shared frame would be compared with itself in the overlap
        // test and fail.
        if (seen.emplace(f, true).second) {
            out.push_back(f);
        }
    };
    SGDictionary* d = SGDictionary::createWithContentsOfFile((kResources + "/Levels/" + document).c_str());
    // Not an ASSERT, because those return from the function without a value and so compile only in
    // functions returning void. The same goes for load().
    EXPECT_NE(d, nullptr) << document;
    if (SGArray* sheets = LVDictionaryArrayForKey(d, LVKey::SheetsInfo)) {
        for (unsigned int i = 0; i < sheets->count(); ++i) {
            auto* sprites = LVDictionaryDictionaryForKey(dynamic_cast<SGDictionary*>(sheets->objectAtIndex(i)),
                                                         LVKey::SheetSpritesInfo);
            if (!sprites) {
                continue;
            }
            SGArray* names = sprites->allKeys();
            for (unsigned int k = 0; names && k < names->count(); ++k) {
                auto* key = dynamic_cast<sg::SGString*>(names->objectAtIndex(k));
                const std::string name = key ? key->getCString() : "";
                auto* sprite = dynamic_cast<SGDictionary*>(sprites->objectForKey(name));
                add(frameOf(name, LVDictionaryDictionaryForKey(sprite, LVKey::TextureProperties)));
            }
        }
    }
    if (SGArray* animations = LVDictionaryArrayForKey(d, LVKey::AnimationsList)) {
        for (unsigned int i = 0; i < animations->count(); ++i) {
            auto* a = dynamic_cast<SGDictionary*>(animations->objectAtIndex(i));
            SGArray* frames = LVDictionaryArrayForKey(a, LVKey::Frames);
            for (unsigned int j = 0; frames && j < frames->count(); ++j) {
                add(frameOf(LVDictionaryStringForKey(a, LVKey::UniqueName) + " " + std::to_string(j),
                            dynamic_cast<SGDictionary*>(frames->objectAtIndex(j))));
            }
        }
    }
    return out;
}

// A decoded image read as whole pixels of four bytes each. The reference keeps the image alive for
// as long as the struct is.
struct Pixels
{
    sg::SGRef<sg::SGImage> image;
    int width() const { return image->getWidth(); }
    int height() const { return image->getHeight(); }
    // Rows follow one another without gaps: in an image 256 wide, the pixel (3, 2) starts at byte
    // (2 * 256 + 3) * 4 = 2060. The position is not checked, so callers have to keep it inside the
    // image. memcpy reads the four bytes whatever their alignment.
    std::uint32_t at(int x, int y) const
    {
        std::uint32_t p;
        std::memcpy(&p, image->getData() + (static_cast<size_t>(y) * width() + x) * 4, 4);
        return p;
    }
};

Pixels load(const std::string& path)
{
    Pixels p;
    p.image.adopt(new sg::SGImage());
    EXPECT_TRUE(p.image->initWithImageFileThreadSafe(path.c_str())) << path;
    return p;
}

// Pairs the document that names the frames with the image that holds them; the two have to belong
// together for the tests to mean anything.
struct Sheet
{
    const char* document;
    const char* image;
};
const Sheet kSheets[] = {{art::kObjectsDocument, art::kObjectsImage},
                         {art::kCharacterDocument, art::kCharacterImage}};
// The scale is the image's size against the sd one. The documents give sd pixels, so a frame at x
// 10 and 32 wide covers x 40 up to 168 in a mode of scale 4.
struct Mode
{
    const char* folder;
    int scale;
};
// The mode of scale 1 has to stay first: the border test takes its width from there and measures
// the later modes against it.
const Mode kModes[] = {{"Levels/", 1}, {"hd/", 2}, {"ipadhd/", 4}};

// Works on the sd image, whose pixels the documents use. Each pair of frames is compared once, as
// j starts after i.
TEST(Sheets, FramesAndTheirBordersNeverOverlap)
{
    const int pad = art::kSheetPadding;
    for (const Sheet& sheet : kSheets) {
        const std::vector<Frame> frames = sheetFrames(sheet.document);
        ASSERT_GT(frames.size(), 1u) << sheet.document;
        const Pixels sd = load(kResources + "/Levels/" + sheet.image);
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& a = frames[i];
            EXPECT_TRUE(a.x >= pad && a.y >= pad && a.x + a.w + pad <= sd.width() &&
                        a.y + a.h + pad <= sd.height())
                << sheet.document << ": " << a.name << " and its border leave the image";
            for (size_t j = i + 1; j < frames.size(); ++j) {
                const Frame& b = frames[j];
                // Two frames are apart when there is room for both borders between them in at
                // least one direction. With a padding of 2, a frame ending at x 30 needs its right
                // neighbour to start at x 34 or later.
                const bool apart = a.x + a.w + 2 * pad <= b.x || b.x + b.w + 2 * pad <= a.x ||
                                   a.y + a.h + 2 * pad <= b.y || b.y + b.h + 2 * pad <= a.y;
                EXPECT_TRUE(apart) << sheet.document << ": " << a.name << " lies within the border of "
                                   << b.name;
            }
        }
    }
}

TEST(Sheets, EveryFrameIsBorderedWithItsOwnEdgeInEveryMode)
{
    for (const Sheet& sheet : kSheets) {
        const std::vector<Frame> frames = sheetFrames(sheet.document);
        ASSERT_FALSE(frames.empty());
        int sdWidth = 0;
        for (const Mode& mode : kModes) {
            const Pixels p = load(kResources + "/" + mode.folder + sheet.image);
            if (mode.scale == 1) {
                sdWidth = p.width();
            }
            ASSERT_EQ(p.width(), sdWidth * mode.scale) << mode.folder << sheet.image;
            // The border grows with the image, so that it covers the same share of the picture in
            // each mode.
            const int pad = art::kSheetPadding * mode.scale;
            for (const Frame& f : frames) {
                const int x0 = f.x * mode.scale, y0 = f.y * mode.scale;
                const int x1 = x0 + f.w * mode.scale, y1 = y0 + f.h * mode.scale;
                int wrong = 0;
                // The ranges cover the frame with its border and are cut to the image, which keeps
                // at() inside its data. The frame's own pixels are skipped further down.
                for (int y = std::max(0, y0 - pad); y < std::min(p.height(), y1 + pad); ++y) {
                    for (int x = std::max(0, x0 - pad); x < std::min(p.width(), x1 + pad); ++x) {
                        if (x >= x0 && x < x1 && y >= y0 && y < y1) {
                            continue;
                        }
                        // Clamping finds the nearest pixel of the frame, the one this border pixel
                        // has to repeat. For a frame covering x 10 to 19, x 8 is compared with 10
                        // and x 21 with 19; a border corner is compared with the frame's corner.
                        const int ex = std::min(std::max(x, x0), x1 - 1);
                        const int ey = std::min(std::max(y, y0), y1 - 1);
                        // Differences are counted, not reported one by one, so a bad border gives
                        // one message for each frame and mode.
                        wrong += p.at(x, y) != p.at(ex, ey);
                    }
                }
                EXPECT_EQ(wrong, 0) << mode.folder << sheet.image << ": the border of " << f.name
                                    << " is not its own edge";
            }
        }
    }
}

// Copies the value back to bytes in the order at() read them, so the fourth byte is the alpha on a
// machine of either byte order.
std::uint8_t alpha(std::uint32_t rgba)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &rgba, 4);
    return bytes[3];
}

TEST(Sheets, EveryHeroFrameHoldsTheWholeHero)
{
    // A pose that leaves its cell is cut off by the cell's edge: the frame's outer columns
    // and its top row then carry the hero's pixels.
    const std::vector<Frame> frames = sheetFrames(art::kCharacterDocument);
    // Keeps the test from passing on a document in which few or no frames were found.
    ASSERT_GT(frames.size(), 30u);
    for (const Mode& mode : kModes) {
        const Pixels p = load(kResources + "/" + mode.folder + art::kCharacterImage);
        for (const Frame& f : frames) {
            const int x0 = f.x * mode.scale, y0 = f.y * mode.scale;
            // The last column itself, not the one after it as in the border test, because this
            // column is read directly.
            const int x1 = x0 + f.w * mode.scale - 1;
            // The top corners are counted twice, which does no harm as the count has to be zero.
            // The bottom row is not gone through, so a pose may reach it between the outer
            // columns.
            int cut = 0;
            for (int y = y0; y < y0 + f.h * mode.scale; ++y) {
                cut += alpha(p.at(x0, y)) != 0;
                cut += alpha(p.at(x1, y)) != 0;
            }
            for (int x = x0; x <= x1; ++x) {
                cut += alpha(p.at(x, y0)) != 0;
            }
            EXPECT_EQ(cut, 0) << mode.folder << ": the hero's frame " << f.name << " cuts him off";
        }
    }
}

TEST(Sheets, TiledSurfacesRepeatWithoutASeam)
{
    const char* caps[] = {art::kGrassSurface.cap, art::kSteelSurface.cap};
    for (const char* name : art::kTileImages) {
        // Caps are told from the other tiles because they are checked differently: they are kCapH
        // high instead of kTileSize, and they have to repeat from left to right but not from top
        // to bottom.
        const bool cap = std::string(name) == caps[0] || std::string(name) == caps[1];
        for (const Mode& mode : kModes) {
            const Pixels p = load(kResources + "/" + mode.folder + name);
            const std::string what = std::string(mode.folder) + name;
            ASSERT_EQ(p.width(), art::kTileSize * mode.scale) << what;
            ASSERT_EQ(p.height(), (cap ? art::kCapH : art::kTileSize) * mode.scale) << what;
            // Across the image's wrap the picture steps no more than between any two
            // neighbouring columns (rows) inside it.
            auto step = [&](int a, int b, bool columns) {
                // Sums the differences of all four channels along the two lines: lines of 32
                // pixels that differ by 2 in one channel give 64. Both pixels are split in the
                // same way, so the order of the channels does not matter.
                long d = 0;
                for (int i = 0; i < (columns ? p.height() : p.width()); ++i) {
                    std::uint32_t u = columns ? p.at(a, i) : p.at(i, a);
                    std::uint32_t v = columns ? p.at(b, i) : p.at(i, b);
                    for (int k = 0; k < 4; ++k) {
                        d += std::abs(static_cast<int>((u >> (8 * k)) & 0xFF) -
                                      static_cast<int>((v >> (8 * k)) & 0xFF));
                    }
                }
                return d;
            };
            for (bool columns : {true, false}) {
                if (cap && !columns) {
                    continue; // a cap shows one row of itself
                }
                const int n = columns ? p.width() : p.height();
                // The largest step inside the image sets the limit for the wrap. With inner steps
                // of 40, 90 and 60, a wrap of 90 passes and 91 fails, so a rough texture is
                // allowed a rougher join and a flat one needs an exact match.
                long inside = 0;
                for (int i = 0; i + 1 < n; ++i) {
                    inside = std::max(inside, step(i, i + 1, columns));
                }
                EXPECT_LE(step(n - 1, 0, columns), inside)
                    << what << ": a seam where the " << (columns ? "columns" : "rows") << " wrap";
            }
            if (name == caps[0]) {
                // The grass's tips stand against the sky, and a filtered top edge wraps
                // round to its last row: that row must show nothing.
                for (int x = 0; x < p.width(); ++x) {
                    ASSERT_EQ(alpha(p.at(x, p.height() - 1)), 0) << what << ": its last row shows";
                }
            } else {
                // The rest cover what lies behind them.
                for (int y = 0; y < p.height(); ++y) {
                    for (int x = 0; x < p.width(); ++x) {
                        ASSERT_EQ(alpha(p.at(x, y)), 255) << what << " lets the sky through";
                    }
                }
            }
        }
    }
}

// The sprites of a level node tree: each drawn one's sheet image and frame.
void spriteFrames(SGDictionary* node, std::vector<std::pair<std::string, Frame>>& out)
{
    if (!node) {
        return;
    }
    SGDictionary* texture = LVDictionaryDictionaryForKey(node, LVKey::TextureProperties);
    if (texture && LVDictionaryStringForKey(node, LVKey::NodeType) == LVKey::TypeSprite &&
        LVDictionaryBoolForKey(texture, LVKey::IsDrawable)) {
        out.emplace_back(LVDictionaryStringForKey(node, LVKey::SheetImage),
                         frameOf(LVDictionaryStringForKey(node, LVKey::UniqueName), texture));
    }
    if (SGArray* children = LVDictionaryArrayForKey(node, LVKey::Children)) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            spriteFrames(dynamic_cast<SGDictionary*>(children->objectAtIndex(i)), out);
        }
    }
}

TEST(Sheets, EveryStageSpriteDrawsAFrameOfItsSheet)
{
    // Keyed by image name, the same value a stage's sprite carries as its sheet image, so a sprite
    // leads straight to the frames it may draw.
    std::map<std::string, std::vector<Frame>> bySheet;
    for (const Sheet& sheet : kSheets) {
        bySheet[sheet.image] = sheetFrames(sheet.document);
    }
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        SGDictionary* level =
            SGDictionary::createWithContentsOfFile((kResources + "/" + stages::fileName(id)).c_str());
        ASSERT_NE(level, nullptr) << stages::fileName(id);
        std::vector<std::pair<std::string, Frame>> sprites;
        SGArray* nodes = LVDictionaryArrayForKey(level, LVKey::NodesInfo);
        for (unsigned int i = 0; nodes && i < nodes->count(); ++i) {
            spriteFrames(dynamic_cast<SGDictionary*>(nodes->objectAtIndex(i)), sprites);
        }
        // A stage whose tree was not read properly would leave the list short and pass unnoticed
        // without this.
        ASSERT_GT(sprites.size(), 10u) << stages::fileName(id);
        for (const auto& s : sprites) {
            // An image name that is not in the map yields an empty list, so a sprite on an unknown
            // sheet is reported as not found.
            const std::vector<Frame>& frames = bySheet[s.first];
            const bool found = std::any_of(frames.begin(), frames.end(), [&](const Frame& f) {
                // Neither rectangle before the other means they are equal in x, y, width and
                // height. A frame that is one pixel off, or only overlaps, does not count.
                return !(f < s.second) && !(s.second < f);
            });
            EXPECT_TRUE(found) << stages::fileName(id) << ": " << s.second.name << " draws {" << s.second.x
                               << "," << s.second.y << "," << s.second.w << "," << s.second.h
                               << "} of " << s.first << ", no frame of its sheet";
        }
    }
}

// The drawn sprites of the stages' objects batch with their level tag and scale.
struct Placed
{
    std::string name;
    int tag;
    sg::SGPoint scale;
};
void objectSprites(SGDictionary* node, bool inObjects, std::vector<Placed>& out)
{
    if (!node) {
        return;
    }
    const std::string type = LVDictionaryStringForKey(node, LVKey::NodeType);
    // Once the batch called "objects" is reached, everything below it counts, at any depth. The
    // flag is passed by value, so it does not carry over to the batch's siblings.
    inObjects = inObjects || (type == "LVBatch" && LVDictionaryStringForKey(node, LVKey::UniqueName) == "objects");
    SGDictionary* texture = LVDictionaryDictionaryForKey(node, LVKey::TextureProperties);
    if (inObjects && texture && type == LVKey::TypeSprite && LVDictionaryBoolForKey(texture, LVKey::IsDrawable)) {
        out.push_back({LVDictionaryStringForKey(node, LVKey::UniqueName), LVDictionaryIntForKey(texture, LVKey::Tag),
                       LVDictionaryPointForKey(texture, LVKey::Scale)});
    }
    if (SGArray* children = LVDictionaryArrayForKey(node, LVKey::Children)) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            objectSprites(dynamic_cast<SGDictionary*>(children->objectAtIndex(i)), inObjects, out);
        }
    }
}

TEST(Sheets, TheStagesThingsAreDrawnAtTheirFramesSize)
{
    // Ground, blocks and platforms are tiled shapes or frames of their own size; a frame
    // stretched over a block blurs it. Only a row of spikes shares its width out evenly.
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        SGDictionary* level =
            SGDictionary::createWithContentsOfFile((kResources + "/" + stages::fileName(id)).c_str());
        ASSERT_NE(level, nullptr);
        std::vector<Placed> sprites;
        SGArray* nodes = LVDictionaryArrayForKey(level, LVKey::NodesInfo);
        for (unsigned int i = 0; nodes && i < nodes->count(); ++i) {
            objectSprites(dynamic_cast<SGDictionary*>(nodes->objectAtIndex(i)), false, sprites);
        }
        ASSERT_GT(sprites.size(), 10u);
        for (const Placed& s : sprites) {
            // A tag of 3 allows each axis to be off by 0.05, so a scale of 0.96 passes there and
            // fails for any other tag. Elsewhere the tolerance is zero: 1 is exact as a float, so
            // a sprite drawn at its frame's size gives a difference of exactly 0.
            const float tolerance = s.tag == 3 ? 0.05f : 0.0f;
            EXPECT_LE(std::fabs(s.scale.x - 1), tolerance) << stages::fileName(id) << ": " << s.name;
            EXPECT_LE(std::fabs(s.scale.y - 1), tolerance) << stages::fileName(id) << ": " << s.name;
        }
    }
}

} // namespace
