/*
 * Writes text lines to standard output and shows a modal warning box, whose two texts go to the
 * engine log if SDL cannot display it.
 */
#include "engine/platform/SGPlatformServices.h"

#include <cstdio>

#include <SDL.h>

#include "engine/base/SGLog.h"
#include "engine/platform/SGWindowShell.h"

namespace sg {

void SGLuaLog(const char* text)
{
    std::fputs(text != nullptr ? text : "", stdout);
    std::fputc('\n', stdout);
}

void SGMessageBox(const char* msg, const char* title)
{
    // SDL's box has a title bar and one text: the headline goes on the bar.
    const char* headline = msg != nullptr ? msg : "";
    const char* details = title != nullptr ? title : "";
    const SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"};
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_WARNING;
    // Null while the shell has no window open; SDL then shows the box without a parent.
    box.window = SGWindowShell::sharedWindowShell()->getWindow();
    box.title = headline;
    box.message = details;
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = 0;
    // Blocks until the box is closed; with a single button, the pressed id is not needed.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        SGLog("message box: %s: %s", headline, details);
    }
}

} // namespace sg
