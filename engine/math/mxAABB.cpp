/*
 * Tests a point against an axis-aligned box and copies a box corner by corner, returning pOut so
 * calls can be chained.
 */
#include "engine/math/mxAABB.h"

bool mxAABBContainsPoint(const mxVec3* pPoint, const mxAABB* pBox)
{
    return pPoint->x >= pBox->min.x && pPoint->x <= pBox->max.x && pPoint->y >= pBox->min.y &&
           pPoint->y <= pBox->max.y && pPoint->z >= pBox->min.z && pPoint->z <= pBox->max.z;
}

mxAABB* mxAABBAssign(mxAABB* pOut, const mxAABB* pIn)
{
    mxVec3Assign(&pOut->min, &pIn->min);
    mxVec3Assign(&pOut->max, &pIn->max);
    return pOut;
}
