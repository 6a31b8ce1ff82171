/*
 * Runs every transition kind through the director and checks what a scene change must guarantee:
 * the order of lifecycle events, which scene runs afterwards, and when each scene is destroyed. A
 * table of factories lets the lifecycle tests loop over all kinds, building a fresh transition
 * each round. Scenes write their events to a log shared through the fixture, which is why tests
 * clear it just before the change they examine. Changes are requested first and take effect when a
 * frame is stepped, so checks on the running scene follow a frame or a completed hand-over. The
 * remaining tests build transitions without running them and check defaults, null handling and
 * grid sizes.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/grids/SGGrid.h"
#include "engine/transitions/SGTransitionFades.h"
#include "engine/transitions/SGTransitionFlips.h"
#include "engine/transitions/SGTransitionMoves.h"
#include "engine/transitions/SGTransitionProgress.h"
#include "engine/transitions/SGTransitionTiles.h"
#include "engine/transitions/transition_test_support.h"

using namespace sg;
using namespace transitiontest;

namespace {

// One row of the table. The factory is stored as a function because the create calls return
// different classes and the page turn needs an extra argument.
struct Kind
{
    const char* name;
    // Must pass the scene on untouched, since the null test calls it with a null scene and expects
    // null back.
    std::function<SGTransitionScene*(float, SGScene*)> make;
    // Which scene the kind draws on top.
    bool inOnTop;
};

// Every kind, built through its two-argument create.
std::vector<Kind> allKinds()
{
    // The page turn appears twice because its direction flag changes the scene on top: false gives
    // the outgoing one, true the incoming one. The slides differ by direction as well, with left
    // and top keeping the outgoing scene above. A new kind needs a row here to be covered by the
    // looping tests.
    return {
        {"RotoZoom", [](float d, SGScene* s) { return SGTransitionRotoZoom::create(d, s); }, true},
        {"JumpZoom", [](float d, SGScene* s) { return SGTransitionJumpZoom::create(d, s); }, true},
        {"MoveInL", [](float d, SGScene* s) { return SGTransitionMoveInL::create(d, s); }, true},
        {"MoveInR", [](float d, SGScene* s) { return SGTransitionMoveInR::create(d, s); }, true},
        {"MoveInT", [](float d, SGScene* s) { return SGTransitionMoveInT::create(d, s); }, true},
        {"MoveInB", [](float d, SGScene* s) { return SGTransitionMoveInB::create(d, s); }, true},
        {"SlideInL", [](float d, SGScene* s) { return SGTransitionSlideInL::create(d, s); }, false},
        {"SlideInR", [](float d, SGScene* s) { return SGTransitionSlideInR::create(d, s); }, true},
        {"SlideInT", [](float d, SGScene* s) { return SGTransitionSlideInT::create(d, s); }, false},
        {"SlideInB", [](float d, SGScene* s) { return SGTransitionSlideInB::create(d, s); }, true},
        {"ShrinkGrow", [](float d, SGScene* s) { return SGTransitionShrinkGrow::create(d, s); },
         true},
        {"FlipX", [](float d, SGScene* s) { return SGTransitionFlipX::create(d, s); }, true},
        {"FlipY", [](float d, SGScene* s) { return SGTransitionFlipY::create(d, s); }, true},
        {"FlipAngular", [](float d, SGScene* s) { return SGTransitionFlipAngular::create(d, s); },
         true},
        {"ZoomFlipX", [](float d, SGScene* s) { return SGTransitionZoomFlipX::create(d, s); },
         true},
        {"ZoomFlipY", [](float d, SGScene* s) { return SGTransitionZoomFlipY::create(d, s); },
         true},
        {"ZoomFlipAngular",
         [](float d, SGScene* s) { return SGTransitionZoomFlipAngular::create(d, s); }, true},
        {"Fade", [](float d, SGScene* s) { return SGTransitionFade::create(d, s); }, true},
        {"CrossFade", [](float d, SGScene* s) { return SGTransitionCrossFade::create(d, s); },
         true},
        {"TurnOffTiles", [](float d, SGScene* s) { return SGTransitionTurnOffTiles::create(d, s); },
         false},
        {"SplitCols", [](float d, SGScene* s) { return SGTransitionSplitCols::create(d, s); },
         true},
        {"SplitRows", [](float d, SGScene* s) { return SGTransitionSplitRows::create(d, s); },
         true},
        {"FadeTR", [](float d, SGScene* s) { return SGTransitionFadeTR::create(d, s); }, false},
        {"FadeBL", [](float d, SGScene* s) { return SGTransitionFadeBL::create(d, s); }, false},
        {"FadeUp", [](float d, SGScene* s) { return SGTransitionFadeUp::create(d, s); }, false},
        {"FadeDown", [](float d, SGScene* s) { return SGTransitionFadeDown::create(d, s); }, false},
        {"ProgressRadialCCW",
         [](float d, SGScene* s) { return SGTransitionProgressRadialCCW::create(d, s); }, false},
        {"ProgressRadialCW",
         [](float d, SGScene* s) { return SGTransitionProgressRadialCW::create(d, s); }, false},
        {"ProgressHorizontal",
         [](float d, SGScene* s) { return SGTransitionProgressHorizontal::create(d, s); }, false},
        {"ProgressVertical",
         [](float d, SGScene* s) { return SGTransitionProgressVertical::create(d, s); }, false},
        {"ProgressInOut",
         [](float d, SGScene* s) { return SGTransitionProgressInOut::create(d, s); }, false},
        {"ProgressOutIn",
         [](float d, SGScene* s) { return SGTransitionProgressOutIn::create(d, s); }, false},
        {"PageTurn", [](float d, SGScene* s) { return SGTransitionPageTurn::create(d, s, false); },
         false},
        {"PageTurnBackwards",
         [](float d, SGScene* s) { return SGTransitionPageTurn::create(d, s, true); }, true},
    };
}

// The outgoing scene is green and the incoming one blue, so a single pixel read from the middle
// tells which of them was drawn.
const sgColor3B kGreen3 = {0, 255, 0};
const sgColor3B kBlue3 = {0, 0, 255};

} // namespace

// Replacing: the outgoing scene starts its exit at once, the incoming one enters; at the end
// the outgoing one exits and is cleaned up and released, the incoming one runs at (0, 0),
// scale 1, unrotated, and touches come back.
TEST_F(TransitionTest, ReplacingRunsBothScenesLifecyclesInOrderForEveryKind)
{
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        // Bound by reference because the scene keeps the address. A local copy would end with the
        // loop round, possibly before the scene does.
        bool& aDestroyed = destroyedFlag();
        show(newScene("a", kGreen3, &aDestroyed));
        ColourScene* b = newScene("b", kBlue3);
        // Drops the events from showing the first scene and from replacing the previous round's
        // scene, so the exact comparisons below start at the transition.
        log.clear();

        // Captured by reference so that the test can inspect the transition which the lambda hands
        // to the director.
        SGTransitionScene* transition = nullptr;
        replaceWith([&] {
            transition = kind.make(0.5f, b);
            return transition;
        });
        // Gives up the test's own reference only once the transition holds the scene. Released any
        // earlier, the scene could die before the transition took it.
        b->release();
        EXPECT_EQ(transition->isInSceneOnTop(), kind.inOnTop);
        frame();
        EXPECT_EQ(director->getRunningScene(), transition);
        EXPECT_EQ(log, (Log{"a.exitStart", "b.enter"}));
        EXPECT_FALSE(touchesOn()) << "touches stay off while the transition runs";

        ASSERT_TRUE(runUntilHandedOver());
        // The log was not cleared after the first check, so its two entries come first again. The
        // outgoing scene exits before the incoming one is told its entry is done, and cleanup
        // comes last.
        EXPECT_EQ(log, (Log{"a.exitStart", "b.enter", "a.exit", "b.enterDone", "a.cleanup"}));
        EXPECT_TRUE(touchesOn());
        EXPECT_EQ(director->getRunningScene(), b);
        EXPECT_TRUE(b->isRunning());
        EXPECT_TRUE(b->isVisible());
        // These comparisons are exact, so an animation that merely stops close to its target would
        // fail.
        EXPECT_EQ(b->getPosition().x, 0.0f);
        EXPECT_EQ(b->getPosition().y, 0.0f);
        EXPECT_EQ(b->getScale(), 1.0f);
        EXPECT_EQ(b->getRotation(), 0.0f);
        // The test never retained the transition, so its pointer must not be used from here on.
        EXPECT_TRUE(aDestroyed) << "the outgoing scene is released with the transition";

        // The incoming scene draws plainly now, whatever grid or camera the kind used.
        frame();
        EXPECT_EQ(at(64, 64), spritetest::kBlue);
        // Not every kind puts a grid on the scene. One that remains must be inactive, or it would
        // still affect drawing.
        if (b->getGrid()) {
            EXPECT_FALSE(b->getGrid()->isActive());
        }
    }
}

// Pushing: the outgoing scene exits but is not cleaned up, and the incoming scene ends up
// above it on the stack, so popping brings it back.
TEST_F(TransitionTest, PushingKeepsTheOutgoingSceneBelowTheIncomingOne)
{
    bool& aDestroyed = destroyedFlag();
    runFirst(newScene("a", kGreen3, &aDestroyed));
    ColourScene* b = newScene("b", kBlue3);
    log.clear();
    pushWith([&] { return SGTransitionMoveInR::create(0.25f, b); });
    b->release();
    ASSERT_TRUE(runUntilHandedOver());
    // The same sequence as for replacing, but without the final cleanup of the outgoing scene,
    // because it stays on the stack.
    EXPECT_EQ(log, (Log{"a.exitStart", "b.enter", "a.exit", "b.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(aDestroyed);

    log.clear();
    director->popScene();
    frame();
    // Popping uses no transition, so the returning scene gets its enter and enterDone together,
    // after the popped scene has been fully torn down.
    EXPECT_EQ(log, (Log{"b.exitStart", "b.exit", "b.cleanup", "a.enter", "a.enterDone"}));
    EXPECT_EQ(at(64, 64), spritetest::kGreen);
}

// With nothing running the transition animates against an empty scene and still hands over.
TEST_F(TransitionTest, WithNoSceneRunningTheOutgoingSceneIsAnEmptyOne)
{
    ColourScene* b = newScene("b", kBlue3);
    SGTransitionScene* transition = SGTransitionFade::create(0.25f, b);
    b->release();
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_NE(transition->getOutScene(), transition->getInScene());
    director->runWithScene(transition);
    ASSERT_TRUE(runUntilHandedOver());
    EXPECT_EQ(director->getRunningScene(), b);
}

// A transition needs a scene to bring in: every create refuses a null one instead of
// returning an object whose initialisation failed.
TEST_F(TransitionTest, EveryCreateReturnsNullWhenInitialisationFails)
{
    for (const Kind& kind : allKinds())
        EXPECT_EQ(kind.make(1.0f, nullptr), nullptr) << kind.name;
    // These creates are absent from the table: the base classes and the overloads taking an
    // orientation or a colour. Each must refuse a null scene too.
    EXPECT_EQ(SGTransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(SGTransitionProgress::create(1, nullptr), nullptr);
    EXPECT_EQ(SGTransitionFlipX::create(1, nullptr, kSGTransitionOrientationLeftOver), nullptr);
    EXPECT_EQ(SGTransitionFade::create(1, nullptr, sgColor3B{255, 0, 0}), nullptr);
    EXPECT_EQ(SGTransitionSceneOriented::create(1, nullptr, kSGTransitionOrientationUpOver),
              nullptr);
}

TEST_F(TransitionTest, FlipsTakeTheirDefaultOrientationFromTheTwoArgumentCreate)
{
    SGScene* s = SGScene::create();
    // The X and angular flips default to 1 and the Y flips to 0. Plain numbers are compared, so
    // renumbering the orientation constants breaks this test.
    EXPECT_EQ(SGTransitionFlipX::create(1, s)->getOrientation(), 1);
    EXPECT_EQ(SGTransitionFlipAngular::create(1, s)->getOrientation(), 1);
    EXPECT_EQ(SGTransitionZoomFlipX::create(1, s)->getOrientation(), 1);
    EXPECT_EQ(SGTransitionZoomFlipAngular::create(1, s)->getOrientation(), 1);
    EXPECT_EQ(SGTransitionFlipY::create(1, s)->getOrientation(), 0);
    EXPECT_EQ(SGTransitionZoomFlipY::create(1, s)->getOrientation(), 0);
}

TEST_F(TransitionTest, FadeKeepsItsLayerTransparentAtTheStartWhateverTheColour)
{
    // Three different components are used so that swapped channels would show up.
    SGTransitionFade* fade = SGTransitionFade::create(1, SGScene::create(), sgColor3B{9, 8, 7});
    const sgColor4B c = fade->getColor();
    EXPECT_EQ(c.r, 9);
    EXPECT_EQ(c.g, 8);
    EXPECT_EQ(c.b, 7);
    // The colour is given without alpha, and the layer starts at 0 so that the outgoing scene is
    // not hidden when the fade begins.
    EXPECT_EQ(c.a, 0);
}

TEST_F(TransitionTest, TileGridsAreTwelveHighAndAsWideAsTheAspectAllows)
{
    // The width is 12 times the aspect ratio: 480x320 gives 12 * 480 / 320 = 18, and 320x480 gives
    // 12 * 320 / 480 = 8. Doubling the window to 960x640 still gives 18, so only the ratio counts.
    // All these widths come out whole, so rounding is not covered.
    const struct
    {
        SGSize window;
        SGSize grid;
    } cases[] = {
        {SGSize(480, 320), SGSize(18, 12)},
        {SGSize(320, 320), SGSize(12, 12)},
        {SGSize(320, 480), SGSize(8, 12)},
        {SGSize(960, 640), SGSize(18, 12)},
    };
    for (const auto& c : cases) {
        const SGSize g = sgTransitionTileGridSize(c.window);
        EXPECT_EQ(g.width, c.grid.width) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(g.height, c.grid.height) << c.window.width << "x" << c.window.height;
    }
}

// A transition cut short by the next scene change lets both its scenes go: the motion it
// ran on them held the transition, which holds them.
TEST_F(TransitionTest, ACutShortTransitionReleasesBothScenesForEveryKind)
{
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        bool& aDestroyed = destroyedFlag();
        bool& bDestroyed = destroyedFlag();
        show(newScene("a", kGreen3, &aDestroyed));
        ColourScene* b = newScene("b", kBlue3, &bDestroyed);
        replaceWith([&] { return kind.make(1.0f, b); });
        b->release();
        // Ten frames put the transition well under way but short of its one second, so its motion
        // is still attached to the scenes when the next change comes.
        for (int i = 0; i < 10; ++i)
            frame();
        // Proves that the cut really happens midway. Had the transition finished, the incoming
        // scene would be running, the cast would give null and the test would stop here.
        ASSERT_NE(dynamic_cast<SGTransitionScene*>(director->getRunningScene()), nullptr);
        ColourScene* c = newScene("c", kGreen3);
        // A plain scene replaces the transition itself, so the normal hand-over never takes place.
        replaceWith([&] { return c; });
        c->release();
        frame();
        frame();
        EXPECT_EQ(director->getRunningScene(), c);
        // Both flags matter, because references held in a ring never fall to zero by themselves:
        // the motion must let go of the transition when it is cut short.
        EXPECT_TRUE(aDestroyed) << "the outgoing scene";
        EXPECT_TRUE(bDestroyed) << "the incoming scene";
    }
}
