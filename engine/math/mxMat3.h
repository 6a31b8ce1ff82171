#pragma once

// 3x3 matrices, column-major: element (row r, column c) is mat[r + 3 c].
// Functions that can fail return null and leave the output as it was.

struct mxVec3;
struct mxQuaternion;

struct mxMat3
{
    float mat[9];
};

mxMat3* mxMat3Fill(mxMat3* pOut, const float* pMat);
mxMat3* mxMat3Adjugate(mxMat3* pOut, const mxMat3* pIn);
mxMat3* mxMat3Identity(mxMat3* pOut);
// The caller passes the determinant; null when it is 0.
mxMat3* mxMat3Inverse(mxMat3* pOut, float pDeterminate, const mxMat3* pM);
// Bit-for-bit comparison with the identity.
bool mxMat3IsIdentity(const mxMat3* pIn);
// pOut must not be pIn.
mxMat3* mxMat3Transpose(mxMat3* pOut, const mxMat3* pIn);
float mxMat3Determinant(const mxMat3* pIn);
mxMat3* mxMat3Multiply(mxMat3* pOut, const mxMat3* pM1, const mxMat3* pM2);
mxMat3* mxMat3ScalarMultiply(mxMat3* pOut, const mxMat3* pM, float pFactor);
// The axis is used as given, not normalised.
mxMat3* mxMat3RotationAxisAngle(mxMat3* pOut, const mxVec3* axis, float radians);
mxVec3* mxMat3RotationToAxisAngle(mxVec3* pAxis, float* radians, const mxMat3* pIn);
mxMat3* mxMat3Assign(mxMat3* pOut, const mxMat3* pIn);
bool mxMat3AreEqual(const mxMat3* pM1, const mxMat3* pM2);
mxMat3* mxMat3RotationX(mxMat3* pOut, float radians);
mxMat3* mxMat3RotationY(mxMat3* pOut, float radians);
// Turns the opposite way to mxMat3Rotation and mxMat4RotationZ.
mxMat3* mxMat3RotationZ(mxMat3* pOut, float radians);
// The 2D rotation.
mxMat3* mxMat3Rotation(mxMat3* pOut, float radians);
mxMat3* mxMat3Scaling(mxMat3* pOut, float x, float y);
mxMat3* mxMat3Translation(mxMat3* pOut, float x, float y);
// The transpose of the block mxMat4RotationQuaternion gives; null for a null argument.
mxMat3* mxMat3RotationQuaternion(mxMat3* pOut, const mxQuaternion* pIn);
