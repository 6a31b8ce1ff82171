/*
 * Builds planes from a point and normal or from three points, and measures where points and
 * directions lie relative to them. The results are true distances when (a, b, c) has unit length,
 * so a plane made from a longer or shorter normal goes through mxPlaneNormalize first.
 */
#include "engine/math/mxPlane.h"

#include <cmath>

#include "engine/math/mxVec3.h"
#include "engine/math/mxVec4.h"

float mxPlaneDot(const mxPlane* pP, const mxVec4* pV)
{
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d * pV->w;
}

float mxPlaneDotCoord(const mxPlane* pP, const mxVec3* pV)
{
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d;
}

float mxPlaneDotNormal(const mxPlane* pP, const mxVec3* pV)
{
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z;
}

mxPlane* mxPlaneFromPointNormal(mxPlane* pOut, const mxVec3* pPoint, const mxVec3* pNormal)
{
    pOut->a = pNormal->x;
    pOut->b = pNormal->y;
    pOut->c = pNormal->z;
    pOut->d = -mxVec3Dot(pNormal, pPoint);
    return pOut;
}

// The normal follows (p2 - p1) x (p3 - p1), so swapping two points flips the side that counts as
// front. The points must not lie on one line.
mxPlane* mxPlaneFromPoints(mxPlane* pOut, const mxVec3* p1, const mxVec3* p2, const mxVec3* p3)
{
    mxVec3 v1;
    mxVec3 v2;
    mxVec3Subtract(&v1, p2, p1);
    mxVec3Subtract(&v2, p3, p1);
    mxVec3 n;
    mxVec3Cross(&n, &v1, &v2);
    mxVec3Normalize(&n, &n);
    pOut->a = n.x;
    pOut->b = n.y;
    pOut->c = n.z;
    mxVec3 negated;
    mxVec3Scale(&negated, &n, -1.0f);
    pOut->d = mxVec3Dot(&negated, p1);
    return pOut;
}

mxPlane* mxPlaneNormalize(mxPlane* pOut, const mxPlane* pP)
{
    mxVec3 n = {pP->a, pP->b, pP->c};
    // Taken before n is normalised, so d shrinks by the same factor as the normal: (0, 0, 2, -4)
    // becomes (0, 0, 1, -2).
    const float l = 1.0f / mxVec3Length(&n);
    mxVec3Normalize(&n, &n);
    pOut->a = n.x;
    pOut->b = n.y;
    pOut->c = n.z;
    pOut->d = pP->d * l;
    return pOut;
}

mxPointPlaneSide mxPlaneClassifyPoint(const mxPlane* pIn, const mxVec3* pP)
{
    const double distance =
        double(pIn->a) * pP->x + double(pIn->b) * pP->y + double(pIn->c) * pP->z + double(pIn->d);
    if (distance > 0.001) {
        return MX_POINT_INFRONT_OF_PLANE;
    }
    if (distance < -0.001) {
        return MX_POINT_BEHIND_PLANE;
    }
    return MX_POINT_ON_PLANE;
}
