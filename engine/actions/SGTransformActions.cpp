/*
 * Rotation, skew and scale are animated by writing start + delta * t straight to the node. Nothing
 * is folded in from outside, unlike the position moves: a change someone else makes to the same
 * property during the run is overwritten by the next update. startWithTarget has to come before
 * update, since it reads the node's current values and derives what update interpolates. The
 * absolute variants compute the delta from a destination, while the relative ones take it from the
 * requested amounts or factors, which stay unchanged so that copying, reversing and restarting
 * still work.
 */
#include "engine/actions/SGTransformActions.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

// The remainder keeps the sign of the angle, so the result lies strictly inside (-range, range).
float reduceAngle(float angle, float range)
{
    // fmodf takes its sign from the first argument and ignores that of the divisor: with a range
    // of 360, 370 gives 10 and -370 gives -10.
    return angle > 0 ? fmodf(angle, range) : fmodf(angle, -range);
}

// The shorter way round: at most 180 degrees either way.
float shortestDelta(float delta)
{
    // Takes off or adds one turn at most, which is enough for differences between -540 and 540. A
    // difference of 340 becomes -20, while exactly 180 or -180 is left as it is.
    if (delta > 180) {
        delta -= 360;
    }
    if (delta < -180) {
        delta += 360;
    }
    return delta;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGRotateTo

SGRotateTo* SGRotateTo::create(float duration, float deltaAngle)
{
    return sgCreateAction<SGRotateTo>(duration, deltaAngle);
}

SGRotateTo* SGRotateTo::create(float duration, float deltaAngleX, float deltaAngleY)
{
    return sgCreateAction<SGRotateTo>(duration, deltaAngleX, deltaAngleY);
}

bool SGRotateTo::initWithDuration(float duration, float deltaAngle)
{
    // Both axes get the same angle, which turns the node without distorting it. The call goes
    // through the virtual overload, so an override of that one takes effect here too.
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool SGRotateTo::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    SGActionInterval::initWithDuration(duration);
    m_fDstAngleX = deltaAngleX;
    m_fDstAngleY = deltaAngleY;
    return true;
}

SGObject* SGRotateTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGRotateTo, SGActionInterval>(this, zone, [this](SGRotateTo* copy) {
        copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    });
}

void SGRotateTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // Drops whole turns first, so a node that has spun several times does not unwind them. At 730
    // degrees with a destination of 350, the start is 10, the difference 340 and the way taken
    // -20.
    m_fStartAngleX = reduceAngle(target->getRotationX(), 360);
    m_fDiffAngleX = shortestDelta(m_fDstAngleX - m_fStartAngleX);
    m_fStartAngleY = reduceAngle(target->getRotationY(), 360);
    m_fDiffAngleY = shortestDelta(m_fDstAngleY - m_fStartAngleY);
}

void SGRotateTo::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    // The last value can differ from the requested angle by a full turn: in that example the node
    // ends at -10, which looks the same as 350. The first update also writes the reduced start
    // angle, so the stored rotation may jump by whole turns without a visible change.
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * t);
}

// ---------------------------------------------------------------------------------------------
// SGRotateBy

SGRotateBy* SGRotateBy::create(float duration, float deltaAngle)
{
    return sgCreateAction<SGRotateBy>(duration, deltaAngle);
}

SGRotateBy* SGRotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    return sgCreateAction<SGRotateBy>(duration, deltaAngleX, deltaAngleY);
}

bool SGRotateBy::initWithDuration(float duration, float deltaAngle)
{
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool SGRotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    SGActionInterval::initWithDuration(duration);
    m_fAngleX = deltaAngleX;
    m_fAngleY = deltaAngleY;
    return true;
}

SGObject* SGRotateBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGRotateBy, SGActionInterval>(this, zone, [this](SGRotateBy* copy) {
        copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    });
}

void SGRotateBy::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // Not reduced, unlike in SGRotateTo: the amount is relative, so a turn of 720 from 350 runs
    // through two full circles to 1070.
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

void SGRotateBy::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

