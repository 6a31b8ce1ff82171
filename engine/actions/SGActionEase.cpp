/*
 * Reshapes the timing of an inner interval action: an ease's update maps t through a curve and
 * passes the result to the inner action's update. Creation goes through createEase, whose
 * initWithAction retains the inner action and takes over its duration, or fails on null.
 * startWithTarget must reach the inner action before the first update, so the base forwards it.
 * Reversing generally wraps the reversed inner action in the mirrored or inverse curve, and a null
 * inner reverse gives a null ease. Copies own a separate copy of the inner action, so the two can
 * run independently.
 */
#include "engine/actions/SGActionEase.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"

namespace sg {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kBackOvershoot = 1.70158f;
// About 2.595. The in-out curve halves its output, and this larger factor keeps the dip near 0.1,
// the same depth as the plain back curves reach with 1.70158.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kDefaultPeriod = 0.3f;

// sin of x scaled to one turn per period.
inline float periodicSine(float x, float period)
{
    // With a period of 0.3, x = 0.075 is a quarter turn and gives 1. The period must not be 0.
    return sinf(x * kPi * 2.0f / period);
}

template <class T> T* createEase(SGActionInterval* action)
{
    T* ease = new T();
    if (!ease->initWithAction(action)) {
        // The new object holds one reference, so a rejected inner action must release it here. On
        // success that reference goes to the autorelease pool, and a caller who keeps the ease has
        // to retain it.
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

template <class T, class P> T* createEase(SGActionInterval* action, P parameter)
{
    T* ease = new T();
    // The two-argument initWithAction stores the rate for the rate eases and the period for the
    // elastic ones, so one template serves both families.
    if (!ease->initWithAction(action, parameter)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

SGActionInterval* autoreleasedCopy(SGActionInterval* action)
{
    SGActionInterval* copy = static_cast<SGActionInterval*>(action->copy());
    // copy() returns a reference owned by the caller. The ease's initWithAction takes its own, so
    // this one is handed to the pool to avoid a leak.
    copy->autorelease();
    return copy;
}

// The eases below the base copy only the inner action and their parameter, onto the zone's
// object or a new one of their class.
template <class T> SGObject* copyEase(SGZone* zone, SGActionInterval* inner)
{
    // An object found in the zone was allocated by the caller and is only filled in. A new one is
    // returned without autorelease, so the caller owns it, as with copy().
    T* copy = zone && zone->m_pCopyObject ? static_cast<T*>(zone->m_pCopyObject) : new T();
    copy->initWithAction(autoreleasedCopy(inner));
    return copy;
}

template <class T, class P> SGObject* copyEase(SGZone* zone, SGActionInterval* inner, P parameter)
{
    T* copy = zone && zone->m_pCopyObject ? static_cast<T*>(zone->m_pCopyObject) : new T();
    copy->initWithAction(autoreleasedCopy(inner), parameter);
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGActionEase

SGActionEase::~SGActionEase()
{
    SG_SAFE_RELEASE(m_pInner);
}

SGActionEase* SGActionEase::create(SGActionInterval* action)
{
    return createEase<SGActionEase>(action);
}

bool SGActionEase::initWithAction(SGActionInterval* action)
{
    // The null test comes first because getDuration is called on the action. The duration is read
    // once, so a later change to the inner action's duration does not reach the ease.
    if (!action || !initWithDuration(action->getDuration())) {
        return false;
    }
    // Retaining before releasing keeps the action alive when it is the one already held.
    action->retain();
    SG_SAFE_RELEASE(m_pInner);
    m_pInner = action;
    return true;
}

SGObject* SGActionEase::copyWithZone(SGZone* zone)
{
    // Unlike copyEase, this path also runs SGActionInterval::copyWithZone, so the fields copied
    // there are carried over too.
    return sgCopyActionWithZone<SGActionEase, SGActionInterval>(
        this, zone,
        [this](SGActionEase* copy) { copy->initWithAction(autoreleasedCopy(m_pInner)); });
}

void SGActionEase::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // The inner action is driven by the ease alone, so it must be given the target here before any
    // update reaches it.
    m_pInner->startWithTarget(target);
}

void SGActionEase::stop()
{
    m_pInner->stop();
    SGActionInterval::stop();
}

void SGActionEase::update(float t)
{
    m_pInner->update(t);
}

SGActionInterval* SGActionEase::reverse()
{
    // create returns null for a null argument, so an inner action without a reverse needs no check
    // here.
    return create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------------------------
// Rate eases

SGEaseRateAction* SGEaseRateAction::create(SGActionInterval* action, float rate)
{
    return createEase<SGEaseRateAction>(action, rate);
}

bool SGEaseRateAction::initWithAction(SGActionInterval* action, float rate)
{
    // On a null action the base fails first and the stored rate stays unchanged.
    if (!SGActionEase::initWithAction(action)) {
        return false;
    }
    m_fRate = rate;
    return true;
}

SGObject* SGEaseRateAction::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseRateAction>(zone, m_pInner, m_fRate);
}

SGActionInterval* SGEaseRateAction::reverse()
{
    // This class does not override update, so t reaches the inner action unchanged; the rate takes
    // effect in the derived curves.
    return create(m_pInner->reverse(), 1.0f / m_fRate);
}

SGEaseIn* SGEaseIn::create(SGActionInterval* action, float rate)
{
    return createEase<SGEaseIn>(action, rate);
}

SGObject* SGEaseIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseIn>(zone, m_pInner, m_fRate);
}

void SGEaseIn::update(float t)
{
    // Rate 2 turns t = 0.5 into 0.25, a slow start. The reverse stores 1/2 and turns 0.5 into
    // about 0.71, a fast start.
    m_pInner->update(powf(t, m_fRate));
}

SGActionInterval* SGEaseIn::reverse()
{
    return create(m_pInner->reverse(), 1.0f / m_fRate);
}

SGEaseOut* SGEaseOut::create(SGActionInterval* action, float rate)
{
    return createEase<SGEaseOut>(action, rate);
}

SGObject* SGEaseOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseOut>(zone, m_pInner, m_fRate);
}

void SGEaseOut::update(float t)
{
    // Rate 2 turns t = 0.25 into 0.5. The rate must not be 0, since it is a divisor here and in
    // reverse.
    m_pInner->update(powf(t, 1.0f / m_fRate));
}

SGActionInterval* SGEaseOut::reverse()
{
    // update inverts the rate again, so reversing rate 2 stores 0.5 and yields the exponent 2.
    return create(m_pInner->reverse(), 1.0f / m_fRate);
}

SGEaseInOut* SGEaseInOut::create(SGActionInterval* action, float rate)
{
    return createEase<SGEaseInOut>(action, rate);
}

SGObject* SGEaseInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseInOut>(zone, m_pInner, m_fRate);
}

void SGEaseInOut::update(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * powf(u, m_fRate));
    } else {
        // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875. Both halves meet at 0.5, and
        // using 2 - u keeps the base of powf from going negative up to t = 1.
        m_pInner->update(1.0f - 0.5f * powf(2.0f - u, m_fRate));
    }
}

