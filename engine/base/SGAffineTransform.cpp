/*
 * Builds, combines and inverts 2D affine transforms and converts them to and from 4x4 matrices.
 * The functions keep no state, and those that return a transform leave their arguments unchanged.
 * Translate, scale and rotate put the new step before the given transform, whereas concatenation
 * applies its first argument first.
 */
#include "engine/base/SGAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace sg {

SGAffineTransform SGAffineTransformMakeIdentity()
{
    return SGAffineTransformIdentity;
}

SGRect SGRectApplyAffineTransform(const SGRect& rect, const SGAffineTransform& t)
{
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    const SGPoint p1 = SGPointApplyAffineTransform(SGPoint(left, top), t);
    const SGPoint p2 = SGPointApplyAffineTransform(SGPoint(right, top), t);
    const SGPoint p3 = SGPointApplyAffineTransform(SGPoint(left, bottom), t);
    const SGPoint p4 = SGPointApplyAffineTransform(SGPoint(right, bottom), t);

    // After a rotation or a negative scale any corner can be the outermost, so all four are
    // compared. A quarter turn that maps (x, y) to (-y, x) takes a 2 by 1 rectangle at the origin
    // to x from -1 to 0 and y from 0 to 2.
    const float minX = std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
    const float maxX = std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
    const float minY = std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y));
    const float maxY = std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y));
    return SGRect(minX, minY, maxX - minX, maxY - minY);
}

SGAffineTransform SGAffineTransformTranslate(const SGAffineTransform& t, float tx, float ty)
{
    // The offset passes through the linear part of t: under a scale of 2, a translation of 5 adds
    // 10.
    return SGAffineTransform{
        t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

SGAffineTransform SGAffineTransformScale(const SGAffineTransform& t, float sx, float sy)
{
    // Scaling happens before t, so the translation of t is not scaled.
    return SGAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

SGAffineTransform SGAffineTransformRotate(const SGAffineTransform& t, float angle)
{
    // The angle is in radians, as std::sin and std::cos expect; the double results are rounded
    // once, when stored.
    const double s = std::sin(double(angle));
    const double k = std::cos(double(angle));
    return SGAffineTransform{static_cast<float>(t.a * k + t.c * s),
                             static_cast<float>(t.b * k + t.d * s),
                             static_cast<float>(t.c * k - t.a * s),
                             static_cast<float>(t.d * k - t.b * s),
                             t.tx,
                             t.ty};
}

SGAffineTransform SGAffineTransformConcat(const SGAffineTransform& t1, const SGAffineTransform& t2)
{
    // The order matters: a translation by 5 followed by a scale of 2 gives tx = 10, the other way
    // round 5.
    return SGAffineTransform{
        t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool SGAffineTransformEqualToTransform(const SGAffineTransform& t1, const SGAffineTransform& t2)
{
    // No tolerance for rounding, and a transform containing NaN is not equal even to itself.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

SGAffineTransform SGAffineTransformInvert(const SGAffineTransform& t)
{
    // The reciprocal of the determinant, which must not be 0. For a scale of 2 with tx = 10 it is
    // 0.25, giving a scale of 0.5 and tx = -5.
    const float r = 1.0f / (t.a * t.d - t.b * t.c);
    return SGAffineTransform{r * t.d,
                             -r * t.b,
                             -r * t.c,
                             r * t.a,
                             r * (t.c * t.ty - t.d * t.tx),
                             r * (t.b * t.tx - t.a * t.ty)};
}

void CGAffineToGL(const SGAffineTransform* t, float* m)
{
    // Column-major: columns (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    // Leaves z and w unchanged.
    m[10] = m[15] = 1.0f;
    m[0] = t->a;
    m[4] = t->c;
    m[12] = t->tx;
    m[1] = t->b;
    m[5] = t->d;
    m[13] = t->ty;
}

void GLToCGAffine(const float* m, SGAffineTransform* t)
{
    // Reads only the six entries that CGAffineToGL fills from a transform; anything else in the
    // matrix, such as depth or perspective, is dropped.
    t->a = m[0];
    t->c = m[4];
    t->tx = m[12];
    t->b = m[1];
    t->d = m[5];
    t->ty = m[13];
}

} // namespace sg
