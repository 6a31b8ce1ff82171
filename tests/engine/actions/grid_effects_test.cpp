/*
 * Drives 3D grid effects at chosen times and compares single lattice vertices with positions
 * worked out by hand. Starting an action puts a grid on the node, update() moves the grid's
 * vertices, and the fixture reads them back through the node. An action therefore has to be
 * started before the lattice is read, and the reads follow whichever node the fixture holds at
 * that moment. Further tests cover numeric limits, skipped recomputation, seeded randomness and
 * refused grid sizes.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/SGActionGrid.h"
#include "engine/actions/SGActionGrid3D.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/scene/SGNode.h"
#include "support/offscreen_test_support.h"

using namespace sg;

namespace {

// Grids span the 128 x 128 test window, so a 4 x 4 lattice has 32-point cells.
class GridEffectTest : public offscreentest::OffscreenTest
{
protected:
    // The lattice helpers read through this pointer, so replacing it redirects them to the new
    // node's grid.
    SGNode* node = nullptr;
    void SetUp() override
    {
        OffscreenTest::SetUp();
        node = SGNode::create();
    }
    // Gives null when the node has no grid or one of another kind, so a test checks it before
    // reading vertices in bulk.
    SGGrid3D* lattice() { return dynamic_cast<SGGrid3D*>(node->getGrid()); }
    sgVertex3F at(int i, int j) { return lattice()->vertex(SGPoint(float(i), float(j))); }
};

// One expectation: after update(t), lattice vertex (i, j) lies at (x, y, z). For example {0, 1, 0,
// 32, 0, 3.145666f} says that at t = 0 vertex (1, 0) is at x = 32, y = 0 and raised by about 3.15.
struct VertexCase
{
    float t;
    int i, j;
    float x, y, z;
};

// Updates the action anew for each case, in table order. Times may run backwards, as in the
// Waves3D table where 0.25 follows 1, so an effect must compute from the original vertices and not
// add to its last result. The reader is passed in because the fixture's own accessor is protected
// and out of reach for a free function.
void expectVertices(GridEffectTest* test, SGGrid3DAction* action,
                    const std::vector<VertexCase>& cases, const char* what,
                    const std::function<sgVertex3F(int, int)>& read)
{
    (void)test;
    for (const VertexCase& c : cases) {
        action->update(c.t);
        const sgVertex3F v = read(c.i, c.j);
        const std::string where = std::string(what) + " t=" + std::to_string(c.t) + " (" +
                                  std::to_string(c.i) + "," + std::to_string(c.j) + ")";
        EXPECT_NEAR(v.x, c.x, 1e-3f) << where;
        EXPECT_NEAR(v.y, c.y, 1e-3f) << where;
        EXPECT_NEAR(v.z, c.z, 1e-3f) << where;
    }
}

} // namespace

// Each effect's vertices at t = 0, 0.5 and 1 (and a quarter where a half turn hides the
// effect), worked out by hand from the effect's formula.
TEST_F(GridEffectTest, LatticeEffectsPlaceTheirVerticesOverTime)
{
    // Some values can be checked by eye. Waves3D at t = 0 lifts x = 32 by 10 * sin(0.32) = 3.1457.
    // FlipX3D halfway moves an edge by 128 * (1 - cos(pi / 4)) = 37.49. The lens leaves corner (0,
    // 0) alone because it is 90.5 from the centre, beyond the radius of 64. Twirl is a pure
    // rotation: at t = 0.25 the corner moves to (20.4, -15.3), still 90.5 from (64, 64).
    const SGSize g(4, 4);
    const struct
    {
        const char* name;
        std::function<SGGrid3DAction*()> make;
        std::vector<VertexCase> cases;
    } effects[] = {
        {"Waves3D",
         [&] { return SGWaves3D::create(1, g, 1, 10); },
         {{0, 0, 0, 0, 0, 0},
          {0, 1, 0, 32, 0, 3.145666f},
          {0.5f, 1, 0, 32, 0, -3.145666f},
          {1, 1, 0, 32, 0, 3.145669f},
          {0.25f, 0, 0, 0, 0, 10}}},
        {"FlipX3D",
         [] { return SGFlipX3D::create(1); },
         {{0, 0, 0, 0, 0, 0},
          {0, 1, 1, 128, 128, 0},
          {0.5f, 0, 0, 37.49033f, 0, 32},
          {0.5f, 1, 0, 128 - 37.49033f, 0, -32},
          // sin(pi) in single precision is not 0, so the flipped quad ends 1 off the plane.
          {1, 0, 1, 128, 128, 1},
          {1, 1, 0, 0, 0, -1}}},
        {"FlipY3D",
         [] { return SGFlipY3D::create(1); },
         {{0, 1, 1, 128, 128, 0},
          {0.5f, 0, 0, 0, 37.49033f, 32},
          {0.5f, 0, 1, 0, 128 - 37.49033f, -32},
          {1, 0, 0, 0, 128, 1}}},
        {"Lens3D",
         [&] { return SGLens3D::create(1, g, SGPoint(64, 64), 64); },
         {{0, 1, 2, 32, 64, 27.577635f}, {0, 2, 2, 64, 64, 0}, {0, 0, 0, 0, 0, 0}}},
        {"Ripple3D",
         [&] { return SGRipple3D::create(1, g, SGPoint(64, 64), 64, 1, 10); },
         {{0, 1, 2, 32, 64, -0.145935f},
          {0.5f, 1, 2, 32, 64, 0.145936f},
          {1, 1, 2, 32, 64, -0.145937f},
          {1, 0, 0, 0, 0, 0}}},
        {"Liquid",
         [&] { return SGLiquid::create(1, g, 1, 10); },
         {{0, 1, 1, 35.145666f, 35.145666f, 0},
          {0.5f, 1, 1, 28.854334f, 28.854334f, 0},
          {1, 1, 1, 35.145669f, 35.145669f, 0},
          {0.5f, 0, 1, 0, 32, 0},
          {0.5f, 4, 4, 128, 128, 0}}},
        {"Waves vertical",
         [&] { return SGWaves::create(1, g, 1, 10, false, true); },
         {{0, 1, 1, 35.145666f, 32, 0}, {0.5f, 1, 1, 28.854334f, 32, 0}}},
        {"Twirl",
         [&] { return SGTwirl::create(1, g, SGPoint(64, 64), 1, 1); },
         {{0, 0, 0, 0, 0, 0},
          {0.5f, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0},
          {0.25f, 0, 0, 20.40452f, -15.31856f, 0},
          {0.25f, 2, 2, 64, 64, 0}}},
        {"PageTurn3D",
         [&] { return SGPageTurn3D::create(1, g); },
         {{0, 4, 4, 128, 128, 0.5f},
          {0, 2, 0, 64, 0, 0.5f},
          {0.5f, 4, 4, 110.24824f, 130.07973f, 8.01358f},
          {0.5f, 2, 0, 55.30840f, 1.00687f, 3.96840f},
          {0.5f, 0, 4, 0, 128, 0.5f},
          // At the end the page lies collapsed on its left edge.
          {1, 4, 4, 0, 143.84003f, 0.5f},
          {1, 2, 0, 0, 5.33447f, 0.5f},
          {1, 0, 4, 0, 128, 0.5f}}},
    };
    for (const auto& effect : effects) {
        // A fresh node per effect keeps the grid of the previous effect from being replaced or
        // reused.
        node = SGNode::create();
        SGGrid3DAction* action = effect.make();
        action->startWithTarget(node);
        ASSERT_NE(lattice(), nullptr) << effect.name;
        EXPECT_TRUE(lattice()->isActive()) << effect.name;
        expectVertices(this, action, effect.cases, effect.name,
                       [this](int i, int j) { return at(i, j); });
    }
}

// At t = 1 the cone of the page turn has closed; the lattice holds numbers, not NaNs.
TEST_F(GridEffectTest, PageTurnKeepsEveryVertexFiniteAtTheEnd)
{
    SGPageTurn3D* turn = SGPageTurn3D::create(1, SGSize(16, 12));
    turn->startWithTarget(node);
    for (float t : {0.999f, 1.0f}) {
        turn->update(t);
        // The bounds are inclusive because 16 x 12 cells have 17 x 13 vertices.
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 12; ++j) {
                const sgVertex3F v = at(i, j);
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
                    << "t=" << t << " (" << i << "," << j << ")";
                // 0.5 is the height of the flat page, so no vertex may sink below it.
                EXPECT_GE(v.z, 0.5f);
            }
        }
    }
}

// The lens is computed once per position, whatever the time.
TEST_F(GridEffectTest, LensIsRecomputedOnlyWhenItsPositionMoves)
{
    SGLens3D* lens = SGLens3D::create(1, SGSize(4, 4), SGPoint(64, 64), 64);
    lens->startWithTarget(node);
    lens->update(0.3f);
    SGGrid3D* grid = lattice();
    // A marker: the vertex belongs at x = 32, so a recomputation would overwrite the 1.
    grid->setVertex(SGPoint(1, 2), sgVertex3F{1, 2, 3});
    lens->update(0.7f);
    EXPECT_EQ(at(1, 2).x, 1.0f) << "unchanged position: the lattice is left alone";
    // The new centre is exactly vertex (1, 2), at 1 * 32 and 2 * 32, so its distance is 0.
    lens->setPosition(SGPoint(32, 64));
    lens->update(0.7f);
    EXPECT_EQ(at(1, 2).x, 32.0f);
    EXPECT_EQ(at(1, 2).z, 0.0f) << "a vertex at the lens centre keeps its z";
}

// Seeded, the shake repeats; every offset lies in -range .. range - 1; a range of 0 moves
// nothing (the remainder by 0 would be undefined).
TEST_F(GridEffectTest, ShakyLatticeStaysWithinItsRangeRepeatsWhenSeededAndRestsAtRangeZero)
{
    SGShaky3D* shaky = SGShaky3D::create(1, SGSize(4, 4), 3, true);
    shaky->startWithTarget(node);
    std::srand(7);
    shaky->update(0.5f);
    std::vector<float> first;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const sgVertex3F v = at(i, j);
            const sgVertex3F o = lattice()->originalVertex(SGPoint(float(i), float(j)));
            // With range 3 the remainder by 6 gives 0 .. 5, and subtracting 3 leaves -3 .. 2 in
            // whole steps.
            for (float d : {v.x - o.x, v.y - o.y, v.z - o.z}) {
                EXPECT_GE(d, -3.0f);
                EXPECT_LE(d, 2.0f);
                EXPECT_EQ(d, std::floor(d));
            }
            first.push_back(v.x);
            first.push_back(v.y);
            first.push_back(v.z);
        }
    }
    // The same seed replays the same random numbers. The result matches only because the offsets
    // apply to the original vertices; added to the first shake they would differ.
    std::srand(7);
    shaky->update(0.5f);
    size_t k = 0;
    // Three floats were stored per vertex, so k moves by 3 and lands on each x.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j, k += 3)
            EXPECT_EQ(at(i, j).x, first[k]);

    SGShaky3D* still = SGShaky3D::create(1, SGSize(4, 4), 0, true);
    still->startWithTarget(node);
    still->update(0.5f);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const sgVertex3F v = at(i, j);
            EXPECT_EQ(v.x, float(i * 32));
            EXPECT_EQ(v.y, float(j * 32));
            EXPECT_EQ(v.z, 0.0f);
        }
    }
}

TEST_F(GridEffectTest, FlipsRefuseAnyGridButOneByOne)
{
    // Built with new so that the result of initWithSize() itself can be checked; the test owns the
    // reference. A refused size leaves the object usable for the second call.
    SGFlipX3D* flip = new SGFlipX3D();
    EXPECT_FALSE(flip->initWithSize(SGSize(2, 1), 1));
    EXPECT_TRUE(flip->initWithSize(SGSize(1, 1), 1));
    flip->release();
}
