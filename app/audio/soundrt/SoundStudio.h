#pragma once

// The game's sound runtime, standing in the place of a sound middleware's
// interface: a studio system with banks, events, event instances, parameters
// and mixer strips over a low-level system, with our own mix (SoundMixer.h)
// on an SDL sound device. Banks are property lists of our own (format in
// SoundBank.h) and say what each event's parameters do, how far its sound
// carries and how long its stops fade. Without a sound device every call
// still behaves: events start, play for their sound's length and end,
// silently. Main thread only, but for the mixing the device does.
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundBank.h"
#include "app/audio/soundrt/SoundClips.h"
#include "app/audio/soundrt/SoundMixer.h"
#include "app/audio/soundrt/SoundOutput.h"
#include "app/audio/soundrt/SoundTypes.h"

namespace soundrt {

class System;
namespace Studio {
class System;
class EventInstance;
}

class SoundGroup
{
public:
    // The sound files decoded so far.
    SOUNDRT_RESULT getNumSounds(int* count);
    // The event instances playing now, fading ones included.
    SOUNDRT_RESULT getNumPlaying(int* count);

private:
    friend class System;
    explicit SoundGroup(System& system) : m_system(system) {}
    System& m_system;
};

// The low-level system: the output, its mixing buffer and the mix.
class System
{
public:
    ~System();
    SOUNDRT_RESULT getDSPBufferSize(unsigned int* length, int* count);
    SOUNDRT_RESULT setDSPBufferSize(unsigned int length, int count);
    SOUNDRT_RESULT getOutput(SOUNDRT_OUTPUTTYPE* output);
    SOUNDRT_RESULT setOutput(SOUNDRT_OUTPUTTYPE output);
    // Percentages of one core, measured since the previous call: dsp is the
    // mixing thread's time over the time it mixed for, update the studio
    // update's time over the time between updates, total their sum. A figure
    // with nothing measured yet, and the stream and geometry figures (the
    // runtime neither streams nor has geometry), are NaN: unavailable.
    SOUNDRT_RESULT getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                               float* total);
    SOUNDRT_RESULT getMasterSoundGroup(SoundGroup** group);

    // The output type new systems start with (tests choose NOSOUND_NRT).
    static void setDefaultOutput(SOUNDRT_OUTPUTTYPE output);
    // Mixes the next frames of stereo output into out (NOSOUND_NRT only;
    // SOUNDRT_ERR_INVALID_PARAM otherwise).
    SOUNDRT_RESULT render(float* out, int frames);
    // Hears every mixed buffer, on the mixing thread (null: none).
    void setTap(Mixer::Tap tap) { m_mixer.setTap(std::move(tap)); }

    Mixer& mixer() { return m_mixer; }
    Output& output() { return m_output; }
    // The sound device plays the mix now.
    bool isDeviceOpen() const { return m_deviceOpen; }

private:
    friend class SoundGroup;
    friend class Studio::System;
    friend class Studio::EventInstance;
    System();
    // Mixes the wall time since the last call when silent, so sounds end.
    void advanceSilently();
    // Goes on by the clock when the device is lost, and back to a device when
    // one can be opened again.
    void watchDevice();

    Mixer m_mixer;
    Output m_output;
    std::unique_ptr<SoundGroup> m_group;
    unsigned int m_bufferLength = 1024;
    int m_bufferCount = 4;
    SOUNDRT_OUTPUTTYPE m_outputType;
    bool m_deviceOpen = false;
    unsigned long long m_silentSince = 0;
    unsigned long long m_reopenAt = 0; // 0: no device to look for
    std::vector<float> m_silentBuffer;
    Studio::System* m_studio = nullptr;
    // The studio update's load.
    unsigned long long m_updateNanoseconds = 0;
    unsigned long long m_updateWindowStart = 0;
    float m_lastDsp;
    float m_lastUpdate;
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
    SOUNDRT_RESULT setFaderLevel(float level);
    SOUNDRT_RESULT getFaderLevel(float* level);
    SOUNDRT_RESULT setPaused(bool paused);
    SOUNDRT_RESULT getPaused(bool* paused);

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
    SOUNDRT_RESULT getDescription(SOUNDRT_STUDIO_PARAMETER_DESCRIPTION* description);
    // Clamped to the parameter's range; heard at once.
    SOUNDRT_RESULT setValue(float value);
    SOUNDRT_RESULT getValue(float* value);

private:
    friend class EventInstance;
    ParameterInstance(EventInstance& instance, const BankEvent::Parameter& parameter);
    // 0 at the minimum, 1 at the maximum.
    float position() const;
    EventInstance& m_instance;
    BankEvent::Parameter m_parameter;
    float m_value;
};

class EventDescription
{
public:
    SOUNDRT_RESULT createInstance(EventInstance** instance);
    SOUNDRT_RESULT getPath(std::string* path);

private:
    friend class System;
    friend class EventInstance;
    explicit EventDescription(System& system) : m_system(system) {}
    System& m_system;
    MixerStrip* m_strip = nullptr;
    BankEvent m_event;
};

