#pragma once

// 2D value types of the engine: points (also used as vectors), sizes and
// axis-aligned rectangles, the vector helpers over them and the parsers of their
// text forms ("{x,y}", "{w,h}", "{{x,y},{w,h}}"). Coordinates are floats in
// points, angles in radians. Equality is strict per component within FLT_EPSILON.

#include <cfloat>
#include <cmath>

namespace sg {

class SGSize;

class SGPoint
{
public:
    float x;
    float y;

    constexpr SGPoint() : x(0.0f), y(0.0f) {}
    constexpr SGPoint(float x, float y) : x(x), y(y) {}
    constexpr SGPoint(const SGPoint& other) = default;
    SGPoint(const SGSize& size);

    SGPoint& operator=(const SGPoint& other) = default;
    SGPoint& operator=(const SGSize& size);
    void setPoint(float x, float y);

    SGPoint operator+(const SGPoint& right) const { return SGPoint(x + right.x, y + right.y); }
    SGPoint operator-(const SGPoint& right) const { return SGPoint(x - right.x, y - right.y); }
    SGPoint operator-() const { return SGPoint(-x, -y); }
    // Division by zero is not guarded: it yields infinities.
    SGPoint operator*(float a) const { return SGPoint(x * a, y * a); }
    SGPoint operator/(float a) const { return SGPoint(x / a, y / a); }

    // Both differences strictly below FLT_EPSILON. Inline: every node's transform update asks.
    bool equals(const SGPoint& target) const
    {
        return std::fabs(x - target.x) < FLT_EPSILON && std::fabs(y - target.y) < FLT_EPSILON;
    }
    // Both components within [this - variance, this + variance], inclusive.
    bool fuzzyEquals(const SGPoint& target, float variance) const;
    // Signed angle from this vector to the other one; |result| < FLT_EPSILON gives 0.
    float getAngle(const SGPoint& other) const;
    SGPoint rotateByAngle(const SGPoint& pivot, float angle) const;
};

class SGSize
{
public:
    float width;
    float height;

    constexpr SGSize() : width(0.0f), height(0.0f) {}
    constexpr SGSize(float width, float height) : width(width), height(height) {}
    constexpr SGSize(const SGSize& other) = default;
    SGSize(const SGPoint& point);

    SGSize& operator=(const SGSize& other) = default;
    SGSize& operator=(const SGPoint& point);
    void setSize(float width, float height);

    SGSize operator+(const SGSize& right) const
    {
        return SGSize(width + right.width, height + right.height);
    }
    SGSize operator-(const SGSize& right) const
    {
        return SGSize(width - right.width, height - right.height);
    }
    SGSize operator*(float a) const { return SGSize(width * a, height * a); }
    SGSize operator/(float a) const { return SGSize(width / a, height / a); }

    bool equals(const SGSize& target) const;
};

class SGRect
{
public:
    SGPoint origin;
    SGSize size;

    constexpr SGRect() = default;
    constexpr SGRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height)
    {}
    constexpr SGRect(const SGRect& other) = default;

    SGRect& operator=(const SGRect& other) = default;
    void setRect(float x, float y, float width, float height);

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const SGRect& rect) const;
    // All four edges inclusive.
    bool containsPoint(const SGPoint& point) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const SGRect& rect) const;
};

// Each translation unit holds its own constant-initialised copy, so they are
// valid from the first line of any file's start-up code.
constexpr SGPoint SGPointZero = SGPoint(0.0f, 0.0f);
constexpr SGSize SGSizeZero = SGSize(0.0f, 0.0f);
constexpr SGRect SGRectZero = SGRect(0.0f, 0.0f, 0.0f, 0.0f);

// Vector helpers.
float sgpLength(const SGPoint& v);
float sgpDistance(const SGPoint& a, const SGPoint& b);
// (1, 0) for a vector of length exactly 0.
SGPoint sgpNormalize(const SGPoint& v);
SGPoint sgpForAngle(float angle);
float sgpToAngle(const SGPoint& v);
SGPoint sgpLerp(const SGPoint& a, const SGPoint& b, float alpha);
// The bounds may come in either order.
float clampf(float value, float minInclusive, float maxInclusive);
SGPoint sgpClamp(const SGPoint& p, const SGPoint& minInclusive, const SGPoint& maxInclusive);
SGPoint sgpFromSize(const SGSize& s);
SGPoint sgpCompOp(const SGPoint& p, float (*opFunc)(float));
bool sgpFuzzyEqual(const SGPoint& a, const SGPoint& b, float variance);
SGPoint sgpCompMult(const SGPoint& a, const SGPoint& b);
float sgpAngleSigned(const SGPoint& a, const SGPoint& b);
float sgpAngle(const SGPoint& a, const SGPoint& b);
SGPoint sgpRotateByAngle(const SGPoint& v, const SGPoint& pivot, float angle);

// Lines AB and CD meet where A + S (B - A) = C + T (D - C). False for a
// degenerate line (S and T untouched) and for parallel lines; lines lying on one
// another give true with S and T left unscaled.
bool sgpLineIntersect(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D,
                      float* S, float* T);
bool sgpSegmentIntersect(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D);
// SGPointZero when the lines do not meet.
SGPoint sgpIntersectPoint(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D);

// Text forms; numbers are read with atof. Malformed text gives the zero value.
SGPoint SGPointFromString(const char* text);
SGSize SGSizeFromString(const char* text);
SGRect SGRectFromString(const char* text);

} // namespace sg
