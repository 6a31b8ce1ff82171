#pragma once

// Reference-counted wrappers of the sound runtime's ids, buses, events,
// event instances and parameters, so that retain, release and autorelease
// govern their lifetime. Each create answers null when its runtime object
// cannot be had. A failing call is logged with its operation and goes on.
#include <string>

#include "app/audio/fmod/FMODStudio.h"
#include "engine/base/SGObject.h"

namespace sg {
class SGDictionary;
}

namespace quenza {

// Logs "audio: <operation> failed: <reason>" unless the result is FMOD_OK.
bool qzAudioCheck(FMOD_RESULT result, const char* operation);

class QZAudioMixer : public sg::SGObject
{
public:
    static QZAudioMixer* create(FMOD::Studio::System* system, const FMOD_GUID& id, bool load);

    virtual FMOD::Studio::MixerStrip* getMixerStrip() { return _strip; }
    virtual bool initWithID(FMOD::Studio::System* system, const FMOD_GUID& id, bool load);

    void setVolume(float volume);
    float getVolume();
    void setPaused(bool paused);
    bool isPaused();

private:
    FMOD::Studio::MixerStrip* _strip = nullptr;
};

class QZAudioEventInstance;

class QZAudioEventDescription : public sg::SGObject
{
public:
    static QZAudioEventDescription* create(FMOD::Studio::System* system, const FMOD_GUID& id,
                                           bool load);

    virtual FMOD::Studio::EventDescription* getEventDescription() { return _description; }
    virtual bool initWithID(FMOD::Studio::System* system, const FMOD_GUID& id, bool load);

    // A new autoreleased instance; null when none can be made.
    QZAudioEventInstance* createInstance(bool start, bool stopOnRelease);

private:
    FMOD::Studio::EventDescription* _description = nullptr;
};

class QZAudioEventInstanceParameter : public sg::SGObject
{
public:
    static QZAudioEventInstanceParameter* create(FMOD::Studio::EventInstance* instance,
                                                 const std::string& name);

    virtual FMOD::Studio::ParameterInstance* getParameterInstance() { return _parameter; }
    virtual const FMOD_STUDIO_PARAMETER_DESCRIPTION& getParameterDescription()
    {
        return _description;
    }
    virtual bool initWithInstance(FMOD::Studio::EventInstance* instance, const std::string& name);

    void setValue(float value);
    float getValue();
    // 0 the minimum, 1 the maximum of the parameter's range.
    void setNormalizedValue(float t);
    float getNormalizedValue();

private:
    FMOD::Studio::ParameterInstance* _parameter = nullptr;
    FMOD_STUDIO_PARAMETER_DESCRIPTION _description = {nullptr, 0.0f, 0.0f, 0};
};

class QZAudioEventInstance : public sg::SGObject
{
public:
    static QZAudioEventInstance* create(FMOD::Studio::EventDescription* description, bool start,
                                        bool stopOnRelease);
    // Stops the sound first when made with stopOnRelease; a sound made
    // without it plays to its end.
    ~QZAudioEventInstance() override;

    virtual FMOD::Studio::EventInstance* getEventInstance() { return _instance; }
    virtual bool initWithDescription(FMOD::Studio::EventDescription* description, bool start,
                                     bool stopOnRelease);

    void start();
    void stop(bool allowFadeOut);
    void setVolume(float volume);
    float getVolume();
    void setPitch(float pitch);
    float getPitch();
    // Only the position of the 3D attributes changes.
    void setPosition(float x, float y, float z);
    const FMOD_3D_ATTRIBUTES& getAttributes() const { return _attributes; }
    bool isPlaying();
    // Cached by name; null for a name the event does not have.
    QZAudioEventInstanceParameter* getParameter(const std::string& name);

private:
    FMOD::Studio::EventInstance* _instance = nullptr;
    bool _start = false;
    bool _stopOnRelease = false;
    sg::SGDictionary* _parameters = nullptr;
    FMOD_3D_ATTRIBUTES _attributes = {};
};

// One path's id, with the event and bus wrappers made from it on demand.
class QZAudioID : public sg::SGObject
{
public:
    // Null when there is no system or the path is not known.
    static QZAudioID* create(FMOD::Studio::System* system, const std::string& path);
    ~QZAudioID() override;

    virtual FMOD::Studio::System* getSystem() { return _system; }
    virtual const FMOD_GUID* getGUID() { return _guid; }
    virtual QZAudioEventDescription* getEvent();
    virtual QZAudioMixer* getMixer();

private:
    FMOD::Studio::System* _system = nullptr;
    FMOD_GUID* _guid = nullptr;
    QZAudioEventDescription* _event = nullptr;
    QZAudioMixer* _mixer = nullptr;
};

} // namespace quenza
