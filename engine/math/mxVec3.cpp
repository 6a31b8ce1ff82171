/*
 * Arithmetic on three-component vectors and their passage through 4x4 matrices stored column by
 * column, with the translation in elements 12 to 14. mxVec3TransformNormal does the rotation part;
 * mxVec3Transform adds the translation to it, and mxVec3TransformCoord goes through
 * mxVec4Transform to obtain a w. The inverse forms undo the first two without inverting the
 * matrix.
 */
#include "engine/math/mxVec3.h"

#include <cmath>

#include "engine/math/mxMat4.h"
#include "engine/math/mxUtility.h"
#include "engine/math/mxVec4.h"

mxVec3* mxVec3Fill(mxVec3* pOut, float x, float y, float z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

float mxVec3Length(const mxVec3* pIn)
{
    return std::sqrt(mxSQR(pIn->x) + mxSQR(pIn->y) + mxSQR(pIn->z));
}

float mxVec3LengthSq(const mxVec3* pIn)
{
    return mxSQR(pIn->x) + mxSQR(pIn->y) + mxSQR(pIn->z);
}

mxVec3* mxVec3Normalize(mxVec3* pOut, const mxVec3* pIn)
{
    const float l = 1.0f / mxVec3Length(pIn);
    const mxVec3 v = {pIn->x * l, pIn->y * l, pIn->z * l};
    *pOut = v;
    return pOut;
}

mxVec3* mxVec3Cross(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2)
{
    // Each component mixes the other two of both inputs, so writing straight to pOut would spoil
    // an input that shares its storage. The order matters: x cross y gives z, and y cross x gives
    // -z.
    const mxVec3 v = {pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                      pV1->x * pV2->y - pV1->y * pV2->x};
    *pOut = v;
    return pOut;
}

float mxVec3Dot(const mxVec3* pV1, const mxVec3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

mxVec3* mxVec3Add(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2)
{
    pOut->x = pV1->x + pV2->x;
    pOut->y = pV1->y + pV2->y;
    pOut->z = pV1->z + pV2->z;
    return pOut;
}

mxVec3* mxVec3Subtract(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2)
{
    pOut->x = pV1->x - pV2->x;
    pOut->y = pV1->y - pV2->y;
    pOut->z = pV1->z - pV2->z;
    return pOut;
}

mxVec3* mxVec3TransformNormal(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM)
{
    const float* m = pM->mat;
    const mxVec3 v = {m[0] * pV->x + m[4] * pV->y + m[8] * pV->z,
                      m[1] * pV->x + m[5] * pV->y + m[9] * pV->z,
                      m[2] * pV->x + m[6] * pV->y + m[10] * pV->z};
    *pOut = v;
    return pOut;
}

mxVec3* mxVec3Transform(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM)
{
    // The translation must come second, since this call overwrites pOut.
    mxVec3TransformNormal(pOut, pV, pM);
    pOut->x += pM->mat[12];
    pOut->y += pM->mat[13];
    pOut->z += pM->mat[14];
    return pOut;
}

// Suited to projection matrices, whose last row makes w differ from 1. A transformed (2, 4, 6, 2)
// comes out as (1, 2, 3).
mxVec3* mxVec3TransformCoord(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM)
{
    mxVec4 in = {pV->x, pV->y, pV->z, 1.0f};
    mxVec4 out;
    mxVec4Transform(&out, &in, pM);
    pOut->x = out.x / out.w;
    pOut->y = out.y / out.w;
    pOut->z = out.z / out.w;
    return pOut;
}

mxVec3* mxVec3Scale(mxVec3* pOut, const mxVec3* pIn, float s)
{
    pOut->x = pIn->x * s;
    pOut->y = pIn->y * s;
    pOut->z = pIn->z * s;
    return pOut;
}

bool mxVec3AreEqual(const mxVec3* p1, const mxVec3* p2)
{
    return mxAlmostEqual(p1->x, p2->x) && mxAlmostEqual(p1->y, p2->y) &&
           mxAlmostEqual(p1->z, p2->z);
}

// Uses the rows where mxVec3TransformNormal uses the columns. The transpose is the inverse only
// for a pure rotation, so a scaled matrix is not undone by this.
mxVec3* mxVec3InverseTransformNormal(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM)
{
    const float* m = pM->mat;
    const mxVec3 v = {m[0] * pV->x + m[1] * pV->y + m[2] * pV->z,
                      m[4] * pV->x + m[5] * pV->y + m[6] * pV->z,
                      m[8] * pV->x + m[9] * pV->y + m[10] * pV->z};
    *pOut = v;
    return pOut;
}

mxVec3* mxVec3InverseTransform(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM)
{
    const float* m = pM->mat;
    // The translation was added last, so it comes off first, before the rotation is undone. With
    // no rotation and a translation of (5, 0, 0), the point (7, 0, 0) returns to (2, 0, 0).
    const mxVec3 d = {pV->x - m[12], pV->y - m[13], pV->z - m[14]};
    return mxVec3InverseTransformNormal(pOut, &d, pM);
}

mxVec3* mxVec3Assign(mxVec3* pOut, const mxVec3* pIn)
{
    if (pOut == pIn) {
        return pOut;
    }
    *pOut = *pIn;
    return pOut;
}

mxVec3* mxVec3Zero(mxVec3* pOut)
{
    pOut->x = 0.0f;
    pOut->y = 0.0f;
    pOut->z = 0.0f;
    return pOut;
}
