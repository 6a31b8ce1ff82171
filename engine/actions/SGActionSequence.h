#pragma once

#include <cstdarg>

#include "engine/actions/SGAction.h"

namespace sg {

class SGArray;

// Compositions of finite-time actions. They drive their inner actions only through
// startWithTarget, update and stop (the repeat-forever action through step), never through the
// inner actions' own step, and retain them for their whole life.

// Runs two actions one after the other; longer sequences nest to the left.
class SGSequence : public SGActionInterval
{
public:
    ~SGSequence() override;

    // Both actions must be non-null.
    static SGSequence* createWithTwoActions(SGFiniteTimeAction* first, SGFiniteTimeAction* second);
    // The actions up to the first null (a terminating null is usual); null when the first is
    // null. A lone action is paired with an empty one. Each argument is converted to the action
    // base, so any action type may be passed.
    template <class... More> static SGSequence* create(SGFiniteTimeAction* first, More... more)
    {
        SGFiniteTimeAction* rest[] = {static_cast<SGFiniteTimeAction*>(more)..., nullptr};
        return createWithList(first, rest);
    }
    // The same over a started argument list of SGFiniteTimeAction pointers.
    static SGSequence* createWithVariableList(SGFiniteTimeAction* first, va_list args);
    // The same over a null-terminated array of further actions.
    static SGSequence* createWithList(SGFiniteTimeAction* first, SGFiniteTimeAction* const* rest);
    // The elements in array order; null for an empty array.
    static SGSequence* create(SGArray* actions);

    bool initWithTwoActions(SGFiniteTimeAction* first, SGFiniteTimeAction* second);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    // The reversed second action, then the reversed first; null when either has no reverse.
    SGSequence* reverse() override;

protected:
    SGFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    // Fraction of the sequence's time at which the second action begins.
    float m_split = 0.0f;
    // Index of the action updated last; -1 before the first update.
    int m_last = -1;
};

// Runs two actions together; the shorter one is padded with a delay so both last as long.
class SGSpawn : public SGActionInterval
{
public:
    ~SGSpawn() override;

    static SGSpawn* createWithTwoActions(SGFiniteTimeAction* one, SGFiniteTimeAction* two);
    // As for sequences: up to the first null, nested to the left.
    template <class... More> static SGSpawn* create(SGFiniteTimeAction* first, More... more)
    {
        SGFiniteTimeAction* rest[] = {static_cast<SGFiniteTimeAction*>(more)..., nullptr};
        return createWithList(first, rest);
    }
    static SGSpawn* createWithVariableList(SGFiniteTimeAction* first, va_list args);
    static SGSpawn* createWithList(SGFiniteTimeAction* first, SGFiniteTimeAction* const* rest);
    static SGSpawn* create(SGArray* actions);

    bool initWithTwoActions(SGFiniteTimeAction* one, SGFiniteTimeAction* two);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    SGSpawn* reverse() override;

protected:
    SGFiniteTimeAction* m_pOne = nullptr;
    SGFiniteTimeAction* m_pTwo = nullptr;
    // An instant inner action acts on the first update after each start, not on every update.
    bool m_bOneInstant = false;
    bool m_bTwoInstant = false;
    bool m_bOneActed = false;
    bool m_bTwoActed = false;
};

// Runs an action a number of times, restarting it at each run boundary.
class SGRepeat : public SGActionInterval
{
public:
    ~SGRepeat() override;

    static SGRepeat* create(SGFiniteTimeAction* action, unsigned int times);
    bool initWithAction(SGFiniteTimeAction* action, unsigned int times);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    bool isDone() override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    SGRepeat* reverse() override;

    SGFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }
    unsigned int getTimes() const { return m_uTimes; }
    // Runs completed so far.
    unsigned int getTotal() const { return m_uTotal; }

protected:
    // Fractions of the repeat's time at which a run begins, and at which the run after `runs`
    // completed ones ends.
    float runStart(unsigned int runs) const;
    float deadlineAfter(unsigned int runs) const;
    // The inner action's time within the current run.
    float localTime(float t) const;

    unsigned int m_uTimes = 0;
    unsigned int m_uTotal = 0;
    float m_fNextDt = 0.0f;
    bool m_bActionInstant = false;
    SGFiniteTimeAction* m_pInnerAction = nullptr;
};

// Runs an interval action without end, carrying each run's overshoot into the next.
class SGRepeatForever : public SGActionInterval
{
public:
    ~SGRepeatForever() override;

    static SGRepeatForever* create(SGActionInterval* action);
    bool initWithAction(SGActionInterval* action);

    SGObject* copyWithZone(SGZone* zone) override;

    bool isDone() override;
    void startWithTarget(SGNode* target) override;
    void step(float dt) override;
    SGRepeatForever* reverse() override;

    SGActionInterval* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(SGActionInterval* action);

protected:
    SGActionInterval* m_pInnerAction = nullptr;
};

// Only waits.
class SGDelayTime : public SGActionInterval
{
public:
    static SGDelayTime* create(float duration);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    SGDelayTime* reverse() override;
};

// Runs an action backwards over its own duration.
class SGReverseTime : public SGActionInterval
{
public:
    ~SGReverseTime() override;

    static SGReverseTime* create(SGFiniteTimeAction* action);
    bool initWithAction(SGFiniteTimeAction* action);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    SGActionInterval* reverse() override;
    // Passed on to the inner action, so that an amplitude wrapper reaches a reversed effect.
    void setAmplitudeRate(float rate) override;
    float getAmplitudeRate() override;

protected:
    SGFiniteTimeAction* m_pOther = nullptr;
};

// Runs an action on a node other than the one it is run on.
class SGTargetedAction : public SGActionInterval
{
public:
    ~SGTargetedAction() override;

    static SGTargetedAction* create(SGNode* target, SGFiniteTimeAction* action);
    bool initWithTarget(SGNode* target, SGFiniteTimeAction* action);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    void startWithTarget(SGNode* target) override;
    // Stops the inner action only; this action's own target stays set.
    void stop() override;

    virtual SGNode* getForcedTarget() { return m_pForcedTarget; }
    virtual void setForcedTarget(SGNode* target);

protected:
    SGNode* m_pForcedTarget = nullptr;
    SGFiniteTimeAction* m_pAction = nullptr;
};

} // namespace sg
