/*
 * Arithmetic on four-component vectors and their product with a column-ordered 4x4 matrix, singly
 * or over strided arrays. The fourth component takes part in lengths, dot products and comparisons
 * like the other three. The array form is a loop over mxVec4Transform and inherits its handling of
 * shared storage.
 */
#include "engine/math/mxVec4.h"

#include <cmath>

#include "engine/math/mxMat4.h"
#include "engine/math/mxUtility.h"

mxVec4* mxVec4Fill(mxVec4* pOut, float x, float y, float z, float w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

mxVec4* mxVec4Add(mxVec4* pOut, const mxVec4* pV1, const mxVec4* pV2)
{
    pOut->x = pV1->x + pV2->x;
    pOut->y = pV1->y + pV2->y;
    pOut->z = pV1->z + pV2->z;
    pOut->w = pV1->w + pV2->w;
    return pOut;
}

float mxVec4Dot(const mxVec4* pV1, const mxVec4* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z + pV1->w * pV2->w;
}

float mxVec4Length(const mxVec4* pIn)
{
    return std::sqrt(mxVec4LengthSq(pIn));
}

float mxVec4LengthSq(const mxVec4* pIn)
{
    return mxSQR(pIn->x) + mxSQR(pIn->y) + mxSQR(pIn->z) + mxSQR(pIn->w);
}

mxVec4* mxVec4Normalize(mxVec4* pOut, const mxVec4* pIn)
{
    const float l = 1.0f / mxVec4Length(pIn);
    pOut->x = pIn->x * l;
    pOut->y = pIn->y * l;
    pOut->z = pIn->z * l;
    pOut->w = pIn->w * l;
    return pOut;
}

mxVec4* mxVec4Scale(mxVec4* pOut, const mxVec4* pIn, float s)
{
    // Normalising first discards the input's length: (0, 3, 0, 4) scaled by 10 gives (0, 6, 0, 8),
    // not (0, 30, 0, 40). A zero vector therefore yields NaN.
    mxVec4Normalize(pOut, pIn);
    pOut->x *= s;
    pOut->y *= s;
    pOut->z *= s;
    pOut->w *= s;
    return pOut;
}

mxVec4* mxVec4Subtract(mxVec4* pOut, const mxVec4* pV1, const mxVec4* pV2)
{
    pOut->x = pV1->x - pV2->x;
    pOut->y = pV1->y - pV2->y;
    pOut->z = pV1->z - pV2->z;
    pOut->w = pV1->w - pV2->w;
    return pOut;
}

mxVec4* mxVec4Transform(mxVec4* pOut, const mxVec4* pV, const mxMat4* pM)
{
    // With w = 1 the fourth column is added in full, and with w = 0 it drops out, so the same
    // product serves points and directions.
    const float* m = pM->mat;
    const mxVec4 v = {m[0] * pV->x + m[4] * pV->y + m[8] * pV->z + m[12] * pV->w,
                      m[1] * pV->x + m[5] * pV->y + m[9] * pV->z + m[13] * pV->w,
                      m[2] * pV->x + m[6] * pV->y + m[10] * pV->z + m[14] * pV->w,
                      m[3] * pV->x + m[7] * pV->y + m[11] * pV->z + m[15] * pV->w};
    *pOut = v;
    return pOut;
}

// A count of 0 writes nothing, and a stride of 2 skips every second element. Transforming in place
// works with equal strides; an output stride larger than the input stride would overwrite elements
// not yet read.
mxVec4* mxVec4TransformArray(mxVec4* pOut, unsigned int outStride, const mxVec4* pV,
                             unsigned int vStride, const mxMat4* pM, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        // Widening before the multiplication keeps the offset from wrapping at 32 bits where
        // size_t is wider.
        mxVec4Transform(pOut + size_t(i) * outStride, pV + size_t(i) * vStride, pM);
    }
    return pOut;
}

bool mxVec4AreEqual(const mxVec4* p1, const mxVec4* p2)
{
    return mxAlmostEqual(p1->x, p2->x) && mxAlmostEqual(p1->y, p2->y) &&
           mxAlmostEqual(p1->z, p2->z) && mxAlmostEqual(p1->w, p2->w);
}

mxVec4* mxVec4Assign(mxVec4* pDestination, const mxVec4* pSource)
{
    *pDestination = *pSource;
    return pDestination;
}
