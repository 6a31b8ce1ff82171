// The physics debug drawing: a world's shapes drawn in points over the engine's primitives.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "level/debug/LVWorldDraw.h"
#include "support/sprite_test_support.h"

namespace {

class WorldDrawTest : public spritetest::DrawTest
{
};

TEST_F(WorldDrawTest, ShapesAreDrawnWhereTheirBodiesAreAtTheRatio)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.position.Set(1, 1); // 32 points per metre: (32, 32) on the 128-pixel window
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 0);

    LVWorldDraw drawer(32);
    drawer.drawWorld(&world);
    const auto inside = pibo::test::GLContext::readPixel(32, 32);
    const auto outside = pibo::test::GLContext::readPixel(96, 96);
    EXPECT_GT(inside[0] + inside[1] + inside[2], 60) << "the fill shows";
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0) << "nothing beyond the shape";

    // The ratio scales everything: at 64 points per metre the box covers (64, 64).
    clear();
    drawer.setPointsPerMeter(64);
    drawer.drawWorld(&world);
    const auto moved = pibo::test::GLContext::readPixel(64, 64);
    EXPECT_GT(moved[0] + moved[1] + moved[2], 60);
    drawer.drawWorld(nullptr);
}

} // namespace
