/*
 * Keeps the player's progress in a key-value store and joins it with a catalogue of worlds and
 * stages that a replaceable source answers. The plain setters write one key and flush, while
 * recordResult and reset gather several writes under one flush. Catalogue reads go through a
 * cached index, which index() rebuilds when the source's dictionary or list changes and
 * catalogueChanged drops. visit walks that index in order, reads the saved values by stage id and
 * passes records to a visitor. reset finds the keys to clear through the same walk, so run before
 * a source is installed it touches no stage keys.
 */
#include "game/user/user.h"

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/files/SGUserDefault.h"

namespace pibo {

namespace {

// Renaming this key would make an existing store look new, and the constructor would then reset
// it.
const char* const kInitialized = "initialized";
const char* const kWorld = "world.id";
const char* const kStage = "stage.id";

} // namespace

// These definitions give the constants storage, which C++ before 17 needs when one is bound to a
// reference; from C++17 on they are redundant but allowed.
constexpr unsigned int user::kNeverFinished;
constexpr unsigned int user::kMaxWorlds;
constexpr unsigned int user::kMaxStagesPerWorld;
constexpr unsigned int user::kMaxStages;

namespace {

std::string settingKey(const std::string& name)
{
    return "settings." + name;
}

// The dictionary must not be null. A missing key and a value that is not a string both read as
// empty text.
std::string text(sg::SGDictionary* dictionary, const char* key)
{
    auto* value = dynamic_cast<sg::SGString*>(dictionary->objectForKey(key));
    return value != nullptr ? std::string(value->getCString()) : std::string();
}

// Numbers are expected as strings in the catalogue; any other type reads as 0. A negative one
// wraps in the cast, so "-1" becomes 4294967295.
unsigned int number(sg::SGDictionary* dictionary, const char* key)
{
    auto* value = dynamic_cast<sg::SGString*>(dictionary->objectForKey(key));
    return value != nullptr ? static_cast<unsigned int>(value->intValue()) : 0u;
}

// Unlike text and number this accepts a null dictionary, so index() can pass on the answer of an
// absent source unchecked.
sg::SGArray* list_of(sg::SGDictionary* dictionary, const char* key)
{
    return dictionary != nullptr ? dynamic_cast<sg::SGArray*>(dictionary->objectForKey(key))
                                 : nullptr;
}

// A function-local static is built on first use, so a source can be installed even while other
// files' globals are still being initialised.
user::CatalogueSource& catalogueSource()
{
    static user::CatalogueSource s_source;
    return s_source;
}

sg::SGDictionary* catalogue()
{
    // Calling an empty std::function throws, hence the test before the call.
    const user::CatalogueSource& source = catalogueSource();
    return source ? source() : nullptr;
}

// What the walk and the look-ups read of the catalogue, taken once per catalogue: the
// walk then costs its length and a look-up the same whatever the catalogue's size.
struct Catalogue
{
    struct Stage
    {
        unsigned int number = 0; // in its world, from 1
        unsigned int time = 0;
        std::string filename;
        std::string background;
        std::string name;
        // Held by reference, so getNotice reads the dictionary as it stands at that moment; the
        // strings above are copies taken when the index was built.
        sg::SGRef<sg::SGDictionary> notices;
    };
    struct World
    {
        // The position in the source list plus one, skipped entries included, so it can differ
        // from the position in the vector that holds the record.
        unsigned int number = 0; // from 1
        std::string name;
        unsigned int requiredBadges = 0;
        std::vector<Stage> stages; // the stages that are dictionaries, in order
    };

    // What the index was built from, kept alive so that a new catalogue cannot take
    // the same address.
    sg::SGRef<sg::SGDictionary> properties;
    sg::SGRef<sg::SGArray> list;
    // Kept apart from the list because the list can grow or shrink in place, which its address
    // would not show.
    unsigned int listCount = 0;

    std::vector<World> worlds;                      // the worlds that are dictionaries
    // Positions rather than pointers, since the vectors move their elements as they grow during
    // the build.
    std::unordered_map<unsigned int, std::pair<std::size_t, std::size_t>> byId; // world, stage
    std::unordered_map<unsigned int, std::size_t> byWorld;

