/*
 * Exercises the 4x4 and 3x3 matrix functions by comparing their output with hand-built matrices,
 * naive reference sums or an inverse round trip. A matrix is a flat array in column-major order,
 * so row r of column c is element r + 4 * c, and vectors are transformed as columns, with the
 * right-hand factor of a product acting first. Outputs are often filled with a marker value
 * beforehand, which exposes elements left unwritten and shows that a failing call leaves its
 * output alone. Many calls pass the same matrix as input and output, because the functions are
 * expected to cope with that.
 */
#include "engine/math/mxMath.h"

#include "engine/base/SGAffineTransform.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/assert_test_support.h"

namespace {

// Values go in storage order, so each group of four is one column. The copy does not check the
// length, so the list must hold 16 values and no more.
mxMat4 make4(std::initializer_list<float> values)
{
    mxMat4 m;
    std::copy(values.begin(), values.end(), m.mat);
    return m;
}

// Element 15 is set separately so that w is scaled as well, which makes diagonal(1) the identity
// and diagonal(2) the inverse of diagonal(0.5f).
mxMat4 diagonal(float v)
{
    mxMat4 m;
    mxMat4Scaling(&m, v, v, v);
    m.mat[15] = v;
    return m;
}

// No expected result in these tests contains 42, so any element still holding it was never
// written.
mxMat4 sentinel()
{
    mxMat4 m;
    for (float& f : m.mat) {
        f = 42;
    }
    return m;
}

// A tolerance of 0 demands numerically equal elements. The expectation is not fatal, so one run
// lists every element that differs.
void expectMat4Near(const mxMat4& got, const mxMat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.mat[i], expected.mat[i], tolerance) << "element " << i;
    }
}

} // namespace

TEST(mxMat4, InverseOfKnownMatrices)
{
    // Element 0 is zero, so elimination has to exchange rows before it can divide by a pivot.
    // Exchanging x and y undoes itself, so the inverse keeps the layout and only turns 0.5 into 2.
    mxMat4 swapped = make4({0, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f});
    mxMat4 swappedInverse = make4({0, 2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2});
    mxMat4 translation;
    mxMat4Translation(&translation, 3, -4, 5);
    mxMat4 translationInverse;
    mxMat4Translation(&translationInverse, -3, 4, -5);
    struct Case
    {
        mxMat4 in, expected;
    } cases[] = {
        {diagonal(0.5f), diagonal(2)},
        {swapped, swappedInverse},
        {translation, translationInverse},
    };
    for (const Case& c : cases) {
        // A fresh marker for each case keeps one result from hiding missing writes in the next.
        // The call must also return the output pointer itself.
        mxMat4 out = sentinel();
        ASSERT_EQ(mxMat4Inverse(&out, &c.in), &out);
        expectMat4Near(out, c.expected);
    }

    mxMat4 ortho;
    // The scales are 2/480, 2/320 and 2/2048, giving a determinant of about 2.5e-8 in size. An
    // inverse that took a small determinant for a singular matrix would fail here.
    mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    mxMat4 inverse;
    ASSERT_NE(mxMat4Inverse(&inverse, &ortho), nullptr);
    mxMat4 product;
    mxMat4Multiply(&product, &ortho, &inverse);
    mxMat4 identity;
    // The identity is filled by this call, whose return value feeds the comparison, and it is used
    // again for the general matrix below.
    EXPECT_TRUE(mxMat4AreEqual(&product, mxMat4Identity(&identity)));

    // A general matrix needing row swaps: M * M^-1 is the identity.
    mxMat4 general = make4({0, 2, 1, 0, 1, 0, 3, 1, 4, 1, 0, 2, 0, 1, 2, 0});
    ASSERT_NE(mxMat4Inverse(&inverse, &general), nullptr);
    mxMat4Multiply(&product, &general, &inverse);
    expectMat4Near(product, identity);
}

