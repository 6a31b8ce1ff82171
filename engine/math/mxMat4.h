#pragma once

// 4x4 matrices, column-major: element (row r, column c) is mat[r + 4 c] and the
// translation is mat[12..14]. A matrix times a column vector is the convention.
// Functions that can fail return null and leave the output as it was.

struct mxVec3;
struct mxMat3;
struct mxQuaternion;
struct mxPlane;

struct mxMat4
{
    float mat[16];
};

mxMat4* mxMat4Fill(mxMat4* pOut, const float* pMat);
mxMat4* mxMat4Identity(mxMat4* pOut);
// Gauss-Jordan elimination with full pivoting; null for a singular matrix.
mxMat4* mxMat4Inverse(mxMat4* pOut, const mxMat4* pM);
// Bit-for-bit comparison with the identity (-0.0 off the diagonal is not identity).
bool mxMat4IsIdentity(const mxMat4* pIn);
// pOut must not be pIn.
mxMat4* mxMat4Transpose(mxMat4* pOut, const mxMat4* pIn);
// pM1 times pM2; pOut may be either input.
mxMat4* mxMat4Multiply(mxMat4* pOut, const mxMat4* pM1, const mxMat4* pM2);
// pOut = pM1 x the 2D affine transform (a, b, c, d, tx, ty) as a 4x4 matrix with z untouched,
// the same values as the full multiply with a fraction of its work. pOut may be pM1.
mxMat4* mxMat4MultiplyAffine(mxMat4* pOut, const mxMat4* pM1, float a, float b, float c, float d,
                             float tx, float ty);
mxMat4* mxMat4Assign(mxMat4* pOut, const mxMat4* pIn);
bool mxMat4AreEqual(const mxMat4* pM1, const mxMat4* pM2);

mxMat4* mxMat4RotationX(mxMat4* pOut, float radians);
mxMat4* mxMat4RotationY(mxMat4* pOut, float radians);
mxMat4* mxMat4RotationZ(mxMat4* pOut, float radians);
mxMat4* mxMat4RotationPitchYawRoll(mxMat4* pOut, float pitch, float yaw, float roll);
mxMat4* mxMat4RotationQuaternion(mxMat4* pOut, const mxQuaternion* pQ);
// The axis is normalised first.
mxMat4* mxMat4RotationAxisAngle(mxMat4* pOut, const mxVec3* axis, float radians);
mxMat4* mxMat4RotationTranslation(mxMat4* pOut, const mxMat3* rotation, const mxVec3* translation);
mxMat4* mxMat4Scaling(mxMat4* pOut, float x, float y, float z);
mxMat4* mxMat4Translation(mxMat4* pOut, float x, float y, float z);

mxVec3* mxMat4GetUpVec3(mxVec3* pOut, const mxMat4* pIn);
mxVec3* mxMat4GetRightVec3(mxVec3* pOut, const mxMat4* pIn);
mxVec3* mxMat4GetForwardVec3(mxVec3* pOut, const mxMat4* pIn);

// fovY in degrees; null when zFar equals zNear, the half angle has a zero sine or
// aspect is 0.
mxMat4* mxMat4PerspectiveProjection(mxMat4* pOut, float fovY, float aspect, float zNear,
                                    float zFar);
mxMat4* mxMat4OrthographicProjection(mxMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
mxMat4* mxMat4LookAt(mxMat4* pOut, const mxVec3* pEye, const mxVec3* pCenter, const mxVec3* pUp);

mxMat3* mxMat4ExtractRotation(mxMat3* pOut, const mxMat4* pIn);
mxVec3* mxMat4RotationToAxisAngle(mxVec3* pAxis, float* radians, const mxMat4* pIn);
// index 0..5: left, right, bottom, top, near, far of a projection matrix.
mxPlane* mxMat4ExtractPlane(mxPlane* pOut, const mxMat4* pIn, int plane);
