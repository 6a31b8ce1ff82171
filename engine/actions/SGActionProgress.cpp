/*
 * Moves the percentage of a progress node in a straight line over the duration of an action. Both
 * actions hand the time fraction and their two end points to one helper, which looks for the
 * progress interface on the target. They differ in the start value: one reads it from the node at
 * each start, while the other is given it at creation and so can be reversed.
 */
#include "engine/actions/SGActionProgress.h"

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

SGProgressTarget* progressOf(SGNode* target)
{
    // SGProgressTarget does not derive from SGNode, so this casts across the object's class, which
    // must inherit from both. Null gives null.
    return dynamic_cast<SGProgressTarget*>(target);
}

void setProgress(SGNode* target, float from, float to, float t)
{
    if (SGProgressTarget* timer = progressOf(target)) {
        // Going from 20 to 60, t = 0.25 sets 20 + 40 * 0.25 = 30. A lower end value counts down.
        timer->setPercentage(from + (to - from) * t);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGProgressTo

SGProgressTo* SGProgressTo::create(float duration, float percent)
{
    return sgCreateAction<SGProgressTo>(duration, percent);
}

bool SGProgressTo::initWithDuration(float duration, float percent)
{
    SGActionInterval::initWithDuration(duration);
    m_fTo = percent;
    return true;
}

SGObject* SGProgressTo::copyWithZone(SGZone* zone)
{
    // m_fFrom is left out because startWithTarget reads it from the timer.
    return sgCopyActionWithZone<SGProgressTo, SGActionInterval>(
        this, zone, [this](SGProgressTo* copy) { copy->initWithDuration(m_fDuration, m_fTo); });
}

void SGProgressTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    if (SGProgressTarget* timer = progressOf(target)) {
        m_fFrom = timer->getPercentage();
        // A full timer runs again from empty, so a repeated progress-to keeps playing.
        if (m_fFrom == 100.0f) {
            m_fFrom = 0.0f;
        }
    }
}

void SGProgressTo::update(float t)
{
    setProgress(m_pTarget, m_fFrom, m_fTo, t);
}

// ---------------------------------------------------------------------------------------------
// SGProgressFromTo

SGProgressFromTo* SGProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    return sgCreateAction<SGProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool SGProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    SGActionInterval::initWithDuration(duration);
    m_fTo = toPercentage;
    m_fFrom = fromPercentage;
    return true;
}

SGObject* SGProgressFromTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGProgressFromTo, SGActionInterval>(
        this, zone,
        [this](SGProgressFromTo* copy) { copy->initWithDuration(m_fDuration, m_fFrom, m_fTo); });
}

void SGProgressFromTo::update(float t)
{
    setProgress(m_pTarget, m_fFrom, m_fTo, t);
}

SGActionInterval* SGProgressFromTo::reverse()
{
    // Swaps the ends: 10 to 90 becomes 90 to 10.
    return SGProgressFromTo::create(m_fDuration, m_fTo, m_fFrom);
}

} // namespace sg
