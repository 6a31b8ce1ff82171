#pragma once

// The about panel's outside links. Only the fixed https addresses below are
// ever opened, and only through SDL's URL opener (no shell is involved); a
// refused address or a failed opening is logged and the game goes on.
#include <functional>
#include <string>

namespace quenza {

enum class QZOutsideLink {
    Rate,
    AppsTarvel,
    AppsKX4,
    AppsGlimmerpod,
    AppsSonexa,
    AppsBandloop,
    FollowFacebook,
    FollowTwitter,
    FollowWeb,
};

// The address of a link.
std::string outsideLinkAddress(QZOutsideLink link);

// Opens one of the fixed addresses; false (logged) for any other text or
// when the system cannot open it.
bool openURL(const std::string& url);

// Tests put a recorder in place of the system opener; it answers 0 on
// success as SDL does. Null restores the system opener.
using QZURLOpener = std::function<int(const char* url)>;
void setURLOpenerForTesting(QZURLOpener opener);

} // namespace quenza
