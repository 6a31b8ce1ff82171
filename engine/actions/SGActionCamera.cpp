/*
 * Swings a node's camera over a sphere as the action's fraction goes from 0 to 1. Starting an
 * orbit records the centre, fills NaN parameters from the camera's present place and converts the
 * angles to radians. Each update computes the eye from those stored values and not from its last
 * position, so rounding errors do not build up. A centre moved during the run does not shift the
 * orbit.
 */
#include "engine/actions/SGActionCamera.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

const float kPi = 3.1415927f;
const float kDegToRad = 0.017453292f;
const float kRadToDeg = 57.29578f;

} // namespace

void SGActionCamera::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    SGCamera* camera = target->getCamera();
    camera->getCenterXYZ(&m_fCenterXOrig, &m_fCenterYOrig, &m_fCenterZOrig);
    camera->getEyeXYZ(&m_fEyeXOrig, &m_fEyeYOrig, &m_fEyeZOrig);
    camera->getUpXYZ(&m_fUpXOrig, &m_fUpYOrig, &m_fUpZOrig);
}

SGActionInterval* SGActionCamera::reverse()
{
    return SGReverseTime::create(this);
}

SGOrbitCamera* SGOrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX)
{
    return sgCreateAction<SGOrbitCamera>(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX,
                                         deltaAngleX);
}

bool SGOrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX)
{
    SGActionInterval::initWithDuration(duration);
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // The changes can be converted now, but the starting angles may still be NaN and wait for
    // startWithTarget().
    m_fRadDeltaZ = deltaAngleZ * kDegToRad;
    m_fRadDeltaX = deltaAngleX * kDegToRad;
    return true;
}

SGObject* SGOrbitCamera::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGOrbitCamera, SGActionInterval>(
        this, zone, [this](SGOrbitCamera* c) {
            c->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ,
                                m_fAngleX, m_fDeltaAngleX);
        });
}

void SGOrbitCamera::startWithTarget(SGNode* target)
{
    // The base call comes first because sphericalRadius() reads the camera through m_pTarget.
    SGActionCamera::startWithTarget(target);
    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    // The value found replaces the NaN for good: a second run, or a copy made after the start,
    // reuses it and does not read the camera again.
    if (std::isnan(m_fRadius))
        m_fRadius = r;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadToDeg;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadToDeg;
    m_fRadZ = m_fAngleZ * kDegToRad;
    m_fRadX = m_fAngleX * kDegToRad;
}

void SGOrbitCamera::update(float time)
{
    // Radius 1 with a change of 1 is 1.5 eye distances at time 0.5. A zenith of 0 puts the eye on
    // the z axis whatever the azimuth; zenith 90 and azimuth 0 put it on the x axis.
    const float r = (m_fRadius + m_fDeltaRadius * time) * SGCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;
    const float i = std::sin(za) * std::cos(xa) * r + m_fCenterXOrig;
    const float j = std::sin(za) * std::sin(xa) * r + m_fCenterYOrig;
    const float k = std::cos(za) * r + m_fCenterZOrig;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

void SGOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    SGCamera* camera = m_pTarget->getCamera();
    float ex, ey, ez, cx, cy, cz;
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;
    float r = std::sqrt(x * x + y * y + z * z);
    // The arcsine of y / s covers only the half where x is not negative, so the other half is
    // mirrored from pi: an offset of (-1, 1, 0) gives 45 degrees, then 180 - 45 = 135.
    float s = std::sqrt(x * x + y * y);
    // An eye straight along z would divide 0 by 0; with the epsilon its azimuth is 0.
    if (s == 0.0f)
        s = FLT_EPSILON;
    // An eye at the centre itself gets z / r = 0, which is a zenith of 90 degrees.
    if (r == 0.0f)
        r = FLT_EPSILON;
    *zenith = std::acos(z / r);
    *azimuth = x < 0 ? kPi - std::asin(y / s) : std::asin(y / s);
    *newRadius = r / SGCamera::getZEye();
}

} // namespace sg
