#pragma once

#include "engine/base/SGObject.h"
#include "engine/scene/SGAction.h"

namespace sg {

class SGNode;

// An action with a duration in seconds.
class SGFiniteTimeAction : public SGAction
{
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // An autoreleased action that plays this one backwards; null when there is none.
    virtual SGFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0.0f;
};

// The base of timed actions: each step advances the clock and updates with the fraction of
// the duration that has passed. The duration is never exactly 0.
class SGActionInterval : public SGFiniteTimeAction
{
public:
    static SGActionInterval* create(float duration);
    bool initWithDuration(float duration);

    SGObject* copyWithZone(SGZone* zone) override;

    bool isDone() override;
    void startWithTarget(SGNode* target) override;
    void step(float dt) override;
    SGActionInterval* reverse() override;

    float getElapsed() const { return m_fElapsed; }

    // Only grid effects keep an amplitude rate; here these do nothing and answer 0. Virtual so
    // that the amplitude wrappers reach the effect's own rate.
    virtual void setAmplitudeRate(float rate);
    virtual float getAmplitudeRate();

protected:
    float m_fElapsed = 0.0f;
    bool m_bFirstTick = true;
};

// Zero-duration actions: their step updates with 1 and they are done at once.
class SGActionInstant : public SGFiniteTimeAction
{
public:
    SGObject* copyWithZone(SGZone* zone) override;

    bool isDone() override;
    void step(float dt) override;
    void update(float time) override;
    // An independent copy, autoreleased.
    SGFiniteTimeAction* reverse() override;
};

// An empty action that is done at once; pairs with a lone action in compositions.
class ExtraAction : public SGFiniteTimeAction
{
public:
    static ExtraAction* create();

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float time) override;
    void step(float dt) override;
    ExtraAction* reverse() override;
};

// Runs an interval action with its frame time scaled by a factor.
class SGSpeed : public SGAction
{
public:
    ~SGSpeed() override;

    static SGSpeed* create(SGActionInterval* action, float speed);
    bool initWithAction(SGActionInterval* action, float speed);

    SGObject* copyWithZone(SGZone* zone) override;

    bool isDone() override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    void step(float dt) override;

    // A speed action around the inner action's reverse, autoreleased.
    virtual SGSpeed* reverse();

    float getSpeed() const { return m_fSpeed; }
    void setSpeed(float speed) { m_fSpeed = speed; }
    SGActionInterval* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(SGActionInterval* action);

protected:
    float m_fSpeed = 0.0f;
    SGActionInterval* m_pInnerAction = nullptr;
};

} // namespace sg
