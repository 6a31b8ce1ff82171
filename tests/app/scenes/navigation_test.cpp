// Screens built by name from small compiled layouts in one running game:
// buttons pressed with the mouse through the GL view and with keys through
// the window shell, the navigation followed, the faults of bad layouts and
// catalogues logged. The director lives once per process, so one test walks
// it all.
#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZNode.h"
#include "app/startup/AppNotifications.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/layout-reader/SGStandardLoaders.h"
#include "game/commons/context.h"
#include "game/user/user.h"
#include "support/running_game.h"

namespace {

using quenza::QZActions;
using quenza::QZLabelTTF;
using sg::extension::SGControlButton;

// What a press of each button of the test screen leads to, by scene name.
std::function<sg::SGFiniteTimeAction*(const std::string& scene, const std::string& button)>
    s_destination;
int s_presses = 0;

class QZTestLayerBase : public quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override
    {
        if (sender == nullptr) return nullptr;
        if (sender == _buttonNext) return createPressButtonNextAction(event);
        if (sender == _buttonOther) return createPressButtonOtherAction(event);
        return nullptr;
    }
    SGControlButton* getButtonNext() { return _buttonNext; }
    SGControlButton* getButtonOther() { return _buttonOther; }
    SGControlButton* getButtonWrong() { return _buttonWrong; }
    QZLabelTTF* getLabelTitle() { return _labelTitle; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override
    {
        if (target != this) return false;
        const std::string n = name;
        if (n == "buttonNext") { _buttonNext = dynamic_cast<SGControlButton*>(node); return true; }
        if (n == "buttonOther") { _buttonOther = dynamic_cast<SGControlButton*>(node); return true; }
        if (n == "buttonWrong") { _buttonWrong = dynamic_cast<SGControlButton*>(node); return true; }
        if (n == "labelTitle") {
            _labelTitle = dynamic_cast<QZLabelTTF*>(node);
            if (_labelTitle) _labelTitle->setKey(n);
            return true;
        }
        return false;
    }
    virtual sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonOtherAction(unsigned int event) = 0;

protected:
    SGControlButton* _buttonNext = nullptr;
    SGControlButton* _buttonOther = nullptr;
    SGControlButton* _buttonWrong = nullptr;
    QZLabelTTF* _labelTitle = nullptr;
};

class QZTestLayer : public QZTestLayerBase,
                    public quenza::QZKeyboardListener,
                    public quenza::QZFocusButtonHandler
{
public:
    void onEnterBefore() override { entered = true; }
    void onStage(const pibo::user::stage_record&) override { ++stagesSeen; }
    sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int) override
    {
        ++s_presses;
        return s_destination(sceneName(), "next");
    }
    sg::SGFiniteTimeAction* createPressButtonOtherAction(unsigned int) override
    {
        ++s_presses;
        return s_destination(sceneName(), "other");
    }
    SGControlButton* getDefaultFocusButton() override { return _buttonNext; }
    SGControlButton* getNextFocusButton(SGControlButton* current, bool forward) override
    {
        (void)current;
        return forward ? _buttonOther : _buttonNext;
    }
    void onLeftKey(bool pressed) override { if (pressed) moveFocus(false); }
    void onRightKey(bool pressed) override { if (pressed) moveFocus(true); }
    void onEnterKey(bool pressed) override { if (pressed) pressFocusedButton(); }
    void onBackKey(bool) override { ++backs; }
    int backs = 0;
    std::string sceneName() { return _labelTitle ? _labelTitle->getText() : ""; }

    bool entered = false;
    int stagesSeen = 0;
};

class QZTestLoadingLayer : public QZTestLayer, public quenza::QZLoadingScreen
{
public:
    void setShowHelp(bool help) override { showHelp = help; }
    void setSceneBuilder(const std::function<sg::SGScene*()>& b) override { builder = b; }
    bool showHelp = false;
    std::function<sg::SGScene*()> builder;
};

const char* kLoadingLayout = R"({"root": {"class": "QZTestLoadingLayer", "children": [
  {"class": "SGLabelTTF", "member": "labelTitle", "properties": {"fontSize": 12}}]}})";

const char* kLayout = R"({
  "root": {"class": "QZTestLayer", "properties": {"contentSize": [480, 320]},
    "children": [
      {"class": "SGLabelTTF", "member": "labelTitle",
       "properties": {"string": "from the layout", "fontName": "Nowhere Sans", "fontSize": 12,
                      "position": [240, 300]}},
      {"class": "SGControlButton", "member": "buttonNext",
       "properties": {"preferedSize": [80, 40], "position": [100, 100],
                      "sgControl": {"selector": "onPressButton", "target": "root",
                                    "events": "touchDown"}}},
      {"class": "SGControlButton", "member": "buttonOther",
       "properties": {"preferedSize": [80, 40], "position": [300, 100],
                      "sgControl": {"selector": "onPressButton", "target": "root"}}},
      {"class": "SGControlButton", "member": "buttonWrong",
       "properties": {"preferedSize": [80, 40], "position": [300, 250],
                      "sgControl": {"selector": "onOtherSelector", "target": "root"}}}
    ]}
})";

