/*
 * Checks the point, size and rectangle types and the free vector functions against small
 * hand-worked inputs. Cases mostly sit in tables of input and expected result that one loop walks,
 * with the failing input streamed into the message. Results are compared through equals, which has
 * a tolerance of its own, so the tests that pin down that tolerance underpin the rest. Angles and
 * rotations pass through trigonometric rounding and get wider tolerances. The tests share no
 * mutable state and can run in any order.
 */
#include "engine/base/SGGeometry.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

using sg::SGPoint;
using sg::SGRect;
using sg::SGSize;

namespace {

// Rounded to float, so comparisons against it need either EXPECT_FLOAT_EQ, which allows four float
// steps, or an explicit tolerance.
constexpr float kPi = 3.14159265f;

// A file-scope value built from the zero constants during start-up: they must
// already be zero then.
const SGRect kBuiltAtStartUp(sg::SGPointZero.x + 1.0f, sg::SGSizeZero.width + 2.0f, 3.0f, 4.0f);

} // namespace

// The x and y of the rectangle were computed as 0 + 1 and 0 + 2 before main ran, so a constant
// that was not yet zero would shift one of them.
TEST(SGGeometry, ZeroConstantsAreReadyDuringStartUp)
{
    EXPECT_TRUE(kBuiltAtStartUp.equals(SGRect(1, 2, 3, 4)));
    EXPECT_TRUE(sg::SGRectZero.equals(SGRect()));
}

