#pragma once

// The title screen's Game Center list: a header line, then one line per row
// of the leaderboard (at most sixteen rows looked at), score zero-padded to
// five digits and the alias cut to at most 32 bytes without splitting a
// character. An empty leaderboard gives the empty text.
#include <cstddef>
#include <list>
#include <string>

#include "app/gamecenter/QZLeaderboard.h"

namespace quenza {

// The longest prefix of the UTF-8 text that fits in maxBytes bytes and ends
// on a character boundary.
std::string utf8Prefix(const std::string& text, std::size_t maxBytes);

std::string buildGameCenterText(const std::list<LeaderboardEntry const*>& rows);

} // namespace quenza
