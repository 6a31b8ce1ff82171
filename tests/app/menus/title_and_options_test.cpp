// The title screen and the options panel with their confirmation dialogs in a
// running game, read from
// nested layout files under a small host that routes the keys to the
// innermost visible panel, as the settings screen does: switches stored and
// applied to the audio buses at once, erasing progress only after Yes.
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZOutsideLinks.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStoryLayer.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZFinalLayer.h"
#include "app/menus/QZGameCenterText.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/gamecenter/QZGameCenter.h"
#include "app/gamecenter/QZGameKitClient.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/files/SGUserDefault.h"
#include "engine/scene/SGDirector.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/running_game.h"

namespace {

using quenza::QZOptionsNode;
using sg::extension::SGControlButton;
using B = quenza::QZOptionsNodeBase::Button;
using gametest::button;
using gametest::label;
using gametest::nested;

// Counts the runs of the OK action that QZOptionsHost installs. It sits at namespace scope, so the
// action's lambda needs no capture and the test can zero and read it.
int s_okPresses = 0;

// Holds the panel as the settings screen would and routes the keys.
class QZOptionsHost : public quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>,
                      public quenza::QZKeyboardListener
{
public:
    // Takes the node named nodeOptions from the layout and answers false for other names or
    // targets. That node has to be a QZOptionsNode: the cast gives null for another type, and
    // onEnterBefore uses options without a check.
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override
    {
        if (target != this || std::string(name) != "nodeOptions")
            return false;
        options = dynamic_cast<QZOptionsNode*>(node);
        return true;
    }
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
    void onEnterBefore() override
    {
        // The layout must have been read by now, since options is set while its members are
        // assigned. The action stands in for leaving the settings screen, so pressing OK only
        // raises the counter and the panel stays for the next steps.
        options->setOkAction(createFunctionalAction([](sg::SGObject*) { ++s_okPresses; }, nullptr));
        options->setVisible(true);
    }
    // Picks the receiver of the keys. The confirmation dialog is nested in the options panel and
    // wins while it is visible; otherwise Return would press a button of the panel behind it.
    quenza::QZNodeBase* active()
    {
        quenza::QZConfirmNode* confirm = options->getNodeConfirm();
        if (confirm && confirm->isVisible())
            return confirm;
        return options;
    }
    // Acts only when p is true, so a call with false presses nothing and one keystroke does not
    // count twice.
    void onEnterKey(bool p) override
    {
        if (p)
            active()->pressFocusedButton();
    }
    void onLeftKey(bool p) override
    {
        // false moves the focus backward and true, in onRightKey, forward.
        if (p)
            active()->moveFocus(false);
    }
    void onRightKey(bool p) override
    {
        if (p)
            active()->moveFocus(true);
    }
    QZOptionsNode* options = nullptr;
};

// Builds the options panel: nodeMain with the seven buttons and the labels, an empty nodeHelp, and
// the nested dialog. The dialog is a sibling of nodeMain, not its child, so it can show while
// nodeMain is hidden.
std::string options()
{
    std::string main = R"({"class": "SGNode", "member": "nodeMain", "children": [)";
    const char* buttons[] = {"buttonOptions01L", "buttonOptions01R", "buttonOptions02L",
                             "buttonOptions02R", "buttonOptionsHelp", "buttonOptionsOk",
                             "buttonOptionsReset"};
    // The buttons stand 60 apart from x = 40, so the seventh is at 40 + 60 * 6 = 400, inside the
    // 480 wide screen. Each needs its own place because the test clicks them by mouse.
    for (int i = 0; i < 7; ++i)
        main += (i ? ", " : "") + button(buttons[i], 40 + 60 * i, 100);
    for (const char* l : quenza::QZOptionsNodeBase::kLabelNames)
        main += ", " + label(l);
    main += "]}";
    return R"({"root": {"class": "QZOptionsNode", "children": [)" + main +
           R"(, {"class": "SGNode", "member": "nodeHelp"}, )" + nested("nodeConfirm", "UI/confirm") +
           "]}}";
}

// One dialog layout serves both the options panel and the title screen, which nest it as
// nodeConfirm.
std::string confirm()
{
    return R"({"root": {"class": "QZConfirmNode", "children": [)" + button("buttonNo", 180, 200) +
           ", " + button("buttonYes", 300, 200) + ", " + label("labelConfirmMessage") + ", " +
           label("labelConfirmNo") + ", " + label("labelConfirmTitle") + ", " +
           label("labelConfirmYes") + "]}}";
}

std::string about()
{
    std::string main = R"({"class": "SGNode", "member": "nodeMain", "children": [)";
    // Count and names come from QZAboutNodeBase, so a button added there gets a place here too, 40
    // further right than the one before.
    for (int i = 0; i < quenza::QZAboutNodeBase::ButtonCount; ++i)
        main += (i ? ", " : "") + button(quenza::QZAboutNodeBase::kButtonNames[i], 30 + 40 * i, 150);
    for (const char* l : quenza::QZAboutNodeBase::kLabelNames)
        main += ", " + label(l);
    return R"({"root": {"class": "QZAboutNode", "children": [)" + main + "]}, " +
           nested("nodeCredits", "UI/credits_panel") + "]}}";
}

// The credits are a panel of their own, nested beside the about panel's nodeMain, so that one can
// be hidden while the other shows.
std::string creditsPanel()
{
    return R"({"root": {"class": "QZCreditsNode", "children": [)" + button("buttonBack", 240, 40) +
           ", " + label("labelCreditsText") + "]}}";
}

// The welcome and stages scenes share one layout file and so the same layer class; only the
// labelPlay text, "welcome" or "stages", tells them apart, and the title test depends on it. The
// single world has a single stage, the one the tests score as 101.
const char* kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>scenes</key><dict>
  <key>settings</key><dict><key>filename</key><string>host</string>
   <key>messages</key><dict><key>labelConfirmMessage</key><string>Erase?</string></dict></dict>
  <key>welcome</key><dict><key>filename</key><string>welcome</string>
   <key>messages</key><dict><key>labelPlay</key><string>welcome</string></dict></dict>
  <key>stages</key><dict><key>filename</key><string>welcome</string>
   <key>messages</key><dict><key>labelPlay</key><string>stages</string></dict></dict>
  <key>final</key><dict><key>filename</key><string>final</string>
   <key>messages</key><dict><key>labelFinal</key><string>The end</string></dict></dict>
  <key>story</key><dict><key>filename</key><string>story</string>
   <key>messages</key><dict><key>label01</key><string>Once</string></dict></dict>
 </dict>
 <key>worlds</key><array><dict><key>name</key><string>w</string><key>stages</key><array>
  <dict><key>name</key><string>s</string><key>filename</key><string>l</string><key>time</key><integer>60</integer></dict>
 </array></dict></array>
</dict></plist>
)";

