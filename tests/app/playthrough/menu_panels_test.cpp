// The stage selection, the credits screen and the help and credits panels as the game
// builds them from the layouts and catalogue the build wrote: every member bound to its
// class, and each saved as a PNG into the build's "screenshots" folder.
#include "tools/png-file/PngFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/base/SGArray.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"
#include "support/running_screen_support.h"

namespace {

using SGControlButtonPtr = sg::extension::SGControlButton*;

// Opens the game's screens through the same scene actions the game uses, then checks them from two
// sides: the nodes' members, texts and states, and the colours found at chosen points of the
// window. Launched starts the game, steps it, changes screens and saves pictures, and each test
// makes its own. A test shows a screen, checks the returned pointer, changes what it needs, and
// runs some frames before reading pixels, since a change is seen only once it has been drawn. A
// later show replaces the running scene, so pointers into the earlier screen are not used after
// it.
const std::string kShots = PIBO_SCREENSHOT_DIR;

class Launched
{
public:
    Launched()
    {
        app.launch();
        frames(10);
        // Medium quality, as chosen on the display screen.
        quenza::QZApplicationContext::instance()->setDisplayName(2);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Real time has to pass between frames for movement that follows the clock, so each
            // one is followed by a sleep of 16 ms; 40 frames take at least 0.64 s.
            sg::SGWindowShell::sharedWindowShell()->runFrame();
            usleep(16000);
        }
    }
    template <typename T> T* screen() { return testsupport::runningScreenOf<T>(); }
    // Runs the action and waits for its screen, then lets it settle.
    template <typename T> T* show(sg::SGFiniteTimeAction* action)
    {
        sg::SGScene* before = sg::SGDirector::sharedDirector()->getRunningScene();
        before->runAction(action);
        for (int i = 0; i < 300; ++i) {
            // The type alone is not enough: going from the options to the about screen, both are a
            // QZSettingsLayer, and the old one would be returned at once. The old scene is used
            // only for its address here.
            if (sg::SGDirector::sharedDirector()->getRunningScene() != before && screen<T>()) {
                frames(40);
                return screen<T>();
            }
            frames(1);
        }
        // The screen did not come within 300 frames; callers assert on null before they use the
        // pointer.
        return nullptr;
    }
    bool shot(const std::string& name)
    {
        // The result is ignored because the folder usually exists after the first picture; a
        // folder that could not be made shows up as a failed save.
        mkdir(kShots.c_str(), 0755);
        return pibo::png::saveViewport(kShots + "/" + name + ".png");
    }

    testsupport::LaunchedGame app;
};

struct Rgb
{
    // Signed ints, so that subtracting two channels can go below zero without wrapping.
    int r, g, b;
    int sum() const { return r + g + b; }
};

// What the window shows at a point of a node, given in the node's own points.
Rgb pixelAt(sg::SGNode* node, float x, float y)
{
    const sg::SGPoint p = node->convertToWorldSpace(sg::SGPoint(x, y));
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    const float zoom = sg::SGWindowShell::sharedWindowShell()->getFrameZoomFactor();
    // From the node's world point to a pixel: scaled, moved by the view port's origin, then
    // enlarged by the window's zoom. With origin 10, scale 2 and zoom 1, world x 8 is pixel 26.
    // Unlike a pointer position, y needs no turning, as GL also counts from the bottom.
    const int px = int((view->getViewPortRect().origin.x + p.x * view->getScaleX()) * zoom);
    const int py = int((view->getViewPortRect().origin.y + p.y * view->getScaleY()) * zoom);
    unsigned char rgba[4] = {};
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Rgb{rgba[0], rgba[1], rgba[2]};
}

// Sum of the channel differences, from 0 for equal colours to 765 between black and white.
int distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// How many pixels of a node's box are the padlock's gold.
int goldPixels(sg::SGNode* node)
{
    const sg::SGSize size = node->getContentSize();
    int gold = 0;
    // Steps by one of the node's points and leaves out the edges, so a 10 x 10 box gives 81
    // samples, whatever the window's scale. Each sample is a read of its own, which makes this
    // slow on large nodes.
    for (float y = 1; y < size.height; y += 1)
        for (float x = 1; x < size.width; x += 1) {
            const Rgb c = pixelAt(node, x, y);
            // Adds one when all three limits hold: (220, 170, 60) counts, while white fails on its
            // blue.
            gold += c.r > 180 && c.g > 130 && c.b < 110;
        }
    return gold;
}

