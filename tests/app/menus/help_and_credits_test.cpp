// The help panel inside the options panel, the credits panel inside the about
// panel, both on the settings screen that routes the keys to them while they
// show, and the credits screen: pressed by mouse and by keyboard, where each
// leads.
#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "support/running_game.h"

namespace {

using gametest::button;
using gametest::label;
using gametest::nested;
using gametest::root;
using quenza::QZAboutNodeBase;
using quenza::QZActions;
using quenza::QZOptionsNodeBase;
using sg::extension::SGControlButton;

// Each test here starts its own game from this catalogue and layouts(). A scene's filename picks
// its layout, "settings" being served by scene_settings.sgbi, and each message key is the member
// name of the label that shows it, so the strings the tests expect are the ones written here. A
// renamed scene or label has to change here, in layouts() and in the expectations together.
const char* kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>scenes</key><dict>
  <key>settings</key><dict><key>filename</key><string>settings</string>
   <key>messages</key><dict>
    <key>labelHelpTitle</key><string>How to play</string>
    <key>labelHelpDesktop</key><string>Arrows walk</string>
    <key>labelHelpMobileWalk</key><string>Touch to walk</string>
    <key>labelCreditsText</key><string>Made by us</string>
   </dict></dict>
  <key>welcome</key><dict><key>filename</key><string>welcome</string>
   <key>messages</key><dict><key>labelPlay</key><string>welcome</string></dict></dict>
  <key>credits</key><dict><key>filename</key><string>credits</string>
   <key>messages</key><dict><key>labelCredits</key><string>The end credits</string></dict></dict>
 </dict>
 <key>worlds</key><array><dict><key>name</key><string>w</string><key>stages</key><array>
  <dict><key>name</key><string>s</string><key>filename</key><string>l</string><key>time</key><integer>60</integer></dict>
 </array></dict></array>
</dict></plist>
)";

// Pairs of file path and layout JSON for the game to read. A nested reference leaves out the
// leading folder and the extension: "UI/options" is the entry "UI/UI/options.sgbi". Both spellings
// have to agree, or the panel getters the tests assert on have nothing to return.
std::vector<std::pair<std::string, std::string>> layouts()
{
    std::vector<std::string> optionsMain;
    // Names come from the panel's own table, so the layout follows it when a button is added. The
    // 65 unit step (x = 40, 105, 170 and so on) gives each button its own place, which the mouse
    // clicks need to hit the intended one.
    for (int i = 0; i < QZOptionsNodeBase::ButtonCount; ++i)
        optionsMain.push_back(button(QZOptionsNodeBase::kButtonNames[i], 40 + 65 * i, 100));
    for (const char* l : QZOptionsNodeBase::kLabelNames)
        optionsMain.push_back(label(l));
    std::vector<std::string> aboutMain;
    // Two rows of six: button 5 sits at (440, 200), button 6 starts the lower row at (40, 150) and
    // button 7 follows at (120, 150). A thirteenth button would land on top of button 6, so the
    // grid has to grow before the table passes twelve.
    for (int i = 0; i < QZAboutNodeBase::ButtonCount; ++i)
        aboutMain.push_back(
            button(QZAboutNodeBase::kButtonNames[i], 40 + 80 * (i % 6), i < 6 ? 200 : 150));
    for (const char* l : QZAboutNodeBase::kLabelNames)
        aboutMain.push_back(label(l));
    // Both control helps are put in, so the test can tell that the panel itself chooses which one
    // is visible.
    std::vector<std::string> help = {button("buttonBack", 240, 40),
                                     nested("nodeHelpDesktop", "UI/help_desktop"),
                                     nested("nodeHelpMobile", "UI/help_mobile")};
    for (const char* l : quenza::QZHelpNodeBase::kLabelNames)
        help.push_back(label(l));
    // Wraps a panel's own buttons and labels in one node bound as nodeMain. The sub-panel is added
    // beside that node and not inside it, so hiding nodeMain clears the panel's content while the
    // sub-panel can still be seen.
    const auto main = [](const std::vector<std::string>& children) {
        return R"({"class": "SGNode", "member": "nodeMain", "children": [)" +
               gametest::list(children) + "]}";
    };
    return {
        {"UI/UI/scene_settings.sgbi",
         root("QZSettingsLayer", {nested("nodeOptions", "UI/options"), nested("nodeAbout", "UI/about")})},
        {"UI/UI/options.sgbi",
         root("QZOptionsNode",
              {main(optionsMain), nested("nodeConfirm", "UI/confirm"), nested("nodeHelp", "UI/help")},
              false)},
        {"UI/UI/confirm.sgbi",
         root("QZConfirmNode", {button("buttonNo", 180, 200), button("buttonYes", 300, 200)}, false)},
        {"UI/UI/help.sgbi", root("QZHelpNode", help, false)},
        {"UI/UI/help_desktop.sgbi", root("QZDesktopHelpNode", {label("labelHelpDesktop")}, false)},
        {"UI/UI/help_mobile.sgbi",
         root("QZMobileHelpNode", {label("labelHelpMobileJump"), label("labelHelpMobileWalk")}, false)},
        {"UI/UI/about.sgbi",
         root("QZAboutNode", {main(aboutMain), nested("nodeCredits", "UI/credits_panel")}, false)},
        {"UI/UI/credits_panel.sgbi",
         root("QZCreditsNode", {button("buttonBack", 240, 40), label("labelCreditsText")})},
        {"UI/UI/scene_credits.sgbi",
         root("QZCreditsLayer", {label("labelCredits"), button("buttonBack", 240, 60)})},
        {"UI/UI/scene_welcome.sgbi",
         root("QZWelcomeLayer", {button("buttonPlay", 240, 100), button("buttonAbout", 120, 100),
                                 button("buttonOptions", 360, 100), label("labelPlay"),
                                 label("labelGameCenter"), nested("nodeConfirm", "UI/confirm")})},
    };
}

