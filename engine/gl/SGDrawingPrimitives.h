#pragma once

#include <cstdint>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"

// Immediate drawing in one colour: points, lines, rectangles, polygons, circles, Bezier curves
// and splines, each drawn at once with one GL draw call. They share one program and a
// process-wide colour (initially opaque white) and point size (initially 1). Main thread only.
// Calls with nothing to draw (0 segments, an empty point array) draw nothing.
namespace sg {

class SGPointArray;

// Fetches the shared program now; every primitive does this on first use.
void sgDrawInit();
// Lets the program go; the next primitive fetches it again.
void sgDrawFree();

void sgDrawColor4F(float r, float g, float b, float a);
// Each byte divided by 255.
void sgDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// In points: scaled by the director's content scale factor.
void sgPointSize(float pointSize);

void sgDrawPoint(const SGPoint& point);
void sgDrawPoints(const SGPoint* points, unsigned int numberOfPoints);
void sgDrawLine(const SGPoint& origin, const SGPoint& destination);
// Outline of the axis-aligned rectangle with the two opposite corners, as four lines.
void sgDrawRect(const SGPoint& origin, const SGPoint& destination);
// Filled in the given colour; the stored colour is neither used nor changed.
void sgDrawSolidRect(const SGPoint& origin, const SGPoint& destination, const sgColor4F& color);
void sgDrawPoly(const SGPoint* vertices, unsigned int numberOfPoints, bool closePolygon);
// A convex polygon filled as a triangle fan in the given colour.
void sgDrawSolidPoly(const SGPoint* vertices, unsigned int numberOfPoints, const sgColor4F& color);

// Angle in radians; the circle is stretched by the scales, and with drawLineToCenter the
// outline ends with a radius back to the centre.
void sgDrawCircle(const SGPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY);
void sgDrawCircle(const SGPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter);
void sgDrawQuadBezier(const SGPoint& origin, const SGPoint& control, const SGPoint& destination,
                      unsigned int segments);
void sgDrawCubicBezier(const SGPoint& origin, const SGPoint& control1, const SGPoint& control2,
                       const SGPoint& destination, unsigned int segments);
// Through every control point; the array is only read.
void sgDrawCardinalSpline(SGPointArray* config, float tension, unsigned int segments);
// A cardinal spline with tension 0.5.
void sgDrawCatmullRom(SGPointArray* points, unsigned int segments);

// Turns the polyline points[0 .. offset + count - 1] into a triangle strip of the given width:
// two vertices per point from offset on, written at vertices[2 * i] and [2 * i + 1]. Vertex
// pairs that would twist the strip are swapped.
void sgVertexLineToPolygon(const SGPoint* points, float stroke, sgVertex2F* vertices,
                           unsigned int offset, unsigned int count);
// Where the line CD crosses the line AB, as the position along AB (0 at A, 1 at B) in *T.
// False for a degenerate line or parallel lines.
bool sgVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx,
                           float Dy, float* T);

} // namespace sg
