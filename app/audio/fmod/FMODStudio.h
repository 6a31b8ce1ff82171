#pragma once

// The game's sound runtime: our own small implementation of the studio-style
// interface the audio layer is written against (a studio system with banks,
// events, event instances, parameters and mixer strips over a low-level
// system), playing through SDL_mixer. Banks are property lists of our own
// (format in FMODBank.h). Without a sound device every call still behaves:
// events start, play for their sound's length and end, silently.
// Main thread only.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_HEADER_MISMATCH,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_UNINITIALIZED,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_EVENT_NOTFOUND,
};

// A short English text for the result.
const char* FMOD_ErrorString(FMOD_RESULT result);

// The interface version callers are built for.
const unsigned int FMOD_VERSION = 0x00010301;

struct FMOD_GUID
{
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};

struct FMOD_VECTOR
{
    float x, y, z;
};

struct FMOD_3D_ATTRIBUTES
{
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    FMOD_VECTOR forward;
    FMOD_VECTOR up;
};

enum FMOD_OUTPUTTYPE {
    FMOD_OUTPUTTYPE_AUTODETECT = 0, // the sound device when one opens, else silent
    FMOD_OUTPUTTYPE_NOSOUND = 1,
};

enum FMOD_STUDIO_LOADING_MODE {
    FMOD_STUDIO_LOAD_BEGIN_NOW = 0,
    FMOD_STUDIO_LOAD_PROHIBITED = 1, // the sound loads when first played
};

enum FMOD_STUDIO_STOP_MODE {
    FMOD_STUDIO_STOP_ALLOWFADEOUT = 0,
    FMOD_STUDIO_STOP_IMMEDIATE = 1,
};

enum FMOD_STUDIO_PLAYBACK_STATE {
    FMOD_STUDIO_PLAYBACK_PLAYING = 0,
    FMOD_STUDIO_PLAYBACK_STOPPED = 1,
};

struct FMOD_STUDIO_PARAMETER_DESCRIPTION
{
    const char* name;
    float minimum;
    float maximum;
    int type; // 0: set by the game
};

namespace FMOD {

class Output;
class System;
namespace Studio {
class System;
}

class SoundGroup
{
public:
    FMOD_RESULT getNumSounds(int* count);
    FMOD_RESULT getNumPlaying(int* count);

private:
    friend class System;
    explicit SoundGroup(System& system) : m_system(system) {}
    System& m_system;
};

// The low-level system: the output and its mixing buffer.
class System
{
public:
    ~System();
    FMOD_RESULT getDSPBufferSize(unsigned int* length, int* count);
    FMOD_RESULT setDSPBufferSize(unsigned int length, int count);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                            float* total);
    FMOD_RESULT getMasterSoundGroup(SoundGroup** group);

    Output& output() { return *m_output; }

private:
    friend class SoundGroup;
    friend class Studio::System;
    System();
    std::unique_ptr<Output> m_output;
    std::unique_ptr<SoundGroup> m_group;
    unsigned int m_bufferLength = 1024;
    int m_bufferCount = 4;
    FMOD_OUTPUTTYPE m_outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    // Instances playing now, counted by the studio system above.
    std::function<int()> m_playing;
};

