/*
 * Builds, combines, inverts and takes apart 4x4 transforms held by the caller, with no state
 * between calls. Rotations come from angles, quaternions or an axis, the last by way of the 3x3
 * code; projections and the view matrix are filled in directly. Since a matrix multiplies a column
 * vector, the right-hand factor of a product acts first. The functions return pOut, and those that
 * can fail test their input before writing to it.
 */
#include "engine/math/mxMat4.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/SGAssert.h"
#include "engine/math/mxMat3.h"
#include "engine/math/mxPlane.h"
#include "engine/math/mxQuaternion.h"
#include "engine/math/mxUtility.h"
#include "engine/math/mxVec3.h"

namespace {

const float kIdentity4[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

mxMat4* mxMat4Fill(mxMat4* pOut, const float* pMat)
{
    std::memcpy(pOut->mat, pMat, sizeof(pOut->mat));
    return pOut;
}

mxMat4* mxMat4Identity(mxMat4* pOut)
{
    std::memcpy(pOut->mat, kIdentity4, sizeof(kIdentity4));
    return pOut;
}

mxMat4* mxMat4Inverse(mxMat4* pOut, const mxMat4* pM)
{
    // The elimination runs in place on a column-major copy (element (r, c) at r + 4c, as the
    // matrix stores it, so nothing is transposed in or out); the copy ends up holding the
    // inverse with its columns permuted by the pivot choices.
    float a[16];
    std::memcpy(a, pM->mat, sizeof(a));
    auto at = [&a](int r, int c) -> float& { return a[r + 4 * c]; };
    // used[i] marks both row i and column i as done: the pivot is swapped onto the diagonal, so
    // its row gets the same index as its column.
    int used[4] = {0, 0, 0, 0};
    int rowOf[4];
    int colOf[4];
    for (int round = 0; round < 4; ++round) {
        float big = 0.0f;
        int prow = 0;
        int pcol = 0;
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                // Takes the largest remaining element as pivot, which keeps rounding errors small.
                // Since big starts at 0 and the test is >=, a candidate is found even when only
                // zeros remain; the zero check below then catches it.
                if (used[j] != 1 && used[k] == 0 && std::fabs(at(j, k)) >= big) {
                    big = std::fabs(at(j, k));
                    prow = j;
                    pcol = k;
                }
            }
        }
        ++used[pcol];
        if (prow != pcol) {
            for (int l = 0; l < 4; ++l) {
                std::swap(at(prow, l), at(pcol, l));
            }
        }
        rowOf[round] = prow;
        colOf[round] = pcol;
        // A largest element of exactly 0 means that the remaining rows depend on the others, so
        // there is no inverse. pOut has not been written yet.
        if (at(pcol, pcol) == 0.0f) {
            return nullptr;
        }
        const float pivinv = 1.0f / at(pcol, pcol);
        // The pivot's place is reused for the inverse. Setting it to 1 before scaling leaves 1 /
        // pivot there: a pivot of 4 becomes 1 and then 0.25.
        at(pcol, pcol) = 1.0f;
        for (int l = 0; l < 4; ++l) {
            at(pcol, l) *= pivinv;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != pcol) {
                // Clears the pivot column from the other rows. The factor is saved and its place
                // set to 0 first, so that the subtraction leaves the inverse's element there
                // instead of a plain 0.
                const float dum = at(r, pcol);
                at(r, pcol) = 0.0f;
                for (int l = 0; l < 4; ++l) {
                    at(r, l) -= at(pcol, l) * dum;
                }
            }
        }
    }
    // Swapping two rows of a matrix swaps the same two columns of its inverse. The swaps are
    // undone last to first, because later ones were made on top of earlier ones.
    for (int l = 3; l >= 0; --l) {
        if (rowOf[l] != colOf[l]) {
            for (int k = 0; k < 4; ++k) {
                std::swap(at(k, rowOf[l]), at(k, colOf[l]));
            }
        }
    }
    // Copied out only now, so pOut may be pM and keeps its old value on failure.
    std::memcpy(pOut->mat, a, sizeof(a));
    return pOut;
}

bool mxMat4IsIdentity(const mxMat4* pIn)
{
    return std::memcmp(kIdentity4, pIn->mat, sizeof(kIdentity4)) == 0;
}

