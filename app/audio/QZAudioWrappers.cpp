/*
 * Wraps the runtime's raw pointers in reference-counted objects and turns result codes into logged
 * booleans. An id resolves a path and makes its event or mixer wrapper on first use; an event
 * description makes instances, and an instance hands out its parameters by name. Objects come from
 * create, which runs an init that must succeed before other methods are called, since those use
 * the runtime pointer without testing it. Of the runtime objects, only event instances are
 * released here.
 */
#include "app/audio/QZAudioWrappers.h"

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"

namespace quenza {

// Returning the outcome lets callers chain steps with && or give up early; setters ignore it, so a
// failure there costs one log line and nothing else.
bool qzAudioCheck(SOUNDRT_RESULT result, const char* operation)
{
    if (result == SOUNDRT_OK) {
        return true;
    }
    sg::SGLog("audio: %s failed: %s", operation, SOUNDRT_ErrorString(result));
    return false;
}

// ---------------------------------------------------------------- mixer

QZAudioMixer* QZAudioMixer::create(soundrt::Studio::System* system, const SOUNDRT_GUID& id, bool load)
{
    return sg::sgCreate<QZAudioMixer>(
        [&](QZAudioMixer* m) { return m->initWithID(system, id, load); });
}

bool QZAudioMixer::initWithID(soundrt::Studio::System* system, const SOUNDRT_GUID& id, bool load)
{
    // A second init is refused, so a wrapper keeps the same strip for its whole life.
    if (_strip != nullptr || system == nullptr) {
        return false;
    }
    soundrt::Studio::MixerStrip* strip = nullptr;
    // With load false the runtime is told not to begin loading. The null test also covers a call
    // that reports success without giving a strip.
    if (!qzAudioCheck(system->getMixerStrip(&id, load ? SOUNDRT_STUDIO_LOAD_BEGIN_NOW
                                                       : SOUNDRT_STUDIO_LOAD_PROHIBITED,
                                            &strip),
                      "getMixerStrip") ||
        strip == nullptr) {
        return false;
    }
    _strip = strip;
    return true;
}

void QZAudioMixer::setVolume(float volume)
{
    qzAudioCheck(_strip->setFaderLevel(volume), "setFaderLevel");
}

float QZAudioMixer::getVolume()
{
    // The starting value is what callers get when the query fails, here 0.
    float level = 0.0f;
    qzAudioCheck(_strip->getFaderLevel(&level), "getFaderLevel");
    return level;
}

void QZAudioMixer::setPaused(bool paused)
{
    qzAudioCheck(_strip->setPaused(paused), "setPaused");
}

bool QZAudioMixer::isPaused()
{
    bool paused = false;
    qzAudioCheck(_strip->getPaused(&paused), "getPaused");
    return paused;
}

// ---------------------------------------------------------------- events

QZAudioEventDescription* QZAudioEventDescription::create(soundrt::Studio::System* system,
                                                         const SOUNDRT_GUID& id, bool load)
{
    return sg::sgCreate<QZAudioEventDescription>(
        [&](QZAudioEventDescription* d) { return d->initWithID(system, id, load); });
}

bool QZAudioEventDescription::initWithID(soundrt::Studio::System* system, const SOUNDRT_GUID& id,
                                         bool load)
{
    // The same rule as for the mixer: one description per wrapper, and none without a system.
    if (_description != nullptr || system == nullptr) {
        return false;
    }
    soundrt::Studio::EventDescription* description = nullptr;
    if (!qzAudioCheck(system->getEvent(&id, load ? SOUNDRT_STUDIO_LOAD_BEGIN_NOW
                                                  : SOUNDRT_STUDIO_LOAD_PROHIBITED,
                                       &description),
                      "getEvent") ||
        description == nullptr) {
        return false;
    }
    _description = description;
    return true;
}

// start and stopOnRelease pass straight through; the result is not kept here, so the caller must
// retain it to hold on to it.
QZAudioEventInstance* QZAudioEventDescription::createInstance(bool start, bool stopOnRelease)
{
    return QZAudioEventInstance::create(_description, start, stopOnRelease);
}

// ---------------------------------------------------------------- instances

QZAudioEventInstance* QZAudioEventInstance::create(soundrt::Studio::EventDescription* description,
                                                   bool start, bool stopOnRelease)
{
    return sg::sgCreate<QZAudioEventInstance>([&](QZAudioEventInstance* i) {
        return i->initWithDescription(description, start, stopOnRelease);
    });
}

bool QZAudioEventInstance::initWithDescription(soundrt::Studio::EventDescription* description,
                                               bool start, bool stopOnRelease)
{
    if (_instance != nullptr) {
        return false;
    }
    // The flags are stored ahead of the checks, so the destructor knows how to treat an instance
    // whose set-up fails halfway.
    _start = start;
    _stopOnRelease = stopOnRelease;
    if (description == nullptr) {
        return false;
    }
    soundrt::Studio::EventInstance* instance = nullptr;
    if (!qzAudioCheck(description->createInstance(&instance), "createInstance") ||
        instance == nullptr) {
        return false;
    }
    // Stored before the remaining steps: if one of them fails, the destructor still finds the
    // runtime instance and releases it.
    _instance = instance;
    _parameters.adopt(new sg::SGDictionary());
    // The event's own attributes are read once, so that setPosition can later send the full
    // structure with just the position changed.
    if (!qzAudioCheck(_instance->get3DAttributes(&_attributes), "get3DAttributes")) {
        return false;
    }
    // With start false the instance stays silent until start is called, which leaves room to place
    // it first.
    if (start && !qzAudioCheck(_instance->start(), "start")) {
        return false;
    }
    return true;
}

QZAudioEventInstance::~QZAudioEventInstance()
{
    // Stopping has to come before release. Without stopOnRelease the stop is skipped and release
    // alone lets the sound finish.
    if (_instance != nullptr && _stopOnRelease) {
        qzAudioCheck(_instance->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE), "stop");
    }
    // The parameters go before the instance they belong to.
    _parameters.reset();
    if (_instance != nullptr) {
        qzAudioCheck(_instance->release(), "release");
    }
}

