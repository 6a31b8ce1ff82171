// The physics overlay's switch on pad button 8 and its scale from the camera.
#include <gtest/gtest.h>

#include "app/level/QZLevelNode.h"
#include "app/level/QZWorldDraw.h"
#include "engine/base/SGRef.h"
#include "game/commons/context.h"
#include "game/commons/pad.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/loader/LevelLoader.h"
#include "support/pool_support.h"

namespace {

using namespace pibo::commons::notification;

TEST(WorldDrawTest, PadButtonEightTogglesEveryDrawerOnPressOnly)
{
    pibo::context play;
    sg::SGRef<quenza::QZLevelNode> runner(sg::sgCreate<quenza::QZLevelNode>([](quenza::QZLevelNode* n) {
        return n->sg::SGLayer::init();
    }));
    EXPECT_EQ(quenza::QZWorldDraw::create(nullptr), nullptr);
    sg::SGRef<quenza::QZWorldDraw> drawer(quenza::QZWorldDraw::create(runner.get()));
    ASSERT_NE(drawer.get(), nullptr);
    EXPECT_EQ(drawer->getLevelNode(), runner.get());
    const bool start = quenza::QZWorldDraw::isDebugDrawEnabled();
    struct Step { pad::button b; bool pressed; bool flipped; };
    for (const Step& s : {Step{pad::debug, true, true}, Step{pad::debug, false, true},
                          Step{pad::jump, true, true}, Step{pad::debug, true, false}}) {
        pad::notifier::instance().notify(s.b, s.pressed);
        EXPECT_EQ(quenza::QZWorldDraw::isDebugDrawEnabled(), s.flipped ? !start : start);
    }
    // Without a world, drawing does nothing (and does not fail).
    drawer->draw();

    // The camera's scale multiplies the level's meter ratio; no camera, the plain ratio.
    EXPECT_FLOAT_EQ(drawer->drawRatio(), 1.0f);
    LVCameraInfo zoomed;
    zoomed.scale = 2.0f;
    play._notifications._camera.post(&zoomed);
    EXPECT_FLOAT_EQ(drawer->drawRatio(), LevelLoader::meterRatio() * 2.0f);
    play._notifications._camera.post(nullptr);
    EXPECT_FLOAT_EQ(drawer->drawRatio(), LevelLoader::meterRatio());

    // A drawer that is gone leaves the pad and the camera list.
    const std::size_t observers = pad::notifier::instance().size();
    drawer = nullptr;
    pibotest::drain();
    EXPECT_EQ(pad::notifier::instance().size(), observers - 1);
    EXPECT_TRUE(play._notifications._camera._observers.empty());
}

} // namespace
