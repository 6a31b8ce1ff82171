#include <cmath>
#include <vector>

#include "engine/actions/SGActionCatmullRom.h"
#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGPoint;
using spritetest::kClear;
using spritetest::kRed;
using spritetest::RGB;

namespace {

const RGB kWhite = {255, 255, 255};

class DrawPrimitivesTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // The state is process-wide: start each test from the first-use defaults.
        sg::sgDrawFree();
        sg::sgDrawColor4F(1, 1, 1, 1);
        sg::sgPointSize(1);
        sg::sgGLBlendFunc(GL_ONE, GL_ZERO);
    }
    void TearDown() override
    {
        sg::sgDrawFree();
        DrawTest::TearDown();
    }

    // Runs the drawing and answers how many GL primitives (points, lines, triangles) it
    // produced and how many draw calls it counted.
    template <typename Draw> std::pair<GLuint, unsigned int> count(Draw draw)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        const unsigned int before = sg::g_drawCount;
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
        return {primitives, sg::g_drawCount - before};
    }
};

} // namespace

// Lines lie on pixel centres so that the lit pixels do not depend on the rasteriser's ties.
TEST_F(DrawPrimitivesTest, LinesRectanglesAndPolygonsLightTheirPixels)
{
    sg::sgDrawColor4B(255, 128, 0, 255);
    sg::sgDrawLine(SGPoint(10.5f, 5.5f), SGPoint(50.5f, 5.5f));
    EXPECT_EQ(at(30, 5), (RGB{255, 128, 0}));
    EXPECT_EQ(at(30, 6), kClear);

    sg::sgDrawColor4F(1, 1, 1, 1);
    const auto rect = count([] { sg::sgDrawRect(SGPoint(20.5f, 20.5f), SGPoint(60.5f, 60.5f)); });
    EXPECT_EQ(rect.first, 4u);
    EXPECT_EQ(rect.second, 4u);
    for (const auto& p : {std::pair{40, 20}, {60, 40}, {40, 60}, {20, 40}}) {
        EXPECT_EQ(at(p.first, p.second), kWhite) << p.first << "," << p.second;
    }
    EXPECT_EQ(at(40, 40), kClear);

    // The solid rectangle's colour is its own; the stored colour stays white.
    const sg::sgColor4F red = {1, 0, 0, 1};
    sg::sgDrawSolidRect(SGPoint(70, 70), SGPoint(90, 90), red);
    EXPECT_EQ(at(80, 80), kRed);
    EXPECT_EQ(at(92, 80), kClear);
    sg::sgDrawLine(SGPoint(70.5f, 100.5f), SGPoint(90.5f, 100.5f));
    EXPECT_EQ(at(80, 100), kWhite);

    const SGPoint open[3] = {{100.5f, 10.5f}, {120.5f, 10.5f}, {120.5f, 30.5f}};
    EXPECT_EQ(count([&] { sg::sgDrawPoly(open, 3, false); }).first, 2u);
    EXPECT_EQ(at(110, 10), kWhite);
    EXPECT_EQ(at(120, 20), kWhite);
    EXPECT_EQ(at(110, 20), kClear); // the strip stays open
    EXPECT_EQ(count([&] { sg::sgDrawPoly(open, 3, true); }).first, 3u);
    EXPECT_EQ(at(110, 20), kWhite);
}

TEST_F(DrawPrimitivesTest, PointsUseThePointSizeTimesTheContentScale)
{
    sg::sgDrawPoint(SGPoint(10.5f, 10.5f));
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(at(11, 10), kClear);

    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    const float scale = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    sg::sgPointSize(2.0f); // 4 pixels
    director->setContentScaleFactor(scale);
    const SGPoint points[2] = {{40, 40}, {80, 40}};
    const auto drawn = count([&] { sg::sgDrawPoints(points, 2); });
    EXPECT_EQ(drawn.first, 2u);
    EXPECT_EQ(drawn.second, 1u);
    for (int x : {38, 41, 78, 81}) {
        EXPECT_EQ(at(x, 40), kWhite) << x;
    }
    EXPECT_EQ(at(37, 40), kClear);
    EXPECT_EQ(at(42, 40), kClear);
}

TEST_F(DrawPrimitivesTest, CircleClosesItsOutlineAndCanReturnToTheCentre)
{
    const SGPoint centre(64.5f, 64.5f);
    // 4 segments: the corners, the first again, then the centre: 4 or 5 lines.
    EXPECT_EQ(count([&] { sg::sgDrawCircle(centre, 20, 0, 4, false); }).first, 4u);
    EXPECT_EQ(at(74, 64), kClear);
    EXPECT_EQ(at(74, 74), kWhite); // on the edge from (84.5, 64.5) to (64.5, 84.5)
    EXPECT_EQ(count([&] { sg::sgDrawCircle(centre, 20, 0, 4, true); }).first, 5u);
    EXPECT_EQ(at(74, 64), kWhite);

    clear();
    // Stretched vertically by 2: the top corner moves from y = 84.5 to 104.5.
    sg::sgDrawCircle(centre, 20, 0, 4, false, 1, 2);
    EXPECT_EQ(at(64, 104), kWhite);
    EXPECT_EQ(at(64, 106), kClear);
    EXPECT_EQ(at(74, 84), kWhite);
}