SGActionInterval* SGEaseInOut::reverse()
{
    // The curve is symmetric about its middle, f(1 - t) = 1 - f(t), so the same rate serves both
    // directions.
    return create(m_pInner->reverse(), m_fRate);
}

// ---------------------------------------------------------------------------------------------
// Exponential eases

SGEaseExponentialIn* SGEaseExponentialIn::create(SGActionInterval* action)
{
    return createEase<SGEaseExponentialIn>(action);
}

SGObject* SGEaseExponentialIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseExponentialIn>(zone, m_pInner);
}

void SGEaseExponentialIn::update(float t)
{
    // The offset brings the start near 0; without the end case it would stop at 0.999.
    if (t == 0.0f) {
        m_pInner->update(0.0f);
    } else if (t == 1.0f) {
        m_pInner->update(1.0f);
    } else {
        // t = 0.5 gives 2^-5 - 0.001, about 0.030. Just above t = 0 the result is slightly
        // negative, about -0.00002.
        m_pInner->update(exp2f(10.0f * (t - 1.0f)) - 0.001f);
    }
}

SGActionInterval* SGEaseExponentialIn::reverse()
{
    return SGEaseExponentialOut::create(m_pInner->reverse());
}

SGEaseExponentialOut* SGEaseExponentialOut::create(SGActionInterval* action)
{
    return createEase<SGEaseExponentialOut>(action);
}

