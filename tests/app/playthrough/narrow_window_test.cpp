// A window asked for below the game's minimum, through a window manager as a desktop runs
// one: every screen fills the whole window it is held at, with its far-right controls on it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/level/QZFinishNode.h"
#include "app/level/QZLevelLayer.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/gui/SGControlButton.h"
#include "game/commons/GameNotifications.h"
#include "support/panel_support.h"
#include "support/running_screen_support.h"
#include "support/window_pixels.h"
#include "tools/png-file/PngFile.h"

namespace {

using testsupport::Box;
using testsupport::pixelBox;
using testsupport::Pixels;

const std::string kShots = PIBO_SCREENSHOT_DIR;

// A window manager that frames a window at the size it was asked for and holds the window
// itself at its minimum size hint, as some do: the window then shows only through the part
// of it the frame covers, from its top left corner, until it asks for its own size.
class FramingWindowManager
{
public:
    FramingWindowManager()
    {
        SDL_GetWindowSize(window(), &m_frameWidth, &m_frameHeight);
        sg::SGWindowShell::sharedWindowShell()->setSizeRequest(
            [this](SDL_Window*, int width, int height) { ask(width, height); });
    }
    ~FramingWindowManager() { sg::SGWindowShell::sharedWindowShell()->setSizeRequest(nullptr); }

    // A size asked for, by the person (dragging a corner) or by the game.
    void ask(int width, int height)
    {
        m_frameWidth = width;
        m_frameHeight = height;
        int minWidth = 0, minHeight = 0;
        SDL_GetWindowMinimumSize(window(), &minWidth, &minHeight);
        SDL_SetWindowSize(window(), std::max(width, minWidth), std::max(height, minHeight));
    }
    // Whether a window pixel (from the bottom left, as GL reads) shows through the frame.
    bool shows(const Pixels& p, int x, int y) const
    {
        return x < m_frameWidth && p.height - 1 - y < m_frameHeight;
    }
    // The window's box that shows, in window pixels from the bottom left.
    Box shown(const Pixels& p) const
    {
        return Box{0, std::max(0, p.height - m_frameHeight), std::min(p.width, m_frameWidth),
                   p.height};
    }

private:
    static SDL_Window* window() { return sg::SGWindowShell::sharedWindowShell()->getWindow(); }
    int m_frameWidth = 0, m_frameHeight = 0;
};

bool dark(const std::uint8_t* rgba)
{
    return rgba[0] + rgba[1] + rgba[2] < 24;
}

struct Control
{
    const char* name;
    sg::SGNode* node;
};

// The screen fills the whole window as the person sees it through the frame: no column and
// no row of the window is left dark, and each named control lies on the part that shows.
void expectWholeWindowDrawn(const FramingWindowManager& wm, const std::string& where,
                            const std::vector<Control>& controls = {})
{
    mkdir(kShots.c_str(), 0755);
    pibo::png::saveViewport(kShots + "/40-narrow-" + where + ".png");
    const Pixels p = testsupport::readWindow();
    // Columns from the left, rows from the top.
    std::vector<bool> columnInk(static_cast<size_t>(p.width), false);
    std::vector<bool> rowInk(static_cast<size_t>(p.height), false);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (wm.shows(p, x, y) && !dark(p.at(x, y))) {
                columnInk[static_cast<size_t>(x)] = true;
                rowInk[static_cast<size_t>(p.height - 1 - y)] = true;
            }
    EXPECT_EQ(std::count(columnInk.begin(), columnInk.end(), false), 0)
        << where << ": dark columns of the " << p.width << "x" << p.height << " window from "
        << (std::find(columnInk.begin(), columnInk.end(), false) - columnInk.begin());
    EXPECT_EQ(std::count(rowInk.begin(), rowInk.end(), false), 0)
        << where << ": dark rows of the " << p.width << "x" << p.height << " window from "
        << (std::find(rowInk.begin(), rowInk.end(), false) - rowInk.begin()) << " down";
    const Box shown = wm.shown(p);
    for (const auto& control : controls) {
        ASSERT_NE(control.node, nullptr) << where << ": " << control.name;
        const Box b = pixelBox(control.node);
        EXPECT_TRUE(b.left >= shown.left && b.right <= shown.right && b.bottom >= shown.bottom &&
                    b.top <= shown.top)
            << where << ": " << control.name << " at (" << b.left << ", " << b.bottom << ") - ("
            << b.right << ", " << b.top << ") is not all on the window's shown part (0, "
            << shown.bottom << ") - (" << shown.right << ", " << shown.top << ")";
    }
}

struct Shape
{
    int width, height;         // asked for
    int heldWidth, heldHeight; // the window the minimum holds
    const char* name;
};

// Below the minimum (600 x 400) in width only, in height only and in both.
const Shape kShapes[] = {{480, 1000, 600, 1000, "480x1000"},
                         {900, 300, 900, 400, "900x300"},
                         {300, 300, 600, 400, "300x300"}};

TEST(NarrowWindow, EveryScreenFillsTheWindowTheMinimumHoldsAndShowsItsFarRightControls)
{
    static_assert(quenza::QZScene::kMinimumWindowWidth == 600 &&
                      quenza::QZScene::kMinimumWindowHeight == 400,
                  "the shapes below are held at 600 x 400");
    testsupport::LaunchedGame game;
    // As big as every shape below, so the offscreen surface holds each size drawn.
    game.launchInWindow(1024, 1000);
    FramingWindowManager wm;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const std::string n = shape.name;
        wm.ask(shape.width, shape.height);
        game.frames(3);
        int w = 0, h = 0;
        SDL_GetWindowSize(sg::SGWindowShell::sharedWindowShell()->getWindow(), &w, &h);
        EXPECT_EQ(w, shape.heldWidth);
        EXPECT_EQ(h, shape.heldHeight);

        ASSERT_NE(
            game.show<quenza::QZDisplayLayer>(quenza::QZActions::createShowDisplaySceneAction()),
            nullptr);
        expectWholeWindowDrawn(wm, "display-" + n);

        ASSERT_NE(
            game.show<quenza::QZWelcomeLayer>(quenza::QZActions::createShowWelcomeSceneAction()),
            nullptr);
        expectWholeWindowDrawn(wm, "title-" + n);

        ASSERT_NE(
            game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowOptionsSceneAction()),
            nullptr);
        expectWholeWindowDrawn(wm, "options-" + n);

