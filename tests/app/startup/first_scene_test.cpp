/*
 * Checks which screen comes first for a device model, and that the game font is registered under
 * the names labels use. For the screens, two replaceable functions note which of them
 * showFirstScene calls. These functions are static to QZApplicationScene, so each round sets its
 * own and the test clears them after the loop.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/startup/AppController.h"
#include "app/startup/QZApplicationScene.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGRef.h"
#include "engine/images/SGFontLayer.h"
#include "support/platform_test_support.h"
#include "support/pool_support.h"

namespace {

using quenza::QZApplicationContext;
using quenza::QZApplicationScene;

TEST(FirstSceneTest, TheDeviceModelChoosesTheFirstScreen)
{
    struct Case
    {
        const char* machine;
        const char* shown;
    };
    const Case cases[] = {{"iPad3,1", "story"}, {"x86_64", "display"}, {"", "display"}};
    for (const Case& c : cases) {
        const std::string machine = c.machine;
        // The scene is never handed this context, so it has to be alive before showFirstScene
        // runs.
        QZApplicationContext context([machine] { return machine; });
        std::string shown;
        // Both functions refer to this round's shown and must not be called after the round ends.
        // Each returns a short delay, which gives the scene a real action to run.
        QZApplicationScene::setFirstScreenActions(
            [&] {
                shown = "story";
                return sg::SGDelayTime::create(0.1f);
            },
            [&] {
                shown = "display";
                return sg::SGDelayTime::create(0.1f);
            });
        sg::SGRef<QZApplicationScene> scene(new QZApplicationScene());
        scene->release();
        ASSERT_TRUE(scene->init());
        scene->showFirstScene();
        EXPECT_EQ(shown, c.shown) << c.machine;
        scene->cleanup();
    }
    // Without screens the first scene stays, with a log line.
    QZApplicationScene::setFirstScreenActions(nullptr, nullptr);
    // The empty model leads to the display screen, as in the table above, so the log names that
    // one as absent.
    QZApplicationContext context([] { return std::string(); });
    sg::SGRef<QZApplicationScene> scene(new QZApplicationScene());
    scene->release();
    testing::internal::CaptureStdout();
    scene->showFirstScene();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no display screen"), std::string::npos);
    pibotest::drain();
}

TEST(FirstSceneTest, AMissingGameFontIsLoggedAndStartUpGoesOn)
{
    testsupport::TempFolder root;
    testing::internal::CaptureStdout();
    // The temporary folder is empty, so there is no font file to find.
    EXPECT_FALSE(AppController::registerGameFont(root.path() + "/"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("err: cannot register the font"), std::string::npos) << log;
}

} // namespace

namespace {

// Labels ask for the family "Orbitron": it must reach the registered file, not the fallback.
TEST(FirstSceneTest, TheGameFontAnswersToTheFamilyLabelsAskFor)
{
    const std::string font = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf";
    if (!std::ifstream(font)) {
        GTEST_SKIP() << "the game font package is not installed";
    }
    testsupport::TempFolder root;
    std::filesystem::create_directories(root.path() + "/UI");
    // Another typeface is copied under the game font's file name, so the lookup has to go by the
    // registered name and not by the family stored in the file.
    std::filesystem::copy_file(font, root.path() + "/UI/Orbitron-Regular.ttf");
    ASSERT_TRUE(AppController::registerGameFont(root.path() + "/"));
    const std::u32string text = sg::sgpDecodeUTF8("Play the laboratory");
    // Fonts are told apart by the width of one line. A font that cannot be opened gives -1, which
    // the first check below catches.
    auto width = [&](const char* family) {
        std::shared_ptr<sg::sgFont> opened = sg::sgpOpenFont(family, 24);
        return opened ? opened->lineWidth(text, 0, text.size()) : -1.0f;
    };
    EXPECT_GT(width("Orbitron"), 0);
    EXPECT_EQ(width("Orbitron"), width("Orbitron-Regular"));
    EXPECT_NE(width("Orbitron"), width("DejaVu Sans"));
}

} // namespace