    // Compares two addresses and a length, so it is cheap enough for each look-up. With no
    // catalogue both pointers are null and the count is 0, which lets an empty index be reused
    // too.
    bool describes(sg::SGDictionary* current, sg::SGArray* currentList) const
    {
        return properties.get() == current && list.get() == currentList &&
               listCount == (currentList != nullptr ? currentList->count() : 0u);
    }

    // The pointer lives only as long as this index, so callers hold the shared_ptr while they use
    // it.
    const Stage* stage(unsigned int id) const
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &worlds[it->second.first].stages[it->second.second];
    }

    const World* world(unsigned int number) const
    {
        auto it = byWorld.find(number);
        return it == byWorld.end() ? nullptr : &worlds[it->second];
    }
};

// Numbers follow list positions, so an entry that is not a dictionary leaves a gap instead of
// shifting the ids behind it: if the second world is skipped, the third is still world 3 and its
// first stage 301.
std::shared_ptr<const Catalogue> build(sg::SGDictionary* properties, sg::SGArray* list)
{
    auto index = std::make_shared<Catalogue>();
    index->properties = properties;
    index->list = list;
    index->listCount = list != nullptr ? list->count() : 0;
    unsigned int worldsLeft = 0;
    unsigned int stagesLeft = 0;
    unsigned int stageCount = 0;
    for (unsigned int w = 0; w < index->listCount; ++w) {
        auto* world = dynamic_cast<sg::SGDictionary*>(list->objectAtIndex(w));
        if (world == nullptr) {
            continue;
        }
        // A world without a "stages" list is still kept, with no stages, and the walk reports it.
        sg::SGArray* stages = list_of(world, "stages");
        const unsigned int stagesListed = stages != nullptr ? stages->count() : 0;
        // The limit applies to the position, not to the number of worlds kept. The stages of a
        // world left out are counted by list length, whatever their entries are.
        if (w >= user::kMaxWorlds) {
            ++worldsLeft;
            stagesLeft += stagesListed;
            continue;
        }
        Catalogue::World entry;
        entry.number = w + 1;
        entry.name = text(world, "name");
        entry.requiredBadges = number(world, "badges");
        for (unsigned int s = 0; s < stagesListed; ++s) {
            auto* stage = dynamic_cast<sg::SGDictionary*>(stages->objectAtIndex(s));
            if (stage == nullptr) {
                continue;
            }
            // A stage numbered 101 in world 1 would get id 201, the id of world 2's first stage,
            // so positions past 99 are dropped. The second test bounds the stages kept over all
            // worlds.
            if (s >= user::kMaxStagesPerWorld || stageCount >= user::kMaxStages) {
                ++stagesLeft;
                continue;
            }
            Catalogue::Stage record;
            record.number = s + 1;
            record.filename = text(stage, "filename");
            record.background = text(stage, "background");
            record.name = text(stage, "name");
            record.time = number(stage, "time");
            record.notices = dynamic_cast<sg::SGDictionary*>(stage->objectForKey("notices"));
            // Both sizes are read before the pushes below, when they still equal the positions the
            // world and the stage are about to take. World 2, stage 3 is filed under 203.
            index->byId[entry.number * 100 + record.number] = {index->worlds.size(),
                                                                entry.stages.size()};
            entry.stages.push_back(std::move(record));
            ++stageCount;
        }
        index->byWorld[entry.number] = index->worlds.size();
        index->worlds.push_back(std::move(entry));
    }
    if (worldsLeft != 0 || stagesLeft != 0) {
        sg::SGLog("user: %u worlds and %u stages of the catalogue are left out: it holds at most "
                  "%u worlds, %u stages a world and %u stages in all",
                  worldsLeft, stagesLeft, user::kMaxWorlds, user::kMaxStagesPerWorld,
                  user::kMaxStages);
    }
    return index;
}

// Shared ownership lets a caller finish with the index it took while the slot is emptied or
// refilled.
std::shared_ptr<const Catalogue>& indexSlot()
{
    static std::shared_ptr<const Catalogue> s_index;
    return s_index;
}

// The index of the catalogue the source answers now: built again when the source answers
// another dictionary, or the dictionary another "worlds" list or a list of another length.
// Whoever edits a world or a stage in place calls user::catalogueChanged.
std::shared_ptr<const Catalogue> index()
{
    // The source is asked at each look-up; the cache only saves the rebuild.
    sg::SGDictionary* properties = catalogue();
    sg::SGArray* worlds = list_of(properties, "worlds");
    std::shared_ptr<const Catalogue>& slot = indexSlot();
    if (!slot || !slot->describes(properties, worlds)) {
        slot = build(properties, worlds);
    }
    return slot;
}

} // namespace