const char* kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>scenes</key><dict>
  <key>welcome</key><dict><key>filename</key><string>screen</string>
   <key>messages</key><dict><key>labelTitle</key><string>welcome</string></dict></dict>
  <key>stages</key><dict><key>filename</key><string>screen</string>
   <key>messages</key><dict><key>labelTitle</key><string>stages</string></dict></dict>
  <key>credits</key><dict><key>filename</key><string>../UI/scene_screen</string></dict>
  <key>loading</key><dict><key>filename</key><string>loading</string>
   <key>messages</key><dict><key>labelTitle</key><string>loading</string></dict></dict>
  <key>final</key><dict><key>filename</key><string>missing</string></dict>
 </dict>
 <key>worlds</key><array><dict><key>name</key><string>w</string><key>stages</key><array>
  <dict><key>name</key><string>s</string><key>filename</key><string>l</string><key>time</key><integer>60</integer></dict>
 </array></dict></array>
</dict></plist>
)";

class Game : public gametest::Game
{
public:
    Game()
        : gametest::Game(kCatalogue, {{"UI/UI/scene_screen.sgbi", kLayout},
                                      {"UI/UI/scene_loading.sgbi", kLoadingLayout}})
    {
    }
    // The test screen, only while a game scene runs.
    QZTestLayer* screen()
    {
        if (!dynamic_cast<quenza::QZScene*>(director()->getRunningScene())) return nullptr;
        return gametest::Game::screen<QZTestLayer>();
    }
    bool showing(const std::string& name)
    {
        return screen() != nullptr && screen()->sceneName() == name && screen()->entered;
    }
};

