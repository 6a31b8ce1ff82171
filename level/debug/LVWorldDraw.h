#pragma once

// Box2D's debug drawing over the engine's drawing primitives: shapes, joints and centres of
// mass of a world, in points (metres times the points-per-metre ratio), in the current
// model-view. Call drawWorld from a node's draw, or hand the drawer to b2World::SetDebugDraw
// and call b2World::DebugDraw there.
#include "level/physics/LVBox2D.h"

class b2World;

class LVWorldDraw : public LVDebugDraw
{
public:
    // pointsPerMeter is read on every call, so it can follow the level's meter ratio.
    explicit LVWorldDraw(float pointsPerMeter = 32.0f);

    void setPointsPerMeter(float pointsPerMeter) { m_ratio = pointsPerMeter; }
    float pointsPerMeter() const { return m_ratio; }

    // Draws the world with this drawer and the flags set, then leaves the world's drawer
    // as it was. Nothing for a null world.
    void drawWorld(b2World* world);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                          const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    float m_ratio;
};
