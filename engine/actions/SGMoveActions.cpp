/*
 * Straight moves, hops and Bézier paths each turn the fraction t into an offset from the node's
 * start and pass it to placeStacked, which sets the position. startWithTarget has to run before
 * update, because it records the node's position as both the start and the previous position. The
 * variants with an absolute destination store it untouched and, at every start, convert it into
 * the relative values that the inherited update reads. Copies are built from the stored settings,
 * not from the progress of a running action.
 */
#include "engine/actions/SGMoveActions.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

// Places the node at start + offset after folding into the start whatever moved the node
// since the last frame (another action, the physics sync, a drag), so moves stack.
void placeStacked(SGNode* target, SGPoint& startPosition, SGPoint& previousPosition,
                  const SGPoint& offset)
{
    // Read before setPosition below, because the difference from previousPosition is what others
    // added. On the x axis with start 0 and previous 10, a node found at 13 shifts the start to 3,
    // so an offset of 20 puts it at 23.
    const SGPoint current = target->getPosition();
    startPosition = startPosition + (current - previousPosition);
    const SGPoint newPosition = startPosition + offset;
    target->setPosition(newPosition);
    // Remembers the position this move has just set; otherwise the next frame would take the
    // move's own step for an outside change and count it twice.
    previousPosition = newPosition;
}

// Weights the four points by the cubic Bernstein polynomials, one axis at a time. At t = 0 the
// result is a, at t = 1 it is d, and at t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t)
{
    return powf(1 - t, 3) * a + 3 * t * (1 - t) * (1 - t) * b + 3 * t * t * (1 - t) * c +
           powf(t, 3) * d;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGMoveBy

SGMoveBy* SGMoveBy::create(float duration, const SGPoint& deltaPosition)
{
    return sgCreateAction<SGMoveBy>(duration, deltaPosition);
}

bool SGMoveBy::initWithDuration(float duration, const SGPoint& deltaPosition)
{
    SGActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

SGObject* SGMoveBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGMoveBy, SGActionInterval>(this, zone, [this](SGMoveBy* copy) {
        copy->initWithDuration(m_fDuration, m_positionDelta);
    });
}

void SGMoveBy::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // Equal values make the first update see no outside change, unless the node is moved between
    // the start and that update.
    m_previousPosition = m_startPosition = target->getPosition();
}

void SGMoveBy::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    // The offset is computed from the whole delta rather than added up frame by frame, so rounding
    // in t does not accumulate: a delta of 80 at t = 0.25 gives 20.
    placeStacked(m_pTarget, m_startPosition, m_previousPosition, m_positionDelta * t);
}

SGActionInterval* SGMoveBy::reverse()
{
    return SGMoveBy::create(m_fDuration, -m_positionDelta);
}

// ---------------------------------------------------------------------------------------------
// SGMoveTo

SGMoveTo* SGMoveTo::create(float duration, const SGPoint& position)
{
    return sgCreateAction<SGMoveTo>(duration, position);
}

bool SGMoveTo::initWithDuration(float duration, const SGPoint& position)
{
    SGActionInterval::initWithDuration(duration);
    // Only the destination is known here; the delta has to wait for a node to measure from.
    m_endPosition = position;
    return true;
}

SGObject* SGMoveTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGMoveTo, SGActionInterval>(
        this, zone, [this](SGMoveTo* copy) { copy->initWithDuration(m_fDuration, m_endPosition); });
}

void SGMoveTo::startWithTarget(SGNode* target)
{
    SGMoveBy::startWithTarget(target);
    // Replaces the delta on each start: from x = 30 to 100 it is 70, and a later start from 50
    // makes it 50. The delta then stays fixed during the run, so a node pushed by 3 on the way
    // ends at 103.
    m_positionDelta = m_endPosition - target->getPosition();
}

// ---------------------------------------------------------------------------------------------
// SGJumpBy

SGJumpBy* SGJumpBy::create(float duration, const SGPoint& position, float height,
                           unsigned int jumps)
{
    return sgCreateAction<SGJumpBy>(duration, position, height, jumps);
}

bool SGJumpBy::initWithDuration(float duration, const SGPoint& position, float height,
                                unsigned int jumps)
{
    SGActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

SGObject* SGJumpBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGJumpBy, SGActionInterval>(this, zone, [this](SGJumpBy* copy) {
        copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    });
}

