#pragma once

#include <cstddef>

namespace sg {

// The most attributes one element of a document may have. The XML library checks
// each new attribute against all earlier ones of its element, so a hostile file of
// one element with a hundred thousand attributes would take minutes to parse; no
// file the engine reads comes anywhere near this.
constexpr std::size_t kSGMaxXMLAttributesPerElement = 1024;

// One linear pass over the text before it is parsed: false, with a log line, when
// some element has more attributes than the limit. Attributes are counted by their
// "=" outside quoted values; comments, CDATA sections, processing instructions and
// declarations are skipped. Says nothing else about whether the text is well formed.
bool sgpXMLAttributesWithinLimit(const char* text, std::size_t length,
                                 std::size_t limit = kSGMaxXMLAttributesPerElement);

} // namespace sg