// One game runs through the whole test, so each part starts from the focus and visibility the part
// before it left. Each way of closing the help must therefore end with the options showing, or the
// next way of opening it has nothing to press.
TEST(HelpPanelTest, HelpShowsOverTheOptionsAndBackByMouseKeyOrEscapeShowsThemAgain)
{
    gametest::Game game(kCatalogue, layouts());
    auto* settings = game.show<quenza::QZSettingsLayer>(QZActions::createShowOptionsSceneAction());
    ASSERT_NE(settings, nullptr);
    quenza::QZOptionsNode* options = settings->getNodeOptions();
    ASSERT_NE(options, nullptr);
    quenza::QZHelpNode* help = options->getNodeHelp();
    // These are asserted because they are dereferenced below. The pointers are kept for the whole
    // test, which holds as long as the settings screen is not replaced.
    ASSERT_NE(help, nullptr) << "the options panel binds the help panel";
    ASSERT_NE(help->getNodeHelpDesktop(), nullptr);
    ASSERT_NE(help->getNodeHelpMobile(), nullptr);
    SGControlButton* back = help->getButtonBack();
    ASSERT_NE(back, nullptr);

    // Entering: hidden, with the desktop controls chosen and the texts from
    // the scene's messages.
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(options->getNodeMain()->isVisible());
    // Visibility here is a node's own flag and not that of its parents: the desktop help already
    // counts as visible while the help panel around it is hidden.
    EXPECT_TRUE(help->getNodeHelpDesktop()->isVisible());
    EXPECT_FALSE(help->getNodeHelpMobile()->isVisible());
    EXPECT_EQ(help->getLabel("labelHelpTitle")->getText(), "How to play");
    EXPECT_EQ(help->getNodeHelpDesktop()->getLabelHelpDesktop()->getText(), "Arrows walk");
    EXPECT_EQ(help->getNodeHelpMobile()->getLabelHelpMobileWalk()->getText(), "Touch to walk");

    // Help by mouse covers the main part; the arrows keep the focus on Back.
    game.click(options->getButton(QZOptionsNodeBase::Help));
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(options->getNodeMain()->isVisible());
    // The help refers to the very node it covers, the one that has to be visible again once Back
    // is pressed.
    EXPECT_EQ(help->getMainNode(), options->getNodeMain());
    EXPECT_EQ(help->getFocusButton(), back);
    EXPECT_TRUE(back->isHighlighted());
    // Read after the help has opened, whatever button it is: the loop only needs to see that it
    // does not change. If the arrows reached both panels, the focus under the help would wander
    // unseen.
    SGControlButton* optionsFocus = options->getFocusButton();
    for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}) {
        game.press(key);
        EXPECT_EQ(help->getFocusButton(), back) << key;
        EXPECT_EQ(options->getFocusButton(), optionsFocus) << key << ": the hidden panel keeps still";
    }
    // Return presses Back: the options show again, on the same screen.
    game.press(SDL_SCANCODE_RETURN);
    // The same pointer means no scene change took place. It is asserted because the options and
    // help pointers used below belong to this screen.
    ASSERT_EQ(game.screen<quenza::QZSettingsLayer>(), settings);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(options->getNodeMain()->isVisible());

    // Help by keyboard (Right to Help, Return), Escape closes it; once per
    // press, though two screen layers hear the back key.
    game.press(SDL_SCANCODE_RIGHT);
    // Return acts on the focused button, so the focus is made certain first; on another button the
    // key could lead somewhere else and the failure would be hard to read.
    ASSERT_EQ(options->getFocusButton(), options->getButton(QZOptionsNodeBase::Help));
    game.press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(help->isVisible());
    game.press(SDL_SCANCODE_ESCAPE);
    // Gives a second reaction to the same Escape, or a scene change it started, time to show.
    // Checked at once, the screen could still be the old one although it was about to leave.
    game.frames(20);
    ASSERT_EQ(game.screen<quenza::QZSettingsLayer>(), settings) << "Escape closed only the help";
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(options->getNodeMain()->isVisible());

    // Back by mouse.
    game.click(options->getButton(QZOptionsNodeBase::Help));
    ASSERT_TRUE(help->isVisible());
    game.click(back);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(options->getNodeMain()->isVisible());

    // With the help closed, Escape is the options panel's OK again.
    sg::SGScene* before = game.director()->getRunningScene();
    // The running scene is noted before the key, since waitForNew needs the old scene to tell a
    // new screen from it. The same key that closed the help above now leaves the settings screen.
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_NE(game.waitForNew<quenza::QZWelcomeLayer>(before), nullptr);
}

