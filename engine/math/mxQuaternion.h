#pragma once

// Quaternions (w is the scalar part). Every producing function writes its first
// argument and returns it, or returns null on failure.

struct mxMat3;
struct mxVec3;

struct mxQuaternion
{
    float x;
    float y;
    float z;
    float w;
};

mxQuaternion* mxQuaternionConjugate(mxQuaternion* pOut, const mxQuaternion* pIn);
float mxQuaternionDot(const mxQuaternion* q1, const mxQuaternion* q2);
mxQuaternion* mxQuaternionIdentity(mxQuaternion* pOut);
// Zero when |q| <= 1/64; otherwise the conjugate over the squared length.
mxQuaternion* mxQuaternionInverse(mxQuaternion* pOut, const mxQuaternion* pIn);
bool mxQuaternionIsIdentity(const mxQuaternion* pIn);
float mxQuaternionLength(const mxQuaternion* pIn);
float mxQuaternionLengthSq(const mxQuaternion* pIn);
// Hamilton product q1 q2.
mxQuaternion* mxQuaternionMultiply(mxQuaternion* pOut, const mxQuaternion* q1,
                                   const mxQuaternion* q2);
// Not guarded against a zero quaternion.
mxQuaternion* mxQuaternionNormalize(mxQuaternion* pOut, const mxQuaternion* pIn);
// The axis is used as given, not normalised.
mxQuaternion* mxQuaternionRotationAxis(mxQuaternion* pOut, const mxVec3* pV, float angle);
// Null when pIn is null.
mxQuaternion* mxQuaternionRotationMatrix(mxQuaternion* pOut, const mxMat3* pIn);
// Angles in degrees.
mxQuaternion* mxQuaternionRotationYawPitchRoll(mxQuaternion* pOut, float yaw, float pitch,
                                               float roll);
// No shortest-path flip; not guarded for q1 = -q2.
mxQuaternion* mxQuaternionSlerp(mxQuaternion* pOut, const mxQuaternion* q1, const mxQuaternion* q2,
                                float t);
void mxQuaternionToAxisAngle(const mxQuaternion* pIn, mxVec3* pVector, float* pAngle);
mxQuaternion* mxQuaternionScale(mxQuaternion* pOut, const mxQuaternion* pIn, float s);
mxQuaternion* mxQuaternionAssign(mxQuaternion* pOut, const mxQuaternion* pIn);
mxQuaternion* mxQuaternionAdd(mxQuaternion* pOut, const mxQuaternion* pQ1, const mxQuaternion* pQ2);
// fallback is the rotation axis for opposite vectors when it is long enough.
mxQuaternion* mxQuaternionRotationBetweenVec3(mxQuaternion* pOut, const mxVec3* vec1,
                                              const mxVec3* vec2, const mxVec3* fallback);
mxVec3* mxQuaternionMultiplyVec3(mxVec3* pOut, const mxQuaternion* q, const mxVec3* v);
