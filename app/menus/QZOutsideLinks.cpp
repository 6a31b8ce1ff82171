/*
 * Turns each outside link into its fixed address and opens an address only if it is one of those.
 * One table serves both the lookup and the check, so a new link needs an entry there as well as in
 * the enum. A replaceable opener stands between the check and SDL.
 */
#include "app/menus/QZOutsideLinks.h"

#include <SDL.h>

#include "engine/base/SGLog.h"

namespace quenza {

namespace {

// Indexed by the value of QZOutsideLink, so it must keep the enum's order: Rate is 0, FollowWeb is
// 8.
const char* const kAddresses[] = {
    "https://quenza.example.com/rate",
    "https://quenza.example.com/apps/tarvel",
    "https://quenza.example.com/apps/kx4",
    "https://quenza.example.com/apps/glimmerpod",
    "https://quenza.example.com/apps/sonexa",
    "https://quenza.example.com/apps/bandloop",
    "https://quenza.example.com/follow/facebook",
    "https://quenza.example.com/follow/twitter",
    "https://quenza.example.com/",
};

QZURLOpener& opener()
{
    static QZURLOpener current;
    return current;
}

} // namespace

std::string outsideLinkAddress(QZOutsideLink link)
{
    return kAddresses[static_cast<int>(link)];
}

void setURLOpenerForTesting(QZURLOpener replacement)
{
    opener() = std::move(replacement);
}

bool openURL(const std::string& url)
{
    // Only a full match counts: the last address without its final slash is refused.
    bool known = false;
    for (const char* address : kAddresses) {
        known = known || url == address;
    }
    if (!known || url.compare(0, 8, "https://") != 0) {
        sg::SGLog("ERR: refusing to open the address %s", url.c_str());
        return false;
    }
    int answer = opener() ? opener()(url.c_str()) : SDL_OpenURL(url.c_str());
    if (answer != 0) {
        sg::SGLog("ERR: cannot open %s: %s", url.c_str(), opener() ? "failed" : SDL_GetError());
        return false;
    }
    return true;
}

} // namespace quenza