// The same course as the help test, on the settings screen opened at its about panel. The steps
// depend on each other in the same way: the keyboard part counts its Down presses from the focus
// that the earlier parts left alone.
TEST(CreditsPanelTest, CreditsShowOverTheAboutPanelAndBackByMouseKeyOrEscapeShowsItAgain)
{
    gametest::Game game(kCatalogue, layouts());
    auto* settings = game.show<quenza::QZSettingsLayer>(QZActions::createShowAboutSceneAction());
    ASSERT_NE(settings, nullptr);
    quenza::QZAboutNode* about = settings->getNodeAbout();
    ASSERT_NE(about, nullptr);
    quenza::QZCreditsNode* credits = about->getNodeCredits();
    ASSERT_NE(credits, nullptr) << "the about panel binds the credits panel";
    SGControlButton* back = credits->getButtonBack();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_EQ(credits->getLabelCreditsText()->getText(), "Made by us");

    // Credits by mouse; the arrows leave every focus where it is.
    game.click(about->getButton(QZAboutNodeBase::AboutCredits));
    EXPECT_TRUE(credits->isVisible());
    EXPECT_FALSE(about->getNodeMain()->isVisible());
    EXPECT_EQ(credits->getMainNode(), about->getNodeMain());
    EXPECT_EQ(credits->getFocusButton(), back);
    // Taken while the credits are open and compared after each arrow, to show that the covered
    // about panel receives none of them.
    SGControlButton* aboutFocus = about->getFocusButton();
    for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}) {
        game.press(key);
        EXPECT_EQ(credits->getFocusButton(), back) << key;
        EXPECT_EQ(about->getFocusButton(), aboutFocus) << key;
    }
    // Escape presses the credits panel's Back, and only that: the settings
    // layer and the credits panel both pass the back key on to the pad.
    game.press(SDL_SCANCODE_ESCAPE);
    // Twenty frames let a doubled back key do its harm before the check: a second action would
    // close the about panel too and lead away from the settings screen.
    game.frames(20);
    ASSERT_EQ(game.screen<quenza::QZSettingsLayer>(), settings) << "one Escape acts once";
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(about->getNodeMain()->isVisible());

    // Credits by keyboard: Down visits Rate, then Credits; Return opens,
    // Return again presses Back.
    game.press(SDL_SCANCODE_DOWN);
    game.press(SDL_SCANCODE_DOWN);
    // Two Downs reach Credits only because the Down pressed while the credits were open did not
    // move this panel's focus. The check also makes sure that the Return below opens the credits
    // and nothing else.
    ASSERT_EQ(about->getFocusButton(), about->getButton(QZAboutNodeBase::AboutCredits));
    game.press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(credits->isVisible());
    game.press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(about->getNodeMain()->isVisible());

    // Back by mouse.
    game.click(about->getButton(QZAboutNodeBase::AboutCredits));
    ASSERT_TRUE(credits->isVisible());
    game.click(back);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(about->getNodeMain()->isVisible());

    // With the credits closed, Escape belongs to the about panel again and leads to the title.
    // This comes last because it replaces the screen that all the pointers above belong to.
    sg::SGScene* before = game.director()->getRunningScene();
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_NE(game.waitForNew<quenza::QZWelcomeLayer>(before), nullptr);
}

