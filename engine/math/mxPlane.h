#pragma once

// Planes a x + b y + c z + d = 0.

struct mxVec3;
struct mxVec4;

struct mxPlane
{
    float a;
    float b;
    float c;
    float d;
};

enum mxPointPlaneSide {
    MX_POINT_INFRONT_OF_PLANE = 0,
    MX_POINT_BEHIND_PLANE = 1,
    MX_POINT_ON_PLANE = 2,
};

// a x + b y + c z + d w.
float mxPlaneDot(const mxPlane* pP, const mxVec4* pV);
// a x + b y + c z + d.
float mxPlaneDotCoord(const mxPlane* pP, const mxVec3* pV);
// a x + b y + c z.
float mxPlaneDotNormal(const mxPlane* pP, const mxVec3* pV);
mxPlane* mxPlaneFromPointNormal(mxPlane* pOut, const mxVec3* pPoint, const mxVec3* pNormal);
mxPlane* mxPlaneFromPoints(mxPlane* pOut, const mxVec3* p1, const mxVec3* p2, const mxVec3* p3);
mxPlane* mxPlaneNormalize(mxPlane* pOut, const mxPlane* pP);
// Points within 0.001 of the plane are on it.
mxPointPlaneSide mxPlaneClassifyPoint(const mxPlane* pIn, const mxVec3* pP);
