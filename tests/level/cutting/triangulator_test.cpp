// Ear-clipping triangulation: orientation, the order triangles come out in, concave and
// degenerate contours, and appending to a result that already holds triangles.
#include <vector>

#include <gtest/gtest.h>

#include "level/cutting/PolygonTriangulator.h"

namespace {

using Points = std::vector<b2Vec2>;

// Checks PolygonTriangulator against hand-worked contours, using flat point lists in which three
// consecutive points form one triangle. A table pins the exact output order through expectPoints,
// while the L-shape is judged by its triangle count and areas. triangulate adds to the list it is
// given, so the table starts each case with an empty one.
struct Case {
    const char* name;
    Points contour;
    bool succeeds;
    Points triangles;
};

void expectPoints(const Points& actual, const Points& expected, const char* name)
{
    // A size mismatch returns from this helper at once, so the loop cannot read past the shorter
    // list, and the calling test goes on to its next case.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << name << " point " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << name << " point " << i;
    }
}

TEST(PolygonTriangulatorTest, ContoursGiveTheirTrianglesInEarOrder)
{
    // Each expected triple is a cut corner between its two neighbours. In the concave pentagon
    // (0,0) and (2,0) cannot go first, because (1,1) lies on the far edge of both their triangles
    // and edges count as inside, so (2,2) is cut first.
    const std::vector<Case> cases = {
        {"counter-clockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, true, {{0, 1}, {0, 0}, {1, 0}}},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, true, {{0, 0}, {1, 0}, {0, 1}}},
        {"unit square",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         true,
         {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"concave pentagon",
         {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}},
         true,
         {{2, 0}, {2, 2}, {1, 1}, {1, 1}, {0, 2}, {0, 0}, {0, 0}, {2, 0}, {1, 1}}},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, false, {}},
        {"sliver below the ear threshold", {{0, 0}, {1e-6f, 0}, {0, 1e-5f}}, false, {}},
        {"two points", {{0, 0}, {1, 0}}, false, {}},
        {"empty", {}, false, {}},
    };
    for (const Case& c : cases) {
        Points result;
        EXPECT_EQ(PolygonTriangulator::triangulate(c.contour, result), c.succeeds) << c.name;
        expectPoints(result, c.triangles, c.name);
    }
}

TEST(PolygonTriangulatorTest, EveryTriangleIsCounterClockwiseAndCoversTheContour)
{
    // A clockwise L-shape (concave, six corners).
    const Points contour = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}};
    Points result;
    ASSERT_TRUE(PolygonTriangulator::triangulate(contour, result));
    // Cutting an ear removes one corner, so six corners give four triangles, or twelve points.
    ASSERT_EQ(result.size(), 3u * (contour.size() - 2));
    float total = 0.0f;
    for (size_t i = 0; i < result.size(); i += 3) {
        const float area =
            PolygonTriangulator::signedArea(Points(result.begin() + i, result.begin() + i + 3));
        EXPECT_GT(area, 0.0f) << "triangle " << i / 3;
        total += area;
    }
    // The contour runs clockwise, so its signed area is -5 (a 1x3 column plus a 2x1 foot) and must
    // be negated to match the triangles.
    EXPECT_FLOAT_EQ(total, -PolygonTriangulator::signedArea(contour));
    EXPECT_FLOAT_EQ(total, 5.0f);
}

TEST(PolygonTriangulatorTest, ASelfIntersectingContourFailsKeepingWhatItFound)
{
    // A bow tie: one ear comes off, then the crossing leaves no corner to cut.
    const Points bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    Points result = {{9, 9}, {9, 9}, {9, 9}};
    // After (2,0) is cut, the remaining (0,2), (2,2), (0,0) run clockwise, so no ear is left.
    EXPECT_FALSE(PolygonTriangulator::triangulate(bowTie, result));
    expectPoints(result, {{9, 9}, {9, 9}, {9, 9}, {0, 2}, {2, 0}, {2, 2}}, "bow tie");
}

TEST(PolygonTriangulatorTest, ASecondTriangulationAppendsAfterTheFirst)
{
    Points result;
    ASSERT_TRUE(PolygonTriangulator::triangulate({{0, 0}, {1, 0}, {0, 1}}, result));
    ASSERT_TRUE(PolygonTriangulator::triangulate({{5, 5}, {6, 5}, {6, 6}, {5, 6}}, result));
    expectPoints(result,
                 {{0, 1}, {0, 0}, {1, 0}, {5, 6}, {5, 5}, {6, 5}, {6, 5}, {6, 6}, {5, 6}},
                 "appended");
}

TEST(PolygonTriangulatorTest, PointsOnEdgesAndCornersCountAsInside)
{
    struct P {
        float x, y;
        bool inside;
    };
    // The edge points use exactly representable halves. (0.6,0.6) falls outside because its
    // coordinates add up to more than 1.
    const std::vector<P> points = {{0.25f, 0.25f, true}, {0.5f, 0.0f, true}, {0.5f, 0.5f, true},
                                   {0.0f, 0.0f, true},   {1.0f, 0.0f, true}, {0.6f, 0.6f, false},
                                   {-0.1f, 0.1f, false}};
    for (const P& p : points) {
        EXPECT_EQ(PolygonTriangulator::pointInTriangle(0, 0, 1, 0, 0, 1, p.x, p.y), p.inside)
            << p.x << "," << p.y;
    }
}

} // namespace
