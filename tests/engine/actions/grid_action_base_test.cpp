#include <cmath>
#include <string>

#include "engine/actions/SGActionGrid.h"
#include "engine/actions/SGActionGrid3D.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGActionTiledGrid.h"
#include "engine/scene/SGNode.h"
#include "support/offscreen_test_support.h"

using namespace sg;

namespace {

class GridActionTest : public offscreentest::OffscreenTest
{
protected:
    SGNode* node = nullptr;
    void SetUp() override
    {
        OffscreenTest::SetUp();
        node = SGNode::create();
    }
};

} // namespace

// A start installs a grid of the action's kind and size, or continues on the node's grid
// while its reuse count lasts; a grid stop leaves the grid attached but off.
TEST_F(GridActionTest, StartInstallsOrReusesTheNodesGrid)
{
    SGWaves3D* waves = SGWaves3D::create(1, SGSize(4, 4), 1, 10);
    waves->startWithTarget(node);
    SGGridBase* first = node->getGrid();
    ASSERT_NE(dynamic_cast<SGGrid3D*>(first), nullptr);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(first->getGridSize().width, 4);
    waves->update(0.25f);

    // Count 0: a new grid replaces the old one, which is switched off.
    first->retain();
    SGWavesTiles3D* tiles = SGWavesTiles3D::create(1, SGSize(4, 4), 1, 10);
    tiles->startWithTarget(node);
    EXPECT_NE(node->getGrid(), first);
    EXPECT_NE(dynamic_cast<SGTiledGrid3D*>(node->getGrid()), nullptr);
    EXPECT_FALSE(first->isActive());
    first->release();

    // Count 2 and the same size: the grid stays, its shape becomes the base, one use is spent.
    waves = SGWaves3D::create(1, SGSize(4, 4), 1, 10);
    waves->startWithTarget(node);
    waves->update(0.25f);
    SGGrid3D* lattice = dynamic_cast<SGGrid3D*>(node->getGrid());
    SGReuseGrid::create(2)->startWithTarget(node);
    EXPECT_EQ(lattice->getReuseGrid(), 2);
    SGWaves3D* again = SGWaves3D::create(1, SGSize(4, 4), 1, 10);
    again->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), lattice);
    EXPECT_EQ(lattice->getReuseGrid(), 1);
    EXPECT_NEAR(lattice->originalVertex(SGPoint(0, 0)).z, 10, 1e-4f);
    again->update(0.25f);
    EXPECT_NEAR(lattice->vertex(SGPoint(0, 0)).z, 20, 1e-4f) << "the new effect adds on";

    // A reuse count with a grid of another size installs nothing and reuses nothing.
    SGWaves3D* other = SGWaves3D::create(1, SGSize(2, 2), 1, 10);
    other->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), lattice);
    EXPECT_EQ(lattice->getReuseGrid(), 1);
    other->update(0.5f) /* reads within the 4 x 4 lattice only */;

    SGStopGrid::create()->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), lattice);
    EXPECT_FALSE(lattice->isActive());
    // Reusing or stopping an inactive grid does nothing.
    SGReuseGrid::create(3)->startWithTarget(node);
    EXPECT_EQ(lattice->getReuseGrid(), 1);
}

// The wrappers hand the inner effect its strength: accelerate 0 -> 1, decelerate 1 -> 0, and
// both 0 -> 1 -> 0; an effect run backwards by a wrapper's reverse gets it too.
TEST_F(GridActionTest, AmplitudeWrappersScaleTheInnerEffectsStrength)
{
    const struct
    {
        const char* name;
        SGActionInterval* (*make)(SGActionInterval*);
        float at0, atHalf, at1;
    } wrappers[] = {
        {"accel",
         [](SGActionInterval* a) -> SGActionInterval* { return SGAccelAmplitude::create(a, 1); }, 0,
         0.5f, 1},
        {"deccel",
         [](SGActionInterval* a) -> SGActionInterval* { return SGDeccelAmplitude::create(a, 1); },
         1, 0.5f, 0},
        {"accel-deccel",
         [](SGActionInterval* a) -> SGActionInterval* {
             return SGAccelDeccelAmplitude::create(a, 1);
         },
         0, 1, 0},
    };
    for (const auto& w : wrappers) {
        SGWaves3D* waves = SGWaves3D::create(1, SGSize(4, 4), 1, 10);
        SGActionInterval* wrapper = w.make(waves);
        wrapper->startWithTarget(node);
        const float expected[] = {w.at0, w.atHalf, w.at1};
        const float times[] = {0, 0.5f, 1};
        for (int k = 0; k < 3; ++k) {
            wrapper->update(times[k]);
            EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), expected[k]) << w.name << " t=" << times[k];
        }
        SGActionInterval* back = wrapper->reverse();
        back->startWithTarget(node);
        back->update(0.5f);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), w.atHalf) << w.name << " reversed";
    }
    // An effect without a rate runs unchanged inside a wrapper.
    SGFlipX3D* flip = SGFlipX3D::create(1);
    SGAccelAmplitude* wrapped = SGAccelAmplitude::create(flip, 1);
    wrapped->startWithTarget(node);
    wrapped->update(0.5f);
    EXPECT_NEAR(dynamic_cast<SGGrid3D*>(node->getGrid())->vertex(SGPoint(0, 0)).z, 32, 1e-4f);
}

// The reverse of an effect is that effect run backwards; a copy starts from its arguments.
TEST_F(GridActionTest, ReverseRunsTheSameEffectBackwardsAndCopiesStartAfresh)
{
    SGWaves3D* waves = SGWaves3D::create(1, SGSize(4, 4), 1, 10);
    SGActionInterval* back = waves->reverse();
    back->startWithTarget(node);
    back->update(0.75f);
    SGGrid3D* grid = dynamic_cast<SGGrid3D*>(node->getGrid());
    EXPECT_NEAR(grid->vertex(SGPoint(0, 0)).z, 10, 1e-4f) << "0.75 backwards is 0.25";

    waves->setAmplitudeRate(0.25f);
    auto* copy = static_cast<SGWaves3D*>(waves->copy());
    EXPECT_EQ(copy->getAmplitudeRate(), 1.0f);
    EXPECT_EQ(copy->getDuration(), 1.0f);
    EXPECT_EQ(copy->getGridSize().width, 4.0f);
    copy->release();

    auto* stop = static_cast<SGStopGrid*>(SGStopGrid::create()->copy());
    stop->startWithTarget(node);
    EXPECT_FALSE(grid->isActive());
    stop->release();
}
