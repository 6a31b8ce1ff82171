/*
 * Checks quaternion inversion, construction, conversion to and from matrices, interpolation and
 * the rotation between two vectors, using angles whose components are easy to work out. Yaw, pitch
 * and roll are given in degrees, whereas the axis functions take radians. A quaternion and its
 * negation describe the same rotation, which matters wherever a result is compared component by
 * component.
 */
#include "engine/math/mxMath.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Compares signed components, so a negated but equivalent quaternion fails. Callers that may get
// either sign have to align it first.
void expectQuatNear(const mxQuaternion& q, float x, float y, float z, float w,
                    float tolerance = 1e-5f)
{
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

} // namespace

TEST(mxQuaternion, InverseUsesTheSquaredLength)
{
    // For the last case the conjugate is divided by 1 + 4 + 4 + 16 = 25, so x is -1 / 25 = -0.04;
    // dividing by the length 5 would give -0.2. A quaternion that is too short yields all zeros
    // instead of huge values.
    struct Case
    {
        mxQuaternion in, expected;
    } cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 0.01f}, {0, 0, 0, 0}}, // length at most 1/64
        {{0, 0, 0, 2}, {0, 0, 0, 0.5f}},
        {{1, 2, 2, 4}, {-0.04f, -0.08f, -0.08f, 0.16f}}, // squared length 25
    };
    for (const Case& c : cases) {
        mxQuaternion out;
        mxQuaternionInverse(&out, &c.in);
        expectQuatNear(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
    // q q^-1 is the identity for a quaternion that is not of unit length.
    const mxQuaternion q = {0.5f, -1, 2, 3};
    mxQuaternion inv;
    mxQuaternionInverse(&inv, &q);
    mxQuaternion product;
    mxQuaternionMultiply(&product, &q, &inv);
    expectQuatNear(product, 0, 0, 0, 1);
}

TEST(mxQuaternion, ConstructionFromAnglesAndAxes)
{
    mxQuaternion q;
    // The sine and cosine of half the angle, 45 degrees, are both 0.7071. The tolerance is wider
    // because the degree conversion uses a truncated factor.
    mxQuaternionRotationYawPitchRoll(&q, 90, 0, 0); // degrees
    expectQuatNear(q, 0, 0.7071f, 0, 0.7071f, 1e-4f);

    mxVec3 axis;
    // Starts at -1 so that the expected 0 must come from the call. The identity has no axis of its
    // own, yet a usable one with z = 1 is still returned.
    float angle = -1;
    mxQuaternion identity;
    mxQuaternionIdentity(&identity);
    EXPECT_TRUE(mxQuaternionIsIdentity(&identity));
    mxQuaternionToAxisAngle(&identity, &axis, &angle);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis.z, 1);

    const mxVec3 y = {0, 1, 0};
    mxQuaternionRotationAxis(&q, &y, 1.2f);
    mxQuaternionToAxisAngle(&q, &axis, &angle);
    EXPECT_NEAR(angle, 1.2f, 1e-5);
    EXPECT_NEAR(axis.y, 1, 1e-6);

    // Round trip through a rotation matrix, for each branch of the conversion.
    for (float a : {0.3f, 3.1f}) {
        // The trace of the rotation is 1 + 2 cos a: about 2.9 for 0.3 but about -1 for 3.1. In the
        // second case the conversion has to work from the largest diagonal element, which is a
        // different one for each axis.
        for (const mxVec3& ax : {mxVec3{1, 0, 0}, mxVec3{0, 1, 0}, mxVec3{0, 0, 1}}) {
            mxQuaternion in;
            mxQuaternionRotationAxis(&in, &ax, a);
            mxMat3 m;
            mxMat3RotationQuaternion(&m, &in);
            mxMat3 t;
            mxMat3Transpose(&t, &m); // back to the mxMat4 orientation
            mxQuaternion back;
            ASSERT_NE(mxQuaternionRotationMatrix(&back, &t), nullptr);
            // Aligns the signs before comparing. At 3.1 radians w is still about 0.02, so its sign
            // is dependable.
            const float sign = back.w * in.w < 0 ? -1.0f : 1.0f;
            expectQuatNear(back, sign * in.x, sign * in.y, sign * in.z, sign * in.w, 1e-4f);
        }
    }
    EXPECT_EQ(mxQuaternionRotationMatrix(&q, nullptr), nullptr);
}

TEST(mxQuaternion, RotatesVectorsAndInterpolates)
{
    const mxVec3 z = {0, 0, 1};
    mxQuaternion q;
    mxQuaternionRotationAxis(&q, &z, 3.14159265f / 2);
    const mxVec3 x = {1, 0, 0};
    mxVec3 r;
    mxQuaternionMultiplyVec3(&r, &q, &x);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);

    mxQuaternion identity;
    mxQuaternionIdentity(&identity);
    mxQuaternion half;
    // Halfway between no turn and a quarter turn is an eighth of a turn, pi / 4.
    mxQuaternionSlerp(&half, &identity, &q, 0.5f);
    mxQuaternion expected;
    mxQuaternionRotationAxis(&expected, &z, 3.14159265f / 4);
    expectQuatNear(half, expected.x, expected.y, expected.z, expected.w);
    // Equal endpoints have no angle between them, so the usual division by its sine is impossible;
    // the input must come back exactly.
    mxQuaternionSlerp(&half, &q, &q, 0.3f);
    expectQuatNear(half, q.x, q.y, q.z, q.w, 0);

    // Rotation between vectors: plain, identical and opposite.
    const mxVec3 y = {0, 2, 0};
    // The target vector has length 2, so the result must depend on direction alone.
    mxQuaternionRotationBetweenVec3(&q, &x, &y, nullptr);
    mxQuaternionMultiplyVec3(&r, &q, &x);
    EXPECT_NEAR(r.y, 1, 1e-5);
    mxQuaternionRotationBetweenVec3(&q, &x, &x, nullptr);
    EXPECT_TRUE(mxQuaternionIsIdentity(&q));
    const mxVec3 minusX = {-1, 0, 0};
    const mxVec3 noFallback = {0, 0, 0};
    // Opposite vectors leave the axis open. A zero fallback counts as none, so an axis is worked
    // out from the vectors.
    mxQuaternionRotationBetweenVec3(&q, &x, &minusX, &noFallback);
    // (1, 0, 0) x vec1 vanishes, so the axis is (0, 1, 0) x vec1 = (0, 0, -1). Half
    // of the truncated pi: w is cos(1.570796), not 0.
    expectQuatNear(q, 0, 0, -1, 3.1391647e-7f, 1e-6f);
    const mxVec3 unitY = {0, 1, 0};
    // A usable fallback is taken as the axis directly, giving (0, 1, 0) instead of the computed
    // (0, 0, -1).
    mxQuaternionRotationBetweenVec3(&q, &x, &minusX, &unitY);
    expectQuatNear(q, 0, 1, 0, 3.1391647e-7f, 1e-6f);
}
