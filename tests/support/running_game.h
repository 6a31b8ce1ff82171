#pragma once

// A running game over small layouts compiled from JSON into a temporary
// resource folder: frames, mouse clicks through the GL view and keys through
// the window shell, as a player gives them. The director lives once per
// process, so a test program holds one game at a time.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/gamecenter/QZGameCenter.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/scenes/QZScene.h"
#include "app/startup/QZApplicationScene.h"
#include "engine/base/SGArray.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "extensions/gui/SGControlButton.h"
#include "support/layout_json.h"
#include "support/platform_test_support.h"
#include "support/running_screen_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

namespace gametest {

using layoutjson::button;
using layoutjson::label;
using layoutjson::list;
using layoutjson::nested;
using layoutjson::root;

class Game
{
public:
    // The catalogue text and the layouts, by path under the resource folder
    // ("UI/UI/scene_x.sgbi" for scenes, "UI/UI/y.sgbi" for nested "UI/y").
    Game(const std::string& catalogue,
         const std::vector<std::pair<std::string, std::string>>& layouts)
    {
        testsupport::writeFile(folder / "UI/pibo.plist", catalogue);
        for (const auto& l : layouts)
            write(l.first, l.second);
        symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                (folder / "UI/Orbitron-Regular.ttf").c_str());
        app.launch(folder.path() + "/");
        // The launch opens its first screen a moment later; a test starts
        // from that screen, or from the launch scene when the catalogue has
        // none, never with the launch's own change still to come.
        runUntil([this] {
            sg::SGScene* running = director()->getRunningScene();
            return dynamic_cast<quenza::QZApplicationScene*>(running) == nullptr ||
                   running->numberOfRunningActions() == 0;
        });
        frames(2);
    }
    ~Game()
    {
        app.end();
        // The stages screen reports the total: the next test starts with no player and no
        // scores, as a new process would.
        quenza::QZGameCenter::shared()->resetForTesting();
        pibo::gamecenter::resetForTesting();
    }
    void write(const std::string& path, const std::string& json)
    {
        const auto bytes = layout::compileToBytes(json, "layout.json");
        testsupport::writeFile(folder / path, std::string(bytes.begin(), bytes.end()));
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
    // The screen layer of class T in the running scene, or null.
    template <typename T> T* screen() { return testsupport::runningScreenOf<T>(); }
    // Runs the action on the running scene and waits for a new screen of
    // class T to run and finish entering; null when none comes.
    template <typename T> T* show(sg::SGFiniteTimeAction* action)
    {
        sg::SGScene* before = director()->getRunningScene();
        before->runAction(action);
        return waitForNew<T>(before);
    }
    template <typename T> T* waitForNew(sg::SGScene* before)
    {
        if (!runUntil([&] { return director()->getRunningScene() != before && screen<T>(); }))
            return nullptr;
        frames(3);
        return screen<T>();
    }
    // The audio node of the running game scene, or null.
    quenza::QZAudioNode* audio()
    {
        auto* scene = dynamic_cast<quenza::QZScene*>(director()->getRunningScene());
        return scene ? scene->getAudioNode() : nullptr;
    }
    // A left click at the button's centre, then the frames a player's click
    // would leave before the next look (0: look at once).
    void click(sg::extension::SGControlButton* target, int after = 3)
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
        frames(after);
    }
    // A key pressed and released, then that many frames.
    void press(SDL_Scancode scancode, int after = 3)
    {
        for (bool down : {true, false}) {
            SDL_Event event = {};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.type = event.type;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            SDL_PushEvent(&event);
        }
        frames(after);
    }

    testsupport::LaunchedGame app;
    testsupport::TempFolder folder;
};

} // namespace gametest
