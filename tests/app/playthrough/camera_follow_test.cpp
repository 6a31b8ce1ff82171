// The camera of a stage the bot plays in the level screen, frame by frame: wherever the
// run starts and whichever camera zone's record comes first, every frame that shows the
// level shows the hero on the window.
#include <sys/stat.h>

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/level/QZLevelLayer.h"
#include "app/level/QZLevelNode.h"
#include "app/scenes/QZActions.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "game/character/character.h"
#include "game/user/user.h"
#include "support/running_screen_support.h"
#include "support/stage_bot.h"
#include "support/stage_play_support.h"
#include "tools/png-file/PngFile.h"

namespace {

using testsupport::runningLevel;

const std::string kShots = PIBO_SCREENSHOT_DIR;

struct Start
{
    unsigned int checkpoint; // saved before the stage is shown: 0 from its start
    int width, height;       // the window
    const char* name;
};

// Sky Lab's camera draws back over the jetpack's flight and comes in again after it. From
// its start the hero walks out of the start's zone and meets the others later, each
// approached at its speeds; back at the second checkpoint (after a death) the flight's zone
// is the first record the new level's camera hears, taken at once, zoom and all.
const Start kStarts[] = {{0, 1000, 640, "from the start"},
                         {2, 600, 400, "from the second checkpoint"},
                         {2, 600, 1000, "from the second checkpoint, in a tall window"}};

TEST(CameraFollow, EveryFrameOfSkyLabShowsTheHeroOnTheWindowFromItsStartAndFromACheckpoint)
{
    testsupport::LaunchedGame game;
    game.launchInWindow(1024, 1000);
    for (const Start& run : kStarts) {
        SCOPED_TRACE(run.name);
        SDL_SetWindowSize(sg::SGWindowShell::sharedWindowShell()->getWindow(), run.width,
                          run.height);
        game.frames(2);
        pibo::user::instance().setStage(104);
        if (run.checkpoint == 0)
            pibo::user::instance().resetCheckpoint();
        else
            pibo::user::instance().setCheckpoint(104, run.checkpoint);
        ASSERT_NE(game.show<quenza::QZLevelLayer>(
                      quenza::QZActions::createShowLevelSceneAction(1, 104, false, false)),
                  nullptr);
        testsupport::WinWatcher watcher;
        StageBot bot(testsupport::runningStage());
        bot.output = [&game](pibo::commons::notification::pad::button b, bool down) {
            SDL_KeyboardEvent event = {};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.keysym.scancode = testsupport::keyFor(b);
            if (down)
                game.delegate().keyDown(event);
            else
                game.delegate().keyUp(event);
        };
        int shown = 0, away = 0;
        for (int frame = 0; frame < 60 * 120 && !watcher.won; ++frame) {
            bot.look();
            game.frames(1);
            quenza::QZLevelLayer* level = runningLevel();
            pibo::sprites::character* hero =
                level && level->getNodeLevel() ? level->getNodeLevel()->getCharacter() : nullptr;
            // Frames under the black of a death or of the level's coming in show nothing.
            sg::SGLayerColor* cover = level ? level->getNodeTransition() : nullptr;
            if (!hero || (cover && cover->isVisible() && cover->getOpacity() == 255))
                continue;
            ++shown;
            const sg::SGSize win = sg::SGDirector::sharedDirector()->getWinSize();
            const sg::SGPoint at = hero->getParent()->convertToWorldSpace(hero->getPosition());
            if (at.x >= 0 && at.y >= 0 && at.x <= win.width && at.y <= win.height)
                continue;
            if (away++ == 0) {
                ADD_FAILURE() << "frame " << frame << ": the hero is drawn at (" << at.x << ", "
                              << at.y << "), off the " << win.width << " x " << win.height
                              << " window, at level x " << hero->getPosition().x;
                mkdir(kShots.c_str(), 0755);
                pibo::png::saveViewport(
                    kShots + "/45-camera-lost-" + std::to_string(run.checkpoint) + "-" +
                    std::to_string(run.width) + "x" + std::to_string(run.height) + ".png");
            }
        }
        EXPECT_TRUE(watcher.won) << "not won after " << bot.frames << " frames";
        EXPECT_GT(shown, 600);
        EXPECT_EQ(away, 0) << "frames with the hero off the window";
    }
}

} // namespace