void user::setCatalogueSource(CatalogueSource source)
{
    // The index is dropped as well because a new source may answer the same dictionary with
    // contents edited in place, which describes would take for unchanged.
    catalogueSource() = std::move(source);
    catalogueChanged();
}

void user::catalogueChanged()
{
    // Nothing is built here; the next look-up or walk does it.
    indexSlot().reset();
}

// The first call may reset the store from the constructor and so run the catalogue source. A
// source that calls instance() itself would re-enter this initialisation, which C++ leaves
// undefined.
user& user::instance()
{
    static user s_user;
    return s_user;
}

user::user()
{
    if (!store()->getBoolForKey(kInitialized, false)) {
        reset();
    }
}

// Taken at each use: the director's purge replaces the shared store.
sg::SGUserDefault* user::store() const
{
    return sg::SGUserDefault::sharedUserDefault();
}

// This is the save format: with another spelling, values already stored under the old keys would
// no longer be found.
std::string user::stageKey(unsigned int stage, const char* field)
{
    return "stage." + std::to_string(stage) + "." + field;
}

// 0 stands for no world, as the catalogue's numbers start at 1.
unsigned int user::getWorld() const
{
    return static_cast<unsigned int>(store()->getIntegerForKey(kWorld, 0));
}

// Leaves the saved stage alone, so the saved world and the world inside the stage id can differ.
void user::setWorld(unsigned int world)
{
    store()->setIntegerForKey(kWorld, static_cast<int>(world));
    store()->flush();
}

unsigned int user::getStage() const
{
    return static_cast<unsigned int>(store()->getIntegerForKey(kStage, 0));
}

void user::setStage(const unsigned int& stage)
{
    store()->setIntegerForKey(kStage, static_cast<int>(stage));
    store()->flush();
}

unsigned int user::getScore(unsigned int stage) const
{
    return static_cast<unsigned int>(store()->getIntegerForKey(stageKey(stage, "score").c_str(), 0));
}

// Overwrites whatever is saved, better or not. A score above 2147483647 is stored as a negative
// int and getScore's cast restores it: 4294967295 is kept as -1.
void user::setScore(unsigned int stage, unsigned int score)
{
    store()->setIntegerForKey(stageKey(stage, "score").c_str(), static_cast<int>(score));
    store()->flush();
}

// The large default makes an ordinary first time count as an improvement in recordResult, without
// a separate test for absence.
unsigned int user::getTime(const unsigned int& stage) const
{
    return static_cast<unsigned int>(store()->getIntegerForKey(
        stageKey(stage, "time").c_str(), static_cast<int>(kNeverFinished)));
}

void user::setTime(const unsigned int& stage, unsigned int time)
{
    store()->setIntegerForKey(stageKey(stage, "time").c_str(), static_cast<int>(time));
    store()->flush();
}

bool user::hasAtoms(unsigned int stage) const
{
    return store()->getBoolForKey(stageKey(stage, "atoms").c_str(), false);
}

void user::setAtoms(unsigned int stage, bool value)
{
    store()->setBoolForKey(stageKey(stage, "atoms").c_str(), value);
    store()->flush();
}