TEST(MenuPanels, TheExitDialogIsOpaqueOverADimmedTitle)
{
    Launched game;
    auto* title = game.show<quenza::QZWelcomeLayer>(quenza::QZActions::createShowWelcomeSceneAction());
    ASSERT_NE(title, nullptr);
    quenza::QZConfirmNode* dialog = title->getNodeConfirm();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(title->getButtonPlay(), nullptr);
    // Read before the dialog opens, as the reference for the dimming: a corner with a sum of 400
    // has to fall below 300.
    const Rgb corner = pixelAt(title, 8, 8);
    dialog->setVisible(true);
    game.frames(5);
    EXPECT_TRUE(game.shot("24-title-exit-dialog"));
    // The screen around the dialog is dimmed.
    EXPECT_LT(pixelAt(title, 8, 8).sum(), corner.sum() * 3 / 4);
    // Inside the dialog's frame the Play button behind it shows no more than the bare
    // background does: the panel is one colour wherever it lies.
    sg::SGNode* play = title->getButtonPlay();
    // Three quarters of the way up the button, in its own points. The spot follows the button if
    // the layout moves it, but it must stay under the dialog's panel for the comparison to mean
    // anything.
    const Rgb overPlay = pixelAt(play, play->getContentSize().width / 2,
                                 play->getContentSize().height * 0.75f);
    // In the dialog's own points, left of and above its origin; this spot has to lie on the panel
    // but clear of Play.
    const Rgb overBackground = pixelAt(dialog, -130, 40);
    // Six in all leaves room for rounding in the blend, such as two steps in each channel.
    EXPECT_LE(distance(overPlay, overBackground), 6)
        << "over Play " << overPlay.r << "," << overPlay.g << "," << overPlay.b
        << ", over the background " << overBackground.r << "," << overBackground.g << ","
        << overBackground.b;
}

TEST(MenuPanels, TheFocusLooksUnlikeASwitchThatIsOn)
{
    Launched game;
    auto* settings =
        game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowOptionsSceneAction());
    ASSERT_NE(settings, nullptr);
    quenza::QZOptionsNode* options = settings->getNodeOptions();
    ASSERT_NE(options, nullptr);
    SGControlButtonPtr ok = options->getButton(quenza::QZOptionsNodeBase::Ok);
    SGControlButtonPtr effectsOn = options->getButton(quenza::QZOptionsNodeBase::Effects01L);
    SGControlButtonPtr help = options->getButton(quenza::QZOptionsNodeBase::Help);
    ASSERT_TRUE(ok && effectsOn && help);
    // A fresh start: OK has the focus, effects are on.
    ASSERT_TRUE(ok->isHighlighted());
    // Focus and a switch that is on both report themselves as highlighted, so the flag cannot tell
    // them apart and the colours below have to.
    ASSERT_TRUE(effectsOn->isHighlighted());
    ASSERT_FALSE(help->isHighlighted());
    EXPECT_TRUE(game.shot("25-options"));
    // Left of the caption, on each button's face.
    auto face = [](SGControlButtonPtr b) {
        // Taken at three tenths of the width and half the height, so every button is compared at
        // the same relative place.
        return pixelAt(b, b->getContentSize().width * 0.3f, b->getContentSize().height / 2);
    };
    // Twice the distance asked for between focus and no focus below. Faces of (200, 100, 50) and
    // (240, 150, 80) are exactly 120 apart and would still fail.
    EXPECT_GT(distance(face(ok), face(effectsOn)), 120) << "focus and on look alike";
    EXPECT_GT(distance(face(ok), face(help)), 60) << "focus and no focus look alike";
}

