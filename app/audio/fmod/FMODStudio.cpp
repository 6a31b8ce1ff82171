/*
 * Runs events from loaded banks over a low-level system that owns the sound output. A caller
 * creates and initialises the studio system, loads banks, turns a path into an id, gets the event
 * for it, then creates and starts instances. The studio system owns the banks, events, strips and
 * instances, and the pointers it hands out are borrowed. update() has to be called regularly,
 * since it is what ends finished instances and frees released ones. Volume and pause reach a
 * channel through applyMix, which combines an instance with its event's strip.
 */
#include "app/audio/fmod/FMODStudio.h"

#include <SDL.h>

#include <cstring>

#include "app/audio/fmod/FMODBank.h"
#include "app/audio/fmod/FMODOutput.h"

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result) {
    case FMOD_OK:
        return "no error";
    case FMOD_ERR_INVALID_PARAM:
        return "an invalid argument";
    case FMOD_ERR_HEADER_MISMATCH:
        return "built for another interface version";
    case FMOD_ERR_INITIALIZED:
        return "already initialised";
    case FMOD_ERR_UNINITIALIZED:
        return "not initialised";
    case FMOD_ERR_FILE_NOTFOUND:
        return "file not found";
    case FMOD_ERR_FILE_BAD:
        return "not a bank of ours";
    case FMOD_ERR_EVENT_NOTFOUND:
        return "unknown event, bus or parameter";
    }
    return "unknown error";
}