SGObject* SGEaseExponentialOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseExponentialOut>(zone, m_pInner);
}

void SGEaseExponentialOut::update(float t)
{
    // The formula gives exactly 0 at t = 0 but only 1 - 2^-10, about 0.999, at t = 1, so the end
    // is set explicitly.
    m_pInner->update(t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t));
}

SGActionInterval* SGEaseExponentialOut::reverse()
{
    return SGEaseExponentialIn::create(m_pInner->reverse());
}

SGEaseExponentialInOut* SGEaseExponentialInOut::create(SGActionInterval* action)
{
    return createEase<SGEaseExponentialInOut>(action);
}

SGObject* SGEaseExponentialInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseExponentialInOut>(zone, m_pInner);
}

void SGEaseExponentialInOut::update(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * exp2f(10.0f * (u - 1.0f)));
    } else {
        // Here u - 1 runs from 0 to 1. At u = 1 the value is 0.5 * (2 - 1) = 0.5, where the first
        // half arrives as well.
        m_pInner->update(0.5f * (2.0f - exp2f(-10.0f * (u - 1.0f))));
    }
}

SGActionInterval* SGEaseExponentialInOut::reverse()
{
    return create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------------------------
// Sine eases

SGEaseSineIn* SGEaseSineIn::create(SGActionInterval* action)
{
    return createEase<SGEaseSineIn>(action);
}

SGObject* SGEaseSineIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseSineIn>(zone, m_pInner);
}

void SGEaseSineIn::update(float t)
{
    // t = 0.5 gives about 0.293, and the sine-out curve gives 0.707 there. The two are mirror
    // images, which is why each reverses into the other.
    m_pInner->update(1.0f - cosf(t * kHalfPi));
}

SGActionInterval* SGEaseSineIn::reverse()
{
    return SGEaseSineOut::create(m_pInner->reverse());
}

SGEaseSineOut* SGEaseSineOut::create(SGActionInterval* action)
{
    return createEase<SGEaseSineOut>(action);
}

SGObject* SGEaseSineOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseSineOut>(zone, m_pInner);
}

void SGEaseSineOut::update(float t)
{
    m_pInner->update(sinf(t * kHalfPi));
}

SGActionInterval* SGEaseSineOut::reverse()
{
    return SGEaseSineIn::create(m_pInner->reverse());
}

SGEaseSineInOut* SGEaseSineInOut::create(SGActionInterval* action)
{
    return createEase<SGEaseSineInOut>(action);
}

SGObject* SGEaseSineInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseSineInOut>(zone, m_pInner);
}

void SGEaseSineInOut::update(float t)
{
    // The cosine falls from 1 to -1, so the result rises from 0 to 1; t = 0.25 gives about 0.146.
    m_pInner->update(-0.5f * (cosf(kPi * t) - 1.0f));
}

SGActionInterval* SGEaseSineInOut::reverse()
{
    return create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------------------------
// Elastic eases

SGEaseElastic* SGEaseElastic::create(SGActionInterval* action)
{
    // SGEaseElastic itself has no curve: update is inherited and passes t through, and the period
    // is kept for the derived classes.
    return createEase<SGEaseElastic>(action, kDefaultPeriod);
}

SGEaseElastic* SGEaseElastic::create(SGActionInterval* action, float period)
{
    return createEase<SGEaseElastic>(action, period);
}

bool SGEaseElastic::initWithAction(SGActionInterval* action, float period)
{
    if (!SGActionEase::initWithAction(action)) {
        return false;
    }
    m_fPeriod = period;
    return true;
}

SGObject* SGEaseElastic::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseElastic>(zone, m_pInner, m_fPeriod);
}

SGActionInterval* SGEaseElastic::reverse()
{
    // An ease wrapped around a plain SGEaseElastic therefore gets null from its own reverse as
    // well.
    return nullptr;
}

SGEaseElasticIn* SGEaseElasticIn::create(SGActionInterval* action)
{
    return createEase<SGEaseElasticIn>(action, kDefaultPeriod);
}

