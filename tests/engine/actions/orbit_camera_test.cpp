#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/actions/SGActionCamera.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGNode.h"

using namespace sg;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class OrbitCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGPoolManager::sharedPoolManager()->push();
        node = SGNode::create();
    }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }
    void eye(float* x, float* y, float* z) { node->getCamera()->getEyeXYZ(x, y, z); }
    SGNode* node = nullptr;
};

} // namespace

// The spherical coordinates of the eye: the default camera sits at radius 1 straight above
// the centre; an eye left of the centre has an azimuth between a quarter and three quarters
// of a turn.
TEST_F(OrbitCameraTest, SphericalCoordinatesOfTheEye)
{
    const float z = SGCamera::getZEye();
    const struct
    {
        float ex, ey, ez;
        float radius, zenith, azimuth;
    } cases[] = {
        {0, 0, z, 1, 0, 0},
        {0, 0, 2 * z, 2, 0, 0},
        {z, 0, 0, 1, 1.5707964f, 0},
        {0, z, 0, 1, 1.5707964f, 1.5707964f},
        {-z, 0, 0, 1, 1.5707964f, 3.1415927f},
    };
    for (const auto& c : cases) {
        SGOrbitCamera* orbit = SGOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
        node->getCamera()->setEyeXYZ(c.ex, c.ey, c.ez);
        orbit->startWithTarget(node);
        float r, zenith, azimuth;
        orbit->sphericalRadius(&r, &zenith, &azimuth);
        EXPECT_NEAR(r, c.radius, 1e-5f) << c.ex << "," << c.ey << "," << c.ez;
        EXPECT_NEAR(zenith, c.zenith, 1e-5f) << c.ex << "," << c.ey << "," << c.ez;
        EXPECT_NEAR(azimuth, c.azimuth, 1e-5f) << c.ex << "," << c.ey << "," << c.ez;
    }
    // Off the plane's axes, left of the centre.
    node->getCamera()->setEyeXYZ(-z, -z, z);
    SGOrbitCamera* orbit = SGOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node);
    float r, zenith, azimuth;
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_GT(azimuth, 1.5707964f);
    EXPECT_LT(azimuth, 4.712389f);
}

// The eye turns from the start angles and radius at t = 0 to start plus change at t = 1.
TEST_F(OrbitCameraTest, TheEyeMovesOverTheSphereAroundTheCentre)
{
    const float z = SGCamera::getZEye();
    SGOrbitCamera* orbit = SGOrbitCamera::create(1, 1, 1, 0, 90, 0, 90);
    orbit->startWithTarget(node);
    const struct
    {
        float t, x, y, zz;
    } cases[] = {
        {0, 0, 0, z},
        {0.5f, 1.5f * z * 0.5f, 1.5f * z * 0.5f, 1.5f * z * 0.70710677f},
        {1, 0, 2 * z, 0},
    };
    for (const auto& c : cases) {
        orbit->update(c.t);
        float x, y, zz;
        eye(&x, &y, &zz);
        EXPECT_NEAR(x, c.x, 1e-3f * z) << "t=" << c.t;
        EXPECT_NEAR(y, c.y, 1e-3f * z) << "t=" << c.t;
        EXPECT_NEAR(zz, c.zz, 1e-3f * z) << "t=" << c.t;
    }
}

// A NaN start value is read from the camera at the first start and kept as a number.
TEST_F(OrbitCameraTest, NaNStartValuesComeFromTheCameraOnce)
{
    const float z = SGCamera::getZEye();
    node->getCamera()->setEyeXYZ(0, 3 * z, 0);
    SGOrbitCamera* orbit = SGOrbitCamera::create(1, kNaN, 0, kNaN, 0, kNaN, 0);
    orbit->startWithTarget(node);
    EXPECT_NEAR(orbit->getRadius(), 3, 1e-4f);
    EXPECT_NEAR(orbit->getAngleZ(), 90, 1e-3f);
    EXPECT_NEAR(orbit->getAngleX(), 90, 1e-3f);
    node->getCamera()->restore();
    orbit->startWithTarget(node);
    EXPECT_NEAR(orbit->getRadius(), 3, 1e-4f);
    auto* copy = static_cast<SGOrbitCamera*>(orbit->copy());
    EXPECT_NEAR(copy->getAngleZ(), 90, 1e-3f);
    copy->release();
}