TEST(NavigationTest, ScreensAreBuiltPressedAndReplacedThroughTheirActions)
{
    quenza::QZScene::setScreenLoader("QZTestLayer", [] {
        return quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<QZTestLayer>::loader();
    });
    quenza::QZScene::setScreenLoader("QZTestLoadingLayer", [] {
        return quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<QZTestLoadingLayer>::loader();
    });
    s_destination = [](const std::string& scene, const std::string& button) -> sg::SGFiniteTimeAction* {
        if (scene == "welcome" && button == "next") return QZActions::createShowStagesSceneAction(2);
        if (scene == "welcome" && button == "other") return QZActions::createShowFinalSceneAction();
        if (scene == "stages" && button == "other") return QZActions::createShowCreditsSceneAction();
        if (scene == "stages" && button == "next") return QZActions::createShowWelcomeSceneAction();
        return nullptr;
    };
    Game game;
    // Every scene sets its own frame rate and hides the statistics.
    game.director()->setAnimationInterval(1.0 / 30);
    game.director()->setDisplayStats(true);
    ASSERT_NE(game.director()->getRunningScene(), nullptr);
    testing::internal::CaptureStdout();
    game.director()->getRunningScene()->runAction(QZActions::createShowWelcomeSceneAction());
    const bool shown = game.runUntil([&] { return game.showing("welcome"); });
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shown) << log;

    // The layout's bindings: the label's text and font come from the game,
    // the default focus is highlighted, the walk reached the screen, and the
    // button bound to another selector was logged and bound to nothing.
    QZTestLayer* welcome = game.screen();
    EXPECT_DOUBLE_EQ(game.director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(game.director()->isDisplayStats());
    EXPECT_STREQ(welcome->getLabelTitle()->getString(), "welcome");
    EXPECT_STREQ(welcome->getLabelTitle()->getFontName(), "Orbitron");
    EXPECT_TRUE(welcome->getButtonNext()->isHighlighted());
    EXPECT_FALSE(welcome->getButtonOther()->isHighlighted());
    EXPECT_EQ(welcome->stagesSeen, 1);
    EXPECT_NE(log.find("onResolveSGBSGControlSelector: onOtherSelector"), std::string::npos) << log;
    s_presses = 0;
    welcome->getButtonWrong()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    EXPECT_EQ(s_presses, 0);

    // A mouse click on "next" (its layout names touch-down; every game
    // button reacts on touch-up-inside): the stages factory saves world 2
    // and stage 0 at the press, and the stages screen follows.
    pibo::user::instance().setStage(101);
    game.click(welcome->getButtonNext(), 0);
    game.shell()->pumpEvents();
    EXPECT_EQ(s_presses, 1);
    EXPECT_EQ(pibo::user::instance().getWorld(), 2u);
    EXPECT_EQ(pibo::user::instance().getStage(), 0u);
    EXPECT_TRUE(game.showing("welcome")) << "the old screen stays during the delay";
    ASSERT_TRUE(game.runUntil([&] { return game.showing("stages"); }));

    // Keys through the window shell: Right moves the focus, Return presses
    // it. The credits' file name climbs out of the resource folder: refused,
    // logged, and the stages screen stays.
    QZTestLayer* stages = game.screen();
    game.press(SDL_SCANCODE_RIGHT, 2);
    EXPECT_TRUE(stages->getButtonOther()->isHighlighted());
    EXPECT_FALSE(stages->getButtonNext()->isHighlighted());
    testing::internal::CaptureStdout();
    game.press(SDL_SCANCODE_RETURN, 30);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.screen(), stages);
    EXPECT_NE(log.find("refusing the layout name \"../UI/scene_screen\""), std::string::npos) << log;
    EXPECT_NE(log.find("the running scene stays"), std::string::npos) << log;

    // Two presses before the action starts run it once; after it started the
    // button takes presses again.
    game.press(SDL_SCANCODE_LEFT, 2);
    ASSERT_TRUE(stages->getButtonNext()->isHighlighted());
    s_presses = 0;
    stages->pressFocusedButton();
    stages->pressFocusedButton();
    EXPECT_EQ(s_presses, 1);
    ASSERT_TRUE(game.runUntil([&] { return game.showing("welcome"); }));

    // A scene whose layout is missing: logged, the welcome screen stays.
    welcome = game.screen();
    testing::internal::CaptureStdout();
    game.click(welcome->getButtonOther(), 30);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.screen(), welcome);
    EXPECT_NE(log.find("scene 'final'"), std::string::npos) << log;
    welcome->getButtonOther()->setEnabled(false);
    EXPECT_FALSE(welcome->getButtonOther()->isEnabled());

    // Pause and resume through the application keep what the game had at
    // the pause: a level paused under its panel stays stopped and muted.
    auto* scene = dynamic_cast<quenza::QZScene*>(game.director()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    quenza::QZAudioNode* audio = scene->getAudioNode();
    struct Case { bool running; bool effectsMuted; bool musicMuted; };
    for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{false, true, true}}) {
        pibo::context::instance()->gameIsRunning_ = c.running;
        audio->setEffectsMuted(c.effectsMuted);
        audio->setMusicMuted(c.musicMuted);
        AppNotificationCenter::defaultCenter().post(kAppWillResignActive);
        EXPECT_TRUE(scene->isPaused());
        EXPECT_FALSE(pibo::context::instance()->gameIsRunning_);
        EXPECT_TRUE(audio->isEffectsMuted());
        EXPECT_TRUE(audio->isMusicMuted());
        EXPECT_TRUE(audio->isPaused());
        AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
        EXPECT_FALSE(scene->isPaused());
        EXPECT_EQ(pibo::context::instance()->gameIsRunning_, c.running);
        EXPECT_EQ(audio->isEffectsMuted(), c.effectsMuted);
        EXPECT_EQ(audio->isMusicMuted(), c.musicMuted);
        EXPECT_FALSE(audio->isPaused());
    }
    game.frames(60);
    EXPECT_FALSE(game.director()->isPaused()) << "resumed within half a second: the director runs";

    // Escape reaches the pad once per keypad-enabled screen layer.
    game.press(SDL_SCANCODE_ESCAPE, 2);
    EXPECT_EQ(welcome->backs, 1);

    // Level entry: world and stage saved at once; a restart also resets the
    // checkpoint, the clock and the collected lists, and the loading screen
    // gets the help flag for the first stage only and the level's builder.
    struct Level { unsigned int stage; bool restart; bool withHelp; bool help; };
    for (const Level& l : {Level{101, true, true, true}, Level{102, true, true, false},
                           Level{101, false, true, true}, Level{101, true, false, false}}) {
        SCOPED_TRACE(l.stage);
        pibo::user::instance().setStage(l.stage);
        pibo::user::instance().setCheckpoint(l.stage, 2);
        pibo::context* play = pibo::context::instance();
        play->time_ = 12.0f;
        play->_iElements._ids = {"a1"};
        play->_iElements._current = 1;
        sg::SGScene* before = game.director()->getRunningScene();
        before->runAction(QZActions::createShowLevelSceneAction(1, l.stage, l.restart, l.withHelp));
        EXPECT_EQ(pibo::user::instance().getWorld(), 1u);
        EXPECT_EQ(pibo::user::instance().getStage(), l.stage);
        EXPECT_EQ(pibo::user::instance().getCheckpoint(l.stage), l.restart ? 0u : 2u);
        EXPECT_EQ(play->getTime(), l.restart ? 0.0f : 12.0f);
        EXPECT_EQ(play->_iElements._ids.empty(), l.restart);
        EXPECT_EQ(play->_iElements._current, 1u) << "the counters stay";
        QZTestLayer* old = game.screen();
        ASSERT_TRUE(game.runUntil([&] { return game.showing("loading") && game.screen() != old; }));
        auto* loading = dynamic_cast<QZTestLoadingLayer*>(game.screen());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->showHelp, l.help);
        ASSERT_TRUE(loading->builder);
        testing::internal::CaptureStdout();
        EXPECT_EQ(loading->builder(), nullptr) << "the catalogue has no level scene";
        testing::internal::GetCapturedStdout();
    }
}

} // namespace