// With the real settings screen, or with the small host around the options
// panel alone.
std::vector<std::pair<std::string, std::string>> layouts(bool realSettings)
{
    // realSettings changes only scene_host: its root becomes the real settings layer and gains the
    // about panel. The catalogue's settings scene names that file in both cases, so the same
    // actions lead to either.
    return {
        {"UI/UI/scene_host.sgbi",
         std::string(R"({"root": {"class": ")") + (realSettings ? "QZSettingsLayer" : "QZOptionsHost") +
             R"(", "properties": {"contentSize": [480, 320]}, "children": [)" +
             nested("nodeOptions", "UI/options") +
             (realSettings ? ", " + nested("nodeAbout", "UI/about") : std::string()) + "]}}"},
        {"UI/UI/about.sgbi", about()},
        {"UI/UI/credits_panel.sgbi", creditsPanel()},
        {"UI/UI/options.sgbi", options()},
        {"UI/UI/confirm.sgbi", confirm()},
        {"UI/UI/scene_welcome.sgbi",
         R"({"root": {"class": "QZWelcomeLayer", "properties": {"contentSize": [480, 320]},
                 "children": [)" + button("buttonPlay", 240, 100) + ", " + button("buttonAbout", 120, 100) +
             ", " + button("buttonOptions", 360, 100) + ", " + label("labelPlay") + ", " +
             label("labelGameCenter") + ", " + nested("nodeConfirm", "UI/confirm") + "]}}"},
        {"UI/UI/scene_final.sgbi",
         R"({"root": {"class": "QZFinalLayer", "properties": {"contentSize": [480, 320]},
                 "children": [)" + label("labelFinal") + ", " + button("buttonBack", 240, 60) + "]}}"},
        {"UI/UI/scene_story.sgbi",
         R"({"root": {"class": "QZStoryLayer", "properties": {"contentSize": [480, 320]},
                 "children": [)" + label("label01") + ", " + label("label10") + ", " +
             button("button", 240, 60) + "]}}"},
    };
}

