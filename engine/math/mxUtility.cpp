/*
 * Small scalar helpers for squaring, angle conversion, picking extremes and tolerant comparison.
 */
#include "engine/math/mxUtility.h"

float mxSQR(float s)
{
    return s * s;
}

float mxDegreesToRadians(float degrees)
{
    return degrees * mxPIOver180;
}

float mxRadiansToDegrees(float radians)
{
    return radians * mxPIUnder180;
}

float mxMin(float lhs, float rhs)
{
    return lhs < rhs ? lhs : rhs;
}

float mxMax(float lhs, float rhs)
{
    return lhs > rhs ? lhs : rhs;
}

// Both bounds are strict, so a NaN on either side is unequal to everything.
bool mxAlmostEqual(float lhs, float rhs)
{
    const double a = lhs;
    const double b = rhs;
    const double e = mxEpsilon;
    return a + e > b && b > a - e;
}
