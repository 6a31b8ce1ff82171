/*
 * Moves a node along a cardinal spline through control points. startWithTarget must run before
 * update, because it fixes the time share of a segment and the reference position. update picks
 * the segment, evaluates the curve and passes the point to the virtual updatePosition, where the
 * absolute and the start-relative variants part ways. Both store the position they wrote in
 * m_previousPosition, so the next update can detect a move made by other code and carry it along.
 * The Catmull-Rom classes reuse all of this with a fixed tension.
 */
#include "engine/actions/SGActionCatmullRom.h"

#include <algorithm>

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"

namespace sg {

// ---------------------------------------------------------------------------------------------
// SGCardinalSplineTo

SGCardinalSplineTo::~SGCardinalSplineTo()
{
    SG_SAFE_RELEASE(m_pPoints);
}

SGCardinalSplineTo* SGCardinalSplineTo::create(float duration, SGPointArray* points, float tension)
{
    return sgCreateAction<SGCardinalSplineTo>(duration, points, tension);
}

bool SGCardinalSplineTo::initWithDuration(float duration, SGPointArray* points, float tension)
{
    SGActionInterval::initWithDuration(duration);
    SG_SAFE_RETAIN(points);
    // The new array is retained before the old one is released, so passing in the array already
    // held does not destroy it.
    SG_SAFE_RELEASE(m_pPoints);
    m_pPoints = points;
    m_fTension = tension;
    return true;
}

SGObject* SGCardinalSplineTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCardinalSplineTo, SGActionInterval>(
        this, zone, [this](SGCardinalSplineTo* copy) {
            copy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
        });
}

void SGCardinalSplineTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // N points bound N - 1 segments of equal time, so 5 points give 0.25 each. The array must be
    // set and hold at least two points.
    m_fDeltaT = 1.0f / static_cast<float>(m_pPoints->count() - 1);
    m_previousPosition = target->getPosition();
    m_accumulatedDiff = SGPointZero;
}

void SGCardinalSplineTo::update(float t)
{
    int p = 0;
    float lt = 0.0f;
    if (t == 1.0f) {
        // p is the last point here, so the clamping makes pp1, pp2 and pp3 all equal to it and the
        // move ends exactly there.
        p = static_cast<int>(m_pPoints->count()) - 1;
        lt = 1.0f;
    } else {
        // With 5 points and t = 0.6, p = 2 and lt = (0.6 - 0.5) / 0.25 = 0.4, which lies in the
        // third segment.
        p = static_cast<int>(t / m_fDeltaT);
        lt = (t - m_fDeltaT * static_cast<float>(p)) / m_fDeltaT;
    }

    // The clamped look-up repeats the end points on the first and last segments.
    const SGPoint pp0 = m_pPoints->getControlPointAtIndex(p - 1);
    const SGPoint pp1 = m_pPoints->getControlPointAtIndex(p + 0);
    const SGPoint pp2 = m_pPoints->getControlPointAtIndex(p + 1);
    const SGPoint pp3 = m_pPoints->getControlPointAtIndex(p + 2);
    SGPoint newPosition = sgCardinalSplineAt(pp0, pp1, pp2, pp3, m_fTension, lt);

    if (!m_pTarget) {
        return;
    }
    // If the last update left the node at x = 100 and it now stands at 103, the 3 is added to the
    // running offset and shifts every later position of this run.
    const SGPoint diff = m_pTarget->getPosition() - m_previousPosition;
    if (diff.x != 0 || diff.y != 0) {
        m_accumulatedDiff = m_accumulatedDiff + diff;
    }
    newPosition = newPosition + m_accumulatedDiff;
    updatePosition(newPosition);
}

void SGCardinalSplineTo::updatePosition(const SGPoint& newPosition)
{
    m_pTarget->setPosition(newPosition);
    m_previousPosition = newPosition;
}

SGActionInterval* SGCardinalSplineTo::reverse()
{
    return SGCardinalSplineTo::create(m_fDuration, m_pPoints->reverse(), m_fTension);
}