bool user::hasMolecules(unsigned int stage) const
{
    return store()->getBoolForKey(stageKey(stage, "molecules").c_str(), false);
}

void user::setMolecules(unsigned int stage, bool value)
{
    store()->setBoolForKey(stageKey(stage, "molecules").c_str(), value);
    store()->flush();
}

unsigned int user::getCheckpoint(const unsigned int& stage) const
{
    return static_cast<unsigned int>(
        store()->getIntegerForKey(stageKey(stage, "checkpoint").c_str(), 0));
}

void user::setCheckpoint(const unsigned int& stage, unsigned int checkpoint)
{
    store()->setIntegerForKey(stageKey(stage, "checkpoint").c_str(), static_cast<int>(checkpoint));
    store()->flush();
}

bool user::getSetting(const std::string& name) const
{
    return store()->getBoolForKey(settingKey(name).c_str(), true);
}

void user::setSetting(const std::string& name, bool value)
{
    store()->setBoolForKey(settingKey(name).c_str(), value);
    store()->flush();
}

// The saved checkpoint only moves forward here: with 3 saved, 2 and 3 are refused and 4 is stored.
// Checkpoint 0 is never stored, since an absent value already reads as 0.
bool user::recordCheckpoint(const unsigned int& checkpoint)
{
    const unsigned int stage = getStage();
    if (checkpoint <= getCheckpoint(stage)) {
        return false;
    }
    setCheckpoint(stage, checkpoint);
    return true;
}

void user::resetCheckpoint()
{
    // Goes through setCheckpoint because recordCheckpoint refuses to lower the value.
    setCheckpoint(getStage(), 0);
}

namespace {

std::string checkpointTimeKey(unsigned int stage, unsigned int checkpoint)
{
    return user::stageKey(stage, "checkpointTime") + "." + std::to_string(checkpoint);
}

} // namespace

unsigned int user::getCheckpointTime(const unsigned int& stage, unsigned int checkpoint) const
{
    return static_cast<unsigned int>(
        store()->getIntegerForKey(checkpointTimeKey(stage, checkpoint).c_str(), 0));
}

void user::setCheckpointTime(const unsigned int& stage, unsigned int checkpoint, unsigned int time)
{
    store()->setIntegerForKey(checkpointTimeKey(stage, checkpoint).c_str(), static_cast<int>(time));
    store()->flush();
}

bool user::recordCheckpointTime(unsigned int checkpoint, unsigned int time)
{
    const unsigned int stage = getStage();
    const unsigned int saved = getCheckpointTime(stage, checkpoint);
    // 0 means no saved time, so it must not win the comparison. With 40 saved, 39 replaces it
    // while 40 and 41 are refused.
    if (saved != 0 && time >= saved) {
        return false;
    }
    setCheckpointTime(stage, checkpoint, time);
    return true;
}

// One of the two being off is enough, even while the other still plays.
bool user::isSoundSwitchedOff() const
{
    return !getSetting("music") || !getSetting("effects");
}

// Passing flush only for the last of several keys lets one flush cover them all.
float user::writeBackFloat(const std::string& key, float defaultValue, bool flush)
{
    const float value = store()->getFloatForKey(key.c_str(), defaultValue);
    store()->setFloatForKey(key.c_str(), value);
    if (flush) {
        store()->flush();
    }
    return value;
}

int user::writeBackInteger(const std::string& key, int defaultValue, bool flush)
{
    const int value = store()->getIntegerForKey(key.c_str(), defaultValue);
    store()->setIntegerForKey(key.c_str(), value);
    if (flush) {
        store()->flush();
    }
    return value;
}

std::string user::writeBackString(const std::string& key, const std::string& defaultValue,
                                  bool flush)
{
    const std::string value = store()->getStringForKey(key.c_str(), defaultValue);
    store()->setStringForKey(key.c_str(), value);
    if (flush) {
        store()->flush();
    }
    return value;
}

