#pragma once

#include "engine/math/mxVec3.h"

// Axis-aligned boxes.

struct mxAABB
{
    mxVec3 min;
    mxVec3 max;
};

// Bounds inclusive on all three axes.
bool mxAABBContainsPoint(const mxVec3* pPoint, const mxAABB* pBox);
mxAABB* mxAABBAssign(mxAABB* pOut, const mxAABB* pIn);