mxMat4* mxMat4Transpose(mxMat4* pOut, const mxMat4* pIn)
{
    mxMat4 copy;
    // Writing in place would destroy elements still to be read, so a failed check falls back to a
    // copy.
    if (!SG_ASSERT(pOut != pIn, "mxMat4Transpose: pOut must not be pIn")) {
        copy = *pIn;
        pIn = &copy;
    }
    for (int z = 0; z < 4; ++z) {
        for (int x = 0; x < 4; ++x) {
            pOut->mat[z * 4 + x] = pIn->mat[x * 4 + z];
        }
    }
    return pOut;
}

mxMat4* mxMat4Multiply(mxMat4* pOut, const mxMat4* pM1, const mxMat4* pM2)
{
    // Each result column is a combination of pM1's columns; written so the
    // compiler can keep a column in one vector register.
    const float* a = pM1->mat;
    const float* b = pM2->mat;
    // Collected here because pOut may share storage with an input that later columns still read.
    float r[16];
    for (int c = 0; c < 4; ++c) {
        const float b0 = b[4 * c];
        const float b1 = b[4 * c + 1];
        const float b2 = b[4 * c + 2];
        const float b3 = b[4 * c + 3];
        for (int row = 0; row < 4; ++row) {
            r[row + 4 * c] = a[row] * b0 + a[row + 4] * b1 + a[row + 8] * b2 + a[row + 12] * b3;
        }
    }
    std::memcpy(pOut->mat, r, sizeof(r));
    return pOut;
}

mxMat4* mxMat4MultiplyAffine(mxMat4* pOut, const mxMat4* pM1, float a, float b, float c, float d,
                             float tx, float ty)
{
    // The full multiply's sums without its products by the constant 0s and 1s, added in the
    // same order, so that every element comes out the same.
    const float* m = pM1->mat;
    float r[16];
    // The affine matrix has the columns (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0) and (tx, ty, 0,
    // 1), so the third column of pM1 passes through unchanged. With pM1 the identity, a = 2, d =
    // 3, b = c = 0, tx = 5 and ty = 7, elements 0, 5, 12 and 13 become 2, 3, 5 and 7.
    for (int row = 0; row < 4; ++row) {
        r[row] = m[row] * a + m[row + 4] * b;
        r[row + 4] = m[row] * c + m[row + 4] * d;
        r[row + 8] = m[row + 8];
        r[row + 12] = m[row] * tx + m[row + 4] * ty + m[row + 12];
    }
    std::memcpy(pOut->mat, r, sizeof(r));
    return pOut;
}

mxMat4* mxMat4Assign(mxMat4* pOut, const mxMat4* pIn)
{
    if (pOut != pIn) {
        std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    }
    return pOut;
}