void QZAudioEventInstance::start()
{
    qzAudioCheck(_instance->start(), "start");
}

void QZAudioEventInstance::stop(bool allowFadeOut)
{
    // With allowFadeOut the sound may fade away as the event defines; otherwise it is cut off at
    // once.
    qzAudioCheck(_instance->stop(allowFadeOut ? SOUNDRT_STUDIO_STOP_ALLOWFADEOUT
                                              : SOUNDRT_STUDIO_STOP_IMMEDIATE),
                 "stop");
}

void QZAudioEventInstance::setVolume(float volume)
{
    qzAudioCheck(_instance->setVolume(volume), "setVolume");
}

float QZAudioEventInstance::getVolume()
{
    float volume = 0.0f;
    qzAudioCheck(_instance->getVolume(&volume), "getVolume");
    return volume;
}

void QZAudioEventInstance::setPitch(float pitch)
{
    qzAudioCheck(_instance->setPitch(pitch), "setPitch");
}

float QZAudioEventInstance::getPitch()
{
    float pitch = 0.0f;
    qzAudioCheck(_instance->getPitch(&pitch), "getPitch");
    return pitch;
}

void QZAudioEventInstance::setPosition(float x, float y, float z)
{
    // The copy kept here is updated as well, so getAttributes reports the last position asked for.
    _attributes.position = SOUNDRT_VECTOR{x, y, z};
    qzAudioCheck(_instance->set3DAttributes(&_attributes), "set3DAttributes");
}

bool QZAudioEventInstance::isPlaying()
{
    // Starting from stopped makes a failed query count as not playing. Any state other than
    // playing also answers false, and QZAudioNode then drops the sound at its next update.
    SOUNDRT_STUDIO_PLAYBACK_STATE state = SOUNDRT_STUDIO_PLAYBACK_STOPPED;
    qzAudioCheck(_instance->getPlaybackState(&state), "getPlaybackState");
    return state == SOUNDRT_STUDIO_PLAYBACK_PLAYING;
}