namespace FMOD {

// Counts the files held in the output's cache, unreadable ones included, and not the sounds that
// banks merely name.
FMOD_RESULT SoundGroup::getNumSounds(int* count)
{
    if (count == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *count = m_system.output().sampleCount();
    return FMOD_OK;
}

// The callback set by the studio system polls each instance before counting, so this query can
// itself end instances whose sound is over.
FMOD_RESULT SoundGroup::getNumPlaying(int* count)
{
    if (count == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *count = m_system.m_playing ? m_system.m_playing() : 0;
    return FMOD_OK;
}

// ---------------------------------------------------------------- low level

System::System() : m_output(new Output()), m_group(new SoundGroup(*this)) {}

// Defined here because the header only forward-declares Output, and unique_ptr needs the complete
// type to delete it.
System::~System() = default;

FMOD_RESULT System::getDSPBufferSize(unsigned int* length, int* count)
{
    if (length == nullptr || count == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *length = m_bufferLength;
    *count = m_bufferCount;
    return FMOD_OK;
}

// Only stores the values. Studio::System::initialize reads the length when it opens the device, so
// a later change does not reach an open one.
FMOD_RESULT System::setDSPBufferSize(unsigned int length, int count)
{
    if (length == 0 || count <= 0) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_bufferLength = length;
    m_bufferCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    if (output == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *output = m_outputType;
    return FMOD_OK;
}

// Like the buffer size, the type is read by initialize; setting it afterwards neither opens nor
// closes the device.
FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_outputType = output;
    return FMOD_OK;
}

FMOD_RESULT System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                                float* total)
{
    // SDL_mixer mixes on its own thread and tells nothing of its load.
    for (float* usage : {dsp, stream, geometry, update, total}) {
        if (usage != nullptr) {
            *usage = 0.0f;
        }
    }
    return FMOD_OK;
}

FMOD_RESULT System::getMasterSoundGroup(SoundGroup** group)
{
    if (group == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *group = m_group.get();
    return FMOD_OK;
}

namespace Studio {

// ---------------------------------------------------------------- strips

FMOD_RESULT MixerStrip::setFaderLevel(float level)
{
    // There is no upper limit here, because Output::setVolume clamps the product with the instance
    // volume: a fader of 1.5 lifts a volume of 0.5 to 0.75, and one of 0.8 stops at 1.
    m_fader = level < 0.0f ? 0.0f : level;
    m_system.applyMix(this);
    return FMOD_OK;
}

FMOD_RESULT MixerStrip::getFaderLevel(float* level)
{
    if (level == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *level = m_fader;
    return FMOD_OK;
}

FMOD_RESULT MixerStrip::setPaused(bool paused)
{
    m_paused = paused;
    // Besides pausing the channels, this polls the strip's instances, so the moment of pausing or
    // resuming is noted now and not at the next update().
    m_system.applyMix(this);
    return FMOD_OK;
}

FMOD_RESULT MixerStrip::getPaused(bool* paused)
{
    if (paused == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *paused = m_paused;
    return FMOD_OK;
}

// ---------------------------------------------------------------- parameters

ParameterInstance::ParameterInstance(std::string name, float minimum, float maximum)
    : m_name(std::move(name)), m_minimum(minimum), m_maximum(maximum), m_value(minimum)
{
}

FMOD_RESULT ParameterInstance::getDescription(FMOD_STUDIO_PARAMETER_DESCRIPTION* description)
{
    if (description == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // The name points into this parameter's own string and is valid only as long as the instance
    // that owns it.
    description->name = m_name.c_str();
    description->minimum = m_minimum;
    description->maximum = m_maximum;
    description->type = 0;
    return FMOD_OK;
}

FMOD_RESULT ParameterInstance::setValue(float value)
{
    // Only NaN differs from itself. It would slip through the clamp below, as both comparisons are
    // false for it.
    if (value != value) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_value = value < m_minimum ? m_minimum : (value > m_maximum ? m_maximum : value);
    return FMOD_OK;
}

FMOD_RESULT ParameterInstance::getValue(float* value)
{
    if (value == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *value = m_value;
    return FMOD_OK;
}

// ---------------------------------------------------------------- events

FMOD_RESULT EventDescription::createInstance(EventInstance** instance)
{
    if (instance == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // The system's list owns the instance. The caller's pointer ends with the update() that finds
    // the instance released and not playing, or with the system.
    m_system.m_instances.emplace_back(new EventInstance(*this));
    *instance = m_system.m_instances.back().get();
    return FMOD_OK;
}

FMOD_RESULT EventDescription::getPath(std::string* path)
{
    if (path == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *path = m_path;
    return FMOD_OK;
}

// Parameters are copied from the event here, so a bank loaded later does not change them. Sound
// file, loop flag and strip are read through m_description each time and do follow such a load.
EventInstance::EventInstance(EventDescription& description) : m_description(description)
{
    // Position and velocity are zero, forward is +z and up is +y.
    m_attributes = FMOD_3D_ATTRIBUTES{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    for (const EventDescription::Parameter& p : description.m_parameters) {
        m_parameters[p.name].reset(new ParameterInstance(p.name, p.minimum, p.maximum));
    }
}

FMOD_RESULT EventInstance::start()
{
    // Gives back the channel of an earlier start; without this, a restart would lose its number
    // and leave the slot taken.
    halt();
    Output& output = m_description.m_system.output();
    // The instance counts as playing even when it gets no channel. m_channel then stays -1, and
    // poll ends it by the clock started here.
    m_playing = true;
    m_startTicks = SDL_GetTicks();
    m_pausedTicks = 0;
    m_wasPaused = false;
    if (!m_description.m_soundFile.empty()) {
        Sample& sample = output.sample(m_description.m_soundFile);
        m_channel = output.play(sample, m_description.m_loop, this);
    }
    // Volume belongs to the mixer channel and outlasts the sound, so a reused channel has to be
    // set again. This also pauses the new sound at once if its strip is paused.
    applyMix();
    return FMOD_OK;
}

FMOD_RESULT EventInstance::stop(FMOD_STUDIO_STOP_MODE mode)
{
    if (mode != FMOD_STUDIO_STOP_ALLOWFADEOUT && mode != FMOD_STUDIO_STOP_IMMEDIATE) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // The sounds are short and carry no fade of their own: both modes end at once.
    halt();
    return FMOD_OK;
}

// Only marks the instance; update() erases it once it is not playing. A looping instance does not
// end by itself, so it needs stop() as well.
FMOD_RESULT EventInstance::release()
{
    m_released = true;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state)
{
    if (state == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // Polling first makes the answer current even if update() has not run since the sound ended.
    poll(SDL_GetTicks());
    *state = m_playing ? FMOD_STUDIO_PLAYBACK_PLAYING : FMOD_STUDIO_PLAYBACK_STOPPED;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::setVolume(float volume)
{
    if (volume != volume) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_volume = volume < 0.0f ? 0.0f : volume;
    applyMix();
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getVolume(float* volume)
{
    if (volume == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *volume = m_volume;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::setPitch(float pitch)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(pitch > 0.0f)) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_pitch = pitch; // kept; the mixer plays every sound at its own pitch
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getPitch(float* pitch)
{
    if (pitch == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *pitch = m_pitch;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::get3DAttributes(FMOD_3D_ATTRIBUTES* attributes)
{
    if (attributes == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *attributes = m_attributes;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes)
{
    if (attributes == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_attributes = *attributes;
    return FMOD_OK;
}

// The parameter belongs to the instance and must not be used after it. An unknown name also sets
// the result to null.
FMOD_RESULT EventInstance::getParameter(const char* name, ParameterInstance** parameter)
{
    if (name == nullptr || parameter == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    auto found = m_parameters.find(name);
    if (found == m_parameters.end()) {
        *parameter = nullptr;
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *parameter = found->second.get();
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getDescription(EventDescription** description)
{
    if (description == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *description = &m_description;
    return FMOD_OK;
}

void EventInstance::applyMix()
{
    // An instance without a channel has nothing to set; poll reads the strip's pause flag itself.
    if (m_channel < 0) {
        return;
    }
    Output& output = m_description.m_system.output();
    MixerStrip* strip = m_description.m_strip;
    const float fader = strip != nullptr ? strip->m_fader : 1.0f;
    // The two levels multiply: volume 0.5 on a fader of 0.5 plays at 0.25.
    output.setVolume(m_channel, m_volume * fader);
    output.setPaused(m_channel, strip != nullptr && strip->m_paused);
}

// Tracks pause changes, then decides whether the instance has ended: by asking the mixer when it
// holds a channel, otherwise by comparing the time played with the sound's length. The pause flag
// is compared with its last seen value, so a pause is measured from the poll that first sees it to
// the one that sees it gone.
void EventInstance::poll(unsigned int now)
{
    if (!m_playing) {
        return;
    }
    MixerStrip* strip = m_description.m_strip;
    const bool paused = strip != nullptr && strip->m_paused;
    // Time spent paused does not count towards a silent sound's end.
    if (paused && !m_wasPaused) {
        m_pausedSince = now;
    } else if (!paused && m_wasPaused) {
        m_pausedTicks += now - m_pausedSince;
    }
    m_wasPaused = paused;
    if (m_channel >= 0) {
        // A paused channel still reports playing, so pausing does not end the instance. halt() is
        // needed even though the sound is over, because it frees the channel's slot.
        if (!m_description.m_system.output().isPlaying(m_channel)) {
            halt();
        }
        return;
    }
    // A silent loop has no end, and a paused instance is not timed out.
    if (m_description.m_loop || paused) {
        return;
    }
    // Stays 0 for an event without a sound, which therefore ends at its first unpaused poll unless
    // it loops.
    unsigned int length = 0;
    if (!m_description.m_soundFile.empty()) {
        length = m_description.m_system.output().sample(m_description.m_soundFile).milliseconds;
    }
    // Started at tick 1000 with 500 ms of sound and paused from 1200 to 1700, an instance has
    // played 499 ms at tick 1999 and ends at 2000. The unsigned subtraction stays right when the
    // tick counter wraps past zero.
    if (now - m_startTicks - m_pausedTicks >= length) {
        halt();
    }
}

// Can be called repeatedly: once m_channel is -1, a second call cannot free a slot that another
// instance has taken since.
void EventInstance::halt()
{
    if (m_channel >= 0) {
        m_description.m_system.output().halt(m_channel);
        m_channel = -1;
    }
    m_playing = false;
}

// ---------------------------------------------------------------- system

System::System() : m_lowLevel(new FMOD::System())
{
    // The low-level system knows nothing of instances, so it counts them through this callback.
    // The captured pointer holds because this object owns the low-level system.
    m_lowLevel->m_playing = [this] {
        const unsigned int now = SDL_GetTicks();
        int playing = 0;
        for (auto& instance : m_instances) {
            instance->poll(now);
            playing += instance->m_playing ? 1 : 0;
        }
        return playing;
    };
}

System::~System()
{
    // Instances refer to their events, so they go while the events still exist. Dropping them does
    // not stop their channels; close() does that.
    m_instances.clear();
    m_lowLevel->output().close();
}

FMOD_RESULT System::create(System** system, unsigned int headerVersion)
{
    if (system == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *system = nullptr;
    // The result has been set to null by now, so a caller with the wrong version does not keep an
    // old pointer.
    if (headerVersion != FMOD_VERSION) {
        return FMOD_ERR_HEADER_MISMATCH;
    }
    *system = new System();
    return FMOD_OK;
}

FMOD_RESULT System::getLowLevelSystem(FMOD::System** system)
{
    if (system == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *system = m_lowLevel.get();
    return FMOD_OK;
}

FMOD_RESULT System::initialize(int maxChannels, unsigned int, unsigned int, void*)
{
    if (m_initialized) {
        return FMOD_ERR_INITIALIZED;
    }
    if (maxChannels <= 0) {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_initialized = true;
    FMOD_OUTPUTTYPE type = FMOD_OUTPUTTYPE_AUTODETECT;
    m_lowLevel->getOutput(&type);
    unsigned int length = 0;
    int count = 0;
    m_lowLevel->getDSPBufferSize(&length, &count);
    // A device that fails to open is not an error: the type changes to NOSOUND and initialize
    // still succeeds. With NOSOUND chosen beforehand, no device is tried.
    if (type == FMOD_OUTPUTTYPE_AUTODETECT && !output().open(maxChannels, length)) {
        m_lowLevel->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    }
    return FMOD_OK;
}

FMOD_RESULT System::loadBankFile(const char* path, unsigned int, Bank** bank)
{
    if (path == nullptr || bank == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *bank = nullptr;
    if (!m_initialized) {
        return FMOD_ERR_UNINITIALIZED;
    }
    BankContents contents;
    const FMOD_RESULT read = readBankFile(path, contents);
    if (read != FMOD_OK) {
        return read;
    }
    // Strings add up over all loaded banks, and a path listed twice is stored once.
    m_strings.insert(contents.strings.begin(), contents.strings.end());
    // Finds or creates the strip for a bus. Events naming the same bus share one strip, an event
    // may name a bus that no list mentions, and a strip that already exists keeps its fader and
    // pause state.
    auto stripFor = [this](const std::string& busPath) {
        std::unique_ptr<MixerStrip>& strip = m_strips[key(idOf(busPath))];
        if (!strip) {
            strip.reset(new MixerStrip(*this));
        }
        return strip.get();
    };
    for (const std::string& bus : contents.buses) {
        stripFor(bus);
    }
    for (const BankEvent& event : contents.events) {
        std::unique_ptr<EventDescription>& description = m_events[key(idOf(event.path))];
        // An event that is loaded again is refilled in place, not replaced, so pointers to it and
        // the references held by its instances stay valid.
        if (!description) {
            description.reset(new EventDescription(*this));
        }
        description->m_path = event.path;
        description->m_strip = stripFor(event.bus);
        description->m_soundFile = event.sound;
        description->m_loop = event.loop;
        description->m_parameters.clear();
        for (const BankEvent::Parameter& p : event.parameters) {
            description->m_parameters.push_back({p.name, p.minimum, p.maximum});
        }
    }
    m_banks.emplace_back(new Bank(path));
    *bank = m_banks.back().get();
    return FMOD_OK;
}

FMOD_RESULT System::lookupID(const char* path, FMOD_GUID* id)
{
    if (path == nullptr || id == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // The hash would give an id for any text, so this set decides which paths are known. An id
    // from here can still have no event or strip if the bank that defines it is not loaded.
    if (m_strings.count(path) == 0) {
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *id = idOf(path);
    return FMOD_OK;
}

FMOD_RESULT System::getEvent(const FMOD_GUID* id, FMOD_STUDIO_LOADING_MODE mode,
                             EventDescription** description)
{
    if (id == nullptr || description == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *description = nullptr;
    auto found = m_events.find(key(*id));
    if (found == m_events.end()) {
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *description = found->second.get();
    // Decodes the sound during this call, so that start() finds it in the cache. In the other
    // mode, the first start() bears that cost.
    if (mode == FMOD_STUDIO_LOAD_BEGIN_NOW && !(*description)->m_soundFile.empty()) {
        output().sample((*description)->m_soundFile);
    }
    return FMOD_OK;
}

FMOD_RESULT System::getMixerStrip(const FMOD_GUID* id, FMOD_STUDIO_LOADING_MODE,
                                  MixerStrip** strip)
{
    if (id == nullptr || strip == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    auto found = m_strips.find(key(*id));
    *strip = found != m_strips.end() ? found->second.get() : nullptr;
    return *strip != nullptr ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT System::update()
{
    if (!m_initialized) {
        return FMOD_ERR_UNINITIALIZED;
    }
    const unsigned int now = SDL_GetTicks();
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        EventInstance& instance = **it;
        // Polled before the test, so a released instance whose sound has just ended is freed in
        // the same pass. The reference must not be used after the erase.
        instance.poll(now);
        if (instance.m_released && !instance.m_playing) {
            it = m_instances.erase(it);
        } else {
            ++it;
        }
    }
    return FMOD_OK;
}

// The destructor is private, so this is how a caller ends a system made by create(). Its events,
// instances, strips, banks and low-level system go with it.
FMOD_RESULT System::release()
{
    delete this;
    return FMOD_OK;
}

FMOD_GUID System::idOf(const std::string& path)
{
    // Two FNV-1a passes with different offsets give the id's 16 bytes.
    auto hash = [&path](unsigned long long h) {
        for (unsigned char c : path) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    };
    const unsigned long long a = hash(14695981039346656037ull);
    const unsigned long long b = hash(a ^ 0x9E3779B97F4A7C15ull);
    FMOD_GUID id;
    // The first hash fills the leading fields from its top bits down: 0x1122334455667788 gives
    // 0x11223344, 0x5566 and 0x7788. The second fills Data4, lowest byte first.
    id.Data1 = static_cast<unsigned int>(a >> 32);
    id.Data2 = static_cast<unsigned short>(a >> 16);
    id.Data3 = static_cast<unsigned short>(a);
    for (int i = 0; i < 8; ++i) {
        id.Data4[i] = static_cast<unsigned char>(b >> (8 * i));
    }
    return id;
}

// Packs the id into 4 + 2 + 2 + 8 = 16 bytes to serve as a map key. The length is passed
// explicitly because an id may contain zero bytes, which would otherwise cut the string short.
std::string System::key(const FMOD_GUID& id)
{
    unsigned char bytes[16];
    std::memcpy(bytes, &id.Data1, 4);
    std::memcpy(bytes + 4, &id.Data2, 2);
    std::memcpy(bytes + 6, &id.Data3, 2);
    std::memcpy(bytes + 8, id.Data4, 8);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

FMOD::Output& System::output()
{
    return m_lowLevel->output();
}

// Reaches only instances whose event sits directly on this strip. Each is polled first, so pause
// times are brought up to date and an ended sound gives up its channel before the mix is applied.
void System::applyMix(MixerStrip* strip)
{
    const unsigned int now = SDL_GetTicks();
    for (auto& instance : m_instances) {
        if (instance->m_description.m_strip == strip) {
            instance->poll(now);
            instance->applyMix();
        }
    }
}

} // namespace Studio

} // namespace FMOD