SGActionInterval* SGRotateBy::reverse()
{
    return SGRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

// ---------------------------------------------------------------------------------------------
// SGSkewTo

SGSkewTo* SGSkewTo::create(float duration, float sx, float sy)
{
    return sgCreateAction<SGSkewTo>(duration, sx, sy);
}

bool SGSkewTo::initWithDuration(float duration, float sx, float sy)
{
    SGActionInterval::initWithDuration(duration);
    // The request is stored twice because SGSkewBy rewrites the end skews at its start, while
    // m_fSkewX and m_fSkewY keep what was asked for.
    m_fSkewX = m_fEndSkewX = sx;
    m_fSkewY = m_fEndSkewY = sy;
    return true;
}

SGObject* SGSkewTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSkewTo, SGActionInterval>(this, zone, [this](SGSkewTo* copy) {
        copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    });
}

void SGSkewTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // The start is brought into range before the difference is taken, so that shortestDelta gets a
    // small enough value. The ranges differ: 180 for the x skew and 360 for the y skew.
    m_fStartSkewX = reduceAngle(target->getSkewX(), 180);
    m_fDeltaX = shortestDelta(m_fEndSkewX - m_fStartSkewX);
    m_fStartSkewY = reduceAngle(target->getSkewY(), 360);
    m_fDeltaY = shortestDelta(m_fEndSkewY - m_fStartSkewY);
}

void SGSkewTo::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

// ---------------------------------------------------------------------------------------------
// SGSkewBy

SGSkewBy* SGSkewBy::create(float duration, float deltaSkewX, float deltaSkewY)
{
    return sgCreateAction<SGSkewBy>(duration, deltaSkewX, deltaSkewY);
}

bool SGSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY)
{
    // The base stores the amounts as end skews as well; until startWithTarget runs, those are
    // still relative.
    return SGSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
}

SGObject* SGSkewBy::copyWithZone(SGZone* zone)
{
    // The end skews of a started skew-by are absolute; the copy carries the deltas.
    return sgCopyActionWithZone<SGSkewBy, SGActionInterval>(this, zone, [this](SGSkewBy* copy) {
        copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    });
}

void SGSkewBy::startWithTarget(SGNode* target)
{
    // The base call supplies the target and the reduced start skews. Its deltas treat the request
    // as a destination and are replaced below, so the amount is applied in full, without the
    // shorter way round.
    SGSkewTo::startWithTarget(target);
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    // Turns the end skews into absolute values: a start of 10 and a request of 30 give 40.
    // update() does not use them.
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

SGActionInterval* SGSkewBy::reverse()
{
    return SGSkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

// ---------------------------------------------------------------------------------------------
// SGScaleTo

SGScaleTo* SGScaleTo::create(float duration, float s)
{
    return sgCreateAction<SGScaleTo>(duration, s);
}

SGScaleTo* SGScaleTo::create(float duration, float sx, float sy)
{
    return sgCreateAction<SGScaleTo>(duration, sx, sy);
}

bool SGScaleTo::initWithDuration(float duration, float s)
{
    // Equal factors on both axes keep the node's proportions.
    return initWithDuration(duration, s, s);
}

bool SGScaleTo::initWithDuration(float duration, float sx, float sy)
{
    SGActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

SGObject* SGScaleTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGScaleTo, SGActionInterval>(this, zone, [this](SGScaleTo* copy) {
        copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    });
}

void SGScaleTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    // Taken from the scale at this start, so restarting the action on a node already at the end
    // scale gives a delta of 0.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void SGScaleTo::update(float t)
{
    if (!m_pTarget) {
        return;
    }
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

// ---------------------------------------------------------------------------------------------
// SGScaleBy

SGScaleBy* SGScaleBy::create(float duration, float s)
{
    return sgCreateAction<SGScaleBy>(duration, s);
}

SGScaleBy* SGScaleBy::create(float duration, float sx, float sy)
{
    return sgCreateAction<SGScaleBy>(duration, sx, sy);
}

SGObject* SGScaleBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGScaleBy, SGActionInterval>(this, zone, [this](SGScaleBy* copy) {
        // startWithTarget leaves the end scales alone, so they are still the factors even when a
        // running action is copied.
        copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    });
}

void SGScaleBy::startWithTarget(SGNode* target)
{
    SGScaleTo::startWithTarget(target);
    // Overrides the base's delta, which treated the factor as a destination. A start scale of 2
    // with factor 3 gives 2 * 3 - 2 = 4, so the node ends at 6. A start scale of 0 stays 0
    // whatever the factor.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

SGActionInterval* SGScaleBy::reverse()
{
    // Multiplication is undone by the reciprocal: factor 4 is reversed by 0.25. Both factors must
    // be non-zero.
    return SGScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace sg
