#pragma once

#include "engine/actions/SGAction.h"

namespace sg {

// Replays an inner interval action over its own duration with a reshaped time curve. The ease
// keeps its own clock: the inner action only receives startWithTarget, update and stop.
class SGActionEase : public SGActionInterval
{
public:
    ~SGActionEase() override;

    // Null when the inner action is null.
    static SGActionEase* create(SGActionInterval* action);
    bool initWithAction(SGActionInterval* action);

    SGObject* copyWithZone(SGZone* zone) override;

    void update(float t) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    // Null whenever the inner action has no reverse.
    SGActionInterval* reverse() override;

    virtual SGActionInterval* getInnerAction() { return m_pInner; }

protected:
    SGActionInterval* m_pInner = nullptr;
};

// Eases with a rate (the power of the curve). Copies of this class and of the eases below
// carry the inner action and their parameter, not the tag.
class SGEaseRateAction : public SGActionEase
{
public:
    static SGEaseRateAction* create(SGActionInterval* action, float rate);
    bool initWithAction(SGActionInterval* action, float rate);

    SGObject* copyWithZone(SGZone* zone) override;
    SGActionInterval* reverse() override;

    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    float m_fRate = 0.0f;
};

#define SG_DECLARE_RATE_EASE(NAME)                                                                 \
    class NAME : public SGEaseRateAction                                                           \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create(SGActionInterval* action, float rate);                                 \
        SGObject* copyWithZone(SGZone* zone) override;                                             \
        void update(float t) override;                                                             \
        SGActionInterval* reverse() override;                                                      \
    };

// t to the power rate; its reverse uses 1/rate.
SG_DECLARE_RATE_EASE(SGEaseIn)
// t to the power 1/rate; its reverse uses 1/rate.
SG_DECLARE_RATE_EASE(SGEaseOut)
// Both halves; its reverse keeps the rate.
SG_DECLARE_RATE_EASE(SGEaseInOut)

#undef SG_DECLARE_RATE_EASE

#define SG_DECLARE_PLAIN_EASE(NAME, BASE)                                                          \
    class NAME : public BASE                                                                       \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create(SGActionInterval* action);                                             \
        SGObject* copyWithZone(SGZone* zone) override;                                             \
        void update(float t) override;                                                             \
        SGActionInterval* reverse() override;                                                      \
    };

// Base-2 exponential curves. The in curve is exactly 1 at t = 1, so eased moves end on target.
SG_DECLARE_PLAIN_EASE(SGEaseExponentialIn, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseExponentialOut, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseExponentialInOut, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseSineIn, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseSineOut, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseSineInOut, SGActionEase)

// Elastic curves with a period; they overshoot the range 0..1 between the ends.
class SGEaseElastic : public SGActionEase
{
public:
    static SGEaseElastic* create(SGActionInterval* action);
    static SGEaseElastic* create(SGActionInterval* action, float period);
    bool initWithAction(SGActionInterval* action, float period = 0.3f);

    SGObject* copyWithZone(SGZone* zone) override;
    // There is none.
    SGActionInterval* reverse() override;

    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }

protected:
    float m_fPeriod = 0.0f;
};

#define SG_DECLARE_ELASTIC_EASE(NAME)                                                              \
    class NAME : public SGEaseElastic                                                              \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create(SGActionInterval* action);                                             \
        static NAME* create(SGActionInterval* action, float period);                               \
        SGObject* copyWithZone(SGZone* zone) override;                                             \
        void update(float t) override;                                                             \
        SGActionInterval* reverse() override;                                                      \
    };

SG_DECLARE_ELASTIC_EASE(SGEaseElasticIn)
SG_DECLARE_ELASTIC_EASE(SGEaseElasticOut)
// A period of 0 becomes 0.45 on the first update that uses it, and stays.
SG_DECLARE_ELASTIC_EASE(SGEaseElasticInOut)

#undef SG_DECLARE_ELASTIC_EASE

// Bounce curves built on bounceTime.
class SGEaseBounce : public SGActionEase
{
public:
    static SGEaseBounce* create(SGActionInterval* action);

    SGObject* copyWithZone(SGZone* zone) override;
    SGActionInterval* reverse() override;

    // The bounce-out curve: four parabolas, the last ending at 1 for t = 1.
    float bounceTime(float t);
};

SG_DECLARE_PLAIN_EASE(SGEaseBounceIn, SGEaseBounce)
SG_DECLARE_PLAIN_EASE(SGEaseBounceOut, SGEaseBounce)
SG_DECLARE_PLAIN_EASE(SGEaseBounceInOut, SGEaseBounce)

// Curves that overshoot backwards before the start or beyond the end.
SG_DECLARE_PLAIN_EASE(SGEaseBackIn, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseBackOut, SGActionEase)
SG_DECLARE_PLAIN_EASE(SGEaseBackInOut, SGActionEase)

#undef SG_DECLARE_PLAIN_EASE

} // namespace sg
