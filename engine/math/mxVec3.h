#pragma once

// Three-component vectors. Every producing function writes its first argument and
// returns it; the output may be one of the inputs.

struct mxMat4;

struct mxVec3
{
    float x;
    float y;
    float z;
};

mxVec3* mxVec3Fill(mxVec3* pOut, float x, float y, float z);
float mxVec3Length(const mxVec3* pIn);
float mxVec3LengthSq(const mxVec3* pIn);
// A zero vector is not guarded: it yields infinities or NaN.
mxVec3* mxVec3Normalize(mxVec3* pOut, const mxVec3* pIn);
mxVec3* mxVec3Cross(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2);
float mxVec3Dot(const mxVec3* pV1, const mxVec3* pV2);
mxVec3* mxVec3Add(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2);
mxVec3* mxVec3Subtract(mxVec3* pOut, const mxVec3* pV1, const mxVec3* pV2);
// pV as a point with w = 1, no division by w.
mxVec3* mxVec3Transform(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM);
// pV as a direction: no translation.
mxVec3* mxVec3TransformNormal(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM);
// (x, y, z, 1) transformed, then divided by the resulting w (not guarded against 0).
mxVec3* mxVec3TransformCoord(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM);
mxVec3* mxVec3Scale(mxVec3* pOut, const mxVec3* pIn, float s);
bool mxVec3AreEqual(const mxVec3* p1, const mxVec3* p2);
// Inverse of a rigid transform, by the transposed rotation.
mxVec3* mxVec3InverseTransform(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM);
mxVec3* mxVec3InverseTransformNormal(mxVec3* pOut, const mxVec3* pV, const mxMat4* pM);
mxVec3* mxVec3Assign(mxVec3* pOut, const mxVec3* pIn);
mxVec3* mxVec3Zero(mxVec3* pOut);