QZAudioEventInstanceParameter* QZAudioEventInstance::getParameter(const std::string& name)
{
    // Repeated settings of one parameter reuse the wrapper and skip the runtime's search by name.
    if (auto* cached = dynamic_cast<QZAudioEventInstanceParameter*>(_parameters->objectForKey(name))) {
        return cached;
    }
    QZAudioEventInstanceParameter* parameter = QZAudioEventInstanceParameter::create(_instance, name);
    // Only found parameters are cached; a missing name is asked for again at each call.
    if (parameter != nullptr) {
        _parameters->setObject(parameter, name);
    }
    return parameter;
}

// ---------------------------------------------------------------- parameters

QZAudioEventInstanceParameter* QZAudioEventInstanceParameter::create(
    soundrt::Studio::EventInstance* instance, const std::string& name)
{
    return sg::sgCreate<QZAudioEventInstanceParameter>(
        [&](QZAudioEventInstanceParameter* p) { return p->initWithInstance(instance, name); });
}

bool QZAudioEventInstanceParameter::initWithInstance(soundrt::Studio::EventInstance* instance,
                                                     const std::string& name)
{
    if (_parameter != nullptr || instance == nullptr) {
        return false;
    }
    soundrt::Studio::ParameterInstance* parameter = nullptr;
    // An event without the parameter is an answer, not a failure: no log line.
    if (instance->getParameter(name.c_str(), &parameter) != SOUNDRT_OK || parameter == nullptr) {
        return false;
    }
    // The description supplies the minimum and maximum that the normalised methods scale by, so a
    // parameter without one is refused.
    if (!qzAudioCheck(parameter->getDescription(&_description), "getDescription")) {
        return false;
    }
    _parameter = parameter;
    return true;
}

void QZAudioEventInstanceParameter::setValue(float value)
{
    qzAudioCheck(_parameter->setValue(value), "setValue");
}

float QZAudioEventInstanceParameter::getValue()
{
    float value = 0.0f;
    qzAudioCheck(_parameter->getValue(&value), "getValue");
    return value;
}

// Maps t linearly onto the range: with minimum 2 and maximum 10, t 0.25 gives 2 + 0.25 * 8 = 4. t
// is not clamped here, so 1.5 asks for 14.
void QZAudioEventInstanceParameter::setNormalizedValue(float t)
{
    setValue(_description.minimum + t * (_description.maximum - _description.minimum));
}

float QZAudioEventInstanceParameter::getNormalizedValue()
{
    const float range = _description.maximum - _description.minimum;
    // The inverse of setNormalizedValue: 4 in a range of 2 to 10 gives 2 / 8 = 0.25. A range of
    // zero width gives 0 and avoids a division by zero.
    return range != 0.0f ? (getValue() - _description.minimum) / range : 0.0f;
}

// ---------------------------------------------------------------- ids

QZAudioID* QZAudioID::create(soundrt::Studio::System* system, const std::string& path)
{
    return sg::sgCreate<QZAudioID>([&](QZAudioID* id) {
        if (system == nullptr) {
            return false;
        }
        // The members are filled in before the look-up; if it fails, the destructor still frees
        // the id structure.
        id->_system = system;
        id->_guid = new SOUNDRT_GUID();
        // An unknown path is an answer, not a failure: no log line.
        return system->lookupID(path.c_str(), id->_guid) == SOUNDRT_OK;
    });
}

QZAudioID::~QZAudioID()
{
    // The reset wrappers let go of their references; the id structure is owned by this object
    // alone and deleted last.
    _mixer.reset();
    _event.reset();
    delete _guid;
}

QZAudioEventDescription* QZAudioID::getEvent()
{
    // Made on first request and then kept, so every caller shares one description. A failure
    // leaves the member null and the next call tries again. The returned pointer belongs to this
    // id, and callers do not release it.
    if (_event == nullptr) {
        _event = QZAudioEventDescription::create(_system, *_guid, true);
    }
    return _event;
}

QZAudioMixer* QZAudioID::getMixer()
{
    // Made on demand like the event, so an id for a "bus:" path never asks the runtime for an
    // event unless getEvent is called.
    if (_mixer == nullptr) {
        _mixer = QZAudioMixer::create(_system, *_guid, true);
    }
    return _mixer;
}

} // namespace quenza
