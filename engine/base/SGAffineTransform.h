#pragma once

#include "engine/base/SGGeometry.h"

// 2D affine transforms: (x, y) maps to (a x + c y + tx, b x + d y + ty), and their
// conversion to and from column-major 4x4 GL matrices.

namespace sg {

struct SGAffineTransform
{
    float a, b, c, d;
    float tx, ty;
};

constexpr SGAffineTransform SGAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// Inline: every node's transform update makes one.
inline SGAffineTransform SGAffineTransformMake(float a, float b, float c, float d, float tx,
                                               float ty)
{
    return SGAffineTransform{a, b, c, d, tx, ty};
}
SGAffineTransform SGAffineTransformMakeIdentity();

// Evaluated in double precision, stored as float. Inline: nodes map points every
// frame, and callers' loops over points can then be vectorised.
inline SGPoint SGPointApplyAffineTransform(const SGPoint& point, const SGAffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return SGPoint(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                   static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

// No translation.
inline SGSize SGSizeApplyAffineTransform(const SGSize& size, const SGAffineTransform& t)
{
    const double w = size.width;
    const double h = size.height;
    return SGSize(static_cast<float>(double(t.a) * w + double(t.c) * h),
                  static_cast<float>(double(t.b) * w + double(t.d) * h));
}
// The bounding box of the four mapped corners.
SGRect SGRectApplyAffineTransform(const SGRect& rect, const SGAffineTransform& t);

// The translation is applied before t.
SGAffineTransform SGAffineTransformTranslate(const SGAffineTransform& t, float tx, float ty);
SGAffineTransform SGAffineTransformScale(const SGAffineTransform& t, float sx, float sy);
SGAffineTransform SGAffineTransformRotate(const SGAffineTransform& t, float angle);
// t1 followed by t2.
SGAffineTransform SGAffineTransformConcat(const SGAffineTransform& t1, const SGAffineTransform& t2);
// Exact comparison of all six fields.
bool SGAffineTransformEqualToTransform(const SGAffineTransform& t1, const SGAffineTransform& t2);
// A singular transform is not detected: it yields infinities or NaN.
SGAffineTransform SGAffineTransformInvert(const SGAffineTransform& t);

// m receives 16 floats, column-major.
void CGAffineToGL(const SGAffineTransform* t, float* m);
void GLToCGAffine(const float* m, SGAffineTransform* t);

} // namespace sg
