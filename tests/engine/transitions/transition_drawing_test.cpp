#include <functional>
#include <string>
#include <vector>

#include "engine/grids/SGGrid.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/transitions/SGTransitionFades.h"
#include "engine/transitions/SGTransitionProgress.h"
#include "engine/transitions/transition_test_support.h"

using namespace sg;
using namespace transitiontest;
using spritetest::RGB;

namespace {

const sgColor3B kGreen3 = {0, 255, 0};
const sgColor3B kBlue3 = {0, 0, 255};

class TransitionDrawingTest : public TransitionTest
{
protected:
    SGTransitionScene* start(const std::function<SGTransitionScene*(SGScene*)>& make)
    {
        runFirst(newScene("a", kGreen3));
        b = newScene("b", kBlue3);
        SGTransitionScene* transition = nullptr;
        replaceWith([&] {
            transition = make(b);
            return transition;
        });
        b->release();
        // Kept past the hand-over, so the test can look at it afterwards.
        transition->retain();
        held = transition;
        frame();
        return transition;
    }
    void TearDown() override
    {
        if (held)
            held->release();
        TransitionTest::TearDown();
    }

    ColourScene* b = nullptr;
    SGTransitionScene* held = nullptr;
};

} // namespace

// At the midpoint the layer is fully opaque in the fade's colour, and the incoming scene has
// just been swapped in under it.
TEST_F(TransitionDrawingTest, FadeShowsItsColourAtTheMidpoint)
{
    SGTransitionScene* fade = start([](SGScene* s) {
        return SGTransitionFade::create(1.0f, s, sgColor3B{255, 0, 0});
    });
    EXPECT_EQ(at(64, 64), spritetest::kGreen);
    int frames = 0;
    while (!b->isVisible() && frames++ < 200)
        frame();
    ASSERT_TRUE(b->isVisible());
    EXPECT_FALSE(fade->getOutScene()->isVisible());
    // The second half has begun within this frame: the layer is at most a step from opaque.
    for (const RGB& pixel : {at(64, 64), at(5, 120)}) {
        EXPECT_GE(pixel[0], 250);
        EXPECT_LE(pixel[1], 5);
        EXPECT_LE(pixel[2], 5);
    }

    ASSERT_TRUE(runUntilHandedOver());
    frame();
    EXPECT_EQ(at(64, 64), spritetest::kBlue);
    EXPECT_EQ(fade->getChildByTag(kSGSceneFade), nullptr);
}

// Half-way through the horizontal wipe the picture of the outgoing scene covers the right
// half and the incoming scene shows on the left.
TEST_F(TransitionDrawingTest, HorizontalWipeShowsHalfOfEachSceneAtTheMidpoint)
{
    start([](SGScene* s) { return SGTransitionProgressHorizontal::create(1.0f, s); });
    auto* timer = static_cast<SGProgressTimer*>(held->getChildByTag(kSGSceneRadial));
    ASSERT_NE(timer, nullptr);
    int frames = 0;
    while (timer->getPercentage() > 50 && frames++ < 200)
        frame();
    EXPECT_EQ(at(16, 64), spritetest::kBlue);
    EXPECT_EQ(at(112, 64), spritetest::kGreen);
}

// The progress kinds and the page turn finish and take their progress node or grid with them.
TEST_F(TransitionDrawingTest, ProgressAndPageTurnTransitionsFinishAndLeaveNothingBehind)
{
    const struct
    {
        const char* name;
        std::function<SGTransitionScene*(SGScene*)> make;
    } kinds[] = {
        {"RadialCCW", [](SGScene* s) { return SGTransitionProgressRadialCCW::create(0.3f, s); }},
        {"RadialCW", [](SGScene* s) { return SGTransitionProgressRadialCW::create(0.3f, s); }},
        {"Horizontal", [](SGScene* s) { return SGTransitionProgressHorizontal::create(0.3f, s); }},
        {"Vertical", [](SGScene* s) { return SGTransitionProgressVertical::create(0.3f, s); }},
        {"InOut", [](SGScene* s) { return SGTransitionProgressInOut::create(0.3f, s); }},
        {"OutIn", [](SGScene* s) { return SGTransitionProgressOutIn::create(0.3f, s); }},
        {"PageTurn", [](SGScene* s) { return SGTransitionPageTurn::create(0.3f, s, false); }},
        {"PageTurnBack", [](SGScene* s) { return SGTransitionPageTurn::create(0.3f, s, true); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SGTransitionScene* transition = start(kind.make);
        ASSERT_TRUE(runUntilHandedOver());
        EXPECT_EQ(transition->getChildrenCount(), 0u);
        for (SGScene* scene : {transition->getInScene(), transition->getOutScene()}) {
            if (scene->getGrid()) {
                EXPECT_FALSE(scene->getGrid()->isActive());
            }
        }
        frame();
        EXPECT_EQ(at(64, 64), spritetest::kBlue);
        held->release();
        held = nullptr;
    }
}

// A page turned backwards draws the incoming scene on top, uncurling it over the outgoing one.
TEST_F(TransitionDrawingTest, BackwardsPageTurnDrawsTheIncomingSceneOnTopFromTheStart)
{
    SGTransitionScene* turn =
        start([](SGScene* s) { return SGTransitionPageTurn::create(1.0f, s, true); });
    EXPECT_TRUE(turn->isInSceneOnTop());
    // The page starts curled away and lies almost flat over the outgoing scene near the end.
    frame();
    EXPECT_EQ(at(64, 64), spritetest::kGreen);
    for (int i = 0; i < 50; ++i)
        frame();
    ASSERT_EQ(director->getRunningScene(), turn);
    EXPECT_EQ(at(64, 64), spritetest::kBlue);
}

namespace {

// A window without area: no render texture can be made for it.
class EmptyWindowTest : public TransitionTest
{
protected:
    void SetUp() override
    {
        TransitionTest::SetUp();
        director->setOpenGLView(new SizedWindow(SGSize(0, 0)));
    }
};

} // namespace

// Without a render texture the cross-fade and the progress kinds still change the scene, at
// once, instead of leaving the transition running for ever.
TEST_F(EmptyWindowTest, FadesAndWipesWithoutARenderTextureHandOverAtOnce)
{
    ASSERT_EQ(SGRenderTexture::create(0, 0), nullptr);
    const std::function<SGTransitionScene*(SGScene*)> kinds[] = {
        [](SGScene* s) { return SGTransitionCrossFade::create(5.0f, s); },
        [](SGScene* s) { return SGTransitionProgressRadialCW::create(5.0f, s); },
        [](SGScene* s) { return SGTransitionProgressInOut::create(5.0f, s); },
        [](SGScene* s) { return SGTransitionProgress::create(5.0f, s); },
    };
    int index = 0;
    for (const auto& make : kinds) {
        SCOPED_TRACE(index++);
        ColourScene* a = newScene("a", kGreen3);
        if (director->getRunningScene()) {
            director->replaceScene(a);
            a->release();
            frame();
        } else {
            runFirst(a);
        }
        ColourScene* b = newScene("b", kBlue3);
        replaceWith([&] { return make(b); });
        b->release();
        ASSERT_TRUE(runUntilHandedOver(5));
        EXPECT_EQ(director->getRunningScene(), b);
        EXPECT_TRUE(b->isVisible());
    }
}
