/*
 * Turns leaderboard rows into one block of text, cutting long aliases between UTF-8 characters.
 */
#include "app/menus/QZGameCenterText.h"

#include <cinttypes>
#include <cstdio>

namespace quenza {

std::string utf8Prefix(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    // text[end] is the first byte left out. For "é" (two bytes) and a limit of 1 it is a
    // continuation byte, so end drops to 0.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string buildGameCenterText(const std::list<LeaderboardEntry const*>& rows)
{
    if (rows.empty()) {
        return std::string();
    }
    std::string text = "     GAME CENTER \n";
    std::size_t taken = 0;
    for (const LeaderboardEntry* row : rows) {
        // Counted before the skip below, so null and unranked rows use up the sixteen too.
        if (taken++ == 16) {
            break;
        }
        if (!row || row->rank == 0) {
            continue;
        }
        char score[32];
        // Five is a minimum width: 42 gives 00042, 123456 stays whole.
        std::snprintf(score, sizeof score, "%05" PRIu64, static_cast<uint64_t>(row->score));
        text += "     " + std::string(score) + "   " + utf8Prefix(row->alias, 32) + " \n";
    }
    return text;
}

} // namespace quenza