// ---------------------------------------------------------------------------------------------
// SGCardinalSplineBy

SGCardinalSplineBy* SGCardinalSplineBy::create(float duration, SGPointArray* points, float tension)
{
    return sgCreateAction<SGCardinalSplineBy>(duration, points, tension);
}

SGObject* SGCardinalSplineBy::copyWithZone(SGZone* zone)
{
    // SGActionInterval as the base bypasses SGCardinalSplineTo::copyWithZone, so the fill step has
    // to set points and tension itself.
    return sgCopyActionWithZone<SGCardinalSplineBy, SGActionInterval>(
        this, zone, [this](SGCardinalSplineBy* copy) {
            copy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
        });
}

void SGCardinalSplineBy::startWithTarget(SGNode* target)
{
    SGCardinalSplineTo::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void SGCardinalSplineBy::updatePosition(const SGPoint& newPosition)
{
    const SGPoint p = newPosition + m_startPosition;
    m_pTarget->setPosition(p);
    // The absolute position is stored, not the relative one; otherwise the next update would take
    // the start offset for an outside move.
    m_previousPosition = p;
}

SGActionInterval* SGCardinalSplineBy::reverse()
{
    SGPointArray* copy = static_cast<SGPointArray*>(m_pPoints->copy());
    const unsigned int count = copy->count();

    // Absolute points become the steps between them.
    SGPoint p = copy->getControlPointAtIndex(0);
    for (unsigned int i = 1; i < count; ++i) {
        const SGPoint current = copy->getControlPointAtIndex(static_cast<int>(i));
        copy->replaceControlPoint(current - p, i);
        p = current;
    }

    SGPointArray* reversed = copy->reverse();
    copy->release();

    // The steps walked backwards from the end of the forward move, starting at its negation.
    p = reversed->getControlPointAtIndex(static_cast<int>(reversed->count()) - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    p = -p;
    reversed->insertControlPoint(p, 0);
    // For (0,0), (10,0), (10,5) the steps are (0,0), (10,0), (0,5). Reversed and with the last one
    // moved to the front they are (0,0), (0,5), (10,0), and summing their negations gives (0,0),
    // (0,-5), (-10,-5).
    for (unsigned int i = 1; i < count; ++i) {
        const SGPoint current = -reversed->getControlPointAtIndex(static_cast<int>(i));
        const SGPoint a = current + p;
        reversed->replaceControlPoint(a, i);
        p = a;
    }
    return SGCardinalSplineBy::create(m_fDuration, reversed, m_fTension);
}

// ---------------------------------------------------------------------------------------------
// SGCatmullRomTo, SGCatmullRomBy

SGCatmullRomTo* SGCatmullRomTo::create(float duration, SGPointArray* points)
{
    return sgCreateAction<SGCatmullRomTo>(duration, points);
}

bool SGCatmullRomTo::initWithDuration(float duration, SGPointArray* points)
{
    // reverse() is inherited and returns an SGCardinalSplineTo that carries this tension, not an
    // SGCatmullRomTo.
    return SGCardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

SGObject* SGCatmullRomTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCatmullRomTo, SGActionInterval>(
        this, zone, [this](SGCatmullRomTo* copy) {
            // The call is qualified because the two-argument initWithDuration of this class hides
            // the one that takes a tension.
            copy->SGCardinalSplineTo::initWithDuration(m_fDuration, m_pPoints, m_fTension);
        });
}

SGCatmullRomBy* SGCatmullRomBy::create(float duration, SGPointArray* points)
{
    return sgCreateAction<SGCatmullRomBy>(duration, points);
}

bool SGCatmullRomBy::initWithDuration(float duration, SGPointArray* points)
{
    return SGCardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

SGObject* SGCatmullRomBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCatmullRomBy, SGActionInterval>(
        this, zone, [this](SGCatmullRomBy* copy) {
            copy->SGCardinalSplineTo::initWithDuration(m_fDuration, m_pPoints, m_fTension);
        });
}

} // namespace sg
