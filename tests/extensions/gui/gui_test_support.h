#pragma once

// Controls on a running scene fed with touches through the engine's GL view (480 x 320
// points, 2D projection, a fresh touch dispatcher), and plain textures to make their sprites.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "extensions/gui/SGControl.h"
#include "support/GLContext.h"
#include "support/touch_test_support.h"

namespace guitest {

// A w x h texture of one colour, autoreleased.
inline sg::SGTexture2D* solidTexture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255)
{
    std::vector<std::uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, unsigned(w),
                          unsigned(h), sg::SGSize(float(w), float(h)));
    texture->autorelease();
    return texture;
}

inline sg::SGSprite* solidSprite(int w, int h, std::uint8_t r = 255, std::uint8_t g = 255,
                                 std::uint8_t b = 255, std::uint8_t a = 255)
{
    return sg::SGSprite::createWithTexture(solidTexture(w, h, r, g, b, a));
}

// Counts value-changed events and keeps the sender's last value through a callback.
class Counter : public sg::SGObject
{
public:
    void onChanged(sg::SGObject*, sg::extension::SGControlEvent event)
    {
        if (event == sg::extension::SGControlEventValueChanged)
            ++changes;
    }
    void watch(sg::extension::SGControl* control)
    {
        control->addTargetWithActionForControlEvents(
            this, sgcontrol_selector(Counter::onChanged),
            sg::extension::SGControlEventValueChanged);
    }
    int changes = 0;
};

class TouchTest : public pibo::test::TouchViewTest
{
protected:
    void SetUp() override
    {
        TouchViewTest::SetUp();
        counter = new Counter();
        counter->autorelease();
    }
    void prepareContext() override
    {
        pibo::test::GLContext::resetState();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
    }

    void tap(float x, float y)
    {
        press(x, y);
        release(x, y);
    }
    // Runs the scheduler (timers and actions) for n frames of dt.
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i)
            director->getScheduler()->update(dt);
    }
    Counter* counter = nullptr;
};

} // namespace guitest
