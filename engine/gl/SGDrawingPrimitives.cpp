/*
 * Turns each primitive into an array of 2D points and passes it to drawVertices, which fetches the
 * program if needed, makes it current, sends the uniforms and issues one draw. Colour, point size,
 * program and uniform locations are file-level state, so a setter affects only primitives called
 * after it. Circles and curves compute their points on the CPU into a temporary vector. The two
 * sgVertex functions at the end draw nothing; they are plain geometry on the caller's values.
 */
#include "engine/gl/SGDrawingPrimitives.h"

#include <cmath>
#include <vector>

#include "engine/base/SGPointArray.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLFrameInfo.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"

namespace sg {

// Points go to GL as they are: two floats each.
static_assert(sizeof(SGPoint) == sizeof(sgVertex2F), "points must be plain float pairs");

namespace {

// An owned reference once fetched: lazyInit retains it and sgDrawFree releases it.
SGGLProgram* s_shader = nullptr;
bool s_initialized = false;
// -1 is also what GL returns for a uniform the program does not have. The program's setters ignore
// negative locations, so drawVertices sends without checking.
int s_colorLocation = -1;
int s_pointSizeLocation = -1;
sgColor4F s_color = {1.0f, 1.0f, 1.0f, 1.0f};
float s_pointSize = 1.0f;

void lazyInit()
{
    if (s_initialized) {
        return;
    }
    s_shader = SGShaderCache::sharedShaderCache()->programForKey(kSGShader_Position_uColor);
    SG_SAFE_RETAIN(s_shader);
    if (s_shader) {
        s_colorLocation = s_shader->getUniformLocationForName("u_color");
        s_pointSizeLocation = s_shader->getUniformLocationForName("u_pointSize");
    }
    // Set even when no program was found, so the lookup is not repeated on each draw; drawVertices
    // then returns early until sgDrawFree clears the flag.
    s_initialized = true;
}

// One draw call of vertex positions in the given colour; the point primitives send the point
// size as well.
void drawVertices(GLenum mode, const void* vertices, unsigned int count, const sgColor4F& color,
                  bool sendPointSize)
{
    lazyInit();
    if (!s_shader) {
        return;
    }
    // Must come before the uniforms, because glUniform calls act on the program that is current.
    s_shader->use();
    s_shader->setUniformsForBuiltins();
    s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
    if (sendPointSize) {
        s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    }
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_Position);
    // Stride 0 means tightly packed pairs. With no array buffer bound, the pointer is client
    // memory that GL reads during glDrawArrays, so callers may pass local arrays that die right
    // after this call.
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++g_drawCount;
}

} // namespace

void sgDrawInit()
{
    lazyInit();
}

void sgDrawFree()
{
    SG_SAFE_RELEASE_NULL(s_shader);
    s_initialized = false;
}

void sgDrawColor4F(float r, float g, float b, float a)
{
    s_color = {r, g, b, a};
}

void sgDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    s_color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void sgPointSize(float pointSize)
{
    // The scale is applied here, not at draw time: size 3 at factor 2 is stored as 6 and stays 6
    // if the factor changes later.
    s_pointSize = pointSize * sgGLFrameInfo().contentScaleFactor;
}

void sgDrawPoint(const SGPoint& point)
{
    drawVertices(GL_POINTS, &point, 1, s_color, true);
}

void sgDrawPoints(const SGPoint* points, unsigned int numberOfPoints)
{
    drawVertices(GL_POINTS, points, numberOfPoints, s_color, true);
}

void sgDrawLine(const SGPoint& origin, const SGPoint& destination)
{
    const SGPoint vertices[2] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2, s_color, false);
}

// Each side is its own sgDrawLine, so one rectangle adds 4 to g_drawCount.
void sgDrawRect(const SGPoint& origin, const SGPoint& destination)
{
    sgDrawLine(SGPoint(origin.x, origin.y), SGPoint(destination.x, origin.y));
    sgDrawLine(SGPoint(destination.x, origin.y), SGPoint(destination.x, destination.y));
    sgDrawLine(SGPoint(destination.x, destination.y), SGPoint(origin.x, destination.y));
    sgDrawLine(SGPoint(origin.x, destination.y), SGPoint(origin.x, origin.y));
}