TEST(MenuPanels, TheStageSelectionAndTheCreditsScreenFromTheGamesLayouts)
{
    Launched game;
    pibo::user& progress = pibo::user::instance();
    // The progress is stored before the screen is shown, so that the stages are built from it.
    progress.setScore(101, 1234);
    progress.setAtoms(101, true);
    progress.setTime(101, 60);
    progress.setScore(102, 480);
    progress.setMolecules(102, true);

    auto* stages =
        game.show<quenza::QZStagesLayer>(quenza::QZActions::createShowStagesSceneAction(1));
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(game.shot("20-stages"));
    ASSERT_NE(stages->getButtonBack(), nullptr);
    ASSERT_NE(stages->getButtonNext(), nullptr);
    ASSERT_NE(stages->getButtonPrevious(), nullptr);
    for (auto* l : {stages->getLabelName(), stages->getLabelBadgesUnlock(), stages->getLabelScore(),
                    stages->getLabelBadgesTotal()})
        ASSERT_NE(l, nullptr);
    // The sum of the two scores set above, 1234 + 480.
    EXPECT_EQ(std::string(stages->getLabelScore()->getString()), "Score: 1714");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        quenza::QZStageNode* entry = stages->getNodeStage(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getStageId(), 101u + unsigned(i));
        ASSERT_NE(entry->getButton(), nullptr);
        EXPECT_TRUE(entry->getButton()->isVisible());
        // Stages 101 and 102 have scores and 103 follows a scored one, so indexes 0 to 2 are open;
        // 104 follows 103, which has none.
        EXPECT_EQ(entry->getButton()->isEnabled(), i < 3) << "stage 4 waits for a score on 3";
        ASSERT_NE(entry->getLabelStageName(), nullptr);
        ASSERT_NE(entry->getLabelStageScore(), nullptr);
        ASSERT_NE(entry->getNodeAtom(), nullptr);
        ASSERT_NE(entry->getNodeMolecule(), nullptr);
        ASSERT_NE(entry->getNodeTime(), nullptr);
    }
    // Index 0 is stage 101, given its atoms above, and index 1 is stage 102, given its molecules;
    // each badge is checked where it was earned.
    EXPECT_TRUE(stages->getNodeStage(0)->getNodeAtom()->isActive());
    EXPECT_TRUE(stages->getNodeStage(1)->getNodeMolecule()->isActive());
    // The locked stage shows its padlock; an open one does not.
    EXPECT_GT(goldPixels(stages->getNodeStage(3)->getButton()), 10);
    // Stage 103 is open though it has no score of its own, so this also shows that the padlock
    // follows the lock and not the missing score.
    EXPECT_EQ(goldPixels(stages->getNodeStage(2)->getButton()), 0);
    // Two badges do not open the way past the world.
    EXPECT_TRUE(stages->getButtonNext()->isVisible());
    EXPECT_FALSE(stages->getButtonNext()->isEnabled());

    // This replaces the stages screen; nothing obtained from stages is used from here on.
    auto* credits = game.show<quenza::QZCreditsLayer>(quenza::QZActions::createShowCreditsSceneAction());
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->getButtonBack(), nullptr);
    ASSERT_NE(credits->getLabelCredits(), nullptr);
    EXPECT_FALSE(credits->getLabelCredits()->getText().empty());
    EXPECT_TRUE(game.shot("21-credits"));
}

TEST(MenuPanels, TheHelpAndCreditsPanelsFromTheGamesLayouts)
{
    Launched game;
    auto* settings =
        game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowOptionsSceneAction());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->getNodeOptions(), nullptr);
    quenza::QZHelpNode* help = settings->getNodeOptions()->getNodeHelp();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->getButtonBack(), nullptr);
    // Goes through the class's own list of names, so a label added there is checked here without a
    // change.
    for (const char* l : quenza::QZHelpNodeBase::kLabelNames)
        ASSERT_NE(help->getLabel(l), nullptr) << l;
    ASSERT_NE(help->getNodeHelpDesktop(), nullptr);
    ASSERT_NE(help->getNodeHelpMobile(), nullptr);
    ASSERT_NE(help->getNodeHelpDesktop()->getLabelHelpDesktop(), nullptr);
    EXPECT_FALSE(help->getNodeHelpDesktop()->getLabelHelpDesktop()->getText().empty());
    ASSERT_NE(help->getNodeHelpMobile()->getLabelHelpMobileJump(), nullptr);
    ASSERT_NE(help->getNodeHelpMobile()->getLabelHelpMobileWalk(), nullptr);
    // Help, as its button would.
    help->setMainNode(settings->getNodeOptions()->getNodeMain());
    // The panel is given the main node before it becomes visible, the same order as for the
    // credits below.
    help->setVisible(true);
    game.frames(20);
    EXPECT_TRUE(game.shot("22-options-help"));

    // The about screen is a QZSettingsLayer too, so the variable is reused; the options and help
    // nodes found above belong to the earlier screen.
    settings = game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowAboutSceneAction());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->getNodeAbout(), nullptr);
    quenza::QZCreditsNode* credits = settings->getNodeAbout()->getNodeCredits();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->getButtonBack(), nullptr);
    ASSERT_NE(credits->getLabelCreditsText(), nullptr);
    credits->setMainNode(settings->getNodeAbout()->getNodeMain());
    credits->setVisible(true);
    // Lets the panel be drawn before the picture is saved.
    game.frames(20);
    EXPECT_TRUE(game.shot("23-about-credits"));
}

} // namespace