        auto* stages =
            game.show<quenza::QZStagesLayer>(quenza::QZActions::createShowStagesSceneAction(1));
        ASSERT_NE(stages, nullptr);
        expectWholeWindowDrawn(
            wm, "stages-" + n,
            {{"the fourth stage's card", testsupport::frameOf(stages->getNodeStage(3))},
             {"Next", stages->getButtonNext()}});

        auto* loading =
            game.show<quenza::QZLoadingLayer>(quenza::QZActions::createShowLoadingSceneAction(
                true, [] { return sg::SGScene::create(); }));
        ASSERT_NE(loading, nullptr);
        expectWholeWindowDrawn(wm, "how-to-play-" + n, {{"Start", loading->getButton()}});

        auto* level = game.show<quenza::QZLevelLayer>(
            quenza::QZActions::createShowLevelSceneAction(1, 101, true, false));
        ASSERT_NE(level, nullptr);
        game.frames(60);
        expectWholeWindowDrawn(wm, "level-" + n, {{"the pause button", level->getButtonPause()}});
        postCharacterWinNotification();
        game.frames(330); // the finish panel counts its lines up
        quenza::QZFinishNode* finish = level->getNodePause()->getNodeFinish();
        ASSERT_TRUE(finish->isVisible());
        expectWholeWindowDrawn(wm, "finish-" + n, {{"Next", finish->getButtonNext()}});
    }

    // Full screen and back after a request below the minimum: the window comes back at the
    // size the game asks for, framed whole.
    wm.ask(300, 300);
    game.frames(3);
    for (int i = 0; i < 2; ++i) {
        game.delegate().appWindow()->toggleFullscreen();
        game.frames(10);
    }
    ASSERT_FALSE(game.delegate().appWindow()->isFullscreen());
    ASSERT_NE(game.show<quenza::QZWelcomeLayer>(quenza::QZActions::createShowWelcomeSceneAction()),
              nullptr);
    expectWholeWindowDrawn(wm, "title-after-full-screen");
}

} // namespace
