#pragma once

// Constants and scalar helpers of the 3D math library. The constants are
// truncated on purpose: stored matrices and angles depend on these exact values.

constexpr float mxEpsilon = 1.0f / 64.0f;
constexpr float mxPI = 3.141592f;
constexpr float mxPIOver180 = 0.017453f;
constexpr float mxPIUnder180 = 57.295779f;

float mxSQR(float s);
float mxDegreesToRadians(float degrees);
float mxRadiansToDegrees(float radians);
float mxMin(float lhs, float rhs);
float mxMax(float lhs, float rhs);
// a + 1/64 > b and b > a - 1/64, compared in double precision.
bool mxAlmostEqual(float lhs, float rhs);