// The score is 2^molecules * (2 * atoms + 10 per unit of time under the target). With 30 atoms,
// time 50, target 60 and 2 molecules it is 4 * (60 + 100) = 640.
unsigned int user::recordResult(int atoms, int atomsTotal, int time, int target, int molecules,
                                int moleculesTotal, bool* newRecord)
{
    const unsigned int stage = getStage();
    // Widened first, because subtracting two ints of opposite sign can overflow.
    const long long difference = static_cast<long long>(target) - static_cast<long long>(time);
    const float bonus = difference >= 1 ? 10.0f * static_cast<float>(difference) : 0.0f;
    // 2^molecules in single precision; ldexp keeps large counts defined.
    const float factor = std::ldexp(1.0f, molecules);
    const float value = factor * (2.0f * static_cast<float>(atoms) + bonus);
    unsigned int score = 0;
    // Converting a float that does not fit is undefined, so large values are capped first. The
    // limit rounds up to 4294967296 as a float, and >= catches that too. With 128 or more
    // molecules the factor is infinite; times 0 it gives NaN, which fails both tests and scores 0.
    if (value >= static_cast<float>(std::numeric_limits<unsigned int>::max())) {
        score = std::numeric_limits<unsigned int>::max();
    } else if (value > 0.0f) {
        score = static_cast<unsigned int>(value);
    }

    // All of the run's changes go to disk in one flush.
    sg::SGUserDefault* defaults = store();
    // Read before the write below replaces the old score. An equal score is no record.
    const bool record = getScore(stage) < score;
    if (record) {
        defaults->setIntegerForKey(stageKey(stage, "score").c_str(), static_cast<int>(score));
    }
    // A negative time is refused before the cast, which would turn it into a huge number.
    if (time >= 0 && getTime(stage) > static_cast<unsigned int>(time)) {
        defaults->setIntegerForKey(stageKey(stage, "time").c_str(), time);
    }
    // The two flags are only ever set here, so a poorer later run keeps what an earlier one
    // earned. A stage with a total of 0 counts as complete with 0 collected.
    if (atoms == atomsTotal) {
        defaults->setBoolForKey(stageKey(stage, "atoms").c_str(), true);
    }
    if (molecules == moleculesTotal) {
        defaults->setBoolForKey(stageKey(stage, "molecules").c_str(), true);
    }
    defaults->flush();
    if (newRecord != nullptr) {
        *newRecord = record;
    }
    // This is the run's own score, even when a better one stays saved.
    return score;
}

void user::visit(visitor& v)
{
    // The walk keeps its index: a visitor that changes the catalogue cannot upset it.
    const std::shared_ptr<const Catalogue> walked = index();
    totals sums;
    // Whether the stage before was played, carried across world borders. It starts true so that
    // the first stage has nothing to wait for.
    bool carried = true;
    // Both are read before the first callback, so a visitor that changes them, as reset's does,
    // cannot shift the "current" marks midway.
    const unsigned int savedWorld = getWorld();
    const unsigned int savedStage = getStage();
    for (const Catalogue::World& world : walked->worlds) {
        world_record worldRecord;
        worldRecord.world = world.number;
        worldRecord.name = world.name;
        worldRecord.requiredBadges = world.requiredBadges;
        worldRecord.current = worldRecord.world == savedWorld;
        worldRecord.previousPlayed = carried;
        for (const Catalogue::Stage& stage : world.stages) {
            stage_record r;
            // Must match the key build() files the stage under, or the look-ups and the saved
            // values would part ways.
            r.id = worldRecord.world * 100 + stage.number;
            r.filename = stage.filename;
            r.background = stage.background;
            r.name = stage.name;
            r.time = stage.time;
            r.atomsBadge = hasAtoms(r.id);
            const unsigned int best = getTime(r.id);
            // A best time equal to the target earns the badge: with target 60, 60 does and 61 does
            // not. A saved 0 is not taken as a time.
            r.timeBadge = best != 0 && best <= r.time;
            r.moleculesBadge = hasMolecules(r.id);
            r.score = getScore(r.id);
            r.checkpoint = getCheckpoint(r.id);
            r.current = r.id == savedStage;
            r.played = r.score != 0;
            // The individual flags stay as saved, but without a score they add nothing to the
            // count.
            r.badges = r.played ? unsigned(r.atomsBadge) + unsigned(r.timeBadge) +
                                      unsigned(r.moleculesBadge)
                                : 0u;
            r.world = worldRecord.world;
            r.currentWorld = worldRecord.current;
            r.previousPlayed = carried;
            v.onStage(r);
            sums.score += r.score;
            worldRecord.badges += r.badges;
            carried = r.played;
        }
        sums.badges += worldRecord.badges;
        // The world's own badges are already in the sum: 5 from earlier worlds and 2 from this one
        // satisfy a requirement of 6. This is also why onWorld follows the stages.
        worldRecord.unlocked = sums.badges >= worldRecord.requiredBadges;
        v.onWorld(worldRecord);
    }
    // With no stages in the catalogue this is still the initial true.
    sums.lastPlayed = carried;
    v.onEnd(sums);
}

