// The world's stages as the build wrote them, against the catalogue and the sound banks:
// each catalogue entry names its level, its own music and the facts the stage tools hold;
// every notice a level shows has its text; the four levels together hold every kind of
// level object; no zone is drawn; and every sound the game or a level asks for is in the
// banks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentKeys.h"
#include "tools/content/Stages.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGString;

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;

// The null checks chain: a null dictionary, an absent key and a value that is not a string all
// come back as an empty string, so callers can pass a failed lookup straight in. The price is that
// a missing key and an empty value look the same to the tests.
std::string text(SGDictionary* d, const char* key)
{
    auto* s = d ? dynamic_cast<SGString*>(d->objectForKey(key)) : nullptr;
    return s ? s->getCString() : std::string();
}

// Null goes in and comes out, as does a value of another type, so lookups nest without a check at
// each level and a broken path ends in null.
SGDictionary* dict(SGDictionary* d, const char* key)
{
    return d ? dynamic_cast<SGDictionary*>(d->objectForKey(key)) : nullptr;
}

SGArray* array(SGDictionary* d, const char* key)
{
    return d ? dynamic_cast<SGArray*>(d->objectForKey(key)) : nullptr;
}

// What a level holds: the level tags of its sprites, the records by class name with their
// property dictionaries, in document order.
struct Holdings
{
    // Tags of nodes of any type that have texture properties, read as numbers; a node with an
    // empty tag adds nothing.
    std::set<int> tags;
    // Several records of one class are kept side by side. The dictionaries belong to the level's
    // own tree and are not retained here; one is null when its record has no property dictionary,
    // which text() accepts.
    std::multimap<std::string, SGDictionary*> records;
    std::set<int> drawnTags; // of the sprites that are drawn
};

// Walks the tree depth first, the node before its children, adding to the same holdings
// throughout. A null node, as from a child that is not a dictionary, fails all three lookups and
// adds nothing.
void collect(SGDictionary* node, Holdings& out)
{
    if (SGDictionary* texture = dict(node, LVKey::TextureProperties)) {
        const std::string tag = text(texture, LVKey::Tag);
        if (!tag.empty()) {
            out.tags.insert(std::atoi(tag.c_str()));
            // Being drawn takes both a sprite node and the exact text "1"; any other spelling
            // counts as not drawn, though the tag itself is still noted above.
            if (text(node, LVKey::NodeType) == LVKey::TypeSprite && text(texture, LVKey::IsDrawable) == "1") {
                out.drawnTags.insert(std::atoi(tag.c_str()));
            }
        }
    }
    // Looked for apart from the texture, so a node without a tag still has its record counted.
    if (SGDictionary* record = dict(node, LVKey::CustomClassInfo)) {
        out.records.emplace(text(record, LVKey::ClassName), dict(record, LVKey::ClassRepresentation));
    }
    if (SGArray* children = array(node, LVKey::Children)) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            collect(dynamic_cast<SGDictionary*>(children->objectAtIndex(i)), out);
        }
    }
}

Holdings holdings(int id)
{
    Holdings out;
    SGDictionary* level =
        SGDictionary::createWithContentsOfFile((kResources + "/" + stages::fileName(id)).c_str());
    // A fatal assertion cannot be used in a function that returns a value, so a level that does
    // not load is reported here and the holdings come back empty.
    EXPECT_NE(level, nullptr) << stages::fileName(id);
    if (SGArray* nodes = array(level, LVKey::NodesInfo)) {
        for (unsigned int i = 0; i < nodes->count(); ++i) {
            collect(dynamic_cast<SGDictionary*>(nodes->objectAtIndex(i)), out);
        }
    }
    return out;
}

// The event paths of the banks' strings ("event:" dropped).
std::set<std::string> bankEvents()
{
    std::set<std::string> events;
    SGDictionary* strings =
        SGDictionary::createWithContentsOfFile((kResources + "/Master Bank.bank.strings").c_str());
    if (SGArray* list = array(strings, "strings")) {
        for (unsigned int i = 0; i < list->count(); ++i) {
            auto* s = dynamic_cast<SGString*>(list->objectAtIndex(i));
            const std::string name = s ? s->getCString() : "";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. "event:/Level/fan" is kept as "/Level/fan", the form the game's paths take;
            // other strings are passed over.
            if (name.rfind("event:", 0) == 0) {
                events.insert(name.substr(6));
            }
        }
    }
    return events;
}

// The index counts from 0 within the first world only. A missing file, world or stage gives null.
SGDictionary* catalogueStage(unsigned int index)
{
    SGDictionary* root = SGDictionary::createWithContentsOfFile((kResources + "/pibo.plist").c_str());
    SGArray* worlds = array(root, "worlds");
    auto* world = worlds && worlds->count() > 0 ? dynamic_cast<SGDictionary*>(worlds->objectAtIndex(0)) : nullptr;
    SGArray* list = array(world, "stages");
    return list && index < list->count() ? dynamic_cast<SGDictionary*>(list->objectAtIndex(index)) : nullptr;
}

} // namespace

