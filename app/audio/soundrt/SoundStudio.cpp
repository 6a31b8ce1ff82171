/*
 * Turns events, buses and parameters into per-layer gains and a pitch for the mixer, and decides
 * who runs that mixer. Banks or single files become event descriptions; an instance made from one
 * calculates its targets from its own values, its bus, its parameters and the listener, and any
 * change is pushed to its playing voice. The mixer is driven by the device's thread, by the clock
 * when there is no device, or by the caller through render(). The game calls initialize() first,
 * then update() every frame: it follows the device, moves silent time on and frees released
 * instances. Pointers handed out stay owned by the Studio system and die with it.
 */
#include "app/audio/soundrt/SoundStudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/audio/soundrt/SoundLimits.h"
#include "engine/base/SGLog.h"

// The answers are string literals, so the caller neither copies nor frees them. A code outside the
// list reaches the last return, so the answer is never null.
const char* SOUNDRT_ErrorString(SOUNDRT_RESULT result)
{
    switch (result) {
    case SOUNDRT_OK:
        return "no error";
    case SOUNDRT_ERR_INVALID_PARAM:
        return "an invalid argument";
    case SOUNDRT_ERR_HEADER_MISMATCH:
        return "built for another interface version";
    case SOUNDRT_ERR_INITIALIZED:
        return "already initialised";
    case SOUNDRT_ERR_UNINITIALIZED:
        return "not initialised";
    case SOUNDRT_ERR_FILE_NOTFOUND:
        return "file not found";
    case SOUNDRT_ERR_FILE_BAD:
        return "not a bank of ours";
    case SOUNDRT_ERR_EVENT_NOTFOUND:
        return "unknown event, bus or parameter";
    }
    return "unknown error";
}