TEST(mxMat4, InverseOfSingularMatrixFailsAndLeavesOutput)
{
    mxMat4 zeroRow;
    mxMat4Identity(&zeroRow);
    zeroRow.mat[2] = zeroRow.mat[6] = zeroRow.mat[10] = zeroRow.mat[14] = 0; // row 2
    // The first two columns are both 1, 2, 3, 4, while no row or column is entirely zero, so the
    // singularity only appears once elimination is under way.
    mxMat4 duplicateColumns = make4({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0});
    for (const mxMat4* m : {&zeroRow, &duplicateColumns}) {
        mxMat4 out = sentinel();
        EXPECT_EQ(mxMat4Inverse(&out, m), nullptr);
        // Tolerance 0 against the marker means a failing inverse may not leave partial results
        // behind.
        expectMat4Near(out, sentinel(), 0);
    }
}

TEST(mxMat4, MultiplyIsColumnMajorAndAllowsAliasing)
{
    mxMat4 t;
    mxMat4Translation(&t, 10, 0, 0);
    mxMat4 s;
    mxMat4Scaling(&s, 2, 3, 4);
    // T * S: scale first, then translate.
    mxMat4 ts;
    mxMat4Multiply(&ts, &t, &s);
    // Scaling gives (2, 3, 4) and the translation then makes x 12. In the opposite order x would
    // be (1 + 10) * 2 = 22, so x tells the two apart.
    mxVec3 p = {1, 1, 1};
    mxVec3Transform(&p, &p, &ts);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 3);
    EXPECT_FLOAT_EQ(p.z, 4);

    // Small whole numbers keep every product and sum exact in float, which is what permits the
    // zero tolerance below.
    const mxMat4 a = make4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const mxMat4 b = make4({2, 0, 1, 0, 0, 1, 0, 3, 1, 1, 1, 1, -1, 0, 2, 0});
    mxMat4 expected;
    // Reference product straight from the definition: row r of a times column c of b. Element 0,
    // for instance, is 1 * 2 + 5 * 0 + 9 * 1 + 13 * 0 = 11.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.mat[r + 4 * k] * b.mat[k + 4 * c];
            }
            expected.mat[r + 4 * c] = sum;
        }
    }
    mxMat4 separate;
    mxMat4Multiply(&separate, &a, &b);
    expectMat4Near(separate, expected, 0);
    // The output aliases first the left and then the right operand. Writing an element before all
    // sums that read it are done would spoil later ones, and the two cases spoil different sums.
    mxMat4 left = a;
    mxMat4Multiply(&left, &left, &b);
    expectMat4Near(left, expected, 0);
    mxMat4 right = b;
    mxMat4Multiply(&right, &a, &right);
    expectMat4Near(right, expected, 0);
}