TEST(Stages, TheCatalogueAgreesWithEveryLevel)
{
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        SCOPED_TRACE(id);
        const stages::Facts& facts = stages::facts(id);
        // Stage ids start at kFirst and the catalogue's list at 0, so the order of the list must
        // follow the ids.
        SGDictionary* entry = catalogueStage(static_cast<unsigned int>(id - stages::kFirst));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(text(entry, "filename"), stages::fileName(id));
        EXPECT_EQ(text(entry, "name"), facts.name);
        // Both sides are cut to whole numbers, so a difference in the fraction alone passes.
        EXPECT_EQ(std::atoi(text(entry, "time").c_str()), static_cast<int>(facts.time));
        EXPECT_EQ(text(entry, "background"), facts.music);

        const Holdings h = holdings(id);
        unsigned int atoms = 0, molecules = 0, checkpoints = 0;
        std::set<std::string> keys;
        for (const auto& r : h.records) {
            if (r.first == "LVItemInfo") {
                const std::string once = text(r.second, "once");
                // The two kinds of item share a class and differ by "once": absent, empty, "0" or
                // "false" counts an atom, anything else a molecule.
                ++(once.empty() || once == "0" || once == "false" ? atoms : molecules);
            } else if (r.first == "LVCheckpointInfo") {
                ++checkpoints;
            } else if (r.first == "LVNoticeInfo") {
                keys.insert(text(r.second, "message"));
            }
        }
        EXPECT_EQ(atoms, facts.atoms);
        EXPECT_EQ(molecules, facts.molecules);
        EXPECT_EQ(checkpoints, facts.checkpoints);
        EXPECT_TRUE(h.tags.count(1)) << "a hero";
        SGDictionary* notices = dict(entry, "notices");
        // The keys are a set, so a message shown by several notices is checked once. Without a
        // notices dictionary each key fails.
        for (const std::string& key : keys) {
            EXPECT_FALSE(text(notices, key.c_str()).empty()) << "no text for the notice " << key;
        }
    }
}

TEST(Stages, ZonesAreFeltNotSeen)
{
    // State, path, rotation, sound, animation and camera zones.
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        const Holdings h = holdings(id);
        for (int tag : {2, 8, 9, 10, 11, 13}) {
            EXPECT_FALSE(h.drawnTags.count(tag)) << stages::fileName(id) << " draws a zone of tag " << tag;
        }
        // Also shows that drawn tags were collected at all: with an empty set the checks above
        // would pass without proving anything.
        EXPECT_TRUE(h.drawnTags.count(12)) << "the checkpoints' flags show";
    }
}

TEST(Stages, TheWorldHoldsEveryKindOfLevelObject)
{
    std::set<int> tags;
    std::set<std::string> records;
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        // Only the union matters: a kind found in a single level is enough. Tags and class names
        // are copied out, so nothing of the level is needed after its turn.
        const Holdings h = holdings(id);
        tags.insert(h.tags.begin(), h.tags.end());
        for (const auto& r : h.records) {
            records.insert(r.first);
        }
    }
    for (int tag : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
        EXPECT_TRUE(tags.count(tag)) << "no sprite of level tag " << tag;
    }
    for (const char* name :
         {"LVEnemyInfo", "LVCharacterInfo", "LVCharacterStateInfo", "LVPassthruInfo", "LVParticleInfo",
          "LVBlendInfo", "LVNoticeInfo", "LVPathInfo", "LVRotationInfo", "LVSoundInfo", "LVAnimateInfo",
          "LVCheckpointInfo", "LVCameraInfo", "LVItemInfo", "LVPistonInfo", "LVPushInfo",
          "LVSoundEmitterInfo"}) {
        EXPECT_TRUE(records.count(name)) << "no " << name << " record";
    }
}

TEST(Stages, EverySoundTheGameOrALevelAsksForIsInTheBanks)
{
    const std::set<std::string> events = bankEvents();
    // Stops here when no bank strings were read, rather than reporting every sound below as
    // missing.
    ASSERT_FALSE(events.empty());
    // The hero's sounds, the general sounds and the screens' music.
    for (const char* name :
         {"/Pibo/Pibo_run", "/Pibo/Pibo_jump", "/Pibo/Pibo_2jump", "/Pibo/Pibo_atterisage",
          "/Pibo/Pibo_jetpackfly", "/Pibo/Pibo_Apparition", "/General/molecule", "/General/atoms",
          "/General/endword", "/General/respawn", "/General/click", "/General/atomcompt",
          "/General/badgelose", "/General/badgwin1", "/General/badgwin2", "/General/badgwin3",
          "/General/highscore", "/Music/Background_story", "/Music/Background_home",
          "/Music/Background_win", "/Music/Background_end", "/Music/Background_final"}) {
        EXPECT_TRUE(events.count(name)) << name;
    }
    // Each stage's own music, and every event its objects name.
    std::set<std::string> music;
    for (int id = stages::kFirst; id <= stages::kLast; ++id) {
        SCOPED_TRACE(id);
        const std::string background = stages::facts(id).music;
        EXPECT_TRUE(events.count(background)) << background;
        // Insertion reports false when the name is already in the set, which catches two stages
        // with the same tune.
        EXPECT_TRUE(music.insert(background).second) << "a stage shares its music";
        const Holdings h = holdings(id);
        // Which properties of each record class name a sound. Keep one row per class, since the
        // lookup below uses a single row; a new property goes into that row's list.
        const std::multimap<std::string, std::vector<const char*>> keys = {
            {"LVEnemyInfo", {"file", "sound"}},        {"LVCharacterStateInfo", {"sound"}},
            {"LVPistonInfo", {"enterSound", "exitSound"}}, {"LVAnimateInfo", {"file"}},
            {"LVSoundInfo", {"file"}},                 {"LVSoundEmitterInfo", {"name"}},
        };
        for (const auto& r : h.records) {
            auto found = keys.find(r.first);
            if (found == keys.end()) {
                continue;
            }
            for (const char* key : found->second) {
                const std::string name = text(r.second, key);
                // An empty or absent name passes, as an object may be silent; only a name that is
                // given must be in the banks.
                EXPECT_TRUE(name.empty() || events.count(name)) << r.first << " " << key << ": " << name;
            }
        }
    }
}