void SGJumpBy::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_previousPosition = m_startPosition = target->getPosition();
}

void SGJumpBy::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    // Progress within the current hop, from 0 up to but not including 1. With no jumps it stays 0,
    // which leaves a straight move.
    const float frac = fmodf(t * static_cast<float>(m_nJumps), 1.0f);
    // The parabola 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in the middle. With 2
    // jumps of height 50, t = 0.25 gives frac = 0.5 and a full 50 on top of the straight path; at
    // t = 1 frac is 0, so the node lands on the delta.
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    const float x = m_delta.x * t;
    placeStacked(m_pTarget, m_startPosition, m_previousPosition, SGPoint(x, y));
}

SGActionInterval* SGJumpBy::reverse()
{
    // The height keeps its sign, so the way back also hops upwards.
    return SGJumpBy::create(m_fDuration, -m_delta, m_height, m_nJumps);
}

// ---------------------------------------------------------------------------------------------
// SGJumpTo

SGJumpTo* SGJumpTo::create(float duration, const SGPoint& position, float height,
                           unsigned int jumps)
{
    return sgCreateAction<SGJumpTo>(duration, position, height, jumps);
}

bool SGJumpTo::initWithDuration(float duration, const SGPoint& position, float height,
                                unsigned int jumps)
{
    SGActionInterval::initWithDuration(duration);
    m_endPosition = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

SGObject* SGJumpTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGJumpTo, SGActionInterval>(this, zone, [this](SGJumpTo* copy) {
        // Passes the absolute destination; m_delta belongs to the node this action was started on.
        copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    });
}

void SGJumpTo::startWithTarget(SGNode* target)
{
    SGJumpBy::startWithTarget(target);
    // Uses the start position that the base call has just recorded, so the base has to run first.
    m_delta = m_endPosition - m_startPosition;
}

// ---------------------------------------------------------------------------------------------
// SGBezierBy

SGBezierBy* SGBezierBy::create(float duration, const sgBezierConfig& config)
{
    return sgCreateAction<SGBezierBy>(duration, config);
}

bool SGBezierBy::initWithDuration(float duration, const sgBezierConfig& config)
{
    SGActionInterval::initWithDuration(duration);
    m_sConfig = config;
    return true;
}

SGObject* SGBezierBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBezierBy, SGActionInterval>(
        this, zone, [this](SGBezierBy* copy) { copy->initWithDuration(m_fDuration, m_sConfig); });
}

void SGBezierBy::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_previousPosition = m_startPosition = target->getPosition();
}

void SGBezierBy::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    // The curve begins at 0 because the points are offsets from the start; placeStacked adds the
    // start itself.
    const float x = bezierAt(0.0f, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x,
                             m_sConfig.endPosition.x, t);
    const float y = bezierAt(0.0f, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y,
                             m_sConfig.endPosition.y, t);
    placeStacked(m_pTarget, m_startPosition, m_previousPosition, SGPoint(x, y));
}

SGActionInterval* SGBezierBy::reverse()
{
    sgBezierConfig r;
    // The same curve walked backwards, measured from its old end: the control points swap places
    // and the end is subtracted from each. On one axis, controls 10 and 40 with end 100 become -60
    // and -90 with end -100.
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return SGBezierBy::create(m_fDuration, r);
}

// ---------------------------------------------------------------------------------------------
// SGBezierTo

SGBezierTo* SGBezierTo::create(float duration, const sgBezierConfig& config)
{
    return sgCreateAction<SGBezierTo>(duration, config);
}

bool SGBezierTo::initWithDuration(float duration, const sgBezierConfig& config)
{
    SGActionInterval::initWithDuration(duration);
    // Kept apart from m_sConfig, which each start overwrites with relative points, so the action
    // can be started again from another place.
    m_toConfig = config;
    return true;
}

SGObject* SGBezierTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBezierTo, SGActionInterval>(
        this, zone, [this](SGBezierTo* copy) { copy->initWithDuration(m_fDuration, m_toConfig); });
}

void SGBezierTo::startWithTarget(SGNode* target)
{
    SGBezierBy::startWithTarget(target);
    // update() reads only m_sConfig, so all three points have to be made relative here. With the
    // node at x = 20, an absolute end of 100 becomes 80.
    m_sConfig.controlPoint_1 = m_toConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_toConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_toConfig.endPosition - m_startPosition;
}

} // namespace sg