TEST_F(DrawPrimitivesTest, CurvesDrawOneLinePerSegmentAndEndOnTheirLastPoint)
{
    const SGPoint o(10.5f, 10.5f), c1(10.5f, 110.5f), c2(110.5f, 110.5f), d(110.5f, 10.5f);
    const SGPoint c(60.5f, 110.5f);
    EXPECT_EQ(count([&] { sg::sgDrawQuadBezier(o, c, d, 16); }), std::make_pair(16u, 1u));
    // The quadratic curve's apex lies halfway to the control point.
    EXPECT_EQ(at(60, 60), kWhite);
    EXPECT_EQ(at(60, 62), kClear);

    clear();
    EXPECT_EQ(count([&] { sg::sgDrawCubicBezier(o, c1, c2, d, 16); }), std::make_pair(16u, 1u));
    // Its apex at t = 0.5 lies at three quarters of the height.
    EXPECT_EQ(at(60, 85), kWhite);
    EXPECT_EQ(at(60, 87), kClear);
    EXPECT_EQ(at(110, 12), kWhite);

    EXPECT_EQ(count([&] { sg::sgDrawQuadBezier(o, c, d, 0); }), std::make_pair(0u, 0u));
}

TEST_F(DrawPrimitivesTest, SplinesPassThroughTheControlPoints)
{
    sg::SGPointArray* points = sg::SGPointArray::create(3);
    for (float x : {10.5f, 60.5f, 110.5f}) {
        points->addControlPoint(SGPoint(x, 40.5f));
    }
    const auto drawn = count([&] { sg::sgDrawCatmullRom(points, 30); });
    EXPECT_EQ(drawn, std::make_pair(30u, 1u));
    // Collinear control points keep the curve on their line.
    for (int x : {11, 35, 60, 85, 110}) {
        EXPECT_EQ(at(x, 40), kWhite) << x;
    }
    EXPECT_EQ(at(60, 41), kClear);
    EXPECT_EQ(at(60, 39), kClear);

    // A single point is a curve that stays put; an empty array draws nothing.
    sg::SGPointArray* single = sg::SGPointArray::create(1);
    single->addControlPoint(SGPoint(5.5f, 100.5f));
    EXPECT_EQ(count([&] { sg::sgDrawCardinalSpline(single, 0.2f, 4); }).first, 4u);
    sg::SGPointArray* empty = sg::SGPointArray::create(1);
    EXPECT_EQ(count([&] { sg::sgDrawCardinalSpline(empty, 0.2f, 4); }), std::make_pair(0u, 0u));
}

// The purge lets the program go; the next primitive fetches it again and draws.
TEST_F(DrawPrimitivesTest, DrawsAgainAfterFreeAndACachePurge)
{
    sg::sgDrawInit();
    sg::sgDrawFree();
    sg::SGShaderCache::purgeSharedShaderCache();
    sg::sgDrawLine(SGPoint(10.5f, 10.5f), SGPoint(30.5f, 10.5f));
    EXPECT_EQ(at(20, 10), kWhite);
}

TEST(VertexLine, IntersectsLinesAsAPositionAlongTheFirst)
{
    struct Case
    {
        float ax, ay, bx, by, cx, cy, dx, dy;
        bool crosses;
        float t;
    };
    const Case cases[] = {
        {0, 0, 2, 0, 0, 2, 2, -1, true, 2.0f / 3.0f},
        {1, 1, 1, 3, 0, 2, 2, 2, true, 0.5f}, // vertical AB
        {0, 0, 2, 0, 5, 0, 5, 1, true, 2.5f}, // beyond B
        {0, 0, 2, 0, 0, 1, 3, 1, false, 0},   // parallel
        {1, 1, 1, 1, 0, 0, 2, 2, false, 0},   // A = B
        {0, 0, 2, 0, 1, 1, 1, 1, false, 0},   // C = D
    };
    for (const Case& c : cases) {
        float t = -99;
        EXPECT_EQ(sg::sgVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &t),
                  c.crosses)
            << c.ax << "," << c.ay << " " << c.cx << "," << c.cy;
        if (c.crosses) {
            EXPECT_NEAR(t, c.t, 1e-5f);
        }
    }
}

TEST(VertexLine, StripKeepsItsSidesAndTurnsAtCorners)
{
    auto near = [](const sg::sgVertex2F& v, float x, float y) {
        return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f;
    };
    // Straight: the middle direction is perpendicular to the line, and the untangling swaps
    // the middle pair so that each side keeps to one side of the line.
    const SGPoint straight[3] = {{0, 0}, {10, 0}, {20, 0}};
    sg::sgVertex2F v[6] = {};
    sg::sgVertexLineToPolygon(straight, 2, v, 0, 3);
    const float expected[6][2] = {{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(near(v[i], expected[i][0], expected[i][1]))
            << i << ": " << v[i].x << "," << v[i].y;
    }

    // A right angle turns along the bisector of the corner.
    const SGPoint corner[3] = {{0, 0}, {10, 0}, {10, 10}};
    sg::sgVertexLineToPolygon(corner, 2, v, 0, 3);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near(v[2], 10 - h, h) || near(v[3], 10 - h, h));
    EXPECT_TRUE(near(v[2], 10 + h, -h) || near(v[3], 10 + h, -h));

    // A single point gives nothing to write.
    sg::sgVertex2F untouched[2] = {{7, 7}, {7, 7}};
    sg::sgVertexLineToPolygon(straight, 2, untouched, 0, 1);
    EXPECT_TRUE(near(untouched[0], 7, 7) && near(untouched[1], 7, 7));
}
