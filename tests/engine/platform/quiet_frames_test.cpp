// The director skipping frames that would show what the window shows already, in the window
// shell's real window: what is shown must be the same as when every frame is drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGMoveActions.h"
#include "engine/gl/SGGL.h"
#include "engine/labels/SGLabelAtlas.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGKeypadDispatcher.h"
#include "engine/scene/SGScene.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"

namespace {

using sg::SGDirector;
using sg::SGPoint;

const int kW = 160;
const int kH = 120;
const std::string kDigits = std::string(PIBO_FIXTURES_DIR) + "/labels/digits.plist";

using Pixels = std::vector<std::uint8_t>;

// What the window shows: the buffer last swapped in.
Pixels shownPixels()
{
    Pixels rgba(static_cast<size_t>(kW) * kH * 4);
    glFinish();
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(GL_BACK);
    return rgba;
}

sg::SGTexture2D* whiteTexture()
{
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(white.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 4, 4,
                          sg::SGSize(4, 4));
    texture->autorelease();
    return texture;
}

// A backdrop, a red square, a number and, on demand, a short burst of particles.
struct Stage
{
    sg::SGScene* scene = nullptr;
    sg::SGSprite* square = nullptr;
    sg::SGLabelAtlas* number = nullptr;

    Stage()
    {
        scene = sg::SGScene::create();
        scene->addChild(sg::SGLayerColor::create({0, 0, 80, 255}, kW, kH));
        square = sg::SGSprite::createWithTexture(whiteTexture());
        square->setColor({255, 0, 0});
        square->setScale(4.0f);
        square->setPosition(SGPoint(20, 20));
        scene->addChild(square);
        number = sg::SGLabelAtlas::create("1", kDigits.c_str());
        if (number != nullptr) {
            number->setScale(2.0f);
            number->setPosition(SGPoint(100, 80));
            scene->addChild(number);
        }
    }

    // Lives a fifth of a second; emits for a tenth.
    void burst()
    {
        sg::SGParticleSystemQuad* system = sg::SGParticleSystemQuad::createWithTotalParticles(8);
        system->setTexture(whiteTexture());
        system->setDuration(0.1f);
        system->setLife(0.2f);
        system->setEmissionRate(40.0f);
        system->setStartSize(6.0f);
        system->setEndSize(6.0f);
        system->setStartColor({1, 1, 0, 1});
        system->setEndColor({1, 1, 0, 1});
        system->setGravity(SGPoint(0, 0));
        system->setSpeed(60.0f);
        system->setAngle(90.0f);
        system->setPosition(SGPoint(80, 40));
        system->setAutoRemoveOnFinish(true);
        scene->addChild(system);
    }
};

class QuietFramesTest : public ::testing::Test
{
protected:
    void SetUp() override { startDirector(); }
    void TearDown() override { endDirector(); }
    // Ending the director ends its view, and with it the window.
    void startDirector()
    {
        shell = sg::SGWindowShell::sharedWindowShell();
        ASSERT_TRUE(shell->openWindow("quiet frames", kW, kH, true));
        shell->pumpEvents();
        shell->deliverQueuedEvents();
        director = SGDirector::sharedDirector();
        // One point a pixel, whatever scale and policy an earlier test's resizes left.
        sg::SGEGLView::sharedOpenGLView()->setDesignResolutionSize(kW, kH, sg::kResolutionUnKnown);
        director->setOpenGLView(sg::SGEGLView::sharedOpenGLView());
        director->setProjection(sg::kSGDirectorProjection2D);
        now = {1000, 0};
        director->setClock([this](struct timeval* t) { *t = now; });
    }
    void endDirector()
    {
        if (director != nullptr) {
            director->setClock(nullptr);
            director->end();
            director->mainLoop();
            director = nullptr;
        }
        shell->closeWindow();
    }
    // One tick of the frame timer, a sixtieth of a second after the last.
    void pass()
    {
        now.tv_usec += 16667;
        if (now.tv_usec >= 1000000) {
            now.tv_usec -= 1000000;
            ++now.tv_sec;
        }
        director->mainLoop();
    }
    // Plays one script of changes and quiet spells; returns what is shown after every tick.
    std::vector<Pixels> play()
    {
        Stage stage;
        director->runWithScene(stage.scene);
        std::vector<Pixels> shown;
        for (int i = 0; i < 60; ++i) {
            if (i == 5)
                stage.square->runAction(sg::SGMoveBy::create(0.1f, SGPoint(40, 10)));
            if (i == 20 && stage.number != nullptr)
                stage.number->setString("42");
            if (i == 25)
                stage.burst();
            if (i == 50)
                stage.square->setVisible(false);
            pass();
            shown.push_back(shownPixels());
        }
        return shown;
    }
    // Ticks until one draws nothing; false when drawing never stops.
    bool settle()
    {
        for (int i = 0; i < 120; ++i) {
            const unsigned int before = director->getTotalFrames();
            pass();
            if (director->getTotalFrames() == before)
                return true;
        }
        return false;
    }

