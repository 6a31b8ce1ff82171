/*
 * Creates, combines and applies rotations held as quaternions, with the axis times the sine of the
 * half angle in x, y, z and its cosine in w. Axis and angle, a matrix, yaw-pitch-roll or a pair of
 * vectors can be the source, and mxQuaternionMultiplyVec3 applies the result to a vector. That
 * function, slerp and the axis-angle conversion take unit length for granted and do not normalise
 * their input. Angles are in radians except in mxQuaternionRotationYawPitchRoll.
 */
#include "engine/math/mxQuaternion.h"

#include <cmath>

#include "engine/math/mxMat3.h"
#include "engine/math/mxUtility.h"
#include "engine/math/mxVec3.h"

mxQuaternion* mxQuaternionConjugate(mxQuaternion* pOut, const mxQuaternion* pIn)
{
    pOut->x = -pIn->x;
    pOut->y = -pIn->y;
    pOut->z = -pIn->z;
    pOut->w = pIn->w;
    return pOut;
}

float mxQuaternionDot(const mxQuaternion* q1, const mxQuaternion* q2)
{
    return q1->w * q2->w + q1->x * q2->x + q1->y * q2->y + q1->z * q2->z;
}

mxQuaternion* mxQuaternionIdentity(mxQuaternion* pOut)
{
    pOut->x = 0.0f;
    pOut->y = 0.0f;
    pOut->z = 0.0f;
    pOut->w = 1.0f;
    return pOut;
}

// Works for lengths other than 1: (0, 0, 0, 2) gives (0, 0, 0, 0.5). Callers can recognise the
// failure case by its four zeros, which is not a rotation.
mxQuaternion* mxQuaternionInverse(mxQuaternion* pOut, const mxQuaternion* pIn)
{
    const float l = mxQuaternionLength(pIn);
    if (std::fabs(l) <= mxEpsilon) {
        pOut->x = 0.0f;
        pOut->y = 0.0f;
        pOut->z = 0.0f;
        pOut->w = 0.0f;
        return pOut;
    }
    // q^-1 = conj(q) / |q|^2, so that q q^-1 is the identity for any length.
    mxQuaternion conjugate;
    mxQuaternionConjugate(&conjugate, pIn);
    return mxQuaternionScale(pOut, &conjugate, 1.0f / mxQuaternionLengthSq(pIn));
}

// The comparison is exact, so rounding error makes it false, and so does (0, 0, 0, -1), although
// that describes the same rotation.
bool mxQuaternionIsIdentity(const mxQuaternion* pIn)
{
    return pIn->x == 0.0f && pIn->y == 0.0f && pIn->z == 0.0f && pIn->w == 1.0f;
}

float mxQuaternionLength(const mxQuaternion* pIn)
{
    return std::sqrt(mxQuaternionLengthSq(pIn));
}

float mxQuaternionLengthSq(const mxQuaternion* pIn)
{
    return pIn->x * pIn->x + pIn->y * pIn->y + pIn->z * pIn->z + pIn->w * pIn->w;
}

mxQuaternion* mxQuaternionMultiply(mxQuaternion* pOut, const mxQuaternion* q1,
                                   const mxQuaternion* q2)
{
    // Built in a local first, because each component needs the old values of both inputs and pOut
    // may be one of them.
    const mxQuaternion r = {q1->w * q2->x + q1->x * q2->w + q1->y * q2->z - q1->z * q2->y,
                            q1->w * q2->y + q1->y * q2->w + q1->z * q2->x - q1->x * q2->z,
                            q1->w * q2->z + q1->z * q2->w + q1->x * q2->y - q1->y * q2->x,
                            q1->w * q2->w - q1->x * q2->x - q1->y * q2->y - q1->z * q2->z};
    *pOut = r;
    return pOut;
}

mxQuaternion* mxQuaternionNormalize(mxQuaternion* pOut, const mxQuaternion* pIn)
{
    return mxQuaternionScale(pOut, pIn, 1.0f / mxQuaternionLength(pIn));
}

// The angle is in radians. A unit axis gives a unit quaternion; a longer one scales x, y and z but
// not w.
mxQuaternion* mxQuaternionRotationAxis(mxQuaternion* pOut, const mxVec3* pV, float angle)
{
    const float rad = angle * 0.5f;
    const float scale = std::sin(rad);
    pOut->x = pV->x * scale;
    pOut->y = pV->y * scale;
    pOut->z = pV->z * scale;
    pOut->w = std::cos(rad);
    return pOut;
}

