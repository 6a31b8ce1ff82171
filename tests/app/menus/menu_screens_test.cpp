// The menu screens in one running game, built by name from small compiled
// layouts: buttons pressed with the mouse through the GL view and with keys
// through the window shell, where they lead and what they saved. The
// director lives once per process, so one test walks it all.
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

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
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/base/SGArray.h"
#include "engine/files/SGUserDefault.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

using quenza::QZActions;
using sg::extension::SGControlButton;

std::string button(const char* member, int x, int y)
{
    return std::string(R"({"class": "SGControlButton", "member": ")") + member +
           R"(", "properties": {"preferedSize": [80, 40], "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) +
           R"(], "sgControl": {"selector": "onPressButton", "target": "root"}}})";
}

std::string label(const char* member, int x, int y)
{
    return std::string(R"({"class": "SGLabelTTF", "member": ")") + member +
           R"(", "properties": {"string": "-", "fontName": "Nowhere Sans", "fontSize": 12, "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + "]}}";
}

std::string node(const char* member)
{
    return std::string(R"({"class": "SGNode", "member": ")") + member + R"("})";
}

std::string layoutOf(const char* rootClass, const std::vector<std::string>& children)
{
    std::string text = std::string(R"({"root": {"class": ")") + rootClass +
                       R"(", "properties": {"contentSize": [480, 320]}, "children": [)";
    for (std::size_t i = 0; i < children.size(); ++i) {
        text += (i ? ", " : "") + children[i];
    }
    return text + "]}}";
}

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

class Game
{
public:
    Game()
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        testsupport::writeFile(root / "UI/pibo.plist", kCatalogue);
        write("display", layoutOf("QZDisplayLayer",
                                  {label("labelDisplayTitle", 240, 300), button("buttonLQ", 80, 100),
                                   button("buttonMQ", 240, 100), button("buttonHQ", 400, 100),
                                   label("labelLQ", 80, 60), label("labelMQ", 240, 60),
                                   label("labelHQ", 400, 60)}));
        write("loading", layoutOf("QZLoadingLayer",
                                  {node("nodeBackground"),
                                   R"({"class": "QZDesktopHelpNode", "member": "nodeHelpDesktop"})",
                                   R"({"class": "QZMobileHelpNode", "member": "nodeHelpMobile"})",
                                   label("labelWait", 240, 200),
                                   label("labelReady", 240, 180), button("button", 240, 100)}));
        symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                (root / "UI/Orbitron-Regular.ttf").c_str());
        pibo::application::environment where;
        where.deviceModel = [] { return std::string("x86_64"); };
        where.resourceRoot = root.path() + "/";
        delegate = std::make_unique<AppDelegate>(where);
        AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
        delegate->applicationDidFinishLaunching();
        AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
    }
    ~Game()
    {
        terminateApplication();
        shell()->runFrame();
        delegate.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    void write(const char* name, const std::string& json)
    {
        const auto bytes = layout::compileToBytes(json, std::string(name) + ".json");
        testsupport::writeFile(root / (std::string("UI/UI/scene_") + name + ".sgbi"),
                               std::string(bytes.begin(), bytes.end()));
    }
    sg::SGWindowShell* shell() { return sg::SGWindowShell::sharedWindowShell(); }
    sg::SGDirector* director() { return sg::SGDirector::sharedDirector(); }

    bool runUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200; ++i) {
            shell()->pumpEvents();
            shell()->runFrame();
            if (done())
                return true;
            usleep(10000);
        }
        return false;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            shell()->pumpEvents();
            shell()->runFrame();
            usleep(10000);
        }
    }
    template <typename T> T* screen()
    {
        sg::SGScene* scene = director()->getRunningScene();
        sg::SGArray* children = scene ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* s = dynamic_cast<T*>(children->objectAtIndex(i)))
                return s;
        return nullptr;
    }
    // The display layout serves several scenes; its title tells them apart.
    bool showing(const std::string& title)
    {
        auto* s = screen<quenza::QZDisplayLayer>();
        return s && s->getLabelDisplayTitle() && s->getLabelDisplayTitle()->getText() == title;
    }
    void click(SGControlButton* target)
    {
        shell()->pumpEvents();
        const sg::SGSize size = target->getContentSize();
        const sg::SGPoint p =
            target->convertToWorldSpace(sg::SGPoint(size.width / 2, size.height / 2));
        sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
        const float design = view->getDesignResolutionSize().height;
        const float zoom = shell()->getFrameZoomFactor();
        const float x = (p.x * view->getScaleX() + view->getViewPortRect().origin.x) * zoom;
        const float y =
            ((design - p.y) * view->getScaleY() + view->getViewPortRect().origin.y) * zoom;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event = {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = int(x);
            event.button.y = int(y);
            SDL_PushEvent(&event);
        }
    }
    void press(SDL_Scancode scancode)
    {
        for (bool down : {true, false}) {
            SDL_Event event = {};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.type = event.type;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            SDL_PushEvent(&event);
        }
    }

    testsupport::TempHome home;
    testsupport::TempFolder root;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(MenuScreensTest, DisplayAndLoadingScreensLeadWhereTheyShould)
{
    Game game;
    game.frames(2);
    quenza::QZApplicationContext* context = quenza::QZApplicationContext::instance();
    ASSERT_NE(context, nullptr);

    // Display quality: medium has the first focus; Up moves forward to
    // high, Down back; Return chooses, then the story follows.
    game.director()->getRunningScene()->runAction(QZActions::createShowDisplaySceneAction());
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    auto* display = game.screen<quenza::QZDisplayLayer>();
    EXPECT_TRUE(display->getButtonMQ()->isHighlighted());
    struct Move { SDL_Scancode key; SGControlButton* focused; };
    const Move moves[] = {{SDL_SCANCODE_UP, display->getButtonHQ()},
                          {SDL_SCANCODE_UP, display->getButtonLQ()},
                          {SDL_SCANCODE_DOWN, display->getButtonHQ()},
                          {SDL_SCANCODE_LEFT, display->getButtonHQ()},
                          {SDL_SCANCODE_RIGHT, display->getButtonHQ()}};
    for (const Move& m : moves) {
        game.press(m.key);
        game.frames(2);
        EXPECT_TRUE(m.focused->isHighlighted()) << m.key;
        EXPECT_EQ(display->getFocusButton(), m.focused) << m.key;
    }
    game.press(SDL_SCANCODE_RETURN);
    game.frames(1);
    EXPECT_EQ(context->getDisplayName(), 3);
    ASSERT_TRUE(game.runUntil([&] { return game.showing("story"); }));

    // The mouse on the low-quality button of the next showing.
    auto* story = game.screen<quenza::QZDisplayLayer>();
    game.click(story->getButtonLQ());
    game.frames(1);
    EXPECT_EQ(context->getDisplayName(), 1);
    ASSERT_TRUE(game.runUntil([&] {
        return game.showing("story") && game.screen<quenza::QZDisplayLayer>() != story;
    }));

    // Loading without help goes on as soon as the scene is built.
    int builds = 0;
    auto built = [&builds] {
        ++builds;
        return sg::SGScene::create();
    };
    game.director()->getRunningScene()->runAction(
        QZActions::createShowLoadingSceneAction(false, built));
    ASSERT_TRUE(game.runUntil([&] {
        return game.director()->getRunningScene() &&
               !dynamic_cast<quenza::QZScene*>(game.director()->getRunningScene());
    })) << builds << " " << (game.screen<quenza::QZLoadingLayer>() != nullptr);

    // With help: waits, Return before the build does nothing, then the
    // ready text, and a click goes on.
    game.director()->getRunningScene()->runAction(QZActions::createShowDisplaySceneAction());
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    sg::SGScene* next = sg::SGScene::create();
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
    if (!builderRan) {
        EXPECT_TRUE(loading->getLabelWait()->isVisible());
        EXPECT_FALSE(loading->getButton()->isEnabled());
    }
    ASSERT_TRUE(game.runUntil([&] { return builderRan; }));
    game.frames(2);
    EXPECT_EQ(game.director()->getRunningScene(), game.screen<quenza::QZLoadingLayer>()->getParent());
    EXPECT_TRUE(loading->getLabelReady()->isVisible());
    EXPECT_FALSE(loading->getLabelWait()->isVisible());
    EXPECT_TRUE(loading->getButton()->isEnabled());
    game.press(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_NE(game.screen<quenza::QZLoadingLayer>(), nullptr) << "Escape does nothing";
    game.click(loading->getButton());
    ASSERT_TRUE(game.runUntil([&] { return game.director()->getRunningScene() == next; }));
    next->release();

    // A builder that gives no scene: logged, and back to the stage selection.
    game.director()->getRunningScene()->runAction(QZActions::createShowDisplaySceneAction());
    ASSERT_TRUE(game.runUntil([&] { return game.showing("display"); }));
    pibo::user::instance().setWorld(1);
    testing::internal::CaptureStdout();
    game.director()->getRunningScene()->runAction(
        QZActions::createShowLoadingSceneAction(false, [] { return (sg::SGScene*)nullptr; }));
    const bool back = game.runUntil([&] { return game.showing("stages"); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(back) << log;
    EXPECT_NE(log.find("the next scene could not be built"), std::string::npos) << log;
}

} // namespace