TEST(mxMat4, AffineMultiplyGivesTheFullMultiplysResult)
{
    // Tops as the stack holds them: 2D and 3D projections, a camera's view, a turned and
    // scaled parent, one with z and perspective terms in every element.
    mxMat4 ortho, perspective, view, threeD, turned, dense;
    mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    mxMat4PerspectiveProjection(&perspective, 60, 1.5f, 0.1f, 553.0f);
    const mxVec3 eye = {240, 160, 276.7f}, centre = {240, 160, 0}, up = {0, 1, 0};
    mxMat4LookAt(&view, &eye, &centre, &up);
    mxMat4Multiply(&threeD, &perspective, &view);
    mxMat4 rotation;
    mxMat4RotationZ(&rotation, 0.7f);
    mxMat4Multiply(&turned, &ortho, &rotation);
    // Shifts the x translation so that the matrix is more than a projection times a turn.
    turned.mat[12] += 13.25f;
    // No element is zero, including the bottom row (elements 3, 7, 11 and 15), so a shortcut that
    // assumes an affine top would show up here.
    dense = make4({0.3f, -1.7f, 2.2f, 0.01f, 4.5f, 0.6f, -0.8f, -0.02f, 1.1f, 2.9f, 0.45f, 0.3f,
                   -7.5f, 3.3f, 9.1f, 1.2f});
    const struct
    {
        const char* name;
        mxMat4 top;
    } tops[] = {{"identity", diagonal(1)},
                {"2D projection", ortho},
                {"3D projection", threeD},
                {"turned parent", turned},
                {"dense", dense}};
    const struct
    {
        const char* name;
        sg::SGAffineTransform t;
    } transforms[] = {
        {"identity", sg::SGAffineTransformIdentity},
        {"translation", sg::SGAffineTransformMake(1, 0, 0, 1, 37.5f, -12.25f)},
        {"rotation", sg::SGAffineTransformMake(0.8660254f, -0.5f, 0.5f, 0.8660254f, 3, 4)},
        {"skew and scale", sg::SGAffineTransformMake(2, 0.3f, -0.7f, 0.5f, -100, 250)},
        {"mirror", sg::SGAffineTransformMake(-1, 0, 0, 1, 1e4f, -1e-3f)},
    };
    for (const auto& top : tops) {
        for (const auto& t : transforms) {
            SCOPED_TRACE(std::string(top.name) + " x " + t.name);
            mxMat4 full, asGL;
            // The slow path expands the six affine values to a full matrix and multiplies
            // normally; its result is the reference for the fast path.
            sg::CGAffineToGL(&t.t, asGL.mat);
            mxMat4Multiply(&full, &top.top, &asGL);
            mxMat4 fast = top.top;
            // Output and input are the same matrix here too, so the fast path must read each
            // column before overwriting it.
            mxMat4MultiplyAffine(&fast, &fast, t.t.a, t.t.b, t.t.c, t.t.d, t.t.tx, t.t.ty);
            // Exact comparison, not a tolerance: the shortcut may skip terms that are zero, but it
            // must round like the full product.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(fast.mat[i], full.mat[i]) << "element " << i;
        }
    }
}

TEST(mxMat4, IdentityAndEqualityChecks)
{
    mxMat4 m;
    mxMat4Identity(&m);
    EXPECT_TRUE(mxMat4IsIdentity(&m));
    // Negative zero compares equal to zero as a float, so the expected false means the identity
    // check is stricter than a numeric comparison.
    m.mat[1] = -0.0f;
    EXPECT_FALSE(mxMat4IsIdentity(&m));

    mxMat4 a;
    mxMat4 b;
    mxMat4Identity(&a);
    mxMat4Identity(&b);
    // The tolerance lies above 1/128, and a difference of exactly 1/64 already counts as unequal.
    // Both are powers of two, so no rounding blurs the limit.
    b.mat[7] = 1.0f / 128;
    EXPECT_TRUE(mxMat4AreEqual(&a, &b));
    b.mat[7] = 1.0f / 64;
    EXPECT_FALSE(mxMat4AreEqual(&a, &b));

    const mxMat4 src = make4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    mxMat4 t;
    mxMat4Transpose(&t, &src);
    // Element 4 of the source, row 0 of column 1, moves to element 1, and element 1 moves to
    // element 4.
    EXPECT_EQ(t.mat[1], 5);
    EXPECT_EQ(t.mat[4], 2);
    EXPECT_EQ(t.mat[12], 4);
}

