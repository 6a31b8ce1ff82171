/*
 * Plain arithmetic on two-component vectors, plus transforming them as points by a 3x3 matrix.
 * Results go through pOut, which is also returned so that calls can be nested.
 */
#include "engine/math/mxVec2.h"

#include <cmath>

#include "engine/math/mxMat3.h"
#include "engine/math/mxUtility.h"

mxVec2* mxVec2Fill(mxVec2* pOut, float x, float y)
{
    pOut->x = x;
    pOut->y = y;
    return pOut;
}

float mxVec2Length(const mxVec2* pIn)
{
    return std::sqrt(mxSQR(pIn->x) + mxSQR(pIn->y));
}

float mxVec2LengthSq(const mxVec2* pIn)
{
    return mxSQR(pIn->x) + mxSQR(pIn->y);
}

mxVec2* mxVec2Normalize(mxVec2* pOut, const mxVec2* pIn)
{
    const float l = 1.0f / mxVec2Length(pIn);
    const mxVec2 v = {pIn->x * l, pIn->y * l};
    *pOut = v;
    return pOut;
}

mxVec2* mxVec2Add(mxVec2* pOut, const mxVec2* pV1, const mxVec2* pV2)
{
    pOut->x = pV1->x + pV2->x;
    pOut->y = pV1->y + pV2->y;
    return pOut;
}

float mxVec2Dot(const mxVec2* pV1, const mxVec2* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y;
}

mxVec2* mxVec2Subtract(mxVec2* pOut, const mxVec2* pV1, const mxVec2* pV2)
{
    pOut->x = pV1->x - pV2->x;
    pOut->y = pV1->y - pV2->y;
    return pOut;
}

// The result is completed in v before pOut is written, so pOut may be pV. With an identity
// rotation and m6 = 3, m7 = 4, the point (1, 2) moves to (4, 6).
mxVec2* mxVec2Transform(mxVec2* pOut, const mxVec2* pV, const mxMat3* pM)
{
    const float* m = pM->mat;
    const mxVec2 v = {m[0] * pV->x + m[3] * pV->y + m[6], m[1] * pV->x + m[4] * pV->y + m[7]};
    *pOut = v;
    return pOut;
}

mxVec2* mxVec2Scale(mxVec2* pOut, const mxVec2* pIn, float s)
{
    pOut->x = pIn->x * s;
    pOut->y = pIn->y * s;
    return pOut;
}

// The tolerance applies to x and y separately, not to the distance between the points.
bool mxVec2AreEqual(const mxVec2* p1, const mxVec2* p2)
{
    return mxAlmostEqual(p1->x, p2->x) && mxAlmostEqual(p1->y, p2->y);
}
