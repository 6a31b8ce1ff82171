#pragma once

// The actions the timeline player builds besides the engine's own.
#include <functional>
#include <string>

#include "engine/actions/SGAction.h"
#include "engine/actions/SGActionEase.h"
#include "engine/base/SGRef.h"

namespace sg {

class SGSpriteFrame;

namespace extension {

// Shows one sprite frame on its target sprite when it runs.
class SGBSetSpriteFrame : public SGActionInstant
{
public:
    static SGBSetSpriteFrame* create(SGSpriteFrame* spriteFrame);
    bool initWithSpriteFrame(SGSpriteFrame* spriteFrame);

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

private:
    SGRef<SGSpriteFrame> m_pSpriteFrame;
};

// Asks the sound-effect player to play one file once, without looping. Pitch, pan and gain
// are carried but not passed on.
class SGBSoundEffect : public SGActionInstant
{
public:
    // What plays the file; none installed means the keyframe is silent.
    using Player = std::function<void(const std::string& file)>;
    static void setPlayer(Player player);

    static SGBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan,
                                               float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

    const std::string& getSoundFile() const { return m_soundFile; }
    float getPitch() const { return m_pitch; }
    float getPan() const { return m_pan; }
    float getGain() const { return m_gain; }

private:
    std::string m_soundFile;
    float m_pitch = 0;
    float m_pan = 0;
    float m_gain = 0;
};

// Rotation to an angle without normalising: 350 to 10 degrees turns through -340.
// Which rotation it drives: both (the plain rotation), X or Y.
class SGBRotateTo : public SGActionInterval
{
public:
    enum Axis { kBoth, kX, kY };
    static SGBRotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    virtual Axis axis() const { return kBoth; }
    float m_fStartAngle = 0;
    float m_fDstAngle = 0;
    float m_fDiffAngle = 0;
};

class SGBRotateXTo : public SGBRotateTo
{
public:
    static SGBRotateXTo* create(float duration, float angle);
    SGObject* copyWithZone(SGZone* zone) override;

protected:
    Axis axis() const override { return kX; }
};

class SGBRotateYTo : public SGBRotateTo
{
public:
    static SGBRotateYTo* create(float duration, float angle);
    SGObject* copyWithZone(SGZone* zone) override;

protected:
    Axis axis() const override { return kY; }
};

// Jumps to the segment's end at its first step.
class SGBEaseInstant : public SGActionEase
{
public:
    static SGBEaseInstant* create(SGActionInterval* action);
    void update(float time) override;
};

} // namespace extension
} // namespace sg