TEST(mxMat4, RotationsAndTransforms)
{
    const float quarter = 3.14159265f / 2;
    mxMat4 z;
    mxMat4RotationZ(&z, quarter);
    mxVec3 axisZ = {0, 0, 2}; // normalised inside
    mxMat4 axisAngle;
    mxMat4RotationAxisAngle(&axisAngle, &axisZ, quarter);
    expectMat4Near(axisAngle, z);
    // A positive quarter turn about z carries the x axis onto the y axis, which fixes the
    // direction of rotation.
    mxVec3 v = {1, 0, 0};
    mxVec3Transform(&v, &v, &z);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);

    mxMat4 x;
    mxMat4RotationX(&x, quarter);
    mxVec3 axisX = {1, 0, 0};
    mxMat4RotationAxisAngle(&axisAngle, &axisX, quarter);
    expectMat4Near(axisAngle, x);
    mxMat4 y;
    mxMat4RotationY(&y, quarter);
    mxVec3 axisY = {0, 1, 0};
    mxMat4RotationAxisAngle(&axisAngle, &axisY, quarter);
    expectMat4Near(axisAngle, y);

    mxMat4 pyr = sentinel();
    mxMat4RotationPitchYawRoll(&pyr, 0, 0, 0);
    mxMat4 identity;
    expectMat4Near(pyr, *mxMat4Identity(&identity), 0); // translation zeroed too

    mxQuaternion q;
    const mxVec3 unitZ = {0, 0, 1};
    mxQuaternionRotationAxis(&q, &unitZ, quarter);
    mxMat4 fromQ;
    mxMat4RotationQuaternion(&fromQ, &q);
    expectMat4Near(fromQ, z);
    mxMat3 block;
    mxMat3RotationQuaternion(&block, &q);
    EXPECT_NEAR(block.mat[1], fromQ.mat[4], 1e-6); // the transposed block
    EXPECT_NEAR(block.mat[3], fromQ.mat[1], 1e-6);

    mxVec3 axis;
    float angle = 0;
    mxMat4RotationToAxisAngle(&axis, &angle, &z);
    // A turn by an angle about an axis equals the opposite turn about the opposite axis, so either
    // sign is accepted for both values.
    EXPECT_NEAR(std::fabs(angle), quarter, 1e-3);
    EXPECT_NEAR(std::fabs(axis.z), 1, 1e-5);

    mxMat4 moved;
    mxMat4Translation(&moved, 5, 6, 7);
    // The turn acts first and the translation second: (1, 0, 0) becomes (0, 1, 0) and then (5, 7,
    // 7). The inverse transform must bring that point back.
    mxMat4Multiply(&moved, &moved, &z);
    mxVec3 back = {5, 7, 7};
    mxVec3InverseTransform(&back, &back, &moved);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    EXPECT_NEAR(back.z, 0, 1e-5);
}

TEST(mxMat4, Projections)
{
    mxMat4 out = sentinel();
    // A zero aspect, equal near and far distances and a zero field of view would each lead to a
    // division by zero. All must be refused with the output untouched.
    EXPECT_EQ(mxMat4PerspectiveProjection(&out, 60, 0, 0.1f, 100), nullptr);
    EXPECT_EQ(mxMat4PerspectiveProjection(&out, 60, 1.5f, 10, 10), nullptr);
    EXPECT_EQ(mxMat4PerspectiveProjection(&out, 0, 1.5f, 0.1f, 100), nullptr);
    expectMat4Near(out, sentinel(), 0);

    ASSERT_NE(mxMat4PerspectiveProjection(&out, 90, 2, 1, 3), nullptr);
    // The cotangent goes through mxDegreesToRadians because its factor is truncated: 45 degrees is
    // not quite a quarter of pi, and a plain 1 would miss the float comparison.
    const float cot = std::cos(mxDegreesToRadians(45)) / std::sin(mxDegreesToRadians(45));
    EXPECT_FLOAT_EQ(out.mat[0], cot / 2);
    EXPECT_FLOAT_EQ(out.mat[5], cot);
    // With near 1 and far 3 this is -(3 + 1) / (3 - 1) = -2, and element 14 is -2 * 3 * 1 / (3 -
    // 1) = -3.
    EXPECT_FLOAT_EQ(out.mat[10], -2);
    EXPECT_FLOAT_EQ(out.mat[11], -1);
    EXPECT_FLOAT_EQ(out.mat[14], -3);
    EXPECT_EQ(out.mat[15], 0);

    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    mxVec3 corner = {480, 320, 0};
    mxVec3TransformCoord(&corner, &corner, &ortho);
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);

    // Looking from +z at the origin with y up is a plain translation.
    mxVec3 eye = {0, 0, 5};
    mxVec3 center = {0, 0, 0};
    // The length of 2 is deliberate: the view only comes out as a pure translation if the up
    // vector's length has no effect.
    mxVec3 up = {0, 2, 0};
    mxMat4 view;
    mxMat4LookAt(&view, &eye, &center, &up);
    mxMat4 expected;
    mxMat4Translation(&expected, 0, 0, -5);
    expectMat4Near(view, expected);

    mxPlane left;
    ASSERT_NE(mxMat4ExtractPlane(&left, &ortho, 0), nullptr);
    mxVec3 origin = {0, 100, 0};
    EXPECT_NEAR(mxPlaneDotCoord(&left, &origin), 0, 1e-5); // x = 0 is the left plane
    // The normal points into the visible volume, towards positive x.
    EXPECT_NEAR(left.a, 1, 1e-6);
    mxPlane farPlane;
    mxMat4ExtractPlane(&farPlane, &ortho, 5);
    // The view looks down negative z, so the far plane z + 1024 = 0 lies at z = -1024 with its
    // inward normal along positive z.
    EXPECT_NEAR(farPlane.c, 1, 1e-6);
    EXPECT_NEAR(farPlane.d, 1024, 1e-2);
}