    sg::SGWindowShell* shell = nullptr;
    SGDirector* director = nullptr;
    struct timeval now = {};
};

TEST_F(QuietFramesTest, SkippingShowsEveryFrameAsDrawingEveryFrameDoes)
{
    ASSERT_FALSE(director->isSkippingQuietFrames());
    const std::vector<Pixels> everyFrame = play();
    const unsigned int drawnWithout = director->getTotalFrames();
    endDirector();

    startDirector();
    director->setSkipQuietFrames(true);
    const std::vector<Pixels> skipping = play();
    const unsigned int drawnWith = director->getTotalFrames();

    ASSERT_EQ(everyFrame.size(), skipping.size());
    for (size_t i = 0; i < everyFrame.size(); ++i) {
        EXPECT_TRUE(everyFrame[i] == skipping[i]) << "tick " << i;
    }
    EXPECT_EQ(drawnWithout, 60u);
    // Drawn: the first frame, the move, the number, the burst's life, the hiding.
    EXPECT_LT(drawnWith, 40u);
    EXPECT_GT(drawnWith, 10u);
    // The script changes what is shown: equal pictures would prove nothing.
    EXPECT_FALSE(everyFrame[4] == everyFrame[59]);
}

TEST_F(QuietFramesTest, EachKindOfChangeDrawsTheVeryNextTick)
{
    director->setSkipQuietFrames(true);
    Stage stage;
    director->runWithScene(stage.scene);
    ASSERT_NE(stage.number, nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool showsOtherPixels;
    };
    const Case cases[] = {
        {"action", [&] { stage.square->runAction(sg::SGMoveBy::create(0.05f, SGPoint(8, 0))); },
         true},
        {"label", [&] { stage.number->setString("7"); }, true},
        {"particle", [&] { stage.burst(); }, true},
        {"keypad",
         [&] { director->getKeypadDispatcher()->dispatchKeypadMSG(sg::kTypeBackClicked); },
         false},
        {"window event",
         [&] {
             SDL_Event exposed{};
             exposed.type = SDL_WINDOWEVENT;
             exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
             exposed.window.windowID = SDL_GetWindowID(shell->getWindow());
             SDL_PushEvent(&exposed);
             shell->pumpEvents();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        const unsigned int frames = director->getTotalFrames();
        const Pixels before = shownPixels();
        pass();
        EXPECT_EQ(director->getTotalFrames(), frames) << "nothing changed, nothing drawn";
        c.change();
        pass();
        EXPECT_EQ(director->getTotalFrames(), frames + 1);
        shell->deliverQueuedEvents();
        // An action's first step and an emitter's first tick start the clock only; every
        // tick after them is drawn while it moves.
        bool moved = shownPixels() != before;
        for (int i = 0; i < 3 && c.showsOtherPixels && !moved; ++i) {
            pass();
            EXPECT_EQ(director->getTotalFrames(), frames + 2 + i);
            moved = shownPixels() != before;
        }
        EXPECT_EQ(moved, c.showsOtherPixels);
        // Once the change is over (the particles dead, the move done) drawing stops again.
        EXPECT_TRUE(settle());
    }
}

} // namespace