namespace soundrt {

namespace {

// Stands for a load figure that has not been measured. It equals nothing, itself included, so it
// has to be tested with isnan.
const float kUnavailable = std::numeric_limits<float>::quiet_NaN();
// Without a device an update mixes at most this much (the rest passes unmixed).
const unsigned long long kSilentMixFrames = 2048;
// A lost device is looked for again this often (and when SDL says one came).
const unsigned long long kReopenNanoseconds = 2000000000ull;

// Copied by the constructor of each low-level System: changing it later leaves existing systems as
// they are.
SOUNDRT_OUTPUTTYPE s_defaultOutput = SOUNDRT_OUTPUTTYPE_AUTODETECT;

// The steady clock never steps back when the wall clock is set, so the unsigned differences taken
// from it cannot wrap.
unsigned long long nowNanoseconds()
{
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

SOUNDRT_VECTOR minus(const SOUNDRT_VECTOR& a, const SOUNDRT_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float dot(const SOUNDRT_VECTOR& a, const SOUNDRT_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SOUNDRT_VECTOR cross(const SOUNDRT_VECTOR& a, const SOUNDRT_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool finite(const SOUNDRT_VECTOR& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A NaN comes out as high, because both comparisons with it are false. Callers that must not turn
// a NaN into the loudest or farthest value test for it before calling.
float within(float v, float low, float high)
{
    return std::max(low, std::min(high, v));
}

// Far positions are heard as their bound: no sum or square of coordinates overflows.
SOUNDRT_VECTOR bounded(const SOUNDRT_VECTOR& v)
{
    return {within(v.x, -kMaxCoordinate, kMaxCoordinate), within(v.y, -kMaxCoordinate, kMaxCoordinate),
            within(v.z, -kMaxCoordinate, kMaxCoordinate)};
}

// The getters' answer: the value into the caller's variable.
template <typename T, typename V>
SOUNDRT_RESULT give(T* into, const V& value)
{
    // The value is worked out before this test, so a getter that does work to find it does that
    // work even when the pointer is null.
    if (into == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *into = value;
    return SOUNDRT_OK;
}

// The listener and each new instance start here, so they share one place until one of them is
// moved.
const SOUNDRT_3D_ATTRIBUTES kAtOrigin = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};

} // namespace

// The count comes from the clip store of the Studio system; with no Studio system attached the
// answer is 0, not an error.
SOUNDRT_RESULT SoundGroup::getNumSounds(int* count)
{
    return give(count, m_system.m_studio != nullptr ? static_cast<int>(m_system.m_studio->m_clips.count())
                                          : 0);
}

// playingCount() first brings the silent mix up to date, so sounds that ran out by the clock are
// not counted.
SOUNDRT_RESULT SoundGroup::getNumPlaying(int* count)
{
    return give(count, m_system.m_studio != nullptr ? m_system.m_studio->playingCount() : 0);
}

// ---------------------------------------------------------------- low level

System::System()
    : m_group(new SoundGroup(*this)), m_outputType(s_defaultOutput), m_lastDsp(kUnavailable),
      m_lastUpdate(kUnavailable)
{
}

System::~System()
{
    // The device goes first: nothing mixes while the voices go.
    m_output.close();
    // Needs the output closed: a device's thread still in its callback could be rendering these
    // voices.
    m_mixer.clear();
}

void System::setDefaultOutput(SOUNDRT_OUTPUTTYPE output)
{
    s_defaultOutput = output;
}

SOUNDRT_RESULT System::getDSPBufferSize(unsigned int* length, int* count)
{
    if (length == nullptr || count == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *length = m_bufferLength;
    *count = m_bufferCount;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::setDSPBufferSize(unsigned int length, int count)
{
    if (length == 0 || count <= 0) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // Read when a device is next opened; one already open keeps its buffer. The output takes
    // lengths up to 8192 and uses 1024 for longer ones, so 16384 is reported back here but opens
    // with 1024.
    m_bufferLength = length;
    m_bufferCount = count;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getOutput(SOUNDRT_OUTPUTTYPE* output)
{
    return give(output, m_outputType);
}

SOUNDRT_RESULT System::setOutput(SOUNDRT_OUTPUTTYPE output)
{
    if (output != SOUNDRT_OUTPUTTYPE_AUTODETECT && output != SOUNDRT_OUTPUTTYPE_NOSOUND &&
        output != SOUNDRT_OUTPUTTYPE_NOSOUND_NRT) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // Only the mode is stored: no device is opened or closed here. initialize() reads it to decide
    // whether to open one.
    m_outputType = output;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                                   float* total)
{
    std::uint64_t mixNanoseconds = 0;
    std::uint64_t frames = 0;
    m_mixer.takeLoad(mixNanoseconds, frames);
    if (frames > 0) {
        // Time spent mixing over the time the mixed frames last: 1 ms spent on 10 ms of sound
        // gives 10 percent. With no frames mixed the previous figure stands, which also avoids a
        // division by zero.
        const double seconds = static_cast<double>(frames) / kMixRate;
        m_lastDsp = static_cast<float>(100.0 * static_cast<double>(mixNanoseconds) * 1e-9 / seconds);
    }
    const unsigned long long now = nowNanoseconds();
    // The share of real time spent in update() since the last call here: 2 ms within a window of
    // 100 ms gives 2 percent. Zero means that no window has begun, so there is no figure yet.
    if (m_updateWindowStart != 0 && now > m_updateWindowStart) {
        m_lastUpdate = static_cast<float>(100.0 * static_cast<double>(m_updateNanoseconds) /
                                          static_cast<double>(now - m_updateWindowStart));
    }
    // Each call begins a new window, so two callers polling in turn shorten each other's
    // measurement.
    m_updateNanoseconds = 0;
    m_updateWindowStart = now;
    // A missing figure is left out of the sum, since adding a NaN would wipe out the other one.
    // The total is NaN only when both are.
    const float sum = std::isnan(m_lastDsp) ? m_lastUpdate
                      : std::isnan(m_lastUpdate) ? m_lastDsp
                                                 : m_lastDsp + m_lastUpdate;
    // Streaming and geometry are never measured here and always read as NaN. A null pointer means
    // the caller does not want that figure.
    const float figures[] = {m_lastDsp, kUnavailable, kUnavailable, m_lastUpdate, sum};
    float* into[] = {dsp, stream, geometry, update, total};
    for (int i = 0; i < 5; ++i) {
        if (into[i] != nullptr) {
            *into[i] = figures[i];
        }
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getMasterSoundGroup(SoundGroup** group)
{
    return give(group, m_group.get());
}

SOUNDRT_RESULT System::render(float* out, int frames)
{
    // Only in this mode is the mixer left to the caller: no device is opened for it and
    // advanceSilently() returns at once, so two sides never render the same voices.
    if (out == nullptr || frames < 0 || m_outputType != SOUNDRT_OUTPUTTYPE_NOSOUND_NRT) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_mixer.render(out, frames);
    return SOUNDRT_OK;
}

void System::advanceSilently()
{
    // A device's thread that may still be mixing owns the mixer: the time it
    // takes to go is caught up once it has.
    if (m_outputType != SOUNDRT_OUTPUTTYPE_NOSOUND || m_output.mixes()) {
        return;
    }
    const unsigned long long now = nowNanoseconds();
    // Zero means the silent clock has not started: the first call only notes the time, and sound
    // moves on from the second.
    if (m_silentSince == 0) {
        m_silentSince = now;
        return;
    }
    // Whole frames only. The start then moves on by just the time of those frames, so the
    // remainder is kept for the next call: at a rate of 48000, 1.01 ms gives 48 frames, uses up 1
    // ms and carries over 0.01 ms. Setting the start to now instead would make sounds lag.
    unsigned long long frames = (now - m_silentSince) * kMixRate / 1000000000ull;
    m_silentSince += frames * 1000000000ull / kMixRate;
    // Sounds go on by the clock, but only the last moment is mixed: a slow
    // frame must not make the next one slower still.
    const unsigned long long mixed = std::min<unsigned long long>(frames, kSilentMixFrames);
    // For 10000 elapsed frames, 7952 are skipped and the last 2048 are mixed. The cap keeps the
    // count within an int after a very long pause.
    m_mixer.advance(static_cast<int>(std::min<unsigned long long>(frames - mixed, 1u << 30)));
    // Two samples per frame, for stereo. What is rendered here is thrown away: the call is made
    // for its effect on the voices.
    m_silentBuffer.resize(2 * kSilentMixFrames);
    m_mixer.render(m_silentBuffer.data(), static_cast<int>(mixed));
}

// Closing and opening a device can take a buffer's length or far more (a sound
// server that is slow to answer): both happen on a thread of the output's own,
// and a frame only looks at how far they have come.
void System::watchDevice()
{
    // m_deviceOpen is this side's own view and changes only in initialize() and here, so a loss is
    // handled and logged once.
    if (m_deviceOpen && m_output.isLost()) {
        sg::SGLog("audio: the sound device is gone: going on by the clock");
        m_output.dropLater();
        m_deviceOpen = false;
        m_outputType = SOUNDRT_OUTPUTTYPE_NOSOUND;
        // The clock starts when the loss is noticed. While the dropped device may still mix,
        // advanceSilently() returns early; its first pass after that covers the whole gap.
        m_silentSince = nowNanoseconds();
        // A nonzero time also marks that a lost device is being looked for; the tests below do
        // nothing without it.
        m_reopenAt = m_silentSince + kReopenNanoseconds;
        return;
    }
    // While an open or a drop is under way nothing new is asked for. The output holds a single
    // request, so a second one could overwrite the first.
    if (m_deviceOpen || m_reopenAt == 0 || m_output.busy()) {
        return;
    }
    if (m_output.isOpen()) {
        // Mixed up to now here; from here on the device mixes.
        advanceSilently();
        // The silent mix above has to come first: after this call the device's thread may render
        // at any moment, and this thread must leave the mixer alone.
        m_output.handOver();
        sg::SGLog("audio: a sound device is back");
        m_deviceOpen = true;
        m_outputType = SOUNDRT_OUTPUTTYPE_AUTODETECT;
        m_reopenAt = 0;
    } else if (m_output.deviceAdded() || nowNanoseconds() >= m_reopenAt) {
        // A failed open is not reported: isOpen() simply stays false. The next try comes at the
        // new time set below, or sooner if a device is added.
        m_output.openLater(m_mixer, m_bufferLength);
        m_reopenAt = nowNanoseconds() + kReopenNanoseconds;
    }
}

namespace Studio {

// ---------------------------------------------------------------- strips

SOUNDRT_RESULT MixerStrip::setFaderLevel(float level)
{
    // Refused before clamping, which would turn a NaN into kMaxGain.
    if (std::isnan(level)) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_fader = within(level, 0.0f, kMaxGain);
    m_system.applyMix(this);
    return SOUNDRT_OK;
}

SOUNDRT_RESULT MixerStrip::getFaderLevel(float* level)
{
    return give(level, m_fader);
}

SOUNDRT_RESULT MixerStrip::setPaused(bool paused)
{
    m_paused = paused;
    // Reaches voices already playing on this bus. An instance started later reads the flag in
    // start(), so it begins paused.
    m_system.applyMix(this);
    return SOUNDRT_OK;
}

SOUNDRT_RESULT MixerStrip::getPaused(bool* paused)
{
    return give(paused, m_paused);
}

// ---------------------------------------------------------------- parameters

ParameterInstance::ParameterInstance(EventInstance& instance,
                                     const BankEvent::Parameter& parameter)
    : m_instance(instance), m_parameter(parameter), m_value(parameter.minimum)
{
}

SOUNDRT_RESULT ParameterInstance::getDescription(SOUNDRT_STUDIO_PARAMETER_DESCRIPTION* description)
{
    if (description == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // The name is lent, not copied: it lives only as long as the parameter's own string, and the
    // caller must not free it.
    description->name = m_parameter.name.c_str();
    description->minimum = m_parameter.minimum;
    description->maximum = m_parameter.maximum;
    description->type = 0;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT ParameterInstance::setValue(float value)
{
    if (std::isnan(value)) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // The bounds may be given in falling order, so they are sorted before clamping. position()
    // keeps their direction.
    const float low = std::min(m_parameter.minimum, m_parameter.maximum);
    const float high = std::max(m_parameter.minimum, m_parameter.maximum);
    m_value = std::max(low, std::min(high, value));
    // A parameter without an effect only stores its value: the game can read it back, but the mix
    // has nothing to recalculate.
    if (m_parameter.effect != BankEvent::kNone) {
        m_instance.applyMix();
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT ParameterInstance::getValue(float* value)
{
    return give(value, m_value);
}

float ParameterInstance::position() const
{
    // In double: the range of two far floats overflows a float.
    const double range = double(m_parameter.maximum) - double(m_parameter.minimum);
    // Works for falling ranges too: minimum 10, maximum 0 and value 4 give -6 / -10 = 0.6. Equal
    // bounds give 0 rather than a division by zero.
    const double t = range != 0.0 ? (double(m_value) - double(m_parameter.minimum)) / range : 0.0;
    // A NaN fails every comparison here and ends as 0.
    return t >= 0.0 && t <= 1.0 ? static_cast<float>(t) : (t > 1.0 ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------- events

SOUNDRT_RESULT EventDescription::createInstance(EventInstance** instance)
{
    if (instance == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // The system owns the instance. The caller's pointer is good until update() erases it, which
    // needs release() and an ended or stopped sound.
    m_system.m_instances.emplace_back(new EventInstance(*this));
    *instance = m_system.m_instances.back().get();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventDescription::getPath(std::string* path)
{
    return give(path, m_event.path);
}

EventInstance::EventInstance(EventDescription& description)
    : m_description(description), m_attributes(kAtOrigin)
{
    // Parameters are kept by name: if an event lists a name twice, the later one replaces the
    // earlier.
    for (const BankEvent::Parameter& p : description.m_event.parameters) {
        m_parameters[p.name].reset(new ParameterInstance(*this, p));
    }
}

// Works out the level of every layer on each side, and one pitch for all of them. The results have
// one entry per layer of the event, in layer order, which must match the clips given to the mixer;
// start() sees to that by calling clipsOf() first.
void EventInstance::targets(std::vector<float>& left, std::vector<float>& right,
                            float& pitch) const
{
    const BankEvent& event = m_description.m_event;
    const MixerStrip* strip = m_description.m_strip;
    float gain = within(m_volume * within(event.volume, 0.0f, kMaxGain), 0.0f, kMaxGain) *
                 (strip != nullptr ? strip->m_fader : 1.0f);
    gain = std::isfinite(gain) ? within(gain, 0.0f, kMaxGain) : 0.0f;
    pitch = within(m_pitch * within(event.pitch, kMinPitch, kMaxPitch), kMinPitch, kMaxPitch);
    if (!std::isfinite(pitch)) {
        pitch = 1.0f;
    }
    const size_t layers = event.layers.size();
    // Scratch memory kept with the instance to save an allocation per call. It is written although
    // the method is const, so two threads must not run this for the same instance.
    std::vector<float>& weights = m_weights;
    weights.assign(layers, 1.0f);
    // Effects multiply: two volume parameters at 0.5 each leave a quarter of the gain.
    for (const auto& entry : m_parameters) {
        const ParameterInstance& p = *entry.second;
        const float t = p.position();
        switch (p.m_parameter.effect) {
        case BankEvent::kVolume:
            gain = within(gain * within(p.m_parameter.from + (p.m_parameter.to - p.m_parameter.from) * t,
                                        0.0f, kMaxGain),
                          0.0f, kMaxGain);
            break;
        case BankEvent::kPitch: {
            // Each factor within the pitch bounds, so that no product of them overflows.
            const float from = within(p.m_parameter.from, kMinPitch, kMaxPitch);
            const float to = within(p.m_parameter.to, kMinPitch, kMaxPitch);
            // Equal steps of the parameter give equal musical intervals: from 0.5 to 2, halfway is
            // 0.5 * 4^0.5 = 1, where a straight line would give 1.25. The division relies on
            // kMinPitch being above zero.
            pitch = within(pitch * from * std::pow(to / from, t), kMinPitch, kMaxPitch);
            break;
        }
        case BankEvent::kCrossfade:
            // Equal power between neighbouring layers.
            for (size_t k = 0; k < layers; ++k) {
                // With three layers and t = 0.25, at is 0.5: layers 0 and 1 each get cos(45
                // degrees), about 0.707, whose squares add up to 1, and layer 2 gets 0. A single
                // layer keeps its full weight.
                const float at = t * static_cast<float>(layers > 1 ? layers - 1 : 0);
                const float d = std::fabs(at - static_cast<float>(k));
                weights[k] *= d < 1.0f ? std::cos(d * 1.5707963f) : 0.0f;
            }
            break;
        case BankEvent::kNone:
            break;
        }
    }
    float gainLeft = gain;
    float gainRight = gain;
    if (m_positional) {
        const SOUNDRT_3D_ATTRIBUTES& listener = m_description.m_system.m_listener;
        const SOUNDRT_VECTOR relative = minus(m_attributes.position, listener.position);
        const float distance = std::sqrt(dot(relative, relative));
        // Kept above zero because it divides further down, and far is kept from falling below it.
        const float near = within(event.minimumDistance, 0.001f, kMaxCoordinate);
        const float far = within(event.maximumDistance, near, 4.0f * kMaxCoordinate);
        // Nearer than near is full level. Beyond far an inverse event falls no further: near 1,
        // far 20 and distance 100 give 1 / 20 = 0.05, not silence.
        const float d = std::max(near, std::min(far, distance));
        float attenuation = 1.0f;
        if (event.distance == BankEvent::kInverse) {
            attenuation = near / d;
        } else if (far > near) {
            // Linear: near 1, far 11 and distance 6 give 0.5, and far itself gives 0. When both
            // distances are equal there is no slope, and the level stays full everywhere.
            attenuation = 1.0f - (d - near) / (far - near);
        }
        // Points to the listener's right: up (0,1,0) and forward (0,0,1) give (1,0,0). It is zero
        // when the two are parallel or one is zero, and the sound then stays in the middle.
        SOUNDRT_VECTOR side = cross(listener.up, listener.forward);
        const float sideLength = std::sqrt(dot(side, side));
        float pan = 0.0f;
        if (sideLength > 0.0f) {
            // The cosine of the angle to the right-hand side. Dividing by at least near draws
            // close sounds to the middle, so one passing through the listener does not jump from
            // side to side: with near 1, a sound 0.5 to the right gets 0.5, not 1.
            pan = dot(relative, side) / (sideLength * std::max(distance, near));
            // Tested before clamping, which would turn a NaN into a hard pan to the right.
            pan = std::isfinite(pan) ? within(pan, -1.0f, 1.0f) : 0.0f;
        }
        attenuation = std::isfinite(attenuation) ? within(attenuation, 0.0f, 1.0f) : 0.0f;
        // The nearer side keeps its level and only the other falls: pan 0.5 gives left 0.5 and
        // right 1, pan 0 gives both 1.
        gainLeft = gain * attenuation * std::min(1.0f, 1.0f - pan);
        gainRight = gain * attenuation * std::min(1.0f, 1.0f + pan);
    }
    left.resize(layers);
    right.resize(layers);
    for (size_t k = 0; k < layers; ++k) {
        left[k] = gainLeft * weights[k];
        right[k] = gainRight * weights[k];
    }
}

void EventInstance::applyMix()
{
    // Nothing is lost for a stopped instance: its values are stored, and start() works out the
    // targets afresh.
    if (!isPlaying()) {
        return;
    }
    float pitch = 1.0f;
    targets(m_left, m_right, pitch);
    const MixerStrip* strip = m_description.m_strip;
    m_description.m_system.m_lowLevel->m_mixer.setTargets(
        *m_voice, m_left, m_right, pitch, strip != nullptr && strip->m_paused, m_positional);
}

bool EventInstance::isPlaying() const
{
    // The voice is kept after its sound has ended, so its flag has to be asked too. During a
    // fade-out the event still counts as playing.
    return m_voice && !m_voice->ended;
}

SOUNDRT_RESULT EventInstance::start()
{
    System& system = m_description.m_system;
    Mixer& mixer = system.m_lowLevel->m_mixer;
    // Starting again cuts off the sound of this instance and begins anew, so an instance has one
    // voice of its own at a time.
    if (m_voice) {
        mixer.stop(*m_voice, 0.0f);
        m_voice.reset();
    }
    // Has to come before targets(): it removes layers without sound from the event, and the gains
    // are sized by the layers that remain.
    std::vector<std::shared_ptr<const Clip>> clips = system.clipsOf(m_description.m_event);
    // An event with nothing to play is not an error: the instance just stays stopped.
    if (clips.empty()) {
        return SOUNDRT_OK;
    }
    std::vector<float> left, right;
    float pitch = 1.0f;
    targets(left, right, pitch);
    const MixerStrip* strip = m_description.m_strip;
    m_voice = mixer.start(std::move(clips), m_description.m_event.loop, left, right, pitch,
                          strip != nullptr && strip->m_paused, m_positional);
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::stop(SOUNDRT_STUDIO_STOP_MODE mode)
{
    if (mode != SOUNDRT_STUDIO_STOP_ALLOWFADEOUT && mode != SOUNDRT_STUDIO_STOP_IMMEDIATE) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // Stopping a stopped instance does nothing and succeeds. After a fading stop the voice is
    // kept, so the state reads as playing until it has ended.
    if (isPlaying()) {
        const float seconds =
            mode == SOUNDRT_STUDIO_STOP_ALLOWFADEOUT ? m_description.m_event.fadeOut : 0.0f;
        m_description.m_system.m_lowLevel->m_mixer.stop(*m_voice, seconds);
        if (mode == SOUNDRT_STUDIO_STOP_IMMEDIATE) {
            // Stopped at once for the game; the mix lets go of it within its de-click.
            m_voice.reset();
        }
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::release()
{
    // Only a mark: update() frees the instance once it no longer plays. A looping event therefore
    // has to be stopped as well, or it plays on. The pointer must not be used after the next
    // update().
    m_released = true;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::getPlaybackState(SOUNDRT_STUDIO_PLAYBACK_STATE* state)
{
    if (state == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // Without a device sounds move on only when this is called. A caller waiting in a loop for the
    // end, with no update() in between, would otherwise wait forever.
    m_description.m_system.m_lowLevel->advanceSilently();
    *state = isPlaying() ? SOUNDRT_STUDIO_PLAYBACK_PLAYING : SOUNDRT_STUDIO_PLAYBACK_STOPPED;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::setVolume(float volume)
{
    // Clamping would turn a NaN into the loudest gain.
    if (std::isnan(volume)) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_volume = within(volume, 0.0f, kMaxGain);
    applyMix();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::getVolume(float* volume)
{
    return give(volume, m_volume);
}

SOUNDRT_RESULT EventInstance::setPitch(float pitch)
{
    // Up to four octaves either way.
    if (!(pitch >= 1.0f / 16.0f && pitch <= 16.0f)) {
        // The test is written as a negation so that a NaN, which fails both comparisons, is
        // refused as well.
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_pitch = pitch;
    applyMix();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::getPitch(float* pitch)
{
    return give(pitch, m_pitch);
}

SOUNDRT_RESULT EventInstance::get3DAttributes(SOUNDRT_3D_ATTRIBUTES* attributes)
{
    return give(attributes, m_attributes);
}

SOUNDRT_RESULT EventInstance::set3DAttributes(const SOUNDRT_3D_ATTRIBUTES* attributes)
{
    // Only the position is checked, being the one part of an instance's attributes that targets()
    // reads.
    if (attributes == nullptr || !finite(attributes->position)) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_attributes = *attributes;
    m_attributes.position = bounded(attributes->position);
    // From the first call on the event is heard from its place, even at the origin; before that it
    // plays at the same level on both sides.
    m_positional = true;
    applyMix();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::getParameter(const char* name, ParameterInstance** parameter)
{
    if (name == nullptr || parameter == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    auto found = m_parameters.find(name);
    if (found == m_parameters.end()) {
        *parameter = nullptr;
        return SOUNDRT_ERR_EVENT_NOTFOUND;
    }
    *parameter = found->second.get();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT EventInstance::getDescription(EventDescription** description)
{
    return give(description, &m_description);
}

// ---------------------------------------------------------------- system

System::System() : m_lowLevel(new soundrt::System()), m_listener(kAtOrigin)
{
    // Lets the low level's sound group count the clips and playing instances held here.
    m_lowLevel->m_studio = this;
}

System::~System()
{
    // The order matters: closing waits for the device's thread and the output's own, so nothing
    // renders while the voices and then the instances go. The back pointer is cleared last.
    m_lowLevel->m_output.close();
    m_lowLevel->m_mixer.clear();
    m_instances.clear();
    m_lowLevel->m_studio = nullptr;
}

SOUNDRT_RESULT System::create(System** system, unsigned int headerVersion)
{
    if (system == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *system = nullptr;
    // The caller passes the version it was compiled with. On a mismatch its pointer is already
    // null, so it cannot use a stale one by mistake.
    if (headerVersion != SOUNDRT_VERSION) {
        return SOUNDRT_ERR_HEADER_MISMATCH;
    }
    *system = new System();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getLowLevelSystem(soundrt::System** system)
{
    return give(system, m_lowLevel.get());
}

SOUNDRT_RESULT System::initialize(int maxChannels, unsigned int, unsigned int, void*)
{
    if (m_initialized) {
        return SOUNDRT_ERR_INITIALIZED;
    }
    if (maxChannels <= 0) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_initialized = true;
    soundrt::System& low = *m_lowLevel;
    // Set before the device opens, because open() returns with the audio thread already mixing.
    low.m_mixer.setChannels(maxChannels);
    if (low.m_outputType == SOUNDRT_OUTPUTTYPE_AUTODETECT) {
        low.m_deviceOpen = low.m_output.open(low.m_mixer, low.m_bufferLength);
        // No device is not a failure: the system falls back to the clock and still answers OK, so
        // the game runs the same without sound.
        if (!low.m_deviceOpen) {
            low.m_outputType = SOUNDRT_OUTPUTTYPE_NOSOUND;
        }
    }
    return SOUNDRT_OK;
}

MixerStrip* System::stripFor(const std::string& busPath)
{
    // Made on first use and found again by path, so all events that name a bus share its fader and
    // pause. The answer is never null.
    std::unique_ptr<MixerStrip>& strip = m_strips[key(idOf(busPath))];
    if (!strip) {
        strip.reset(new MixerStrip(*this));
    }
    return strip.get();
}

SOUNDRT_RESULT System::loadBankFile(const char* path, unsigned int, Bank** bank)
{
    if (path == nullptr || bank == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *bank = nullptr;
    if (!m_initialized) {
        return SOUNDRT_ERR_UNINITIALIZED;
    }
    BankContents contents;
    // Read in full before anything is registered, so a failed read leaves the events and buses as
    // they were.
    const SOUNDRT_RESULT read = readBankFile(path, contents);
    if (read != SOUNDRT_OK) {
        return read;
    }
    m_strings.insert(contents.strings.begin(), contents.strings.end());
    // Buses without events get a strip too, so getMixerStrip() finds them.
    for (const std::string& bus : contents.buses) {
        stripFor(bus);
    }
    for (const BankEvent& event : contents.events) {
        std::unique_ptr<EventDescription>& description = m_events[key(idOf(event.path))];
        if (description) {
            // Instances of the old description may still play: keep it as it is.
            continue;
        }
        description.reset(new EventDescription(*this));
        // The event's bus need not be in the bank's list: a missing strip is made here.
        description->m_strip = stripFor(event.bus);
        description->m_event = event;
    }
    m_banks.emplace_back(new Bank(path));
    *bank = m_banks.back().get();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::lookupID(const char* path, SOUNDRT_GUID* id)
{
    if (path == nullptr || id == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // The id follows from the path alone; the table only tells whether a loaded bank knows that
    // path. Events from getFileEvent() are not in it.
    if (m_strings.count(path) == 0) {
        return SOUNDRT_ERR_EVENT_NOTFOUND;
    }
    *id = idOf(path);
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getEvent(const SOUNDRT_GUID* id, SOUNDRT_STUDIO_LOADING_MODE mode,
                                EventDescription** description)
{
    if (id == nullptr || description == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *description = nullptr;
    auto found = m_events.find(key(*id));
    if (found == m_events.end()) {
        return SOUNDRT_ERR_EVENT_NOTFOUND;
    }
    *description = found->second.get();
    if (mode == SOUNDRT_STUDIO_LOAD_BEGIN_NOW) {
        // The returned clips are not kept. The call makes the store fetch them and drops layers
        // without sound now instead of at the first start().
        clipsOf((*description)->m_event);
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getMixerStrip(const SOUNDRT_GUID* id, SOUNDRT_STUDIO_LOADING_MODE,
                                     MixerStrip** strip)
{
    if (id == nullptr || strip == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // Unlike stripFor() this makes nothing: an unknown bus is an error, not a new strip.
    auto found = m_strips.find(key(*id));
    *strip = found != m_strips.end() ? found->second.get() : nullptr;
    return *strip != nullptr ? SOUNDRT_OK : SOUNDRT_ERR_EVENT_NOTFOUND;
}

SOUNDRT_RESULT System::setListenerAttributes(int listener, const SOUNDRT_3D_ATTRIBUTES* attributes)
{
    if (listener != 0 || attributes == nullptr || !finite(attributes->position) ||
        !finite(attributes->forward) || !finite(attributes->up)) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    m_listener = *attributes;
    m_listener.position = bounded(attributes->position);
    // Only the directions count: huge ones are shrunk so that their cross product is finite.
    for (SOUNDRT_VECTOR* direction : {&m_listener.forward, &m_listener.up}) {
        // Dividing by the largest component needs no squares, which could overflow: (0, 0, 1e30)
        // becomes (0, 0, 1). The result is not always of length 1, as (3, 4, 0) gives (0.75, 1,
        // 0), but targets() divides by the length of the cross product. A zero direction is left
        // as it is.
        const float longest = std::max({std::fabs(direction->x), std::fabs(direction->y),
                                        std::fabs(direction->z)});
        if (longest > 0.0f) {
            *direction = {direction->x / longest, direction->y / longest, direction->z / longest};
        }
    }
    // Other instances do not depend on the listener, so their targets stand.
    for (auto& instance : m_instances) {
        if (instance->m_positional) {
            instance->applyMix();
        }
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getListenerAttributes(int listener, SOUNDRT_3D_ATTRIBUTES* attributes)
{
    if (listener != 0 || attributes == nullptr) {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    *attributes = m_listener;
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::getFileEvent(const char* path, const char* busPath,
                                    EventDescription** description)
{
    if (path == nullptr || busPath == nullptr || description == nullptr || *path == '\0') {
        return SOUNDRT_ERR_INVALID_PARAM;
    }
    // The bus is part of the key because a description is tied to one strip: the same file on two
    // buses makes two events. Asking again with the same pair returns the same description.
    std::unique_ptr<EventDescription>& event = m_fileEvents[std::string(busPath) + "|" + path];
    if (!event) {
        event.reset(new EventDescription(*this));
        event->m_strip = stripFor(busPath);
        // The prefixed path is only what getPath() reports; the file is opened by the plain path
        // in the layer.
        event->m_event.path = std::string("file:") + path;
        event->m_event.bus = busPath;
        event->m_event.layers.push_back(path);
    }
    *description = event.get();
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::update()
{
    if (!m_initialized) {
        return SOUNDRT_ERR_UNINITIALIZED;
    }
    soundrt::System& low = *m_lowLevel;
    const unsigned long long begin = nowNanoseconds();
    // Comes first so that a device lost since the last frame switches to the clock in this one.
    // The instances are checked last, when sounds that ended in the silent mix already read as
    // stopped.
    low.watchDevice();
    low.advanceSilently();
    low.m_mixer.collect();
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        EventInstance& instance = **it;
        if (instance.m_released && !instance.isPlaying()) {
            // Destroys the instance, and with it the parameters handed out from it.
            it = m_instances.erase(it);
        } else {
            ++it;
        }
    }
    const unsigned long long end = nowNanoseconds();
    low.m_updateNanoseconds += end - begin;
    // The first update opens the measuring window, so the first getCPUUsage() can already give a
    // figure.
    if (low.m_updateWindowStart == 0) {
        low.m_updateWindowStart = begin;
    }
    return SOUNDRT_OK;
}

SOUNDRT_RESULT System::release()
{
    // Matches the new in create(). Everything obtained from this system, the low-level one
    // included, is gone afterwards.
    delete this;
    return SOUNDRT_OK;
}

int System::playingCount() const
{
    m_lowLevel->advanceSilently();
    int playing = 0;
    // Counts instances, not layers or voices: an event of three layers is one. A released instance
    // counts while it still sounds.
    for (const auto& instance : m_instances) {
        playing += instance->isPlaying() ? 1 : 0;
    }
    return playing;
}

std::shared_ptr<const Clip> System::clip(const std::string& path)
{
    return m_clips.get(path);
}

// Changes the event: layers whose clip is empty are erased for good, so they are not tried again.
// One clip is returned per remaining layer, in the same order: files a, b, c with b empty leave a
// and c, and a crossfade then runs between those two.
std::vector<std::shared_ptr<const Clip>> System::clipsOf(BankEvent& event)
{
    std::vector<std::shared_ptr<const Clip>> clips;
    for (auto file = event.layers.begin(); file != event.layers.end();) {
        std::shared_ptr<const Clip> found = clip(*file);
        if (found->frames() == 0) {
            file = event.layers.erase(file);
        } else {
            clips.push_back(std::move(found));
            ++file;
        }
    }
    return clips;
}

SOUNDRT_GUID System::idOf(const std::string& path)
{
    // Two FNV-1a passes with different offsets give the id's 16 bytes.
    auto hash = [&path](unsigned long long h) {
        // Read as unsigned bytes, so characters above 127 give the same id whether or not char is
        // signed. Letter case counts: a path in another case is another id.
        for (unsigned char c : path) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    };
    const unsigned long long a = hash(14695981039346656037ull);
    const unsigned long long b = hash(a ^ 0x9E3779B97F4A7C15ull);
    SOUNDRT_GUID id;
    // The first hash fills the three number fields from the top: 0x0123456789ABCDEF gives
    // 0x01234567, 0x89AB and 0xCDEF.
    id.Data1 = static_cast<unsigned int>(a >> 32);
    id.Data2 = static_cast<unsigned short>(a >> 16);
    id.Data3 = static_cast<unsigned short>(a);
    for (int i = 0; i < 8; ++i) {
        id.Data4[i] = static_cast<unsigned char>(b >> (8 * i));
    }
    return id;
}

std::string System::key(const SOUNDRT_GUID& id)
{
    unsigned char bytes[16];
    // Copied field by field, so any padding in the struct stays out of the key. The length is
    // passed along because the bytes may contain zeros. The order within the numbers is the
    // machine's own, so keys are for lookups in memory, not for files.
    std::memcpy(bytes, &id.Data1, 4);
    std::memcpy(bytes + 4, &id.Data2, 2);
    std::memcpy(bytes + 6, &id.Data3, 2);
    std::memcpy(bytes + 8, id.Data4, 8);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void System::applyMix(MixerStrip* strip)
{
    for (auto& instance : m_instances) {
        // Instances that are not playing are passed over by their own applyMix().
        if (instance->m_description.m_strip == strip) {
            instance->applyMix();
        }
    }
}

} // namespace Studio

} // namespace soundrt