SGEaseElasticIn* SGEaseElasticIn::create(SGActionInterval* action, float period)
{
    return createEase<SGEaseElasticIn>(action, period);
}

SGObject* SGEaseElasticIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseElasticIn>(zone, m_pInner, m_fPeriod);
}

void SGEaseElasticIn::update(float t)
{
    float value = t;
    if (t != 0.0f && t != 1.0f) {
        // The quarter-period shift makes the sine -1 at u = 0, so the curve runs into 1 at the
        // end. With period 0.3, t = 0.85 gives about -0.35, so the inner action must accept values
        // outside 0 to 1.
        float s = m_fPeriod / 4.0f;
        float u = t - 1.0f;
        value = -exp2f(10.0f * u) * periodicSine(u - s, m_fPeriod);
    }
    m_pInner->update(value);
}

SGActionInterval* SGEaseElasticIn::reverse()
{
    return SGEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
}

SGEaseElasticOut* SGEaseElasticOut::create(SGActionInterval* action)
{
    return createEase<SGEaseElasticOut>(action, kDefaultPeriod);
}

SGEaseElasticOut* SGEaseElasticOut::create(SGActionInterval* action, float period)
{
    return createEase<SGEaseElasticOut>(action, period);
}

SGObject* SGEaseElasticOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseElasticOut>(zone, m_pInner, m_fPeriod);
}

void SGEaseElasticOut::update(float t)
{
    float value = t;
    if (t != 0.0f && t != 1.0f) {
        float s = m_fPeriod / 4.0f;
        // The shift makes the sine -1 at t = 0, so the curve starts from 0. With period 0.3, t =
        // 0.15 gives about 1.35, the mirror of the elastic-in value at 0.85.
        value = exp2f(-10.0f * t) * periodicSine(t - s, m_fPeriod) + 1.0f;
    }
    m_pInner->update(value);
}

SGActionInterval* SGEaseElasticOut::reverse()
{
    return SGEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
}

SGEaseElasticInOut* SGEaseElasticInOut::create(SGActionInterval* action)
{
    return createEase<SGEaseElasticInOut>(action, kDefaultPeriod);
}

SGEaseElasticInOut* SGEaseElasticInOut::create(SGActionInterval* action, float period)
{
    return createEase<SGEaseElasticInOut>(action, period);
}

SGObject* SGEaseElasticInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseElasticInOut>(zone, m_pInner, m_fPeriod);
}

void SGEaseElasticInOut::update(float t)
{
    float value = t;
    if (t != 0.0f && t != 1.0f) {
        float u = t * 2.0f;
        // The period divides inside periodicSine, so 0 is replaced before use. The new value is
        // stored in the member, so later copies and reverses carry it too.
        if (m_fPeriod == 0.0f) {
            m_fPeriod = kDefaultPeriod * 1.5f;
        }
        float s = m_fPeriod / 4.0f;
        float v = u - 1.0f;
        if (v < 0.0f) {
            value = -0.5f * exp2f(10.0f * v) * periodicSine(v - s, m_fPeriod);
        } else {
            // At v = 0 the shifted sine is -1, giving 1 - 0.5 = 0.5, the value the first half
            // approaches.
            value = exp2f(-10.0f * v) * periodicSine(v - s, m_fPeriod) * 0.5f + 1.0f;
        }
    }
    m_pInner->update(value);
}

SGActionInterval* SGEaseElasticInOut::reverse()
{
    return create(m_pInner->reverse(), m_fPeriod);
}

// ---------------------------------------------------------------------------------------------
// Bounce eases

SGEaseBounce* SGEaseBounce::create(SGActionInterval* action)
{
    return createEase<SGEaseBounce>(action);
}

SGObject* SGEaseBounce::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBounce>(zone, m_pInner);
}

SGActionInterval* SGEaseBounce::reverse()
{
    return create(m_pInner->reverse());
}

