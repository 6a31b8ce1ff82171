#pragma once
// The stage bot at the keyboard of the running game's level screen: what it looks at, the
// keys its pad buttons are, and the victories the level screen hears of.
#include <SDL.h>

#include "app/level/QZLevelLayer.h"
#include "app/level/QZLevelNode.h"
#include "engine/base/SGObject.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/context.h"
#include "game/commons/pad.h"
#include "support/running_screen_support.h"
#include "support/stage_bot.h"

namespace testsupport {

// The level screen that runs now, or null.
inline quenza::QZLevelLayer* runningLevel()
{
    return runningScreenOf<quenza::QZLevelLayer>();
}

// Counts the hero's victories as the level screen hears of them.
class WinWatcher : public sg::SGObject
{
public:
    WinWatcher()
    {
        addCharacterWinObserver(this, static_cast<sg::SEL_SGCallFuncO>(&WinWatcher::onWin));
    }
    ~WinWatcher() override { removeCharacterWinObserver(this); }
    void onWin(sg::SGObject*) { won = true; }
    bool won = false;
};

// The bot, looking at whatever level screen runs now; a death reads the stage again
// through the loading screen, and the bot finds the new level by itself.
inline StageBot::Level runningStage()
{
    auto runner = [] {
        quenza::QZLevelLayer* level = runningLevel();
        return level ? level->getNodeLevel() : nullptr;
    };
    return StageBot::Level{[runner] { return runner() ? runner()->getCharacter() : nullptr; },
                           [runner] { return runner() ? runner()->getWorld() : nullptr; },
                           [runner] { return runner() ? runner()->getLoader() : nullptr; },
                           [] { return pibo::context::instance(); }};
}

inline SDL_Scancode keyFor(pibo::commons::notification::pad::button b)
{
    using pibo::commons::notification::pad::button;
    return b == button::left ? SDL_SCANCODE_LEFT
                             : (b == button::right ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_SPACE);
}

} // namespace testsupport