// First what must not leave the credits screen, then each thing that does. Since leaving replaces
// the screen, every successful exit but the last is followed by a new showing.
TEST(CreditsScreenTest, BackReturnAndEscapeLeadToTheTitleUnlessBackIsDisabled)
{
    gametest::Game game(kCatalogue, layouts());
    // Returns the layer of the new showing. Callers have to take the returned pointer, as the one
    // from an earlier showing belongs to a scene that has been left.
    auto showCredits = [&] {
        return game.show<quenza::QZCreditsLayer>(QZActions::createShowCreditsSceneAction());
    };
    quenza::QZCreditsLayer* credits = showCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(quenza::QZAudioNode::lastMusic(), 4) << "the end music";
    // Compared as C strings, by content; EXPECT_EQ on the two pointers would compare addresses.
    EXPECT_STREQ(credits->getLabelCredits()->getString(), "The end credits");

    // Nothing but Back leaves; with Back disabled not even Return or Escape.
    credits->getButtonBack()->setEnabled(false);
    // Return and Escape stand first because they work through Back and must fail with it. The
    // other keys are tried in both states of the button, so a key that leaves by a path of its own
    // is noticed.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_LEFT,
                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE, SDL_SCANCODE_R}) {
        game.press(key);
        // A scene change may need some frames to show, so the screen is looked at only after a
        // wait.
        game.frames(15);
        EXPECT_EQ(game.screen<quenza::QZCreditsLayer>(), credits) << key;
    }
    credits->getButtonBack()->setEnabled(true);
    // Return and Escape are left out here: with Back enabled they would leave, and the remaining
    // keys would be pressed on another screen.
    for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_R}) {
        game.press(key);
        game.frames(15);
        EXPECT_EQ(game.screen<quenza::QZCreditsLayer>(), credits) << key;
    }
    // Each key gets a fresh credits screen and its own note of the scene before it. The showing at
    // the end of the last round is the one the mouse click below uses.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        sg::SGScene* before = game.director()->getRunningScene();
        game.press(key);
        ASSERT_NE(game.waitForNew<quenza::QZWelcomeLayer>(before), nullptr) << key;
        credits = showCredits();
        ASSERT_NE(credits, nullptr);
    }
    sg::SGScene* before = game.director()->getRunningScene();
    game.click(credits->getButtonBack());
    EXPECT_NE(game.waitForNew<quenza::QZWelcomeLayer>(before), nullptr);
}

} // namespace
