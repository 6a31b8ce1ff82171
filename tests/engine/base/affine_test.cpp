/*
 * Checks affine arithmetic against hand-worked results: applying a transform to points, sizes and
 * rectangles, building and combining transforms, and converting them to and from 4 x 4 GL
 * matrices. expectNear() allows for rounding, while SGAffineTransformEqualToTransform() is held to
 * exact equality.
 */
#include "engine/base/SGAffineTransform.h"

#include <cmath>

#include <gtest/gtest.h>

using sg::SGAffineTransform;
using sg::SGPoint;

namespace {

constexpr float kPi = 3.14159265f;

void expectNear(const SGAffineTransform& t, const SGAffineTransform& expected)
{
    EXPECT_NEAR(t.a, expected.a, 1e-6);
    EXPECT_NEAR(t.b, expected.b, 1e-6);
    EXPECT_NEAR(t.c, expected.c, 1e-6);
    EXPECT_NEAR(t.d, expected.d, 1e-6);
    EXPECT_NEAR(t.tx, expected.tx, 1e-5);
    EXPECT_NEAR(t.ty, expected.ty, 1e-5);
}

} // namespace

TEST(SGAffineTransform, AppliesToPointsSizesAndRects)
{
    const SGAffineTransform t = sg::SGAffineTransformMake(2, 1, -1, 3, 10, 20);
    // x = 2 * 1 - 1 * 2 + 10 = 10 and y = 1 * 1 + 3 * 2 + 20 = 27. The size below uses the same
    // products without the translation, which gives (0, 7).
    EXPECT_TRUE(sg::SGPointApplyAffineTransform(SGPoint(1, 2), t).equals(SGPoint(10, 27)));
    EXPECT_TRUE(sg::SGSizeApplyAffineTransform(sg::SGSize(1, 2), t).equals(sg::SGSize(0, 7)));

    // A quarter turn of (0, 0, 2, 1) gives (-1, 0, 1, 2) up to rounding.
    const SGAffineTransform quarter =
        sg::SGAffineTransformRotate(sg::SGAffineTransformIdentity, kPi / 2);
    // The turn maps (x, y) to (-y, x), and the result is the box around the four turned corners: x
    // from -1 to 0, y from 0 to 2.
    const sg::SGRect r = sg::SGRectApplyAffineTransform(sg::SGRect(0, 0, 2, 1), quarter);
    EXPECT_NEAR(r.origin.x, -1, 1e-6);
    EXPECT_NEAR(r.origin.y, 0, 1e-6);
    EXPECT_NEAR(r.size.width, 1, 1e-6);
    EXPECT_NEAR(r.size.height, 2, 1e-6);
}

TEST(SGAffineTransform, BuildsAndComposes)
{
    const SGAffineTransform base = sg::SGAffineTransformMake(2, 0, 0, 3, 5, 7);
    struct Case
    {
        // Braced values run a, b, c, d, tx, ty. Translating base by (1, 1) gives tx = 5 + 2 * 1 =
        // 7 and ty = 7 + 3 * 1 = 10. Concatenating in the opposite order would give tx = 2 * 1 + 3
        // = 5 instead of 4.
        SGAffineTransform got, expected;
    } cases[] = {
        // The translation happens before base, so it is scaled by it.
        {sg::SGAffineTransformTranslate(base, 1, 1), {2, 0, 0, 3, 7, 10}},
        {sg::SGAffineTransformScale(base, 2, -1), {4, 0, 0, -3, 5, 7}},
        {sg::SGAffineTransformRotate(sg::SGAffineTransformIdentity, kPi / 2), {0, 1, -1, 0, 0, 0}},
        {sg::SGAffineTransformInvert(sg::SGAffineTransformMake(2, 0, 0, 2, 4, 6)),
         {0.5f, 0, 0, 0.5f, -2, -3}},
        // t1 then t2: scale by 2, then move by (1, 0).
        {sg::SGAffineTransformConcat(sg::SGAffineTransformMake(2, 0, 0, 2, 3, 4),
                                     sg::SGAffineTransformMake(1, 0, 0, 1, 1, 0)),
         {2, 0, 0, 2, 4, 4}},
        {sg::SGAffineTransformMakeIdentity(), {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        expectNear(c.got, c.expected);
    }

    const SGAffineTransform t = sg::SGAffineTransformMake(1.5f, 0.5f, -2, 1, 3, -4);
    const SGAffineTransform roundTrip =
        sg::SGAffineTransformConcat(t, sg::SGAffineTransformInvert(t));
    expectNear(roundTrip, sg::SGAffineTransformIdentity);
    EXPECT_TRUE(sg::SGAffineTransformEqualToTransform(t, t));
    // No tolerance here: 0.0001 in ty is enough to differ.
    EXPECT_FALSE(sg::SGAffineTransformEqualToTransform(
        t, sg::SGAffineTransformMake(1.5f, 0.5f, -2, 1, 3, -4.0001f)));
    // A determinant of 0 has no inverse, and the float division gives infinity or NaN instead of
    // an error.
    EXPECT_FALSE(
        std::isfinite(sg::SGAffineTransformInvert(sg::SGAffineTransformMake(0, 0, 0, 0, 0, 0)).a));
}

TEST(SGAffineTransform, ConvertsToAndFromGLMatrices)
{
    const SGAffineTransform t = sg::SGAffineTransformMake(1, 2, 3, 4, 5, 6);
    float m[16];
    // Filling with -9 first shows that the constant 0 and 1 entries are written too. The matrix is
    // column-major, so tx and ty land at 12 and 13.
    for (float& f : m) {
        f = -9;
    }
    sg::CGAffineToGL(&t, m);
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << i;
    }
    // Identity differs from t in everything but a, so a field left unwritten would show.
    SGAffineTransform back = sg::SGAffineTransformIdentity;
    sg::GLToCGAffine(m, &back);
    EXPECT_TRUE(sg::SGAffineTransformEqualToTransform(back, t));
}