// FLT_EPSILON is about 1.19e-7. A difference of 1e-8 falls below it and counts as equal, while
// 1.2e-7 falls just above it and does not.
TEST(SGGeometry, PointEqualityIsStrictWithinEpsilon)
{
    struct Case
    {
        SGPoint a, b;
        bool equal;
    } cases[] = {
        {{0, 0}, {1e-8f, 0}, true},
        {{0, 0}, {1.2e-7f, 0}, false},
        {{0, 0}, {0, FLT_EPSILON}, false}, // strict: exactly epsilon apart is unequal
        {{5, -5}, {5, -5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.b.x << "," << c.b.y;
    }
    EXPECT_TRUE(SGSize(1, 2).equals(SGSize(1 + 1e-8f, 2)));
    // The widths match and the heights differ by 0.001, so a single differing field is enough to
    // make sizes unequal.
    EXPECT_FALSE(SGSize(1, 2).equals(SGSize(1, 2.001f)));
}

TEST(SGGeometry, FuzzyEqualsIsInclusive)
{
    const SGPoint p(1, 1);
    // Both axes differ by exactly 0.5, which float holds without rounding, so this hits the
    // inclusive limit itself. The straight-line distance is about 0.71, so the variance applies to
    // x and y separately, not to the distance.
    EXPECT_TRUE(p.fuzzyEquals(SGPoint(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(p.fuzzyEquals(SGPoint(1.6f, 1), 0.5f));
    EXPECT_TRUE(sg::sgpFuzzyEqual(p, SGPoint(1.5f, 1.5f), 0.5f));
}

TEST(SGGeometry, PointArithmeticAndConversions)
{
    const SGPoint a(1, 2);
    const SGPoint b(3, -4);
    EXPECT_TRUE((a + b).equals(SGPoint(4, -2)));
    EXPECT_TRUE((a - b).equals(SGPoint(-2, 6)));
    EXPECT_TRUE((-a).equals(SGPoint(-1, -2)));
    EXPECT_TRUE((a * 2).equals(SGPoint(2, 4)));
    EXPECT_TRUE((b / 2).equals(SGPoint(1.5f, -2)));
    // Division has no guard against zero: 1 / 0.0f follows IEEE rules and gives infinity, so
    // callers must check the divisor themselves.
    EXPECT_TRUE(std::isinf((a / 0.0f).x));

    // Width maps to x and height to y, and the reverse in the size constructor below. Distinct
    // values would expose a swap.
    SGPoint fromSize(SGSize(7, 8));
    EXPECT_TRUE(fromSize.equals(SGPoint(7, 8)));
    SGSize fromPoint(SGPoint(9, 10));
    EXPECT_TRUE(fromPoint.equals(SGSize(9, 10)));
    fromSize = SGSize(-1, -2);
    EXPECT_TRUE(fromSize.equals(SGPoint(-1, -2)));
    // Halving comes first: (4, 6) / 2 is (2, 3), and taking away (1, 1) leaves (1, 2).
    EXPECT_TRUE((SGSize(4, 6) / 2 - SGSize(1, 1)).equals(SGSize(1, 2)));
}

// A point on the border counts as inside and rectangles that merely touch count as meeting.
// Changing a comparison from inclusive to strict would flip the (10, 10) and (0, 5) cases.
TEST(SGGeometry, RectEdgesAreInclusive)
{
    const SGRect r(0, 0, 10, 10);
    struct Case
    {
        SGPoint p;
        bool inside;
    } points[] = {{{10, 10}, true}, {{0, 5}, true}, {{10.01f, 5}, false}, {{5, -0.01f}, false}};
    for (const Case& c : points) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    struct RectCase
    {
        SGRect other;
        bool meets;
    } rects[] = {
        {{10, 10, 5, 5}, true},                           // corner contact
        {{10.1f, 0, 5, 5}, false}, {{-5, 2, 5, 1}, true}, // edge contact on the left
        {{2, 2, 1, 1}, true},                             // inside
        {{0, 10.5f, 1, 1}, false},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(r.intersectsRect(c.other), c.meets) << c.other.origin.x;
        // Asked the other way round too, because the answer must not depend on which rectangle is
        // the receiver.
        EXPECT_EQ(c.other.intersectsRect(r), c.meets) << c.other.origin.x;
    }
    // Origin and size differ on both axes so that mixed-up fields show: the middle x is 1 + 4 / 2
    // = 3 and the largest y is 2 + 6 = 8.
    const SGRect s(1, 2, 4, 6);
    EXPECT_FLOAT_EQ(s.getMidX(), 3);
    EXPECT_FLOAT_EQ(s.getMaxX(), 5);
    EXPECT_FLOAT_EQ(s.getMidY(), 5);
    EXPECT_FLOAT_EQ(s.getMaxY(), 8);
}

TEST(SGGeometry, VectorHelpers)
{
    // A zero vector has no direction. It yields the unit vector along x instead of dividing by a
    // zero length.
    EXPECT_TRUE(sg::sgpNormalize(SGPoint(0, 0)).equals(SGPoint(1, 0)));
    EXPECT_TRUE(sg::sgpNormalize(SGPoint(3, 4)).equals(SGPoint(0.6f, 0.8f)));
    EXPECT_FLOAT_EQ(sg::sgpDistance(SGPoint(1, 1), SGPoint(4, 5)), 5);
    // The angle runs from the receiver to the argument and is positive from the x axis towards the
    // y axis, so the downward vector below gives the negative quarter turn.
    EXPECT_FLOAT_EQ(SGPoint(1, 0).getAngle(SGPoint(0, 1)), kPi / 2);
    EXPECT_FLOAT_EQ(SGPoint(1, 0).getAngle(SGPoint(0, -1)), -kPi / 2);
    // Parallel vectors must give exactly zero, hence EXPECT_EQ here and on the next line and no
    // tolerance.
    EXPECT_EQ(sg::sgpAngleSigned(SGPoint(2, 0), SGPoint(1, 0)), 0.0f);
    EXPECT_EQ(sg::sgpAngle(SGPoint(0, 3), SGPoint(0, 2)), 0.0f);
    EXPECT_NEAR(sg::sgpAngle(SGPoint(1, 0), SGPoint(-1, 0)), kPi, 1e-6);
    // For these pairs the normalised dot product rounds to just past 1 or -1.
    struct AngleCase
    {
        SGPoint a, b;
        // Passed to acos unclamped, a dot product beyond 1 or -1 would give NaN, and EXPECT_NEAR
        // fails on NaN.
        float angle;
    } parallel[] = {
        {{1, 4}, {2, 8}, 0},     {{1, 11}, {2, 22}, 0},     {{1, 13}, {2, 26}, 0},
        {{1, 4}, {-1, -4}, kPi}, {{1, 11}, {-1, -11}, kPi},
    };
    for (const AngleCase& c : parallel) {
        // The tolerance is wide because acos is steep near 1: a dot product one float step below
        // 1, about 6e-8 less, already gives an angle near 3.5e-4.
        EXPECT_NEAR(sg::sgpAngle(c.a, c.b), c.angle, 1e-3) << c.a.x << "," << c.a.y;
    }
    EXPECT_TRUE(sg::sgpLerp(SGPoint(0, 0), SGPoint(10, -10), 0.25f).equals(SGPoint(2.5f, -2.5f)));
    EXPECT_TRUE(sg::sgpCompMult(SGPoint(2, 3), SGPoint(4, -1)).equals(SGPoint(8, -3)));
    // The function is applied to x and y separately, so -2 becomes 2 and 3 stays.
    EXPECT_TRUE(sg::sgpCompOp(SGPoint(-2, 3), std::fabs).equals(SGPoint(2, 3)));
    EXPECT_NEAR(sg::sgpToAngle(sg::sgpForAngle(1.0f)), 1.0f, 1e-6);

    // The second point is the pivot. The offset from it is (1, 0), a quarter turn makes that (0,
    // 1), and adding the pivot back gives (1, 2).
    const SGPoint rotated = sg::sgpRotateByAngle(SGPoint(2, 1), SGPoint(1, 1), kPi / 2);
    EXPECT_NEAR(rotated.x, 1, 1e-6);
    EXPECT_NEAR(rotated.y, 2, 1e-6);
}

// Swapped bounds are put in order before clamping: value 11 with bounds 10 and 0 gives 10, just as
// with 0 and 10.
TEST(SGGeometry, ClampTakesBoundsInEitherOrder)
{
    struct Case
    {
        float value, lo, hi, expected;
    } cases[] = {
        {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, {11, 0, 10, 10}, {-3, 0, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sg::clampf(c.value, c.lo, c.hi), c.expected) << c.value;
    }
    // Each axis orders its own bounds. On x they are 0 and 10, so -5 rises to 0; on y they arrive
    // as 10 and 0, so 50 drops to 10.
    EXPECT_TRUE(
        sg::sgpClamp(SGPoint(-5, 50), SGPoint(0, 10), SGPoint(10, 0)).equals(SGPoint(0, 10)));
}

// S is the fraction of the way from A to B at which the lines cross, and T the same from C to D.
// Values outside 0 to 1 mean a crossing beyond the segment's ends.
TEST(SGGeometry, LineIntersection)
{
    struct Case
    {
        SGPoint A, B, C, D;
        bool meets;
        float S, T; // checked when meets
    } cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, 0, 0}, // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true, 0, 0},  // on one another: unscaled
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        {{0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 3, 0.5f}, // lines meet beyond segment AB
    };
    for (const Case& c : cases) {
        // -7 matches no expected fraction, so a result that was not written cannot pass for a
        // computed one.
        float S = -7, T = -7;
        EXPECT_EQ(sg::sgpLineIntersect(c.A, c.B, c.C, c.D, &S, &T), c.meets);
        if (c.meets) {
            EXPECT_FLOAT_EQ(S, c.S);
            EXPECT_FLOAT_EQ(T, c.T);
        }
    }
    float S = -7, T = -7;
    // A and B coincide, so they define no line and the call must report failure.
    EXPECT_FALSE(
        sg::sgpLineIntersect(SGPoint(1, 1), SGPoint(1, 1), SGPoint(0, 0), SGPoint(1, 0), &S, &T));
    EXPECT_EQ(S, -7); // a degenerate line leaves S and T untouched
    EXPECT_EQ(T, -7);

    EXPECT_TRUE(
        sg::sgpSegmentIntersect(SGPoint(0, 0), SGPoint(2, 2), SGPoint(0, 2), SGPoint(2, 0)));
    // The infinite lines cross at (3, 0), but S is 3 there, beyond B, so the segments do not meet.
    EXPECT_FALSE(
        sg::sgpSegmentIntersect(SGPoint(0, 0), SGPoint(1, 0), SGPoint(3, -1), SGPoint(3, 1)));
    // With S at 0.5 the point is A plus half of (2, 2).
    EXPECT_TRUE(sg::sgpIntersectPoint(SGPoint(0, 0), SGPoint(2, 2), SGPoint(0, 2), SGPoint(2, 0))
                    .equals(SGPoint(1, 1)));
    // Parallel lines give the zero point, which is also what a real crossing at the origin gives.
    // Callers that must tell these apart need sgpLineIntersect.
    EXPECT_TRUE(sg::sgpIntersectPoint(SGPoint(0, 0), SGPoint(1, 0), SGPoint(0, 1), SGPoint(1, 1))
                    .equals(sg::SGPointZero));
}

// Text around the braces and spaces around the numbers are ignored, but there must be exactly two
// non-empty fields and no nested braces. Anything else falls back to zero instead of a partial
// result: "{1,}" does not give x = 1. Trailing letters after a number are dropped, so "2.5x" reads
// as 2.5.
TEST(SGGeometry, PointAndSizeTextForms)
{
    struct Case
    {
        const char* text;
        SGPoint expected;
    } cases[] = {
        {"{3.5,4}", {3.5f, 4}}, {"x{1,2}y", {1, 2}},
        {"{ 1 , 2 }", {1, 2}},  {"{1,2,3}", {0, 0}},
        {"{1}", {0, 0}},        {"{,2}", {0, 0}},
        {"{1,}", {0, 0}},       {"1,2", {0, 0}},
        {"{{1,2}}", {0, 0}},    {"{a,b}", {0, 0}},
        {"}1,2{", {0, 0}},      {"{}", {0, 0}},
        {"", {0, 0}},           {"{-1e2,2.5x}", {-100, 2.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sg::SGPointFromString(c.text).equals(c.expected)) << c.text;
        // Points and sizes must accept the same text, so one table serves both.
        EXPECT_TRUE(sg::SGSizeFromString(c.text).equals(SGSize(c.expected))) << c.text;
    }
    EXPECT_TRUE(sg::SGPointFromString(nullptr).equals(sg::SGPointZero));
    EXPECT_TRUE(sg::SGSizeFromString(nullptr).equals(sg::SGSizeZero));
}

// A rectangle is a braced pair of point and size. A fault in either half zeroes the whole:
// "{{1,2},{3}}" does not keep its valid origin.
TEST(SGGeometry, RectTextForm)
{
    struct Case
    {
        const char* text;
        SGRect expected;
    } cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {" {{ -1.5 ,2},{3, 4.25}} trailing", {-1.5f, 2, 3, 4.25f}},
        {"{{1,2},{3,4}", {0, 0, 0, 0}}, // only two closing braces
        {"{{1,2}{3,4}}", {0, 0, 0, 0}}, // no comma after the point
        {"{{1,2,5},{3,4}}", {0, 0, 0, 0}},
        {"{{1,2},{3}}", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sg::SGRectFromString(c.text).equals(c.expected)) << c.text;
    }
    EXPECT_TRUE(sg::SGRectFromString(nullptr).equals(sg::SGRectZero));
}