class Game : public gametest::Game
{
public:
    // With false, the settings scene can only be built once a loader for QZOptionsHost is
    // registered. The title test also uses false but does not open that scene.
    explicit Game(bool realSettings = false) : gametest::Game(kCatalogue, layouts(realSettings)) {}
};

TEST(OptionsPanelTest, SwitchesAreStoredAndAppliedAndResetNeedsYes)
{
    // The name must equal the root class written in scene_host, through which the layout finds the
    // loader.
    quenza::QZScene::setScreenLoader("QZOptionsHost", [] {
        return quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<QZOptionsHost>::loader();
    });
    Game game;
    pibo::user& progress = pibo::user::instance();
    // The score is the witness for the reset: it must still be 77 after No and be 0 after Yes.
    // Music is stored as off while effects is left unset, so the panel has to show one stored
    // value and one default.
    progress.setScore(101, 77);
    progress.setSetting("music", false);

    // Output is captured while the scene loads, so that a failure below can print what was logged.
    // The capture ends before the assertion, which could otherwise leave the test with it still
    // running.
    testing::internal::CaptureStdout();
    game.director()->getRunningScene()->runAction(quenza::QZActions::createShowOptionsSceneAction());
    bool shown = game.runUntil([&] { return game.screen<QZOptionsHost>() != nullptr; });
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shown) << log;
    game.frames(3);
    // The panel belongs to the running screen, so this pointer may be used only until the story
    // replaces that screen.
    QZOptionsNode* panel = game.screen<QZOptionsHost>()->options;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getNodeConfirm(), nullptr);
    ASSERT_NE(game.audio(), nullptr);

    // The stored settings shown: effects on (never stored), music off.
    EXPECT_TRUE(panel->getButton(B::Effects01L)->isHighlighted());
    EXPECT_FALSE(panel->getButton(B::Effects01R)->isHighlighted());
    EXPECT_FALSE(panel->getButton(B::Music02L)->isHighlighted());
    EXPECT_TRUE(panel->getButton(B::Music02R)->isHighlighted());
    EXPECT_TRUE(panel->getButton(B::Ok)->isHighlighted()) << "first focus";
    EXPECT_FALSE(panel->getNodeConfirm()->isVisible());

    // Mouse on the switches: stored and applied to the buses at once.
    struct Step { B button; const char* setting; bool stored; bool effectsMuted; bool musicMuted; };
    // The steps build on each other: effects stay muted from the first row until the third turns
    // them on, so the second still expects true. The first row reads the music state from the
    // audio node, because a click on effects has to leave it as it was.
    const Step steps[] = {{B::Effects01R, "effects", false, true, game.audio()->isMusicMuted()},
                          {B::Music02L, "music", true, true, false},
                          {B::Effects01L, "effects", true, false, false},
                          {B::Music02R, "music", false, false, true}};
    for (const Step& s : steps) {
        game.click(panel->getButton(s.button));
        EXPECT_EQ(progress.getSetting(s.setting), s.stored) << s.button;
        // The default passed is the opposite of the expected value, so a key that was not written
        // fails the check. For effects switched off, a missing key would give true instead of
        // false.
        EXPECT_EQ(sg::SGUserDefault::sharedUserDefault()->getBoolForKey(
                      (std::string("settings.") + s.setting).c_str(), !s.stored),
                  s.stored);
        EXPECT_EQ(game.audio()->isEffectsMuted(), s.effectsMuted) << s.button;
        EXPECT_EQ(game.audio()->isMusicMuted(), s.musicMuted) << s.button;
        EXPECT_TRUE(panel->getButton(s.button)->isHighlighted()) << s.button;
    }

    // Keys: right from OK visits Help, Reset, OK; Return on OK runs the host's action.
    SGControlButton* visits[] = {panel->getButton(B::Help), panel->getButton(B::Reset),
                                 panel->getButton(B::Ok)};
    // The walk starts from OK, so the clicks on the switches must not have moved the keyboard
    // focus.
    for (SGControlButton* next : visits) {
        game.press(SDL_SCANCODE_RIGHT);
        EXPECT_EQ(panel->getFocusButton(), next);
    }
    // Zeroed here so that the 1 below can come only from this Return.
    s_okPresses = 0;
    game.press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s_okPresses, 1);

    // Reset by mouse, then No by keyboard (its first focus): nothing erased.
    game.click(panel->getButton(B::Reset));
    EXPECT_TRUE(panel->getNodeConfirm()->isVisible());
    EXPECT_FALSE(panel->getNodeMain()->isVisible());
    // The host passes this Return to the dialog because the dialog is visible; with the panel as
    // receiver it would press a button there.
    game.press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(panel->getNodeConfirm()->isVisible());
    EXPECT_TRUE(panel->getNodeMain()->isVisible());
    EXPECT_EQ(progress.getScore(101), 77u);

    // Reset, Right to Yes, Return: erased, settings on again, the story follows.
    game.click(panel->getButton(B::Reset));
    game.press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(panel->getNodeConfirm()->getFocusButton(), panel->getNodeConfirm()->getButtonYes());
    game.press(SDL_SCANCODE_RETURN);
    // Read straight after the key, before waiting for the story: the erasing must not depend on
    // the scene change finishing.
    EXPECT_EQ(progress.getScore(101), 0u);
    EXPECT_TRUE(progress.getSetting("music"));
    EXPECT_TRUE(progress.getSetting("effects"));
    ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZStoryLayer>() != nullptr; }));

    // The story: its texts from the messages; arrows do nothing, Return and
    // Escape lead on to the title screen, and so does a click.
    quenza::QZStoryLayer* story = game.screen<quenza::QZStoryLayer>();
    game.frames(3);
    EXPECT_STREQ(story->getLabel("label01")->getString(), "Once");
    EXPECT_EQ(story->getFocusButton(), story->getButton());
    // Each round leaves the story by one key and opens it again, the last round too, so the click
    // after the loop finds a story on screen.
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN}) {
        game.press(SDL_SCANCODE_LEFT);
        game.press(SDL_SCANCODE_SPACE);
        // Comparing the pointer shows that it is still the same layer and not a newly built story.
        EXPECT_EQ(game.screen<quenza::QZStoryLayer>(), story);
        game.press(key);
        ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZWelcomeLayer>() != nullptr; }))
            << key;
        game.director()->getRunningScene()->runAction(quenza::QZActions::createShowStorySceneAction(false));
        ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZStoryLayer>() != nullptr; }));
        // Showing the story again builds a new layer, so the old pointer must be replaced before
        // its next use.
        story = game.screen<quenza::QZStoryLayer>();
        game.frames(3);
    }
    game.click(story->getButton());
    ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZWelcomeLayer>() != nullptr; }));

    // The final screen: arrows and space do nothing; with Back disabled
    // Return does nothing either; Escape, Return and a click lead to the title.
    auto showFinal = [&] {
        game.director()->getRunningScene()->runAction(quenza::QZActions::createShowFinalSceneAction());
        // An ASSERT returns without a value and would not compile in a lambda that returns the
        // layer. A failure is therefore only recorded here, and the callers test the result for
        // null.
        EXPECT_TRUE(game.runUntil([&] { return game.screen<quenza::QZFinalLayer>() != nullptr; }));
        game.frames(3);
        return game.screen<quenza::QZFinalLayer>();
    };
    quenza::QZFinalLayer* final = showFinal();
    ASSERT_NE(final, nullptr);
    EXPECT_STREQ(final->getLabelFinal()->getString(), "The end");
    final->getButtonBack()->setEnabled(false);
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE}) {
        game.press(key);
        // Scene changes take several frames, so a wrongly accepted key would show only after a
        // while. Checking at once would pass too early.
        game.frames(15);
        EXPECT_EQ(game.screen<quenza::QZFinalLayer>(), final) << key;
    }
    final->getButtonBack()->setEnabled(true);
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN}) {
        game.press(key);
        ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZWelcomeLayer>() != nullptr; }));
        // Opens the final screen again for the next key and, after the last one, for the click
        // below.
        final = showFinal();
        ASSERT_NE(final, nullptr);
    }
    game.click(final->getButtonBack());
    ASSERT_TRUE(game.runUntil([&] { return game.screen<quenza::QZWelcomeLayer>() != nullptr; }));
}

