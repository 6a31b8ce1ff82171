/*
 * Turns frame times into the progress values that actions are updated with. Intervals add up time
 * and pass on a fraction from 0 to 1, instants go straight to 1, and SGSpeed forwards scaled time
 * to an interval it retains. Starting an interval resets its clock, so that call comes before the
 * first step of each run. Objects from the create functions are autoreleased, while a copy belongs
 * to whoever asked for it.
 */
#include "engine/actions/SGAction.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/base/SGString.h"

namespace sg {

// ---------------------------------------------------------------------------------------------
// SGFiniteTimeAction

SGFiniteTimeAction* SGFiniteTimeAction::reverse()
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// SGActionInterval

SGActionInterval* SGActionInterval::create(float duration)
{
    SGActionInterval* action = new SGActionInterval();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

bool SGActionInterval::initWithDuration(float duration)
{
    // Only an exact zero is replaced, so fractions never divide by zero; -0.0f compares equal.
    m_fDuration = duration == 0.0f ? FLT_EPSILON : duration;
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

SGObject* SGActionInterval::copyWithZone(SGZone* zone)
{
    // Only the duration carries over; initWithDuration() resets the clock, so a copy of a half-run
    // action begins at 0.
    return sgCopyActionWithZone<SGActionInterval, SGFiniteTimeAction>(
        this, zone, [this](SGActionInterval* copy) { copy->initWithDuration(m_fDuration); });
}

bool SGActionInterval::isDone()
{
    return m_fElapsed >= m_fDuration;
}

void SGActionInterval::startWithTarget(SGNode* target)
{
    SGFiniteTimeAction::startWithTarget(target);
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
}

// With a duration of 1 and steps of 0.1, 0.25 and 0.25, update() receives 0, 0.25 and 0.5.
void SGActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        // The first frame's time is dropped: the first update always receives 0.
        m_bFirstTick = false;
        m_fElapsed = 0.0f;
    } else {
        m_fElapsed += dt;
    }

    // setDuration() can store a 0 that initWithDuration() would have replaced, so the divisor has
    // its own floor.
    float t = m_fElapsed / std::fmax(FLT_EPSILON, m_fDuration);
    if (!(t < 1.0f)) {
        t = 1.0f; // also catches NaN
    } else if (t <= 0.0f) {
        // A negative step, which a negative SGSpeed factor produces, can take the clock below 0;
        // the fraction then holds at 0.
        t = 0.0f;
    }
    update(t);
}

SGActionInterval* SGActionInterval::reverse()
{
    return nullptr;
}

void SGActionInterval::setAmplitudeRate(float /*rate*/) {}

float SGActionInterval::getAmplitudeRate()
{
    return 0.0f;
}

// ---------------------------------------------------------------------------------------------
// SGActionInstant

SGObject* SGActionInstant::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGActionInstant, SGFiniteTimeAction>(this, zone,
                                                                     [](SGActionInstant*) {});
}

bool SGActionInstant::isDone()
{
    return true;
}

void SGActionInstant::step(float /*dt*/)
{
    update(1.0f);
}

void SGActionInstant::update(float /*time*/) {}

SGFiniteTimeAction* SGActionInstant::reverse()
{
    // An instant has no course to run backwards, so its reverse does the same thing again.
    SGFiniteTimeAction* copy = static_cast<SGFiniteTimeAction*>(this->copy());
    copy->autorelease();
    return copy;
}

// ---------------------------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create()
{
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

SGObject* ExtraAction::copyWithZone(SGZone* /*zone*/)
{
    return new ExtraAction();
}

void ExtraAction::update(float /*time*/) {}

void ExtraAction::step(float /*dt*/) {}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

// ---------------------------------------------------------------------------------------------
// SGSpeed

SGSpeed::~SGSpeed()
{
    if (m_pInnerAction) {
        m_pInnerAction->release();
    }
}

SGSpeed* SGSpeed::create(SGActionInterval* action, float speed)
{
    SGSpeed* speedAction = new SGSpeed();
    speedAction->initWithAction(action, speed);
    speedAction->autorelease();
    return speedAction;
}

bool SGSpeed::initWithAction(SGActionInterval* action, float speed)
{
    // Retaining before releasing matters when the action passed in is the one already held: the
    // other order could free it.
    if (action) {
        action->retain();
    }
    if (m_pInnerAction) {
        m_pInnerAction->release();
    }
    m_pInnerAction = action;
    m_fSpeed = speed;
    return true;
}

SGObject* SGSpeed::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSpeed, SGAction>(this, zone, [this](SGSpeed* copy) {
        // The inner action is copied as well, since two speed actions sharing one would advance
        // the same clock. The autorelease gives up the reference from copy(); initWithAction()
        // takes the lasting one.
        SGActionInterval* inner = static_cast<SGActionInterval*>(m_pInnerAction->copy());
        inner->autorelease();
        copy->initWithAction(inner, m_fSpeed);
    });
}

bool SGSpeed::isDone()
{
    return m_pInnerAction->isDone();
}

void SGSpeed::startWithTarget(SGNode* target)
{
    SGAction::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void SGSpeed::stop()
{
    m_pInnerAction->stop();
    SGAction::stop();
}

void SGSpeed::step(float dt)
{
    // A factor of 2 turns a 0.1 s frame into 0.2 s; a factor of 0 holds the inner action where it
    // is.
    m_pInnerAction->step(dt * m_fSpeed);
}

SGSpeed* SGSpeed::reverse()
{
    return SGSpeed::create(m_pInnerAction->reverse(), m_fSpeed);
}

void SGSpeed::setInnerAction(SGActionInterval* action)
{
    // The old action is released before the new one is retained, so this test keeps the held
    // action from being freed. A replacement is not started here; during a run the caller has to
    // do that.
    if (action == m_pInnerAction) {
        return;
    }
    if (m_pInnerAction) {
        m_pInnerAction->release();
    }
    m_pInnerAction = action;
    if (action) {
        action->retain();
    }
}

} // namespace sg