bool mxMat4AreEqual(const mxMat4* pM1, const mxMat4* pM2)
{
    for (int i = 0; i < 16; ++i) {
        if (!mxAlmostEqual(pM1->mat[i], pM2->mat[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// The identity with a turn in the plane of axes i and j, from i towards j.
mxMat4* planeRotation(mxMat4* pOut, int i, int j, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    mxMat4Identity(pOut);
    // Column i is where axis i ends up: c along i and s along j. At 90 degrees axis i lands on
    // axis j.
    pOut->mat[i + 4 * i] = c;
    pOut->mat[j + 4 * i] = s;
    pOut->mat[i + 4 * j] = -s;
    pOut->mat[j + 4 * j] = c;
    return pOut;
}

} // namespace

mxMat4* mxMat4RotationX(mxMat4* pOut, float radians)
{
    return planeRotation(pOut, 1, 2, radians);
}

mxMat4* mxMat4RotationY(mxMat4* pOut, float radians)
{
    // The axes are given as z, x rather than x, z: a positive turn about y carries z towards x.
    return planeRotation(pOut, 2, 0, radians);
}

mxMat4* mxMat4RotationZ(mxMat4* pOut, float radians)
{
    return planeRotation(pOut, 0, 1, radians);
}

// The variable names do not follow the parameters: cr and sr belong to pitch, cp and sp to yaw, cy
// and sy to roll. On a column vector roll acts first, then yaw, then pitch. The sense is opposite
// to mxMat4RotationX, Y and Z: with roll alone, m[1] is -sin(roll), where mxMat4RotationZ has
// +sin.
mxMat4* mxMat4RotationPitchYawRoll(mxMat4* pOut, float pitch, float yaw, float roll)
{
    const double cr = std::cos(double(pitch));
    const double sr = std::sin(double(pitch));
    const double cp = std::cos(double(yaw));
    const double sp = std::sin(double(yaw));
    const double cy = std::cos(double(roll));
    const double sy = std::sin(double(roll));
    const double srsp = sr * sp;
    const double crsp = cr * sp;
    float* m = pOut->mat;
    m[0] = float(cp * cy);
    m[4] = float(cp * sy);
    m[8] = float(-sp);
    m[1] = float(srsp * cy - cr * sy);
    m[5] = float(srsp * sy + cr * cy);
    m[9] = float(sr * cp);
    m[2] = float(crsp * cy + sr * sy);
    m[6] = float(crsp * sy - sr * cy);
    m[10] = float(cr * cp);
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

// Expects a quaternion of length 1. For (0, 0, 0.7071, 0.7071), a quarter turn about z, m[1] comes
// out as 1 and m[4] as -1, in line with mxMat4RotationZ.
mxMat4* mxMat4RotationQuaternion(mxMat4* pOut, const mxQuaternion* pQ)
{
    const float x = pQ->x;
    const float y = pQ->y;
    const float z = pQ->z;
    const float w = pQ->w;
    float* m = pOut->mat;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y - z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (z * y + x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z + y * w);
    m[9] = 2.0f * (y * z - x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

mxMat4* mxMat4RotationAxisAngle(mxMat4* pOut, const mxVec3* axis, float radians)
{
    mxVec3 n;
    // mxMat3RotationAxisAngle needs a unit axis. Normalising into n leaves the caller's axis
    // alone, and (0, 0, 2) turns like (0, 0, 1).
    mxVec3Normalize(&n, axis);
    mxMat3 rotation;
    mxMat3RotationAxisAngle(&rotation, &n, radians);
    const mxVec3 none = {0.0f, 0.0f, 0.0f};
    return mxMat4RotationTranslation(pOut, &rotation, &none);
}

// Columns move from a stride of 3 to a stride of 4, so r[3] goes to m[4]; the bottom row is filled
// with 0, 0, 0, 1.
mxMat4* mxMat4RotationTranslation(mxMat4* pOut, const mxMat3* rotation, const mxVec3* translation)
{
    const float* r = rotation->mat;
    float* m = pOut->mat;
    m[0] = r[0];
    m[1] = r[1];
    m[2] = r[2];
    m[3] = 0.0f;
    m[4] = r[3];
    m[5] = r[4];
    m[6] = r[5];
    m[7] = 0.0f;
    m[8] = r[6];
    m[9] = r[7];
    m[10] = r[8];
    m[11] = 0.0f;
    m[12] = translation->x;
    m[13] = translation->y;
    m[14] = translation->z;
    m[15] = 1.0f;
    return pOut;
}

mxMat4* mxMat4Scaling(mxMat4* pOut, float x, float y, float z)
{
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    pOut->mat[15] = 1.0f;
    return pOut;
}

mxMat4* mxMat4Translation(mxMat4* pOut, float x, float y, float z)
{
    mxMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

// Reads the column that the y axis maps to; normalising removes any scale. The right and forward
// functions do the same with the x and z columns.
mxVec3* mxMat4GetUpVec3(mxVec3* pOut, const mxMat4* pIn)
{
    mxVec3Fill(pOut, pIn->mat[4], pIn->mat[5], pIn->mat[6]);
    return mxVec3Normalize(pOut, pOut);
}

mxVec3* mxMat4GetRightVec3(mxVec3* pOut, const mxMat4* pIn)
{
    mxVec3Fill(pOut, pIn->mat[0], pIn->mat[1], pIn->mat[2]);
    return mxVec3Normalize(pOut, pOut);
}

mxVec3* mxMat4GetForwardVec3(mxVec3* pOut, const mxMat4* pIn)
{
    mxVec3Fill(pOut, pIn->mat[8], pIn->mat[9], pIn->mat[10]);
    return mxVec3Normalize(pOut, pOut);
}

// Maps -zNear to depth -1 and -zFar to 1 after the divide by w. With fovY 90, aspect 2, zNear 1
// and zFar 3, the cotangent is 1 and elements 0, 5, 10 and 14 are 0.5, 1, -2 and -3. A point at z
// = -3 gets depth 6 - 3 = 3 and w = 3, so 1.
mxMat4* mxMat4PerspectiveProjection(mxMat4* pOut, float fovY, float aspect, float zNear, float zFar)
{
    const float r = mxDegreesToRadians(fovY / 2.0f);
    const float deltaZ = zFar - zNear;
    const float s = std::sin(r);
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const float cotangent = std::cos(r) / s;
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // Makes the resulting w equal to -z, so that the divide by w shrinks distant points.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return pOut;
}

// Maps the box to -1..1 on the three axes. With left 0 and right 480, element 12 is -1, so x = 0
// gives -1 and x = 480 gives 1. The bounds of a pair must differ, since their difference is a
// divisor.
mxMat4* mxMat4OrthographicProjection(mxMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal)
{
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -((right + left) / (right - left));
    pOut->mat[13] = -((top + bottom) / (top - bottom));
    pOut->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    pOut->mat[15] = 1.0f;
    return pOut;
}

// Builds a right-handed view that looks down -z. pUp need not be perpendicular to the view
// direction, since u is recomputed from s and f, but it must not be parallel to it: the cross
// product for s would then have no direction.
mxMat4* mxMat4LookAt(mxMat4* pOut, const mxVec3* pEye, const mxVec3* pCenter, const mxVec3* pUp)
{
    mxVec3 f;
    mxVec3Subtract(&f, pCenter, pEye);
    mxVec3Normalize(&f, &f);
    mxVec3 up;
    mxVec3Normalize(&up, pUp);
    mxVec3 s;
    mxVec3Cross(&s, &f, &up);
    mxVec3Normalize(&s, &s);
    mxVec3 u;
    mxVec3Cross(&u, &s, &f);

    mxMat4 view;
    mxMat4Identity(&view);
    // s, u and -f form the rows, not the columns: that is the inverse of the camera's rotation,
    // which takes world directions into view space.
    view.mat[0] = s.x;
    view.mat[4] = s.y;
    view.mat[8] = s.z;
    view.mat[1] = u.x;
    view.mat[5] = u.y;
    view.mat[9] = u.z;
    view.mat[2] = -f.x;
    view.mat[6] = -f.y;
    view.mat[10] = -f.z;

    mxMat4 translate;
    mxMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // The translation is on the right, so it moves the eye to the origin before the rotation. With
    // the eye at (0, 0, 5) looking at the origin and y up, the origin ends at z = -5.
    return mxMat4Multiply(pOut, &view, &translate);
}

// Copies the upper left 3x3 block, skipping the bottom row and the translation. Any scale in pIn
// stays in the result.
mxMat3* mxMat4ExtractRotation(mxMat3* pOut, const mxMat4* pIn)
{
    const float* m = pIn->mat;
    float* r = pOut->mat;
    r[0] = m[0];
    r[1] = m[1];
    r[2] = m[2];
    r[3] = m[4];
    r[4] = m[5];
    r[5] = m[6];
    r[6] = m[8];
    r[7] = m[9];
    r[8] = m[10];
    return pOut;
}

mxVec3* mxMat4RotationToAxisAngle(mxVec3* pAxis, float* radians, const mxMat4* pIn)
{
    mxMat3 rotation;
    mxMat4ExtractRotation(&rotation, pIn);
    mxQuaternion q;
    mxQuaternionRotationMatrix(&q, &rotation);
    mxQuaternionToAxisAngle(&q, pAxis, radians);
    return pAxis;
}

mxPlane* mxMat4ExtractPlane(mxPlane* pOut, const mxMat4* pIn, int plane)
{
    if (plane < 0 || plane > 5) {
        return nullptr;
    }
    // Row 3 plus or minus row 0, 1 or 2; row k is (m[k], m[4 + k], m[8 + k], m[12 + k]).
    const float* m = pIn->mat;
    // Each pair of indices shares a row and even ones add it: plane 3 gives k = 1 and sign -1, so
    // row 3 minus row 1, the top.
    const int k = plane / 2;
    const float sign = (plane % 2 == 0) ? 1.0f : -1.0f;
    mxPlane p;
    p.a = m[3] + sign * m[k];
    p.b = m[7] + sign * m[4 + k];
    p.c = m[11] + sign * m[8 + k];
    p.d = m[15] + sign * m[12 + k];
    // Dividing d as well as the normal by its length keeps the plane where it is and makes a*x +
    // b*y + c*z + d a distance, positive on the inner side.
    const float t = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    pOut->a = p.a / t;
    pOut->b = p.b / t;
    pOut->c = p.c / t;
    pOut->d = p.d / t;
    return pOut;
}