TEST(TitleScreenTest, ListsTheLocalScoresAndLeadsToPlayOrAsksBeforeLeaving)
{
    Game game;
    // Start-up authenticated; a stage score shown once the total is reported.
    ASSERT_TRUE(game.runUntil([] { return quenza::QZGameCenter::shared()->isAuthenticated(); }));
    // This is the only score in the progress, so the reported total is 42 as well. The leaderboard
    // fills some frames later, and the title must not open before that, or its text could lack the
    // row.
    pibo::user::instance().setScore(101, 42);
    pibo::gamecenter::updateGameCenterScore();
    ASSERT_TRUE(game.runUntil([] { return copyLeaderboard().size() == 1; }));

    // Remembered so that the wait below accepts only a scene that came after this one, not a title
    // already on screen.
    auto* before = game.director()->getRunningScene();
    game.director()->getRunningScene()->runAction(quenza::QZActions::createShowWelcomeSceneAction());
    // Three things must hold: a welcome layer is on screen, its scene is not the one in before,
    // and labelPlay has the given text. The text is needed because the stages scene uses the same
    // layer class here.
    auto showing = [&](const char* name) {
        auto* s = game.screen<quenza::QZWelcomeLayer>();
        return s && game.director()->getRunningScene() != before && s->getLabelPlay() &&
               s->getLabelPlay()->getText() == name;
    };
    ASSERT_TRUE(game.runUntil([&] { return showing("welcome"); }));
    auto* title = game.screen<quenza::QZWelcomeLayer>();
    // The alias comes from the running client and may exceed the limit, so the expected row cuts
    // it just as the title does.
    const std::string alias = quenza::QZGameCenter::shared()->localPlayer().alias;
    EXPECT_TRUE(title->getLabelGameCenter()->isVisible());
    EXPECT_EQ(std::string(title->getLabelGameCenter()->getString()),
              "     GAME CENTER \n     00042   " + quenza::utf8Prefix(alias, 32) + " \n");

    // Right visits About, Options and Play again.
    EXPECT_EQ(title->getFocusButton(), title->getButtonPlay());
    // The focus wraps: the third Right comes back to Play, where it started.
    SGControlButton* visits[] = {title->getButtonAbout(), title->getButtonOptions(),
                                 title->getButtonPlay()};
    for (SGControlButton* next : visits) {
        game.press(SDL_SCANCODE_RIGHT);
        EXPECT_EQ(title->getFocusButton(), next);
    }

    // Escape shows the exit dialog, Return answers No (its first focus),
    // Escape twice shows and hides it again.
    quenza::QZConfirmNode* dialog = title->getNodeConfirm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(dialog->isVisible());
    // The action is only checked for being there; Yes is not pressed in this test, which goes on
    // with the same game.
    EXPECT_NE(dialog->getYesAction(), nullptr);
    game.press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(dialog->isVisible());
    // The first Escape opens the dialog and the second, now meant for the dialog, closes it.
    game.press(SDL_SCANCODE_ESCAPE);
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(dialog->isVisible());

    // A click on Play: world 1 saved, the stage selection follows.
    pibo::user::instance().setWorld(3);
    game.click(title->getButtonPlay());
    // The world was set to 3 just before the click, so 1 can come only from Play. It is saved when
    // the click returns, ahead of the scene change.
    EXPECT_EQ(pibo::user::instance().getWorld(), 1u);
    // Must be taken while the title is still the running scene; showing() would not accept the
    // stages scene if before already held it.
    before = game.director()->getRunningScene();
    ASSERT_TRUE(game.runUntil([&] { return showing("stages"); }));
}

