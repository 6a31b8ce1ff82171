/*
 * Builds, combines and inverts 3x3 matrices that callers own; nothing here allocates or keeps
 * state. The functions write through pOut and return it, so calls can be nested. Several compute
 * into a local matrix first, which lets pOut be one of the inputs. The 2D functions treat the
 * matrix as a homogeneous transform with the translation in the third column, while the axis and
 * quaternion functions treat it as a 3D rotation.
 */
#include "engine/math/mxMat3.h"

#include <cmath>
#include <cstring>

#include "engine/base/SGAssert.h"
#include "engine/math/mxQuaternion.h"
#include "engine/math/mxUtility.h"
#include "engine/math/mxVec3.h"

namespace {

const float kIdentity3[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

mxMat3* mxMat3Fill(mxMat3* pOut, const float* pMat)
{
    std::memcpy(pOut->mat, pMat, sizeof(pOut->mat));
    return pOut;
}

mxMat3* mxMat3Adjugate(mxMat3* pOut, const mxMat3* pIn)
{
    const float* m = pIn->mat;
    // The transposed cofactors, so dividing them by the determinant gives the inverse. The local
    // result lets pOut be pIn.
    const mxMat3 r = {
        {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
         m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
         m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3Identity(mxMat3* pOut)
{
    std::memcpy(pOut->mat, kIdentity3, sizeof(kIdentity3));
    return pOut;
}

// Scales the adjugate by 1 / determinant. For a diagonal of 2, 4, 1 the determinant is 8 and the
// adjugate's diagonal is 4, 2, 8, which gives 0.5, 0.25, 1. The determinant is taken on trust: one
// from another matrix scales the result wrongly.
mxMat3* mxMat3Inverse(mxMat3* pOut, float pDeterminate, const mxMat3* pM)
{
    if (pDeterminate == 0.0f) {
        return nullptr;
    }
    mxMat3 adjugate;
    mxMat3Adjugate(&adjugate, pM);
    mxMat3ScalarMultiply(pOut, &adjugate, 1.0f / pDeterminate);
    return pOut;
}

bool mxMat3IsIdentity(const mxMat3* pIn)
{
    // Comparing bytes makes -0.0 differ from 0.0, although the two are equal as numbers.
    return std::memcmp(kIdentity3, pIn->mat, sizeof(kIdentity3)) == 0;
}

mxMat3* mxMat3Transpose(mxMat3* pOut, const mxMat3* pIn)
{
    mxMat3 copy;
    // In place, the loop would overwrite elements it has yet to read, so when the check fails the
    // source is copied first.
    if (!SG_ASSERT(pOut != pIn, "mxMat3Transpose: pOut must not be pIn")) {
        copy = *pIn;
        pIn = &copy;
    }
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            pOut->mat[z * 3 + x] = pIn->mat[x * 3 + z];
        }
    }
    return pOut;
}

float mxMat3Determinant(const mxMat3* pIn)
{
    const float* m = pIn->mat;
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] -
           m[0] * m[5] * m[7] - m[1] * m[3] * m[8];
}

mxMat3* mxMat3Multiply(mxMat3* pOut, const mxMat3* pM1, const mxMat3* pM2)
{
    const float* a = pM1->mat;
    const float* b = pM2->mat;
    // r keeps both inputs intact until the last element is done, so pOut may be pM1 or pM2.
    mxMat3 r;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) {
            r.mat[row + 3 * c] =
                a[row] * b[3 * c] + a[row + 3] * b[1 + 3 * c] + a[row + 6] * b[2 + 3 * c];
        }
    }
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3ScalarMultiply(mxMat3* pOut, const mxMat3* pM, float pFactor)
{
    for (int i = 0; i < 9; ++i) {
        pOut->mat[i] = pM->mat[i] * pFactor;
    }
    return pOut;
}

// Rodrigues' formula. It needs an axis of length 1; mxMat4RotationAxisAngle normalises before
// calling. With axis (0, 0, 1) and 90 degrees, m[1] is 1 and m[3] is -1, so the x axis turns onto
// the y axis.
mxMat3* mxMat3RotationAxisAngle(mxMat3* pOut, const mxVec3* axis, float radians)
{
    const float rcos = std::cos(radians);
    const float rsin = std::sin(radians);
    const float x = axis->x;
    const float y = axis->y;
    const float z = axis->z;
    const float t = 1.0f - rcos;
    float* m = pOut->mat;
    m[0] = x * x * t + rcos;
    m[1] = y * x * t + z * rsin;
    m[2] = x * z * t - y * rsin;
    m[3] = x * y * t - z * rsin;
    m[4] = y * y * t + rcos;
    m[5] = y * z * t + x * rsin;
    m[6] = x * z * t + y * rsin;
    m[7] = y * z * t - x * rsin;
    m[8] = z * z * t + rcos;
    return pOut;
}

// Goes through a quaternion, from which the axis and the angle are then read.
mxVec3* mxMat3RotationToAxisAngle(mxVec3* pAxis, float* radians, const mxMat3* pIn)
{
    mxQuaternion q;
    mxQuaternionRotationMatrix(&q, pIn);
    mxQuaternionToAxisAngle(&q, pAxis, radians);
    return pAxis;
}

mxMat3* mxMat3Assign(mxMat3* pOut, const mxMat3* pIn)
{
    // memcpy must not be given overlapping blocks, so assigning a matrix to itself is skipped.
    if (pOut != pIn) {
        std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    }
    return pOut;
}

bool mxMat3AreEqual(const mxMat3* pM1, const mxMat3* pM2)
{
    // One matrix compared with itself counts as equal without a look at its elements, even if it
    // holds a NaN.
    if (pM1 == pM2) {
        return true;
    }
    for (int i = 0; i < 9; ++i) {
        if (!mxAlmostEqual(pM1->mat[i], pM2->mat[i])) {
            return false;
        }
    }
    return true;
}

mxMat3* mxMat3RotationX(mxMat3* pOut, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const mxMat3 r = {{1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3RotationY(mxMat3* pOut, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const mxMat3 r = {{c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3RotationZ(mxMat3* pOut, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const mxMat3 r = {{c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3Rotation(mxMat3* pOut, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const mxMat3 r = {{c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3Scaling(mxMat3* pOut, float x, float y)
{
    const mxMat3 r = {{x, 0.0f, 0.0f, 0.0f, y, 0.0f, 0.0f, 0.0f, 1.0f}};
    *pOut = r;
    return pOut;
}

mxMat3* mxMat3Translation(mxMat3* pOut, float x, float y)
{
    mxMat3Identity(pOut);
    // Elements 6 and 7 are the x and y rows of the third column, which a point (x, y, 1)
    // multiplies by 1.
    pOut->mat[6] = x;
    pOut->mat[7] = y;
    return pOut;
}

// The formula assumes a quaternion of length 1; other lengths give a matrix that is not a pure
// rotation.
mxMat3* mxMat3RotationQuaternion(mxMat3* pOut, const mxQuaternion* pIn)
{
    if (pOut == nullptr || pIn == nullptr) {
        return nullptr;
    }
    const float x = pIn->x;
    const float y = pIn->y;
    const float z = pIn->z;
    const float w = pIn->w;
    float* m = pOut->mat;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - w * z);
    m[2] = 2.0f * (x * z + w * y);
    m[3] = 2.0f * (x * y + w * z);
    m[4] = 1.0f - 2.0f * (x * x + z * z);
    m[5] = 2.0f * (y * z - w * x);
    m[6] = 2.0f * (x * z - w * y);
    m[7] = 2.0f * (y * z + w * x);
    m[8] = 1.0f - 2.0f * (x * x + y * y);
    return pOut;
}
