// Every menu screen and panel, the level's head-up display and its pause menu at the
// narrowest window the game takes (asked for narrower still) and in a tall one, as the game
// draws them: the letters of each text at least 9 px tall on the window, and each panel's
// texts and buttons inside its frame.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/level/QZLevelLayer.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZFinalLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZActions.h"
#include "engine/base/SGArray.h"
#include "engine/gl/SGGL.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "support/panel_support.h"
#include "support/running_screen_support.h"
#include "support/window_pixels.h"
#include "tools/png-file/PngFile.h"

namespace {

using sg::extension::SGControlButton;

const std::string kShots = PIBO_SCREENSHOT_DIR;
const int kReadable = 9;

using testsupport::Pixels;
using testsupport::readWindow;

int difference(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

using testsupport::Box;
using testsupport::pixelBox;

bool shownOnScreen(sg::SGNode* node)
{
    for (sg::SGNode* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

void collect(sg::SGNode* node, std::vector<sg::SGLabelTTF*>& labels,
             std::vector<SGControlButton*>* buttons = nullptr)
{
    if (!node->isVisible())
        return;
    if (auto* label = dynamic_cast<sg::SGLabelTTF*>(node)) {
        const std::string text = label->getString();
        if (text.find_first_not_of(" \n") != std::string::npos && label->getOpacity() > 0)
            labels.push_back(label);
    }
    if (auto* button = dynamic_cast<SGControlButton*>(node))
        if (buttons)
            buttons->push_back(button);
    if (node->getChildren())
        for (sg::SGObject* child : *node->getChildren())
            collect(static_cast<sg::SGNode*>(child), labels, buttons);
}

class Game
{
public:
    Game()
    {
        // As big as the tallest shape, so the offscreen surface holds every size drawn.
        app.launchInWindow(1024, 1000);
        quenza::QZApplicationContext::instance()->setDisplayName(2);
    }
    void frames(int n) { app.frames(n); }
    void resize(int width, int height)
    {
        SDL_SetWindowSize(sg::SGWindowShell::sharedWindowShell()->getWindow(), width, height);
        frames(3);
    }
    template <typename T> T* show(sg::SGFiniteTimeAction* action) { return app.show<T>(action); }
    // A key pressed and released as the window's events bring it.
    void key(SDL_Scancode code)
    {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event event = {};
            event.type = type;
            event.key.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = code;
            SDL_PushEvent(&event);
            frames(2);
        }
    }
    void shot(const std::string& name)
    {
        mkdir(kShots.c_str(), 0755);
        pibo::png::saveViewport(kShots + "/" + name + ".png");
    }

    // How tall the label's letters stand on the window, in pixels: its ink is what
    // changes when it alone is hidden; in each line of ink, from the top of the tallest
    // letter down to the baseline (the last row of the dense band the letters sit in,
    // so descenders do not count). The tallest line's. 0 when nothing of it shows.
    int letterHeight(sg::SGLabelTTF* label)
    {
        const Box box = pixelBox(label);
        const Pixels shown = readWindow();
        label->setVisible(false);
        frames(1);
        const Pixels hidden = readWindow();
        label->setVisible(true);
        frames(1);
        const Pixels again = readWindow();
        const int x0 = std::max(0, box.left - 2), x1 = std::min(shown.width, box.right + 2);
        const int y0 = std::max(0, box.bottom - 2), y1 = std::min(shown.height, box.top + 2);
        std::vector<int> ink(static_cast<size_t>(std::max(0, y1 - y0)), 0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* a = shown.at(x, y);
                const std::uint8_t* b = hidden.at(x, y);
                const std::uint8_t* c = again.at(x, y);
                ink[y - y0] += difference(a, b) > 60 && difference(c, b) > 60 && difference(a, c) < 30;
            }
        // Lines of ink, top down (rows run bottom up).
        int tallest = 0;
        for (int top = int(ink.size()) - 1; top >= 0;) {
            if (ink[top] == 0) {
                --top;
                continue;
            }
            int bottom = top;
            while (bottom > 0 && ink[bottom - 1] > 0)
                --bottom;
            const int dense = *std::max_element(ink.begin() + bottom, ink.begin() + top + 1);
            int baseline = bottom;
            while (ink[baseline] * 5 < dense * 2)
                ++baseline;
            tallest = std::max(tallest, top - baseline + 1);
            top = bottom - 1;
        }
        return tallest;
    }

    // Every text the screen shows now: its letters readable. At least `least` measured.
    void expectReadable(const std::string& where, size_t least = 1)
    {
        std::vector<sg::SGLabelTTF*> labels;
        collect(sg::SGDirector::sharedDirector()->getRunningScene(), labels);
        size_t measured = 0;
        for (sg::SGLabelTTF* label : labels) {
            const int height = letterHeight(label);
            if (height == 0)
                continue; // behind a panel, or outside the window
            ++measured;
            EXPECT_GE(height, kReadable)
                << where << ": \"" << label->getString() << "\" stands " << height << " px tall";
        }
        EXPECT_GE(measured, least) << where;
    }

    testsupport::LaunchedGame app;
};

using testsupport::frameOf;

// Each text and button below the panel lies inside its frame, drawn on the window.
void expectHeldByItsFrame(const std::string& where, sg::SGNode* panel)
{
    ASSERT_NE(panel, nullptr) << where;
    sg::SGNode* frame = frameOf(panel);
    ASSERT_NE(frame, nullptr) << where;
    const Box inside = pixelBox(frame);
    std::vector<sg::SGLabelTTF*> labels;
    std::vector<SGControlButton*> buttons;
    collect(panel, labels, &buttons);
    EXPECT_FALSE(labels.empty()) << where;
    std::vector<std::pair<std::string, sg::SGNode*>> contents;
    for (sg::SGLabelTTF* l : labels)
        contents.push_back({std::string("\"") + l->getString() + "\"", l});
    for (SGControlButton* b : buttons)
        contents.push_back({"a button", b});
    for (const auto& item : contents) {
        const Box box = pixelBox(item.second);
        EXPECT_TRUE(box.left >= inside.left - 1 && box.right <= inside.right + 1 &&
                    box.bottom >= inside.bottom - 1 && box.top <= inside.top + 1)
            << where << ": " << item.first << " at (" << box.left << ", " << box.bottom << ") - ("
            << box.right << ", " << box.top << ") sticks out of the frame (" << inside.left
            << ", " << inside.bottom << ") - (" << inside.right << ", " << inside.top << ")";
    }
}

struct Shape
{
    int width, height; // asked of the window
    const char* name;
};

// Each is smaller than the game takes on one side or both: the window is held at the
// narrowest (333 x 777), at the smallest (200 x 200) and in a tall shape (480 x 1000).
const Shape kShapes[] = {{333, 777, "333x777"}, {200, 200, "200x200"}, {480, 1000, "480x1000"}};

TEST(ScreenText, EveryScreenIsReadableAndEveryPanelHoldsItsContentsAtTheNarrowestAndATallWindow)
{
    Game game;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        game.resize(shape.width, shape.height);
        const std::string n = shape.name;

        ASSERT_NE(game.show<quenza::QZDisplayLayer>(quenza::QZActions::createShowDisplaySceneAction()),
                  nullptr);
        game.expectReadable("display quality", 4);

        auto* title = game.show<quenza::QZWelcomeLayer>(quenza::QZActions::createShowWelcomeSceneAction());
        ASSERT_NE(title, nullptr);
        game.shot("30-title-" + n);
        game.expectReadable("title", 4);
        title->getNodeConfirm()->setVisible(true);
        game.frames(30);
        expectHeldByItsFrame("exit dialog", title->getNodeConfirm());
        game.expectReadable("exit dialog", 3);

        auto* settings =
            game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowOptionsSceneAction());
        ASSERT_NE(settings, nullptr);
        quenza::QZOptionsNode* options = settings->getNodeOptions();
        ASSERT_NE(options, nullptr);
        expectHeldByItsFrame("options", options->getNodeMain());
        game.expectReadable("options", 6);
        // Reset, as its button does: the dialog in place of the panel.
        options->getNodeConfirm()->setMainNode(options->getNodeMain());
        options->getNodeConfirm()->setVisible(true);
        game.frames(30);
        expectHeldByItsFrame("reset dialog", options->getNodeConfirm());
        game.expectReadable("reset dialog", 3);
        options->getNodeConfirm()->setVisible(false);
        options->getNodeMain()->setVisible(true);
        quenza::QZHelpNode* help = options->getNodeHelp();
        help->setMainNode(options->getNodeMain());
        help->setVisible(true);
        options->getNodeMain()->setVisible(false);
        game.frames(30);
        game.shot("31-help-" + n);
        expectHeldByItsFrame("help", help);
        game.expectReadable("help", 4);

        settings = game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowAboutSceneAction());
        ASSERT_NE(settings, nullptr);
        quenza::QZAboutNode* about = settings->getNodeAbout();
        ASSERT_NE(about, nullptr);
        game.shot("32-about-" + n);
        expectHeldByItsFrame("about", about->getNodeMain());
        game.expectReadable("about", 6);
        about->getNodeCredits()->setMainNode(about->getNodeMain());
        about->getNodeCredits()->setVisible(true);
        about->getNodeMain()->setVisible(false);
        game.frames(30);
        expectHeldByItsFrame("credits panel", about->getNodeCredits());
        game.expectReadable("credits panel", 2);

        auto* stages = game.show<quenza::QZStagesLayer>(quenza::QZActions::createShowStagesSceneAction(1));
        ASSERT_NE(stages, nullptr);
        game.shot("33-stages-" + n);
        for (int i = 0; i < 4; ++i)
            expectHeldByItsFrame("stage entry " + std::to_string(i), stages->getNodeStage(i));
        game.expectReadable("stage selection", 10);

        auto* loading = game.show<quenza::QZLoadingLayer>(
            quenza::QZActions::createShowLoadingSceneAction(true, [] { return sg::SGScene::create(); }));
        ASSERT_NE(loading, nullptr);
        game.shot("34-how-to-play-" + n);
        ASSERT_TRUE(shownOnScreen(loading->getButton()));
        expectHeldByItsFrame("how to play", loading->getNodeBackground());
        game.expectReadable("how to play", 3);

        // The first stage's head-up display, then its pause menu (Escape).
        auto* level = game.show<quenza::QZLevelLayer>(
            quenza::QZActions::createShowLevelSceneAction(1, 101, true, false));
        ASSERT_NE(level, nullptr);
        game.frames(60);
        game.shot("35-level-" + n);
        game.expectReadable("level", 2);
        game.key(SDL_SCANCODE_ESCAPE);
        game.frames(30);
        ASSERT_TRUE(shownOnScreen(level->getNodePause()->getNodeMenu()));
        game.shot("36-pause-" + n);
        expectHeldByItsFrame("pause menu", level->getNodePause()->getNodeMenu());
        game.expectReadable("pause menu", 4);
        game.key(SDL_SCANCODE_ESCAPE);
        game.frames(10);

        ASSERT_NE(game.show<quenza::QZCreditsLayer>(quenza::QZActions::createShowCreditsSceneAction()),
                  nullptr);
        game.expectReadable("credits", 2);
        ASSERT_NE(game.show<quenza::QZFinalLayer>(quenza::QZActions::createShowFinalSceneAction()),
                  nullptr);
        game.expectReadable("final screen", 1);
    }
}

} // namespace