TEST(SettingsScreenTest, TheTitleLeadsToTheAboutOrOptionsPanelAndEscapeLeadsBack)
{
    // Declared ahead of the game, so the list outlives it while the opener writes into it by
    // reference.
    std::vector<std::string> opened;
    quenza::setURLOpenerForTesting([&](const char* url) {
        opened.push_back(url);
        return 0;
    });
    Game game(true);
    auto* before = game.director()->getRunningScene();
    game.director()->getRunningScene()->runAction(quenza::QZActions::createShowWelcomeSceneAction());
    // Gives the title layer, or null while another layer or the scene held in before is running.
    // It reads before at each call, so changing that variable changes what the next wait accepts.
    auto title = [&] {
        auto* s = game.screen<quenza::QZWelcomeLayer>();
        return game.director()->getRunningScene() != before && s ? s : nullptr;
    };
    ASSERT_TRUE(game.runUntil([&] { return title() != nullptr; }));

    // About by mouse: the about panel shows, the options panel not.
    quenza::QZWelcomeLayer* welcome = title();
    // Taken before the click, so that the wait can tell the new scene from the one being left.
    before = game.director()->getRunningScene();
    game.click(welcome->getButtonAbout());
    ASSERT_TRUE(game.runUntil([&] {
        return game.director()->getRunningScene() != before &&
               game.screen<quenza::QZSettingsLayer>() != nullptr;
    }));
    game.frames(3);
    auto* settings = game.screen<quenza::QZSettingsLayer>();
    quenza::QZAboutNode* aboutPanel = settings->getNodeAbout();
    ASSERT_NE(aboutPanel, nullptr);
    // Both panels live in the same settings layer, so only their visibility shows which button of
    // the title was used.
    EXPECT_TRUE(aboutPanel->isVisible());
    EXPECT_FALSE(settings->getNodeOptions()->isVisible());
    EXPECT_TRUE(aboutPanel->getButton(quenza::QZAboutNodeBase::AboutOk)->isHighlighted());

    // Links open their fixed address, each press again.
    using A = quenza::QZAboutNodeBase;
    game.click(aboutPanel->getButton(A::FollowWeb));
    game.click(aboutPanel->getButton(A::FollowWeb));
    game.click(aboutPanel->getButton(A::AppsKX4));
    // The whole list is compared, so order and repeats count: two presses of FollowWeb must give
    // two entries ahead of AppsKX4.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          quenza::outsideLinkAddress(quenza::QZOutsideLink::FollowWeb),
                          quenza::outsideLinkAddress(quenza::QZOutsideLink::FollowWeb),
                          quenza::outsideLinkAddress(quenza::QZOutsideLink::AppsKX4)}));

    // Down (forward) visits Rate, Credits, OK; Credits hides the main part.
    SGControlButton* visits[] = {aboutPanel->getButton(A::AboutRate),
                                 aboutPanel->getButton(A::AboutCredits),
                                 aboutPanel->getButton(A::AboutOk)};
    // Down starts from OK, the first focus, which the mouse clicks on the links must have left in
    // place.
    for (SGControlButton* next : visits) {
        game.press(SDL_SCANCODE_DOWN);
        EXPECT_EQ(aboutPanel->getFocusButton(), next);
    }
    game.click(aboutPanel->getButton(A::AboutCredits));
    EXPECT_TRUE(aboutPanel->getNodeCredits()->isVisible());
    EXPECT_FALSE(aboutPanel->getNodeMain()->isVisible());

    // Escape first closes the credits, then presses the about panel's OK:
    // back to the title.
    before = game.director()->getRunningScene();
    game.press(SDL_SCANCODE_ESCAPE);
    // Twenty frames give a wrongly started scene change time to appear; the assertion after them
    // then shows that the first Escape stayed inside the panel.
    game.frames(20);
    ASSERT_EQ(game.director()->getRunningScene(), before);
    EXPECT_FALSE(aboutPanel->getNodeCredits()->isVisible());
    EXPECT_TRUE(aboutPanel->getNodeMain()->isVisible());
    game.press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.runUntil([&] { return title() != nullptr; }));
    before = nullptr; // title() is the running title screen from here on

    // Options by keyboard: Right, Right, Return.
    game.press(SDL_SCANCODE_RIGHT);
    game.press(SDL_SCANCODE_RIGHT);
    before = game.director()->getRunningScene();
    game.press(SDL_SCANCODE_RETURN);
    // The about visit used the same layer class, so the scene has to differ from before as well.
    ASSERT_TRUE(game.runUntil([&] {
        return game.director()->getRunningScene() != before &&
               game.screen<quenza::QZSettingsLayer>() != nullptr;
    }));
    game.frames(3);
    settings = game.screen<quenza::QZSettingsLayer>();
    EXPECT_TRUE(settings->getNodeOptions()->isVisible());
    EXPECT_FALSE(settings->getNodeAbout()->isVisible());
    // Escape presses the options panel's OK: back to the title.
    before = game.director()->getRunningScene();
    game.press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.runUntil([&] { return title() != nullptr; }));
    quenza::setURLOpenerForTesting(nullptr);
}

} // namespace
