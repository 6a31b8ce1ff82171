/*
 * Checks the scalar helpers, vectors, planes and the bounding box on small inputs that can be
 * worked out by hand. Much of it pins down limits: how far apart two values may be and still count
 * as equal, how near a point must be to lie on a plane, and whether a box includes its own faces.
 */
#include "engine/math/mxMath.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(mxUtility, TruncatedConstantsAndTolerance)
{
    EXPECT_FLOAT_EQ(mxDegreesToRadians(180), 3.14154f); // 180 x 0.017453, not pi
    EXPECT_FLOAT_EQ(mxRadiansToDegrees(1), 57.295779f);
    // The limit is exclusive: a difference of exactly 1/64 is unequal in either direction. These
    // values are exact in float, so rounding cannot tip a case.
    struct Case
    {
        float a, b;
        bool equal;
    } cases[] = {
        {1, 1 + 1.0f / 64, false},
        {1, 1 + 1.0f / 128, true},
        {1, 1 - 1.0f / 64, false},
        {-3, -3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mxAlmostEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
    }
    EXPECT_EQ(mxMin(2, -1), -1);
    EXPECT_EQ(mxMax(2, -1), 2);
    EXPECT_EQ(mxSQR(-3), 9);
}

TEST(mxVec, BasicOperations)
{
    mxVec2 a2 = {3, 4};
    mxVec2 b2 = {1, 1};
    mxVec2 r2;
    EXPECT_FLOAT_EQ(mxVec2Length(&a2), 5);
    mxVec2Normalize(&r2, &a2);
    EXPECT_FLOAT_EQ(r2.x, 0.6f);
    mxVec2Subtract(&r2, &a2, &b2);
    EXPECT_FLOAT_EQ(r2.y, 3);
    EXPECT_FLOAT_EQ(mxVec2Dot(&a2, &b2), 7);

    mxVec3 x = {1, 0, 0};
    mxVec3 y = {0, 1, 0};
    mxVec3 z;
    mxVec3Cross(&z, &x, &y);
    EXPECT_EQ(z.z, 1);
    // If x.x were overwritten with 0 before z is computed, z would be 0 * 1 - 0 * 0 = 0 instead of
    // 1.
    mxVec3Cross(&x, &x, &y); // output aliasing an input
    EXPECT_EQ(x.z, 1);
    EXPECT_EQ(x.x, 0);

    // The four-component scale keeps the direction and takes |s| as length.
    mxVec4 v4 = {0, 3, 0, 4};
    mxVec4 s4;
    // The vector has length 5, so y becomes 3 / 5 * 10 = 6, while the three-component version
    // below simply multiplies to 30.
    mxVec4Scale(&s4, &v4, 10);
    EXPECT_FLOAT_EQ(mxVec4Length(&s4), 10);
    EXPECT_FLOAT_EQ(s4.y, 6);
    mxVec3 v3 = {0, 3, 4};
    mxVec3 s3;
    mxVec3Scale(&s3, &v3, 10);
    EXPECT_FLOAT_EQ(s3.y, 30);

    mxVec4 near = {0, 3 + 1.0f / 128, 0, 4};
    EXPECT_TRUE(mxVec4AreEqual(&v4, &near));
}

TEST(mxVec, TransformsThroughMatrices)
{
    mxMat4 m;
    mxMat4Translation(&m, 1, 2, 3);
    m.mat[3] = 1; // w picks up x, for the divided form
    mxVec3 p = {2, 0, 0};
    mxVec3 out;
    // The plain transform adds the translation, 2 + 1 = 3, without dividing by w; the normal
    // transform leaves the translation out, so x stays 2.
    mxVec3Transform(&out, &p, &m);
    EXPECT_FLOAT_EQ(out.x, 3);
    mxVec3TransformNormal(&out, &p, &m);
    EXPECT_FLOAT_EQ(out.x, 2);
    EXPECT_FLOAT_EQ(out.y, 0);
    mxVec3TransformCoord(&out, &p, &m); // (3, 2, 3, 3) / 3
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 2.0f / 3);

    mxMat4 t;
    mxMat4Translation(&t, 1, 0, 0);
    // With a stride of 2 only elements 0 and 2 are read and written. The nines would show up as a
    // 10 if the middle element were used, and the zeroed output proves that the gap is not
    // touched.
    mxVec4 in[3] = {{0, 0, 0, 1}, {9, 9, 9, 9}, {1, 1, 1, 1}};
    mxVec4 res[4] = {};
    mxVec4TransformArray(res, 2, in, 2, &t, 2); // every other element
    EXPECT_FLOAT_EQ(res[0].x, 1);
    EXPECT_FLOAT_EQ(res[2].x, 2);
    EXPECT_FLOAT_EQ(res[1].x, 0);
}

TEST(mxPlane, ClassifiesByDistance)
{
    mxPlane plane;
    mxVec3 point = {0, 0, 1};
    mxVec3 normal = {0, 0, 1};
    mxPlaneFromPointNormal(&plane, &point, &normal);
    // The plane is z = 1. Being 0.0005 off still counts as on it, 0.002 does not, and the front is
    // the side the normal points to.
    struct Case
    {
        float z;
        mxPointPlaneSide side;
    } cases[] = {
        {1.0005f, MX_POINT_ON_PLANE},
        {1.002f, MX_POINT_INFRONT_OF_PLANE},
        {0.998f, MX_POINT_BEHIND_PLANE},
    };
    for (const Case& c : cases) {
        mxVec3 p = {5, -5, c.z};
        EXPECT_EQ(mxPlaneClassifyPoint(&plane, &p), c.side) << c.z;
    }

    mxVec3 p1 = {0, 0, 2};
    mxVec3 p2 = {1, 0, 2};
    mxVec3 p3 = {0, 1, 2};
    mxPlane fromPoints;
    // The order of the points decides the side: (p2 - p1) x (p3 - p1) is (0, 0, 1), and swapping
    // two points would flip the plane.
    mxPlaneFromPoints(&fromPoints, &p1, &p2, &p3);
    EXPECT_FLOAT_EQ(fromPoints.c, 1);
    EXPECT_FLOAT_EQ(fromPoints.d, -2);

    mxPlane unnormalised = {0, 0, 4, 8};
    mxPlane n;
    // The distance term is divided by the normal's length as well, 8 / 4 = 2, so the plane stays
    // where it was.
    mxPlaneNormalize(&n, &unnormalised);
    EXPECT_FLOAT_EQ(n.c, 1);
    EXPECT_FLOAT_EQ(n.d, 2);
}

TEST(mxAABB, ContainsPointsOnItsFaces)
{
    const mxAABB box = {{0, 0, 0}, {1, 2, 3}};
    const mxVec3 onFace = {1, 1, 1};
    // Every coordinate sits on a limit of the box, so both the lower and the upper comparison must
    // be inclusive. The outside point misses by y alone.
    const mxVec3 corner = {0, 2, 3};
    const mxVec3 outside = {0.5f, 2.01f, 1};
    EXPECT_TRUE(mxAABBContainsPoint(&onFace, &box));
    EXPECT_TRUE(mxAABBContainsPoint(&corner, &box));
    EXPECT_FALSE(mxAABBContainsPoint(&outside, &box));
}
