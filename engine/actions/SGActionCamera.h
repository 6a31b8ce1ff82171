#pragma once

// Actions that move the camera of their target: the base records the camera's centre, eye and
// up when started; the orbit moves the eye over a sphere around the recorded centre.
#include "engine/actions/SGAction.h"

namespace sg {

class SGActionCamera : public SGActionInterval
{
public:
    void startWithTarget(SGNode* target) override;
    // This very action run backwards.
    SGActionInterval* reverse() override;

protected:
    float m_fCenterXOrig = 0, m_fCenterYOrig = 0, m_fCenterZOrig = 0;
    float m_fEyeXOrig = 0, m_fEyeYOrig = 0, m_fEyeZOrig = 0;
    float m_fUpXOrig = 0, m_fUpYOrig = 0, m_fUpZOrig = 0;
};

// Radius in units of the default eye distance, angles in degrees: the zenith from the z axis
// and the azimuth in the x-y plane. A NaN radius or angle is taken from the camera at start.
class SGOrbitCamera : public SGActionCamera
{
public:
    static SGOrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX);
    using SGActionInterval::initWithDuration;
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                          float deltaAngleZ, float angleX, float deltaAngleX);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

    // The target camera's eye around its centre: radius (in eye distances), zenith, azimuth.
    void sphericalRadius(float* radius, float* zenith, float* azimuth);

    float getRadius() const { return m_fRadius; }
    float getAngleZ() const { return m_fAngleZ; }
    float getAngleX() const { return m_fAngleX; }

protected:
    float m_fRadius = 0, m_fDeltaRadius = 0;
    float m_fAngleZ = 0, m_fDeltaAngleZ = 0;
    float m_fAngleX = 0, m_fDeltaAngleX = 0;
    float m_fRadZ = 0, m_fRadDeltaZ = 0;
    float m_fRadX = 0, m_fRadDeltaX = 0;
};

} // namespace sg