class EventInstance
{
public:
    // Starting a playing instance starts it again from the beginning.
    SOUNDRT_RESULT start();
    // ALLOWFADEOUT fades over the event's fade time; IMMEDIATE cuts.
    SOUNDRT_RESULT stop(SOUNDRT_STUDIO_STOP_MODE mode);
    // The instance goes once it has stopped (at once when it is not playing).
    SOUNDRT_RESULT release();
    // Playing until the sound has ended, through a fade out included.
    SOUNDRT_RESULT getPlaybackState(SOUNDRT_STUDIO_PLAYBACK_STATE* state);
    SOUNDRT_RESULT setVolume(float volume);
    SOUNDRT_RESULT getVolume(float* volume);
    SOUNDRT_RESULT setPitch(float pitch);
    SOUNDRT_RESULT getPitch(float* pitch);
    SOUNDRT_RESULT get3DAttributes(SOUNDRT_3D_ATTRIBUTES* attributes);
    // From the first call on the instance is heard from its position,
    // relative to the listener.
    SOUNDRT_RESULT set3DAttributes(const SOUNDRT_3D_ATTRIBUTES* attributes);
    // SOUNDRT_ERR_EVENT_NOTFOUND for a name the event does not have.
    SOUNDRT_RESULT getParameter(const char* name, ParameterInstance** parameter);
    SOUNDRT_RESULT getDescription(EventDescription** description);

private:
    friend class System;
    friend class MixerStrip;
    friend class EventDescription;
    friend class ParameterInstance;
    explicit EventInstance(EventDescription& description);
    // The gains per layer and the pitch from everything that sets them.
    void targets(std::vector<float>& left, std::vector<float>& right, float& pitch) const;
    void applyMix();
    bool isPlaying() const;

    EventDescription& m_description;
    std::shared_ptr<Voice> m_voice;
    bool m_released = false;
    bool m_positional = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    SOUNDRT_3D_ATTRIBUTES m_attributes;
    std::map<std::string, std::unique_ptr<ParameterInstance>> m_parameters;
    // Kept from one change to the next: a moving sound allocates nothing each frame.
    mutable std::vector<float> m_weights, m_left, m_right;
};

class System
{
public:
    // SOUNDRT_ERR_HEADER_MISMATCH when the caller was built for another version.
    static SOUNDRT_RESULT create(System** system, unsigned int headerVersion = SOUNDRT_VERSION);

    SOUNDRT_RESULT getLowLevelSystem(soundrt::System** system);
    // Opens the output: the sound device, or silence when none can be had
    // (the output type then reads SOUNDRT_OUTPUTTYPE_NOSOUND).
    SOUNDRT_RESULT initialize(int maxChannels, unsigned int studioFlags, unsigned int flags,
                              void* extraDriverData);
    // A bank file of ours: events and buses, or the strings (paths) that
    // lookupID knows.
    SOUNDRT_RESULT loadBankFile(const char* path, unsigned int flags, Bank** bank);
    // Only paths of a loaded strings bank have an id.
    SOUNDRT_RESULT lookupID(const char* path, SOUNDRT_GUID* id);
    SOUNDRT_RESULT getEvent(const SOUNDRT_GUID* id, SOUNDRT_STUDIO_LOADING_MODE mode,
                            EventDescription** description);
    SOUNDRT_RESULT getMixerStrip(const SOUNDRT_GUID* id, SOUNDRT_STUDIO_LOADING_MODE mode,
                                 MixerStrip** strip);
    // Where positioned instances are heard from: forward and up give its
    // right-hand side. Listener 0 only.
    SOUNDRT_RESULT setListenerAttributes(int listener, const SOUNDRT_3D_ATTRIBUTES* attributes);
    SOUNDRT_RESULT getListenerAttributes(int listener, SOUNDRT_3D_ATTRIBUTES* attributes);
    // An event of one sound file on a bus, played once as it is (the layout
    // timelines' sound keyframes): made on first use, then the same.
    SOUNDRT_RESULT getFileEvent(const char* path, const char* busPath,
                                EventDescription** description);
    // Ends instances whose sound has finished and frees released ones.
    SOUNDRT_RESULT update();
    // Stops everything, closes the output and destroys the system.
    SOUNDRT_RESULT release();

    // Live instances, released ones that still play included.
    int instanceCount() const { return static_cast<int>(m_instances.size()); }
    int playingCount() const;

    // The id a path gets: a fixed hash of its text.
    static SOUNDRT_GUID idOf(const std::string& path);

private:
    friend class soundrt::SoundGroup;
    friend class EventInstance;
    friend class EventDescription;
    friend class MixerStrip;
    System();
    ~System();
    static std::string key(const SOUNDRT_GUID& id);
    std::shared_ptr<const Clip> clip(const std::string& path);
    // The clips of the event's layers; a layer whose sound cannot be had is
    // left out of the event for good.
    std::vector<std::shared_ptr<const Clip>> clipsOf(BankEvent& event);
    MixerStrip* stripFor(const std::string& busPath);
    void applyMix(MixerStrip* strip);

    std::unique_ptr<soundrt::System> m_lowLevel;
    bool m_initialized = false;
    std::vector<std::unique_ptr<Bank>> m_banks;
    std::set<std::string> m_strings;
    std::map<std::string, std::unique_ptr<EventDescription>> m_events;
    std::map<std::string, std::unique_ptr<EventDescription>> m_fileEvents;
    std::map<std::string, std::unique_ptr<MixerStrip>> m_strips;
    std::list<std::unique_ptr<EventInstance>> m_instances;
    ClipCache m_clips;
    SOUNDRT_3D_ATTRIBUTES m_listener;
};

} // namespace Studio

} // namespace soundrt
