// The menu screens in one running game, built by name from small compiled
// layouts: buttons pressed with the mouse through the GL view and with keys
// through the window shell, where they lead and what they saved. The
// director lives once per process, so one test walks it all.
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/scene/SGDirector.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/running_game.h"

namespace {

using quenza::QZActions;
using gametest::button;
using gametest::label;
using gametest::root;
using sg::extension::SGControlButton;

// JSON for a bare node bound to the given member. The name is pasted in unescaped, so it must hold
// no quotes or backslashes.
std::string node(const char* member)
{
    return std::string(R"({"class": "SGNode", "member": ")") + member + R"("})";
}

// Three scenes, display, story and stages, share the file name "display" and so one layout. They
// differ only in the text of labelDisplayTitle, which Game::showing() compares: giving two of them
// the same title would make the test take one scene for another.
const char* kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>scenes</key><dict>
  <key>display</key><dict><key>filename</key><string>display</string>
   <key>messages</key><dict><key>labelDisplayTitle</key><string>display</string></dict></dict>
  <key>story</key><dict><key>filename</key><string>display</string>
   <key>messages</key><dict><key>labelDisplayTitle</key><string>story</string></dict></dict>
  <key>stages</key><dict><key>filename</key><string>display</string>
   <key>messages</key><dict><key>labelDisplayTitle</key><string>stages</string></dict></dict>
  <key>loading</key><dict><key>filename</key><string>loading</string>
   <key>messages</key><dict><key>labelWait</key><string>wait</string>
   <key>labelReady</key><string>ready</string></dict></dict>
 </dict>
 <key>worlds</key><array><dict><key>name</key><string>w</string><key>stages</key><array>
  <dict><key>name</key><string>s</string><key>filename</key><string>l</string><key>time</key><integer>60</integer></dict>
 </array></dict></array>
</dict></plist>
)";

// Two layouts serve the four scenes of the catalogue. The quality buttons stand 160 units apart so
// that a click hits just one, and the two help nodes are empty: only their classes matter, for the
// check that the loading screen binds them.
std::vector<std::pair<std::string, std::string>> layouts()
{
    return {
        {"UI/UI/scene_display.sgbi",
         root("QZDisplayLayer", {label("labelDisplayTitle"), button("buttonLQ", 80, 100),
                                 button("buttonMQ", 240, 100), button("buttonHQ", 400, 100),
                                 label("labelLQ"), label("labelMQ"), label("labelHQ")})},
        {"UI/UI/scene_loading.sgbi",
         root("QZLoadingLayer", {node("nodeBackground"),
                                 R"({"class": "QZDesktopHelpNode", "member": "nodeHelpDesktop"})",
                                 R"({"class": "QZMobileHelpNode", "member": "nodeHelpMobile"})",
                                 label("labelWait"), label("labelReady"), button("button", 240, 100)})},
    };
}

// The game with this file's catalogue and layouts built in, and a way to ask which of the scenes
// sharing a layout is on screen.
class Game : public gametest::Game
{
public:
    Game() : gametest::Game(kCatalogue, layouts()) {}
    // The display layout serves several scenes; its title tells them apart.
    bool showing(const std::string& title)
    {
        // Polled during scene changes, when the screen may be of another class or there may be
        // none: a null layer or a missing title label counts as not showing, and the wait goes on.
        auto* s = screen<quenza::QZDisplayLayer>();
        return s && s->getLabelDisplayTitle() && s->getLabelDisplayTitle()->getText() == title;
    }
};

// A single walk in which every step starts on the screen the step before it reached, so the steps
// cannot be reordered or run alone. Waits are asserted wherever the next lines use the screen they
// waited for.
TEST(MenuScreensTest, DisplayAndLoadingScreensLeadWhereTheyShould)
{
    Game game;
    quenza::QZApplicationContext* context = quenza::QZApplicationContext::instance();
    ASSERT_NE(context, nullptr);

    // A first launch opens on display quality: medium has the first focus;
    // Up moves forward to high, Down back; Return chooses, then the story
    // follows.
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    auto* display = game.screen<quenza::QZDisplayLayer>();
    EXPECT_TRUE(display->getButtonMQ()->isHighlighted());
    struct Move { SDL_Scancode key; SGControlButton* focused; };
    // Each move starts where the last one ended. From medium, Up goes to high, the next Up wraps
    // round to low, and Down wraps back to high; Left and Right then leave it there. The list ends
    // on high, which the Return below relies on to save 3.
    const Move moves[] = {{SDL_SCANCODE_UP, display->getButtonHQ()},
                          {SDL_SCANCODE_UP, display->getButtonLQ()},
                          {SDL_SCANCODE_DOWN, display->getButtonHQ()},
                          {SDL_SCANCODE_LEFT, display->getButtonHQ()},
                          {SDL_SCANCODE_RIGHT, display->getButtonHQ()}};
    for (const Move& m : moves) {
        game.press(m.key, 2);
        EXPECT_TRUE(m.focused->isHighlighted()) << m.key;
        EXPECT_EQ(display->getFocusButton(), m.focused) << m.key;
    }
    game.press(SDL_SCANCODE_RETURN, 1);
    EXPECT_EQ(context->getDisplayName(), 3);
    ASSERT_TRUE(game.runUntil([&] { return game.showing("story"); }));

    // The mouse on the low-quality button of the next showing.
    auto* story = game.screen<quenza::QZDisplayLayer>();
    game.click(story->getButtonLQ(), 1);
    EXPECT_EQ(context->getDisplayName(), 1);
    // The story title was already showing before the click, so the title alone would hold at once.
    // The layer must also be a different one; the old pointer is only compared, never
    // dereferenced.
    ASSERT_TRUE(game.runUntil([&] {
        return game.showing("story") && game.screen<quenza::QZDisplayLayer>() != story;
    }));

    // Loading without help goes on as soon as the scene is built.
    int builds = 0;
    // The count is used only in the failure message below, to tell a builder that never ran from a
    // scene that was built but not shown.
    auto built = [&builds] {
        ++builds;
        return sg::SGScene::create();
    };
    game.director()->getRunningScene()->runAction(
        QZActions::createShowLoadingSceneAction(false, built));
    // The built scene is a plain SGScene, so arrival is recognised by the failed cast to QZScene.
    // The null test has to come first: the cast of a null scene also gives null and would pass for
    // an arrival.
    ASSERT_TRUE(game.runUntil([&] {
        return game.director()->getRunningScene() &&
               !dynamic_cast<quenza::QZScene*>(game.director()->getRunningScene());
    })) << builds << " " << (game.screen<quenza::QZLoadingLayer>() != nullptr);

    // With help: waits, Return before the build does nothing, then the
    // ready text, and a click goes on.
    game.director()->getRunningScene()->runAction(QZActions::createShowDisplaySceneAction());
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    sg::SGScene* next = sg::SGScene::create();
    // Held by the test so that the address stays valid for the comparisons below, however long the
    // loading screen waits before showing it.
    next->retain();
    bool builderRan = false;
    game.director()->getRunningScene()->runAction(QZActions::createShowLoadingSceneAction(
        true, [&] {
            builderRan = true;
            return next;
        }));
    ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZLoadingLayer>() != nullptr; }));
    auto* loading = game.screen<quenza::QZLoadingLayer>();
    EXPECT_TRUE(loading->getNodeBackground()->isVisible());
    ASSERT_NE(loading->getNodeHelpDesktop(), nullptr) << "bound as the control-help class";
    ASSERT_NE(loading->getNodeHelpMobile(), nullptr);
    EXPECT_TRUE(loading->getNodeHelpDesktop()->isVisible());
    EXPECT_FALSE(loading->getNodeHelpMobile()->isVisible());
    // The builder may already have run by the time the loading screen is first seen. The waiting
    // state is checked only if it has not, or the test would depend on timing.
    if (!builderRan) {
        EXPECT_TRUE(loading->getLabelWait()->isVisible());
        EXPECT_FALSE(loading->getButton()->isEnabled());
    }
    ASSERT_TRUE(game.runUntil([&] { return builderRan; }));
    // The ready text and the button are looked at a little after the build, to give the screen
    // time to switch over.
    game.frames(2);
    // The loading layer's parent is still the running scene: the built scene is ready but is held
    // back until the player clicks.
    EXPECT_EQ(game.director()->getRunningScene(), game.screen<quenza::QZLoadingLayer>()->getParent());
    EXPECT_TRUE(loading->getLabelReady()->isVisible());
    EXPECT_FALSE(loading->getLabelWait()->isVisible());
    EXPECT_TRUE(loading->getButton()->isEnabled());
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_NE(game.screen<quenza::QZLoadingLayer>(), nullptr) << "Escape does nothing";
    game.click(loading->getButton(), 0);
    ASSERT_TRUE(game.runUntil([&] { return game.director()->getRunningScene() == next; }));
    // Balances the retain above, after the last use of the pointer.
    next->release();

    // A builder that gives no scene: logged, and back to the stage selection.
    game.director()->getRunningScene()->runAction(QZActions::createShowDisplaySceneAction());
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    pibo::user::instance().setWorld(1);
    testing::internal::CaptureStdout();
    // The cast gives the lambda the return type SGScene*; a bare nullptr would make it nullptr_t.
    game.director()->getRunningScene()->runAction(
        QZActions::createShowLoadingSceneAction(false, [] { return (sg::SGScene*)nullptr; }));
    // Kept in a variable and not asserted on the spot, so that the capture is ended even when the
    // wait fails and the log can be printed with the failure.
    const bool back = game.runUntil([&] { return game.showing("stages"); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(back) << log;
    EXPECT_NE(log.find("the next scene could not be built"), std::string::npos) << log;
}

} // namespace