// The walk would hand the current stage's strings to its one current record; the index
// finds that stage at once.
std::string user::getFilename()
{
    const std::shared_ptr<const Catalogue> walked = index();
    // With no current stage the id is 0, which the index never holds, so the result is empty.
    const Catalogue::Stage* stage = walked->stage(getStage());
    return stage != nullptr ? stage->filename : std::string();
}

std::string user::getBackground()
{
    const std::shared_ptr<const Catalogue> walked = index();
    const Catalogue::Stage* stage = walked->stage(getStage());
    return stage != nullptr ? stage->background : std::string();
}

std::string user::getNotice(const std::string& key)
{
    // By the saved world and the stage's number in it, as the stage id's world may differ.
    const std::shared_ptr<const Catalogue> walked = index();
    const Catalogue::World* world = walked->world(getWorld());
    // Stage 203 gives 3. With world 2 saved beside stage 103, the notice comes from stage 3 of
    // world 2.
    const unsigned int stageNumber = getStage() % 100;
    if (world == nullptr || stageNumber == 0) {
        return std::string();
    }
    // Searched by number, because skipped entries make positions in the vector unreliable.
    for (const Catalogue::Stage& stage : world->stages) {
        if (stage.number == stageNumber) {
            return stage.notices ? text(stage.notices, key.c_str()) : std::string();
        }
    }
    return std::string();
}

void user::reset()
{
    // One flush at the end: a reset cut short leaves the store as it was.
    sg::SGUserDefault* defaults = store();
    // Other settings saved through setSetting are left as they are.
    defaults->setBoolForKey(settingKey("effects").c_str(), true);
    defaults->setBoolForKey(settingKey("music").c_str(), true);
    defaults->setIntegerForKey(kWorld, 0);
    defaults->setIntegerForKey(kStage, 0);
    // Clears only the stages the index holds; values saved for a stage no longer in the catalogue
    // remain.
    struct reset_visitor : visitor
    {
        explicit reset_visitor(sg::SGUserDefault* d) : defaults(d) {}
        void onStage(const stage_record& r) override
        {
            defaults->setIntegerForKey(kWorld, 0);
            defaults->setIntegerForKey(kStage, 0);
            // These values equal the getters' defaults, so a reset stage reads the same as one
            // never saved.
            defaults->setIntegerForKey(stageKey(r.id, "time").c_str(),
                                       static_cast<int>(kNeverFinished));
            defaults->setIntegerForKey(stageKey(r.id, "checkpoint").c_str(), 0);
            defaults->setBoolForKey(stageKey(r.id, "atoms").c_str(), false);
            defaults->setBoolForKey(stageKey(r.id, "molecules").c_str(), false);
            defaults->setIntegerForKey(stageKey(r.id, "score").c_str(), 0);
        }
        sg::SGUserDefault* defaults;
    } walker(defaults);
    visit(walker);
    // Once this is stored the constructor no longer resets, so it shares the flush with the values
    // it vouches for.
    defaults->setBoolForKey(kInitialized, true);
    defaults->flush();
}

} // namespace pibo
