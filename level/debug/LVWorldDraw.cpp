/*
 * Turns Box2D's debug callbacks into the engine's coloured primitives, multiplying world
 * coordinates by m_ratio. drawWorld sets the blending, makes this object the world's drawer and
 * starts DebugDraw, during which the world calls the Draw methods that the flags ask for. Solid
 * shapes get a fill of half colour and half alpha first and a full-colour outline after it, so the
 * outline stays visible. The draw colour is shared state: the methods set it before they draw
 * lines or points, and drawWorld ends by making it white.
 */
#include "level/debug/LVWorldDraw.h"

#include <cmath>
#include <vector>

#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"

using sg::SGPoint;

namespace {

const unsigned int kCircleSegments = 24;

std::vector<SGPoint> toPoints(const b2Vec2* vertices, int32 count, float ratio)
{
    std::vector<SGPoint> points;
    // A negative count converted to size_t would be huge and make reserve throw, so it becomes 0
    // and the loop adds nothing.
    points.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int32 i = 0; i < count; ++i) {
        // With a ratio of 32, the vertex (1.5, 2) becomes the point (48, 64).
        points.emplace_back(vertices[i].x * ratio, vertices[i].y * ratio);
    }
    return points;
}

} // namespace

LVWorldDraw::LVWorldDraw(float pointsPerMeter) : m_ratio(pointsPerMeter)
{
    // The other b2Draw categories, such as bounding boxes or centres of mass, need their own flag
    // before they are drawn.
    SetFlags(e_shapeBit | e_jointBit);
}

void LVWorldDraw::drawWorld(b2World* world)
{
    if (!world) {
        return;
    }
    // Fills are drawn half transparent over the level.
    sg::sgGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    world->SetDebugDraw(this);
    world->DebugDraw();
    // The world holds a plain pointer to its drawer, so clearing it lets this object be destroyed
    // first.
    world->SetDebugDraw(nullptr);
    sg::sgDrawColor4F(1, 1, 1, 1);
}

void LVWorldDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    if (vertexCount < 2) {
        return;
    }
    std::vector<SGPoint> points = toPoints(vertices, vertexCount, m_ratio);
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
}

void LVWorldDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                                   const b2Color& color)
{
    if (vertexCount < 2) {
        return;
    }
    std::vector<SGPoint> points = toPoints(vertices, vertexCount, m_ratio);
    const auto count = static_cast<unsigned int>(points.size());
    // A fill needs three corners; two still give a line below.
    if (count >= 3) {
        sg::sgDrawSolidPoly(points.data(), count,
                            sg::sgColor4F{color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f});
    }
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgDrawPoly(points.data(), count, true);
}

void LVWorldDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgDrawCircle(SGPoint(center.x * m_ratio, center.y * m_ratio), radius * m_ratio, 0,
                     kCircleSegments, false);
}

void LVWorldDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                  const b2Color& color)
{
    const SGPoint c(center.x * m_ratio, center.y * m_ratio);
    const float r = radius * m_ratio;
    std::vector<SGPoint> fan;
    fan.reserve(kCircleSegments);
    for (unsigned int i = 0; i < kCircleSegments; ++i) {
        // Steps of 15 degrees: i = 6 gives 90 degrees, the point straight above the centre. The
        // last point stops short of the first, and the outline closes the gap.
        const float a = 2.0f * b2_pi * static_cast<float>(i) / kCircleSegments;
        fan.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    sg::sgDrawSolidPoly(fan.data(), kCircleSegments,
                        sg::sgColor4F{color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f});
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgDrawPoly(fan.data(), kCircleSegments, true);
    // The axis shows how the body turns.
    sg::sgDrawLine(c, SGPoint(c.x + axis.x * r, c.y + axis.y * r));
}

void LVWorldDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgDrawLine(SGPoint(p1.x * m_ratio, p1.y * m_ratio), SGPoint(p2.x * m_ratio, p2.y * m_ratio));
}

void LVWorldDraw::DrawTransform(const b2Transform& xf)
{
    const float axisLength = 0.4f;
    const SGPoint origin(xf.p.x * m_ratio, xf.p.y * m_ratio);
    // The offset is added in metres and scaled with the rest, so at a ratio of 32 an axis is 12.8
    // points long.
    const b2Vec2 xAxis = xf.p + axisLength * xf.q.GetXAxis();
    const b2Vec2 yAxis = xf.p + axisLength * xf.q.GetYAxis();
    sg::sgDrawColor4F(1, 0, 0, 1);
    sg::sgDrawLine(origin, SGPoint(xAxis.x * m_ratio, xAxis.y * m_ratio));
    sg::sgDrawColor4F(0, 1, 0, 1);
    sg::sgDrawLine(origin, SGPoint(yAxis.x * m_ratio, yAxis.y * m_ratio));
}

void LVWorldDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    sg::sgDrawColor4F(color.r, color.g, color.b, 1);
    sg::sgPointSize(size);
    sg::sgDrawPoint(SGPoint(p.x * m_ratio, p.y * m_ratio));
    // The point size outlives the call, so it goes back to 1 for later drawing.
    sg::sgPointSize(1);
}