float SGEaseBounce::bounceTime(float t)
{
    // Thresholds compare in double precision; the parabolas are single precision.
    if (t < 1 / 2.75) {
        // 7.5625 is 2.75 squared, so this parabola reaches 1 exactly at t = 1 / 2.75.
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75) {
        // Each later parabola is centred between its two thresholds and returns to 1 at both, so
        // the pieces join. Their low points rise from 0.75 to 0.9375 to 0.984375, making each
        // bounce smaller. For t = 0.5 the result is about 0.766.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

SGEaseBounceIn* SGEaseBounceIn::create(SGActionInterval* action)
{
    return createEase<SGEaseBounceIn>(action);
}

SGObject* SGEaseBounceIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBounceIn>(zone, m_pInner);
}

void SGEaseBounceIn::update(float t)
{
    // This is the bounce-out curve flipped in time and value, so t = 0.5 gives about 0.234 and the
    // bounces come first.
    m_pInner->update(1.0f - bounceTime(1.0f - t));
}

SGActionInterval* SGEaseBounceIn::reverse()
{
    return SGEaseBounceOut::create(m_pInner->reverse());
}

SGEaseBounceOut* SGEaseBounceOut::create(SGActionInterval* action)
{
    return createEase<SGEaseBounceOut>(action);
}

SGObject* SGEaseBounceOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBounceOut>(zone, m_pInner);
}

void SGEaseBounceOut::update(float t)
{
    m_pInner->update(bounceTime(t));
}

SGActionInterval* SGEaseBounceOut::reverse()
{
    return SGEaseBounceIn::create(m_pInner->reverse());
}

SGEaseBounceInOut* SGEaseBounceInOut::create(SGActionInterval* action)
{
    return createEase<SGEaseBounceInOut>(action);
}

SGObject* SGEaseBounceInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBounceInOut>(zone, m_pInner);
}

void SGEaseBounceInOut::update(float t)
{
    if (t < 0.5f) {
        // Each half squeezes a full bounce curve into half the time and half the range: t = 0.25
        // gives about 0.117, t = 0.75 about 0.883, and both meet at 0.5.
        m_pInner->update((1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f);
    } else {
        m_pInner->update(bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f);
    }
}

SGActionInterval* SGEaseBounceInOut::reverse()
{
    return create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------------------------
// Back eases

SGEaseBackIn* SGEaseBackIn::create(SGActionInterval* action)
{
    return createEase<SGEaseBackIn>(action);
}

SGObject* SGEaseBackIn::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBackIn>(zone, m_pInner);
}

void SGEaseBackIn::update(float t)
{
    // The bracket is negative until t is about 0.63, so the inner action first moves backwards, to
    // about -0.1 near t = 0.42.
    m_pInner->update(t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot));
}

SGActionInterval* SGEaseBackIn::reverse()
{
    return SGEaseBackOut::create(m_pInner->reverse());
}

SGEaseBackOut* SGEaseBackOut::create(SGActionInterval* action)
{
    return createEase<SGEaseBackOut>(action);
}

SGObject* SGEaseBackOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBackOut>(zone, m_pInner);
}

void SGEaseBackOut::update(float t)
{
    float u = t - 1.0f;
    // Shifting to u = t - 1 mirrors the back-in curve: t = 0.5 gives about 1.088, past the end,
    // before settling on 1.
    m_pInner->update(u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f);
}

SGActionInterval* SGEaseBackOut::reverse()
{
    return SGEaseBackIn::create(m_pInner->reverse());
}

SGEaseBackInOut* SGEaseBackInOut::create(SGActionInterval* action)
{
    return createEase<SGEaseBackInOut>(action);
}

SGObject* SGEaseBackInOut::copyWithZone(SGZone* zone)
{
    return copyEase<SGEaseBackInOut>(zone, m_pInner);
}

void SGEaseBackInOut::update(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(u * u * ((kBackInOutOvershoot + 1.0f) * u - kBackInOutOvershoot) / 2.0f);
    } else {
        // v runs from -1 to 0. At v = -1 the value is -1 / 2 + 1 = 0.5, which joins the first
        // half; t = 0.75 gives about 1.1.
        float v = u - 2.0f;
        m_pInner->update(v * v * ((kBackInOutOvershoot + 1.0f) * v + kBackInOutOvershoot) / 2.0f +
                         1.0f);
    }
}

SGActionInterval* SGEaseBackInOut::reverse()
{
    // The two halves mirror each other, so the reverse uses the same class.
    return create(m_pInner->reverse());
}

} // namespace sg