void sgDrawSolidRect(const SGPoint& origin, const SGPoint& destination, const sgColor4F& color)
{
    // The corners run around the perimeter, as the fan needs: it fills triangles 0-1-2 and 0-2-3.
    // Listing them row by row would leave part of the rectangle uncovered.
    const SGPoint vertices[4] = {origin, SGPoint(destination.x, origin.y), destination,
                                 SGPoint(origin.x, destination.y)};
    sgDrawSolidPoly(vertices, 4, color);
}

void sgDrawPoly(const SGPoint* vertices, unsigned int numberOfPoints, bool closePolygon)
{
    // A loop adds the edge from the last point back to the first, so the caller does not repeat
    // the first point.
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, s_color,
                 false);
}

void sgDrawSolidPoly(const SGPoint* vertices, unsigned int numberOfPoints, const sgColor4F& color)
{
    drawVertices(GL_TRIANGLE_FAN, vertices, numberOfPoints, color, false);
}

void sgDrawCircle(const SGPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY)
{
    if (segments == 0) {
        return;
    }
    const float coef = 2.0f * static_cast<float>(M_PI) / segments;
    // One point per segment, one more to close the outline and one for the centre. With 4 segments
    // that is 6 slots, of which 5 are drawn without the centre line and 6 with it.
    std::vector<SGPoint> vertices(segments + 2);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rads = i * coef;
        // The angle only moves the starting point along the circle. The scales apply after it, so
        // the stretch stays along the x and y axes whatever the angle.
        vertices[i].x = radius * cosf(rads + angle) * scaleX + center.x;
        vertices[i].y = radius * sinf(rads + angle) * scaleY + center.y;
    }
    vertices[segments + 1] = center;
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + (drawLineToCenter ? 2 : 1), s_color,
                 false);
}

