/*
 * Moves one index forward through the text: at each "<" it tells the construct by its opening
 * characters and jumps past its end, counting "=" signs only inside tags. Each branch leaves the
 * index further on, and an unterminated construct runs to the end of the text, so the scan ends on
 * malformed input too.
 */
#include "engine/base/SGXMLPrescan.h"

#include <cstring>
#include <string_view>

#include "engine/base/SGLog.h"

namespace sg {

namespace {

// The position just past the first `end` at or after `from`, or the text's length.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view end)
{
    std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

bool startsAt(std::string_view text, std::size_t at, std::string_view prefix)
{
    // Near the end of the text compare sees a shorter piece, which simply does not match.
    return text.compare(at, prefix.size(), prefix) == 0;
}

} // namespace

bool sgpXMLAttributesWithinLimit(const char* data, std::size_t length, std::size_t limit)
{
    if (!data)
        return true;
    const std::string_view text(data, length);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The longer openings must be tested before "<!", which would end a comment or CDATA
        // section at the first ">" inside it.
        if (startsAt(text, i, "<!--")) {
            i = skipPast(text, i + 4, "-->");
        } else if (startsAt(text, i, "<![CDATA[")) {
            i = skipPast(text, i + 9, "]]>");
        } else if (startsAt(text, i, "<?")) {
            i = skipPast(text, i + 2, "?>");
        } else if (startsAt(text, i, "<!")) {
            i = skipPast(text, i + 2, ">");
        } else {
            // A start or end tag: its "=" signs outside quotes, up to its ">".
            std::size_t count = 0;
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++count;
                } else if (c == '>' || c == '<') {
                    break;
                }
            }
            if (count > limit) {
                SGLog("XML: an element has more than %zu attributes, the document is refused",
                      limit);
                return false;
            }
            // A "<" that broke off the tag is not consumed, so the next round reads it as a new
            // construct.
            i = j < text.size() && text[j] == '>' ? j + 1 : j;
        }
    }
    return true;
}

} // namespace sg