mxQuaternion* mxQuaternionRotationMatrix(mxQuaternion* pOut, const mxMat3* pIn)
{
    if (pIn == nullptr) {
        return nullptr;
    }
    const float* m = pIn->mat;
    // The matrix is read column by column. For a rotation this sum equals 4w squared, so it tells
    // whether w is large enough to divide by; the identity gives 4, then s = 4 and w = 1.
    const float diagonal = m[0] + m[4] + m[8] + 1.0f;
    float x;
    float y;
    float z;
    float w;
    if (diagonal > mxEpsilon) {
        const float s = std::sqrt(diagonal) * 2.0f;
        x = (m[5] - m[7]) / s;
        y = (m[6] - m[2]) / s;
        z = (m[1] - m[3]) / s;
        w = 0.25f * s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const float s = std::sqrt(1.0f + m[0] - m[4] - m[8]) * 2.0f;
        x = 0.25f * s;
        y = (m[3] + m[1]) / s;
        z = (m[6] + m[2]) / s;
        w = (m[5] - m[7]) / s;
    } else if (m[4] > m[8]) {
        const float s = std::sqrt(1.0f + m[4] - m[0] - m[8]) * 2.0f;
        x = (m[3] + m[1]) / s;
        y = 0.25f * s;
        z = (m[7] + m[5]) / s;
        w = (m[6] - m[2]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[8] - m[0] - m[4]) * 2.0f;
        x = (m[6] + m[2]) / s;
        y = (m[7] + m[5]) / s;
        z = 0.25f * s;
        w = (m[1] - m[3]) / s;
    }
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

// Equals the product of the z, y and x rotations in that order, so pitch acts on a vector first,
// then yaw, then roll. The closing normalisation removes rounding drift.
mxQuaternion* mxQuaternionRotationYawPitchRoll(mxQuaternion* pOut, float yaw, float pitch,
                                               float roll)
{
    const float ex = mxDegreesToRadians(pitch) / 2.0f;
    const float ey = mxDegreesToRadians(yaw) / 2.0f;
    const float ez = mxDegreesToRadians(roll) / 2.0f;
    const float cx = std::cos(ex);
    const float cy = std::cos(ey);
    const float cz = std::cos(ez);
    const float sx = std::sin(ex);
    const float sy = std::sin(ey);
    const float sz = std::sin(ez);
    pOut->w = cx * cy * cz + sx * sy * sz;
    pOut->x = sx * cy * cz - cx * sy * sz;
    pOut->y = cx * sy * cz + sx * cy * sz;
    pOut->z = cx * cy * sz - sx * sy * cz;
    return mxQuaternionNormalize(pOut, pOut);
}

mxQuaternion* mxQuaternionSlerp(mxQuaternion* pOut, const mxQuaternion* q1, const mxQuaternion* q2,
                                float t)
{
    // Equal inputs have an angle of 0 between them, which would make the division by st below 0 /
    // 0.
    if (q1->x == q2->x && q1->y == q2->y && q1->z == q2->z && q1->w == q2->w) {
        *pOut = *q1;
        return pOut;
    }
    // For unit inputs the dot product is the cosine of the angle between them, and st is its sine.
    // The weights are sin((1 - t) theta) / st and sin(t theta) / st: with a dot product of 0 and t
    // = 0.5 both are about 0.707.
    const float ct = mxQuaternionDot(q1, q2);
    const float theta = std::acos(ct);
    const float st = std::sqrt(1.0f - mxSQR(ct));
    const float stt = std::sin(t * theta) / st;
    const float somt = std::sin(static_cast<float>((1.0 - double(t)) * double(theta))) / st;

    mxQuaternion a;
    mxQuaternion b;
    mxQuaternionScale(&a, q1, somt);
    mxQuaternionScale(&b, q2, stt);
    return mxQuaternionAdd(pOut, &a, &b);
}

void mxQuaternionToAxisAngle(const mxQuaternion* pIn, mxVec3* pAxis, float* pAngle)
{
    const float tempAngle = std::acos(pIn->w);
    // Length of the vector part, which is the sine of the half angle for a unit quaternion. Below
    // 1/64 the axis is too poorly defined to divide out, so turns under about 1.8 degrees come
    // back as angle 0 about z.
    const float scale = std::sqrt(mxSQR(pIn->x) + mxSQR(pIn->y) + mxSQR(pIn->z));
    const bool nearZero = scale > -mxEpsilon && scale < mxEpsilon;
    const bool nearTwoPi = scale < 2.0f * mxPI + mxEpsilon && scale > 2.0f * mxPI - mxEpsilon;
    if (nearZero || nearTwoPi) {
        *pAngle = 0.0f;
        pAxis->x = 0.0f;
        pAxis->y = 0.0f;
        pAxis->z = 1.0f;
        return;
    }
    *pAngle = tempAngle * 2.0f;
    pAxis->x = pIn->x / scale;
    pAxis->y = pIn->y / scale;
    pAxis->z = pIn->z / scale;
    mxVec3Normalize(pAxis, pAxis);
}

mxQuaternion* mxQuaternionScale(mxQuaternion* pOut, const mxQuaternion* pIn, float s)
{
    pOut->x = pIn->x * s;
    pOut->y = pIn->y * s;
    pOut->z = pIn->z * s;
    pOut->w = pIn->w * s;
    return pOut;
}

mxQuaternion* mxQuaternionAssign(mxQuaternion* pOut, const mxQuaternion* pIn)
{
    *pOut = *pIn;
    return pOut;
}

mxQuaternion* mxQuaternionAdd(mxQuaternion* pOut, const mxQuaternion* pQ1, const mxQuaternion* pQ2)
{
    pOut->x = pQ1->x + pQ2->x;
    pOut->y = pQ1->y + pQ2->y;
    pOut->z = pQ1->z + pQ2->z;
    pOut->w = pQ1->w + pQ2->w;
    return pOut;
}

mxQuaternion* mxQuaternionRotationBetweenVec3(mxQuaternion* pOut, const mxVec3* vec1,
                                              const mxVec3* vec2, const mxVec3* fallback)
{
    mxVec3 v1;
    mxVec3 v2;
    mxVec3Normalize(&v1, vec1);
    mxVec3Normalize(&v2, vec2);
    // Cosine of the angle between the vectors. The two extremes need their own paths because the
    // cross product used further down vanishes there.
    const float a = mxVec3Dot(&v1, &v2);

    if (a >= 1.0f) {
        return mxQuaternionIdentity(pOut);
    }
    if (a < 1e-6f - 1.0f) {
        // Opposite vectors leave the axis open. A fallback shorter than 1/8 is ignored, since its
        // squared length is below 1/64; otherwise it is used unnormalised and should have unit
        // length and be perpendicular to vec1.
        if (std::fabs(mxVec3LengthSq(fallback)) < mxEpsilon) {
            mxVec3 axis;
            const mxVec3 x = {1.0f, 0.0f, 0.0f};
            mxVec3Cross(&axis, &x, vec1);
            // The cross product with x vanishes when vec1 lies along x, so y takes its place: for
            // vec1 = (1, 0, 0) the axis becomes (0, 0, -1).
            if (std::fabs(mxVec3LengthSq(&axis)) < mxEpsilon) {
                const mxVec3 y = {0.0f, 1.0f, 0.0f};
                mxVec3Cross(&axis, &y, vec1);
            }
            mxVec3Normalize(&axis, &axis);
            return mxQuaternionRotationAxis(pOut, &axis, mxPI);
        }
        return mxQuaternionRotationAxis(pOut, fallback, mxPI);
    }
    // This is twice the cosine of the half angle. Dividing the cross product, whose length is the
    // sine of the full angle, by it leaves the sine of the half angle. For perpendicular vectors s
    // is about 1.414 and w about 0.707.
    const float s = std::sqrt((1.0f + a) * 2.0f);
    const float invs = 1.0f / s;
    mxVec3 c;
    mxVec3Cross(&c, &v1, &v2);
    pOut->x = c.x * invs;
    pOut->y = c.y * invs;
    pOut->z = c.z * invs;
    pOut->w = s * 0.5f;
    return mxQuaternionNormalize(pOut, pOut);
}

// Computes v + 2w (u x v) + 2 u x (u x v), which rotates v without building a matrix. A quarter
// turn about z takes (1, 0, 0) to (0, 1, 0): the middle term adds (0, 1, 0) and the last adds (-1,
// 0, 0).
mxVec3* mxQuaternionMultiplyVec3(mxVec3* pOut, const mxQuaternion* q, const mxVec3* v)
{
    const mxVec3 u = {q->x, q->y, q->z};
    mxVec3 uv;
    mxVec3 uuv;
    mxVec3Cross(&uv, &u, v);
    mxVec3Cross(&uuv, &u, &uv);
    mxVec3Scale(&uv, &uv, 2.0f * q->w);
    mxVec3Scale(&uuv, &uuv, 2.0f);
    const mxVec3 in = *v;
    mxVec3Add(pOut, &in, &uv);
    return mxVec3Add(pOut, pOut, &uuv);
}
