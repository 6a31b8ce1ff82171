#pragma once

// The saved progress: the current world and stage, the sound settings and,
// per stage, the best score and time, the atoms and molecules flags and the
// last checkpoint, all in the user-defaults store under keys such as
// "stage.101.time". The same class walks the world and stage catalogue (the
// "worlds" list of the localised properties), joins each stage with its saved
// values and hands the records to a visitor. Every write reaches the disk at
// once. Main thread only.
#include <functional>
#include <string>

namespace sg {
class SGDictionary;
class SGUserDefault;
} // namespace sg

namespace pibo {

class user
{
public:
    // The best time a stage that was never finished reads as (and is reset to).
    static constexpr unsigned int kNeverFinished = 100000000u;

    // What the walk takes of a catalogue, far past any game's: the rest is left out,
    // with one log line. Stage ids are world * 100 + stage, so a world has 99 ids; the
    // store keeps five keys a stage and writes them all at every write, so the stages in
    // all bound what a write costs.
    static constexpr unsigned int kMaxWorlds = 1000u;
    static constexpr unsigned int kMaxStagesPerWorld = 99u;
    static constexpr unsigned int kMaxStages = 4096u;

    struct stage_record
    {
        unsigned int world = 0;
        bool currentWorld = false;
        unsigned int id = 0;
        unsigned int time = 0; // the catalogue's target time
        bool atomsBadge = false;
        bool timeBadge = false;
        bool moleculesBadge = false;
        unsigned int badges = 0; // 0 while the stage has no score
        unsigned int score = 0;
        unsigned int checkpoint = 0;
        bool current = false;
        bool previousPlayed = false;
        bool played = false;
        std::string filename;
        std::string background;
        std::string name;
    };

    struct world_record
    {
        unsigned int badges = 0;
        bool unlocked = false;
        unsigned int world = 0;
        unsigned int requiredBadges = 0;
        bool current = false;
        std::string name;
        bool previousPlayed = false;
    };

    struct totals
    {
        unsigned int score = 0;
        unsigned int badges = 0;
        bool lastPlayed = true;
    };

    // Per world its stages in order, then the world; the totals at the end.
    class visitor
    {
    public:
        virtual ~visitor() = default;
        virtual void onStage(const stage_record&) {}
        virtual void onEnd(const totals&) {}
        virtual void onWorld(const world_record&) {}
    };

    // Made on first use (which resets a store never initialised).
    static user& instance();

    // Answers the localised properties whose "worlds" the walk follows (the
    // application context installs it); without one there are no worlds.
    using CatalogueSource = std::function<sg::SGDictionary*()>;
    static void setCatalogueSource(CatalogueSource source);
    // The walk reads an index of the catalogue, made again when the source answers
    // another dictionary, another "worlds" list or a list of another length; whoever
    // edits a world or a stage in place says so here.
    static void catalogueChanged();

    // Resets the store when it was never initialised.
    user();

    unsigned int getWorld() const;
    void setWorld(unsigned int world);
    unsigned int getStage() const;
    void setStage(const unsigned int& stage);
    unsigned int getScore(unsigned int stage) const;
    void setScore(unsigned int stage, unsigned int score);
    // kNeverFinished for a stage without a saved time.
    unsigned int getTime(const unsigned int& stage) const;
    void setTime(const unsigned int& stage, unsigned int time);
    bool hasAtoms(unsigned int stage) const;
    void setAtoms(unsigned int stage, bool value);
    bool hasMolecules(unsigned int stage) const;
    void setMolecules(unsigned int stage, bool value);
    unsigned int getCheckpoint(const unsigned int& stage) const;
    void setCheckpoint(const unsigned int& stage, unsigned int checkpoint);
    // True when absent.
    bool getSetting(const std::string& name) const;
    void setSetting(const std::string& name, bool value);

    // Saves the checkpoint for the current stage when it beats the saved one.
    bool recordCheckpoint(const unsigned int& checkpoint);
    void resetCheckpoint();

    // The best time in whole seconds at which a checkpoint of a stage was reached, under
    // "stage.<id>.checkpointTime.<checkpoint>"; 0 when none was saved. A reset leaves
    // these keys alone.
    unsigned int getCheckpointTime(const unsigned int& stage, unsigned int checkpoint) const;
    void setCheckpointTime(const unsigned int& stage, unsigned int checkpoint, unsigned int time);
    // Saves the time for the checkpoint of the current stage when it beats the saved one
    // (or none is saved); true when it was saved.
    bool recordCheckpointTime(unsigned int checkpoint, unsigned int time);

    // Whether the music or the effects are switched off.
    bool isSoundSwitchedOff() const;

    // Reads a key of the store with a default, writes what was read back under the key
    // (so an absent key now holds its default) and flushes when asked; the value read.
    float writeBackFloat(const std::string& key, float defaultValue, bool flush);
    int writeBackInteger(const std::string& key, int defaultValue, bool flush);
    std::string writeBackString(const std::string& key, const std::string& defaultValue, bool flush);

    // Scores a finished run of the current stage and keeps what it beat. The
    // stage's new values reach the disk together, so a crash leaves either
    // the run's whole result or none of it.
    unsigned int recordResult(int atoms, int atomsTotal, int time, int target, int molecules,
                              int moleculesTotal, bool* newRecord);

    // The current stage's "filename" and "background"; empty without one.
    std::string getFilename();
    std::string getBackground();
    // The text under the key in the current stage's "notices"; empty when
    // the key, the stage or the world is not there.
    std::string getNotice(const std::string& key);

    void visit(visitor& v);
    // Both settings on, no current world or stage, every stage of the
    // catalogue never finished; then "initialized".
    void reset();

    // The store key of a stage field, such as "stage.101.time".
    static std::string stageKey(unsigned int stage, const char* field);

private:
    sg::SGUserDefault* store() const;
};

} // namespace pibo
