#pragma once

// Reference-counted wrappers of the sound runtime's ids, buses, events,
// event instances and parameters, so that retain, release and autorelease
// govern their lifetime. Each create answers null when its runtime object
// cannot be had. A failing call is logged with its operation and goes on.
#include <string>

#include "app/audio/soundrt/SoundStudio.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace quenza {

// Logs "audio: <operation> failed: <reason>" unless the result is SOUNDRT_OK.
bool qzAudioCheck(SOUNDRT_RESULT result, const char* operation);

class QZAudioMixer : public sg::SGObject
{
public:
    static QZAudioMixer* create(soundrt::Studio::System* system, const SOUNDRT_GUID& id, bool load);

    virtual soundrt::Studio::MixerStrip* getMixerStrip() { return _strip; }
    virtual bool initWithID(soundrt::Studio::System* system, const SOUNDRT_GUID& id, bool load);

    void setVolume(float volume);
    float getVolume();
    void setPaused(bool paused);
    bool isPaused();

private:
    soundrt::Studio::MixerStrip* _strip = nullptr;
};

class QZAudioEventInstance;

class QZAudioEventDescription : public sg::SGObject
{
public:
    static QZAudioEventDescription* create(soundrt::Studio::System* system, const SOUNDRT_GUID& id,
                                           bool load);

    virtual soundrt::Studio::EventDescription* getEventDescription() { return _description; }
    virtual bool initWithID(soundrt::Studio::System* system, const SOUNDRT_GUID& id, bool load);

    // A new autoreleased instance; null when none can be made.
    QZAudioEventInstance* createInstance(bool start, bool stopOnRelease);

private:
    soundrt::Studio::EventDescription* _description = nullptr;
};

class QZAudioEventInstanceParameter : public sg::SGObject
{
public:
    static QZAudioEventInstanceParameter* create(soundrt::Studio::EventInstance* instance,
                                                 const std::string& name);

    virtual soundrt::Studio::ParameterInstance* getParameterInstance() { return _parameter; }
    virtual const SOUNDRT_STUDIO_PARAMETER_DESCRIPTION& getParameterDescription()
    {
        return _description;
    }
    virtual bool initWithInstance(soundrt::Studio::EventInstance* instance, const std::string& name);

    void setValue(float value);
    float getValue();
    // 0 the minimum, 1 the maximum of the parameter's range.
    void setNormalizedValue(float t);
    float getNormalizedValue();

private:
    soundrt::Studio::ParameterInstance* _parameter = nullptr;
    SOUNDRT_STUDIO_PARAMETER_DESCRIPTION _description = {nullptr, 0.0f, 0.0f, 0};
};

class QZAudioEventInstance : public sg::SGObject
{
public:
    static QZAudioEventInstance* create(soundrt::Studio::EventDescription* description, bool start,
                                        bool stopOnRelease);
    // Stops the sound first when made with stopOnRelease; a sound made
    // without it plays to its end.
    ~QZAudioEventInstance() override;

    virtual soundrt::Studio::EventInstance* getEventInstance() { return _instance; }
    virtual bool initWithDescription(soundrt::Studio::EventDescription* description, bool start,
                                     bool stopOnRelease);

    void start();
    void stop(bool allowFadeOut);
    void setVolume(float volume);
    float getVolume();
    void setPitch(float pitch);
    float getPitch();
    // Only the position of the 3D attributes changes.
    void setPosition(float x, float y, float z);
    const SOUNDRT_3D_ATTRIBUTES& getAttributes() const { return _attributes; }
    bool isPlaying();
    // Cached by name; null for a name the event does not have.
    QZAudioEventInstanceParameter* getParameter(const std::string& name);

private:
    soundrt::Studio::EventInstance* _instance = nullptr;
    bool _start = false;
    bool _stopOnRelease = false;
    sg::SGRef<sg::SGDictionary> _parameters;
    SOUNDRT_3D_ATTRIBUTES _attributes = {};
};

// One path's id, with the event and bus wrappers made from it on demand.
class QZAudioID : public sg::SGObject
{
public:
    // Null when there is no system or the path is not known.
    static QZAudioID* create(soundrt::Studio::System* system, const std::string& path);
    ~QZAudioID() override;

    virtual soundrt::Studio::System* getSystem() { return _system; }
    virtual const SOUNDRT_GUID* getGUID() { return _guid; }
    virtual QZAudioEventDescription* getEvent();
    virtual QZAudioMixer* getMixer();

private:
    soundrt::Studio::System* _system = nullptr;
    SOUNDRT_GUID* _guid = nullptr;
    sg::SGRef<QZAudioEventDescription> _event;
    sg::SGRef<QZAudioMixer> _mixer;
};

} // namespace quenza