TEST(mxMat3, InverseAdjugateAndRotations)
{
    mxMat3 identity;
    mxMat3Identity(&identity);
    mxMat3 adj;
    // Filled with 7 so that the zeros off the diagonal must really be written.
    for (float& f : adj.mat) {
        f = 7;
    }
    mxMat3Adjugate(&adj, &identity);
    EXPECT_TRUE(mxMat3IsIdentity(&adj));

    const float values[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    mxMat3 m;
    mxMat3Fill(&m, values);
    // 2 * (3 * 4 - 0 * 1) + 1 * (1 * 1 - 3 * 0) = 24 + 1 = 25.
    const float det = mxMat3Determinant(&m);
    EXPECT_FLOAT_EQ(det, 25);
    mxMat3 inv;
    ASSERT_NE(mxMat3Inverse(&inv, det, &m), nullptr);
    mxMat3 product;
    mxMat3Multiply(&product, &m, &inv);
    EXPECT_TRUE(mxMat3AreEqual(&product, &identity));
    mxMat3 untouched = identity;
    // The caller supplies the determinant, and a zero is refused although m itself can be
    // inverted. The output must stay as it was.
    EXPECT_EQ(mxMat3Inverse(&untouched, 0, &m), nullptr);
    EXPECT_TRUE(mxMat3IsIdentity(&untouched));

    // mxMat3RotationZ turns the opposite way to mxMat3Rotation.
    mxMat3 r;
    mxMat3Rotation(&r, 0.5f);
    mxMat3 rz;
    mxMat3RotationZ(&rz, -0.5f);
    EXPECT_TRUE(mxMat3AreEqual(&r, &rz));

    mxMat3 t;
    mxMat3Translation(&t, 3, 4);
    mxVec2 p = {1, 1};
    mxVec2Transform(&p, &p, &t);
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 5);

    mxVec3 longAxis = {0, 0, 2}; // used unnormalised: not a rotation any more
    mxMat3 scaled;
    mxMat3RotationAxisAngle(&scaled, &longAxis, 0);
    EXPECT_FLOAT_EQ(scaled.mat[8], 1);
    mxMat3RotationAxisAngle(&scaled, &longAxis, 3.14159265f);
    // With an axis of length 2 the squared z is 4, so half a turn gives 4 * (1 + 1) - 1 = 7, where
    // a unit axis would give 1.
    EXPECT_NEAR(scaled.mat[8], 7, 1e-5); // 4 (1 - cos) + cos
}

TEST(mxMat, TransposingInPlaceIsRefusedAndStillRight)
{
    mxMat4 m4;
    mxMat3 m3;
    for (int i = 0; i < 16; ++i)
        m4.mat[i] = float(i);
    for (int i = 0; i < 9; ++i)
        m3.mat[i] = float(i);
    // The contents are checked only when refused returns true. Without a temporary copy, element 1
    // would take the 4 from element 4, and element 4 would then read that 4 back instead of 1.
    if (pibo::test::refused([&] { mxMat4Transpose(&m4, &m4); }, "must not be pIn")) {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(m4.mat[row * 4 + col], float(col * 4 + row));
    }
    if (pibo::test::refused([&] { mxMat3Transpose(&m3, &m3); }, "must not be pIn")) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(m3.mat[row * 3 + col], float(col * 3 + row));
    }
}