void sgDrawCircle(const SGPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter)
{
    sgDrawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void sgDrawQuadBezier(const SGPoint& origin, const SGPoint& control, const SGPoint& destination,
                      unsigned int segments)
{
    if (segments == 0) {
        return;
    }
    std::vector<SGPoint> vertices(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        // The weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
        vertices[i].x = u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x;
        vertices[i].y = u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y;
        t += 1.0f / segments;
    }
    // Set directly, because t is a running sum of rounded steps and might not reach exactly 1.
    vertices[segments] = destination;
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void sgDrawCubicBezier(const SGPoint& origin, const SGPoint& control1, const SGPoint& control2,
                       const SGPoint& destination, unsigned int segments)
{
    if (segments == 0) {
        return;
    }
    std::vector<SGPoint> vertices(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const float a = powf(u, 3.0f);
        const float b = 3.0f * u * u * t;
        const float c = 3.0f * u * t * t;
        const float d = t * t * t;
        vertices[i].x = a * origin.x + b * control1.x + c * control2.x + d * destination.x;
        vertices[i].y = a * origin.y + b * control1.y + c * control2.y + d * destination.y;
        t += 1.0f / segments;
    }
    vertices[segments] = destination;
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void sgDrawCardinalSpline(SGPointArray* config, float tension, unsigned int segments)
{
    if (config == nullptr || config->count() == 0 || segments == 0) {
        return;
    }
    const unsigned int n = config->count();
    const float deltaT = 1.0f / n;
    std::vector<SGPoint> vertices(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / segments;
        int p;
        float lt;
        // At the very end the division below would give p = n, one past the last index, so the
        // last point is chosen with its local position at 1.
        if (dt == 1.0f) {
            p = static_cast<int>(n) - 1;
            lt = 1.0f;
        } else {
            // Splits the overall position into a control point index and a local position from
            // there. With 4 points and 8 segments, i = 3 gives dt = 0.375 and deltaT = 0.25, so p
            // = 1 and lt = 0.5.
            p = static_cast<int>(dt / deltaT);
            lt = (dt - deltaT * p) / deltaT;
        }
        // The point array clamps indices into itself, so the first segment's predecessor is
        // the first point.
        const SGPoint pp0 = config->getControlPointAtIndex(p - 1);
        const SGPoint pp1 = config->getControlPointAtIndex(p);
        const SGPoint pp2 = config->getControlPointAtIndex(p + 1);
        const SGPoint pp3 = config->getControlPointAtIndex(p + 2);
        vertices[i] = sgCardinalSplineAt(pp0, pp1, pp2, pp3, tension, lt);
    }
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void sgDrawCatmullRom(SGPointArray* points, unsigned int segments)
{
    sgDrawCardinalSpline(points, 0.5f, segments);
}

// --- polylines ---

namespace {

// Turns a vector a quarter turn counterclockwise: (1, 0) becomes (0, 1).
SGPoint perp(const SGPoint& v)
{
    return SGPoint(-v.y, v.x);
}

float dot(const SGPoint& a, const SGPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace

// First places a pair of vertices on opposite sides of each point, half the stroke away, then
// walks the pairs and untwists them. For (0, 0) and (10, 0) with stroke 4, the first pair is (0,
// -2) and (0, 2). With an offset above 0, the pair before it must already be in vertices, since
// the second pass reads it.
void sgVertexLineToPolygon(const SGPoint* points, float stroke, sgVertex2F* vertices,
                           unsigned int offset, unsigned int count)
{
    const unsigned int n = count + offset;
    if (n <= 1) {
        return;
    }
    const float half = stroke * 0.5f;
    for (unsigned int i = offset; i < n; ++i) {
        SGPoint d;
        if (i == 0) {
            d = perp(sgpNormalize(points[i] - points[i + 1]));
        } else if (i == n - 1) {
            d = perp(sgpNormalize(points[i - 1] - points[i]));
        } else {
            const SGPoint p21 = sgpNormalize(points[i + 1] - points[i]);
            const SGPoint p01 = sgpNormalize(points[i - 1] - points[i]);
            const SGPoint mid = (p21 + p01) * 0.5f;
            // The angle between the directions to both neighbours: near pi on a straight run,
            // small at a sharp bend.
            const float angle = acosf(dot(p21, p01));
            if (angle < 1.2217305f) {
                d = perp(sgpNormalize(mid));
            } else if (angle < 2.9670596f) {
                d = sgpNormalize(mid);
            } else {
                // Almost straight: the two directions nearly cancel, so mid is too short to give a
                // reliable direction. The perpendicular of the line between the neighbours is used
                // instead.
                d = perp(sgpNormalize(points[i + 1] - points[i - 1]));
            }
        }
        d = d * half;
        vertices[2 * i] = {points[i].x + d.x, points[i].y + d.y};
        vertices[2 * i + 1] = {points[i].x - d.x, points[i].y - d.y};
    }

    // Starts one pair before offset so that the first new pair is also matched to the one already
    // there.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        const sgVertex2F p1 = vertices[2 * i];
        const sgVertex2F p2 = vertices[2 * i + 1];
        const sgVertex2F p3 = vertices[2 * i + 2];
        const sgVertex2F p4 = vertices[2 * i + 3];
        float s = 0.0f;
        // p1-p4 and p2-p3 are the diagonals between two pairs. They cross when the strip lies
        // flat; if they do not, the sides cross instead and the second pair is swapped. The next
        // round reads the swapped pair, so the correction carries along the line.
        const bool crosses =
            sgVertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &s);
        if (!crosses || s < 0.0f || s > 1.0f) {
            vertices[2 * i + 2] = p4;
            vertices[2 * i + 3] = p3;
        }
    }
}

bool sgVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx,
                           float Dy, float* T)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) {
        return false;
    }
    // Moves A to the origin, then turns the plane so that AB lies on the positive x axis. The
    // crossing is then where CD meets y = 0. For A (0, 0), B (10, 0), C (2, -3), D (6, 3) that is
    // x = 4, so T is 0.4.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    const float distAB = sqrtf(Bx * Bx + By * By);
    const float theCos = Bx / distAB;
    const float theSin = By / distAB;
    // Held in newX because the next line still needs the unturned Cx.
    float newX = Cx * theCos + Cy * theSin;
    Cy = Cy * theCos - Cx * theSin;
    Cx = newX;
    newX = Dx * theCos + Dy * theSin;
    Dy = Dy * theCos - Dx * theSin;
    Dx = newX;

    // Equal heights after the turn mean CD is parallel to AB or lies on it. Returning here avoids
    // a division by zero and leaves *T unwritten.
    if (Cy == Dy) {
        return false;
    }
    *T = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
    return true;
}

} // namespace sg