namespace Studio {

class System;
class EventInstance;

class Bank
{
public:
    const std::string& path() const { return m_path; }

private:
    friend class System;
    explicit Bank(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};

class MixerStrip
{
public:
    FMOD_RESULT setFaderLevel(float level);
    FMOD_RESULT getFaderLevel(float* level);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);

private:
    friend class System;
    friend class EventInstance;
    explicit MixerStrip(System& system) : m_system(system) {}
    System& m_system;
    float m_fader = 1.0f;
    bool m_paused = false;
};

class ParameterInstance
{
public:
    FMOD_RESULT getDescription(FMOD_STUDIO_PARAMETER_DESCRIPTION* description);
    // Clamped to the parameter's range.
    FMOD_RESULT setValue(float value);
    FMOD_RESULT getValue(float* value);

private:
    friend class EventInstance;
    ParameterInstance(std::string name, float minimum, float maximum);
    std::string m_name;
    float m_minimum;
    float m_maximum;
    float m_value;
};

class EventDescription
{
public:
    FMOD_RESULT createInstance(EventInstance** instance);
    FMOD_RESULT getPath(std::string* path);

private:
    friend class System;
    friend class EventInstance;
    struct Parameter
    {
        std::string name;
        float minimum;
        float maximum;
    };
    explicit EventDescription(System& system) : m_system(system) {}
    System& m_system;
    std::string m_path;
    MixerStrip* m_strip = nullptr;
    std::string m_soundFile;
    bool m_loop = false;
    std::vector<Parameter> m_parameters;
};

class EventInstance
{
public:
    // Starting a playing instance starts it again from the beginning.
    FMOD_RESULT start();
    FMOD_RESULT stop(FMOD_STUDIO_STOP_MODE mode);
    // The instance goes once it has stopped (at once when it is not playing).
    FMOD_RESULT release();
    FMOD_RESULT getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT get3DAttributes(FMOD_3D_ATTRIBUTES* attributes);
    FMOD_RESULT set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes);
    // FMOD_ERR_EVENT_NOTFOUND for a name the event does not have.
    FMOD_RESULT getParameter(const char* name, ParameterInstance** parameter);
    FMOD_RESULT getDescription(EventDescription** description);

private:
    friend class System;
    friend class MixerStrip;
    friend class EventDescription;
    explicit EventInstance(EventDescription& description);
    void applyMix();
    // Ends a playing instance whose sound has finished.
    void poll(unsigned int now);
    void halt();

    EventDescription& m_description;
    bool m_playing = false;
    bool m_released = false;
    int m_channel = -1;
    unsigned int m_startTicks = 0;
    unsigned int m_pausedTicks = 0;
    unsigned int m_pausedSince = 0;
    bool m_wasPaused = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    FMOD_3D_ATTRIBUTES m_attributes;
    std::map<std::string, std::unique_ptr<ParameterInstance>> m_parameters;
};

class System
{
public:
    // FMOD_ERR_HEADER_MISMATCH when the caller was built for another version.
    static FMOD_RESULT create(System** system, unsigned int headerVersion = FMOD_VERSION);

    FMOD_RESULT getLowLevelSystem(FMOD::System** system);
    // Opens the output: the sound device, or silence when none can be had
    // (the output type then reads FMOD_OUTPUTTYPE_NOSOUND).
    FMOD_RESULT initialize(int maxChannels, unsigned int studioFlags, unsigned int flags,
                           void* extraDriverData);
    // A bank file of ours: events and buses, or the strings (paths) that
    // lookupID knows.
    FMOD_RESULT loadBankFile(const char* path, unsigned int flags, Bank** bank);
    // Only paths of a loaded strings bank have an id.
    FMOD_RESULT lookupID(const char* path, FMOD_GUID* id);
    FMOD_RESULT getEvent(const FMOD_GUID* id, FMOD_STUDIO_LOADING_MODE mode,
                         EventDescription** description);
    FMOD_RESULT getMixerStrip(const FMOD_GUID* id, FMOD_STUDIO_LOADING_MODE mode,
                              MixerStrip** strip);
    // Ends instances whose sound has finished and frees released ones.
    FMOD_RESULT update();
    // Stops everything, closes the output and destroys the system.
    FMOD_RESULT release();

    // Live instances, released ones that still play included.
    int instanceCount() const { return static_cast<int>(m_instances.size()); }

    // The id a path gets: a fixed hash of its text.
    static FMOD_GUID idOf(const std::string& path);

private:
    friend class EventInstance;
    friend class EventDescription;
    friend class MixerStrip;
    System();
    ~System();
    static std::string key(const FMOD_GUID& id);
    FMOD::Output& output();
    void applyMix(MixerStrip* strip);

    std::unique_ptr<FMOD::System> m_lowLevel;
    bool m_initialized = false;
    std::vector<std::unique_ptr<Bank>> m_banks;
    std::set<std::string> m_strings;
    std::map<std::string, std::unique_ptr<EventDescription>> m_events;
    std::map<std::string, std::unique_ptr<MixerStrip>> m_strips;
    std::list<std::unique_ptr<EventInstance>> m_instances;
};

} // namespace Studio

} // namespace FMOD
