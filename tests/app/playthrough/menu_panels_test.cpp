// The stage selection, the credits screen and the help and credits panels as the game
// builds them from the layouts and catalogue the build wrote: every member bound to its
// class, and each saved as a PNG into the build's "screenshots" folder.
#include "tools/png-file/PngFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/base/SGArray.h"
#include "engine/files/SGUserDefault.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"

namespace {

const std::string kShots = PIBO_SCREENSHOT_DIR;

class Launched
{
public:
    Launched() : delegate(where())
    {
        AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
        delegate.applicationDidFinishLaunching();
        AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
        frames(10);
        // Medium quality, as chosen on the display screen.
        quenza::QZApplicationContext::instance()->setDisplayName(2);
    }
    ~Launched()
    {
        terminateApplication();
        frames(1);
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            sg::SGWindowShell::sharedWindowShell()->runFrame();
            usleep(16000);
        }
    }
    template <typename T> T* screen()
    {
        sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
        sg::SGArray* children = scene ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* s = dynamic_cast<T*>(children->objectAtIndex(i)))
                return s;
        return nullptr;
    }
    // Runs the action and waits for its screen, then lets it settle.
    template <typename T> T* show(sg::SGFiniteTimeAction* action)
    {
        sg::SGScene* before = sg::SGDirector::sharedDirector()->getRunningScene();
        before->runAction(action);
        for (int i = 0; i < 300; ++i) {
            if (sg::SGDirector::sharedDirector()->getRunningScene() != before && screen<T>()) {
                frames(40);
                return screen<T>();
            }
            frames(1);
        }
        return nullptr;
    }
    bool shot(const std::string& name)
    {
        mkdir(kShots.c_str(), 0755);
        return pibo::png::saveViewport(kShots + "/" + name + ".png");
    }

private:
    static pibo::application::environment where()
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        pibo::application::environment w;
        w.deviceModel = [] { return std::string("x86_64"); };
        return w;
    }

public:
    testsupport::TempHome home;
    AppDelegate delegate;
};

TEST(MenuPanels, TheStageSelectionAndTheCreditsScreenFromTheGamesLayouts)
{
    Launched game;
    pibo::user& progress = pibo::user::instance();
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
    EXPECT_EQ(std::string(stages->getLabelScore()->getString()), "Score: 1714");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        quenza::QZStageNode* entry = stages->getNodeStage(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getStageId(), 101u + unsigned(i));
        ASSERT_NE(entry->getButton(), nullptr);
        EXPECT_TRUE(entry->getButton()->isVisible());
        EXPECT_EQ(entry->getButton()->isEnabled(), i < 3) << "stage 4 waits for a score on 3";
        ASSERT_NE(entry->getLabelStageName(), nullptr);
        ASSERT_NE(entry->getLabelStageScore(), nullptr);
        ASSERT_NE(entry->getNodeAtom(), nullptr);
        ASSERT_NE(entry->getNodeMolecule(), nullptr);
        ASSERT_NE(entry->getNodeTime(), nullptr);
    }
    EXPECT_TRUE(stages->getNodeStage(0)->getNodeAtom()->isActive());
    EXPECT_TRUE(stages->getNodeStage(1)->getNodeMolecule()->isActive());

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
    help->setVisible(true);
    game.frames(20);
    EXPECT_TRUE(game.shot("22-options-help"));

    settings = game.show<quenza::QZSettingsLayer>(quenza::QZActions::createShowAboutSceneAction());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->getNodeAbout(), nullptr);
    quenza::QZCreditsNode* credits = settings->getNodeAbout()->getNodeCredits();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->getButtonBack(), nullptr);
    ASSERT_NE(credits->getLabelCreditsText(), nullptr);
    credits->setMainNode(settings->getNodeAbout()->getNodeMain());
    credits->setVisible(true);
    game.frames(20);
    EXPECT_TRUE(game.shot("23-about-credits"));
}

} // namespace
