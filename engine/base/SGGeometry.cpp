/*
 * Does the arithmetic behind points, sizes and rectangles, and parses their text forms. The angle
 * functions normalize their vectors first, so they inherit the (1, 0) that sgpNormalize gives for
 * a zero vector. The segment test and the intersection point both build on sgpLineIntersect and
 * read the S and T it writes. The three parsers share splitWithForm, which checks one brace pair;
 * the rectangle parser first cuts its text into two such pairs. The functions keep no state
 * between calls.
 */
#include "engine/base/SGGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace sg {

SGPoint::SGPoint(const SGSize& size) : x(size.width), y(size.height) {}

SGPoint& SGPoint::operator=(const SGSize& size)
{
    x = size.width;
    y = size.height;
    return *this;
}

void SGPoint::setPoint(float newX, float newY)
{
    x = newX;
    y = newY;
}

// A negative variance matches nothing, since the lower bound then lies above the upper one.
bool SGPoint::fuzzyEquals(const SGPoint& b, float var) const
{
    return x - var <= b.x && b.x <= x + var && y - var <= b.y && b.y <= y + var;
}

float SGPoint::getAngle(const SGPoint& other) const
{
    SGPoint a2 = sgpNormalize(*this);
    SGPoint b2 = sgpNormalize(other);
    // The cross product is the sine and the dot product the cosine of the angle between unit
    // vectors, so atan2 keeps the sign: from (1, 0) to (0, 1) it gets (1, 0) and returns +pi/2.
    float angle = std::atan2(a2.x * b2.y - a2.y * b2.x, a2.x * b2.x + a2.y * b2.y);
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

SGPoint SGPoint::rotateByAngle(const SGPoint& pivot, float angle) const
{
    float dx = x - pivot.x;
    float dy = y - pivot.y;
    float c = std::cos(angle);
    float s = std::sin(angle);
    // Rotates the offset from the pivot, then adds the pivot back: (2, 0) about (1, 0) by pi/2
    // gives about (1, 1).
    return SGPoint(dx * c - dy * s + pivot.x, dx * s + dy * c + pivot.y);
}

SGSize::SGSize(const SGPoint& point) : width(point.x), height(point.y) {}

SGSize& SGSize::operator=(const SGPoint& point)
{
    width = point.x;
    height = point.y;
    return *this;
}

void SGSize::setSize(float w, float h)
{
    width = w;
    height = h;
}

bool SGSize::equals(const SGSize& target) const
{
    // From 1 upward neighbouring floats are at least FLT_EPSILON apart, so there only identical
    // values pass.
    return std::fabs(width - target.width) < FLT_EPSILON &&
           std::fabs(height - target.height) < FLT_EPSILON;
}

void SGRect::setRect(float x, float y, float width, float height)
{
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

bool SGRect::equals(const SGRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool SGRect::containsPoint(const SGPoint& point) const
{
    // A negative width or height puts the maximum below the minimum, and such a rectangle contains
    // no point.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool SGRect::intersectsRect(const SGRect& rect) const
{
    // Two rectangles miss each other only if one lies wholly beyond the other on some axis, so the
    // test negates those four cases.
    return !(rect.getMinX() > getMaxX() || getMinX() > rect.getMaxX() ||
             rect.getMinY() > getMaxY() || getMinY() > rect.getMaxY());
}

float sgpLength(const SGPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float sgpDistance(const SGPoint& a, const SGPoint& b)
{
    return sgpLength(a - b);
}

SGPoint sgpNormalize(const SGPoint& v)
{
    float length = sgpLength(v);
    if (length == 0.0f) {
        return SGPoint(1.0f, 0.0f);
    }
    return v / length;
}

SGPoint sgpForAngle(float angle)
{
    return SGPoint(std::cos(angle), std::sin(angle));
}

float sgpToAngle(const SGPoint& v)
{
    return std::atan2(v.y, v.x);
}

SGPoint sgpLerp(const SGPoint& a, const SGPoint& b, float alpha)
{
    // Alpha is not clamped: from (0, 0) to (10, 0), 1.5 gives (15, 0).
    return a * (1.0f - alpha) + b * alpha;
}

float clampf(float value, float minInclusive, float maxInclusive)
{
    // The swap touches only the local copies. clampf(5, 10, 0) becomes a clamp to 0..10 and gives
    // 5.
    if (minInclusive > maxInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    return value < minInclusive ? minInclusive : std::min(value, maxInclusive);
}

SGPoint sgpClamp(const SGPoint& p, const SGPoint& minInclusive, const SGPoint& maxInclusive)
{
    return SGPoint(clampf(p.x, minInclusive.x, maxInclusive.x),
                   clampf(p.y, minInclusive.y, maxInclusive.y));
}

SGPoint sgpFromSize(const SGSize& s)
{
    return SGPoint(s.width, s.height);
}

SGPoint sgpCompOp(const SGPoint& p, float (*opFunc)(float))
{
    // Called in separate statements to fix the order, x before y; as constructor arguments the
    // order would be unspecified.
    float x = opFunc(p.x);
    float y = opFunc(p.y);
    return SGPoint(x, y);
}

bool sgpFuzzyEqual(const SGPoint& a, const SGPoint& b, float variance)
{
    return a.fuzzyEquals(b, variance);
}

SGPoint sgpCompMult(const SGPoint& a, const SGPoint& b)
{
    return SGPoint(a.x * b.x, a.y * b.y);
}

float sgpAngleSigned(const SGPoint& a, const SGPoint& b)
{
    return a.getAngle(b);
}

float sgpAngle(const SGPoint& a, const SGPoint& b)
{
    // Unlike getAngle, the result has no sign: acos gives 0 to pi, whichever vector comes first.
    SGPoint na = sgpNormalize(a);
    SGPoint nb = sgpNormalize(b);
    // Rounding can carry the dot product of parallel vectors just past 1, where acos is NaN.
    float angle = std::acos(clampf(na.x * nb.x + na.y * nb.y, -1.0f, 1.0f));
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

SGPoint sgpRotateByAngle(const SGPoint& v, const SGPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

bool sgpLineIntersect(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D,
                      float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // Solves the two line equations by determinants. For A (0, 0), B (2, 2), C (0, 2), D (2, 0),
    // denom is -8 and both numerators are -4, so S and T become 0.5 and the lines meet at (1, 1).
    const float denom = DCy * BAx - DCx * BAy;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;

    if (denom == 0.0f) {
        // Coincident lines keep S and T unscaled; parallel ones do not meet.
        return *S == 0.0f || *T == 0.0f;
    }
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool sgpSegmentIntersect(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D)
{
    float S = 0.0f;
    float T = 0.0f;
    // S and T are read only after the call succeeds. Both bounds are inclusive, so segments that
    // meet at an endpoint intersect.
    return sgpLineIntersect(A, B, C, D, &S, &T) && S >= 0.0f && S <= 1.0f && T >= 0.0f && T <= 1.0f;
}

SGPoint sgpIntersectPoint(const SGPoint& A, const SGPoint& B, const SGPoint& C, const SGPoint& D)
{
    float S = 0.0f;
    float T = 0.0f;
    if (sgpLineIntersect(A, B, C, D, &S, &T)) {
        return SGPoint(A.x + S * (B.x - A.x), A.y + S * (B.y - A.y));
    }
    // The same value can also be a real crossing at the origin.
    return SGPointZero;
}

namespace {

// Reads "{a,b}" into its two pieces; anything before the "{" and after the "}"
// is ignored.
bool splitWithForm(const std::string& text, std::vector<std::string>& pieces)
{
    pieces.clear();
    if (text.empty()) {
        return false;
    }
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    const std::string content = text.substr(open + 1, close - open - 1);
    // The content ends at the first closing brace, so what this finds is a second opening one, as
    // in "{{1,2}".
    if (content.empty() || content.find_first_of("{}") != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t comma = content.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(content.substr(start));
            break;
        }
        pieces.push_back(content.substr(start, comma - start));
        start = comma + 1;
    }
    // "{1,2,3}" yields three pieces and "{1,}" an empty second one; both are refused.
    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) {
        pieces.clear();
        return false;
    }
    return true;
}

} // namespace

SGPoint SGPointFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (text == nullptr || !splitWithForm(text, pieces)) {
        return SGPointZero;
    }
    // A piece that is not a number reads as 0, so "{a,5}" gives (0, 5), not a failure.
    return SGPoint(static_cast<float>(std::atof(pieces[0].c_str())),
                   static_cast<float>(std::atof(pieces[1].c_str())));
}

SGSize SGSizeFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (text == nullptr || !splitWithForm(text, pieces)) {
        return SGSizeZero;
    }
    return SGSize(static_cast<float>(std::atof(pieces[0].c_str())),
                  static_cast<float>(std::atof(pieces[1].c_str())));
}

SGRect SGRectFromString(const char* text)
{
    if (text == nullptr) {
        return SGRectZero;
    }
    const std::string str(text);
    const size_t open = str.find('{');
    size_t close = std::string::npos;
    size_t from = 0;
    // Finds the third closing brace, which ends the outer pair in "{{x,y},{w,h}}".
    for (int i = 0; i < 3; ++i) {
        close = str.find('}', from);
        if (close == std::string::npos) {
            return SGRectZero;
        }
        from = close + 1;
    }
    if (open == std::string::npos || close < open) {
        return SGRectZero;
    }
    // Strips the outer braces: "{{1,2},{3,4}}" becomes "{1,2},{3,4}".
    const std::string content = str.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos) {
        return SGRectZero;
    }
    // The search starts after the point's closing brace, because the point has a comma of its own.
    // In the example it finds index 5, between the two pairs.
    const size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos) {
        return SGRectZero;
    }
    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(0, comma), point) ||
        !splitWithForm(content.substr(comma + 1), size)) {
        return SGRectZero;
    }
    return SGRect(static_cast<float>(std::atof(point[0].c_str())),
                  static_cast<float>(std::atof(point[1].c_str())),
                  static_cast<float>(std::atof(size[0].c_str())),
                  static_cast<float>(std::atof(size[1].c_str())));
}

} // namespace sg
