#pragma once

// The timeline model: a timeline, one animated property (or channel) of it, and a keyframe.
#include <string>

#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace sg {

class SGArray;

namespace extension {

class SGBKeyframe : public SGObject
{
public:
    SGObject* getValue() const { return m_pValue; }
    void setValue(SGObject* value) { m_pValue = value; }
    float getTime() const { return m_fTime; }
    void setTime(float time) { m_fTime = time; }
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int easingType) { m_nEasingType = easingType; }
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float easingOpt) { m_fEasingOpt = easingOpt; }

private:
    SGRef<SGObject> m_pValue;
    float m_fTime = 0;
    int m_nEasingType = 0;
    float m_fEasingOpt = 0;
};

// One animated property of one node in one timeline, or a timeline's callback or sound
// channel (empty name, type 0). Keyframes are in file order, which is ascending time.
class SGBSequenceProperty : public SGObject
{
public:
    SGBSequenceProperty();
    ~SGBSequenceProperty() override;
    virtual bool init();

    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name) { m_name = name ? name : ""; }
    int getType() const { return m_nType; }
    void setType(int type) { m_nType = type; }
    SGArray* getKeyframes() const { return m_pKeyframes; }

private:
    std::string m_name;
    int m_nType = 0;
    SGRef<SGArray> m_pKeyframes;
};

class SGBSequence : public SGObject
{
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name) { m_name = name ? name : ""; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int id) { m_nSequenceId = id; }
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    void setChainedSequenceId(int id) { m_nChainedSequenceId = id; }
    // Null when the timeline has no callback keyframes (or no sound keyframes).
    SGBSequenceProperty* getCallbackChannel() const { return m_pCallbackChannel; }
    void setCallbackChannel(SGBSequenceProperty* channel) { m_pCallbackChannel = channel; }
    SGBSequenceProperty* getSoundChannel() const { return m_pSoundChannel; }
    void setSoundChannel(SGBSequenceProperty* channel) { m_pSoundChannel = channel; }

private:
    float m_fDuration = 0;
    std::string m_name;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    SGRef<SGBSequenceProperty> m_pCallbackChannel;
    SGRef<SGBSequenceProperty> m_pSoundChannel;
};

} // namespace extension
} // namespace sg
