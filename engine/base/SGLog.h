#pragma once

// The engine's log line: "sg: ", the formatted text (at most 16383 characters)
// and a newline, on standard output, flushed.
namespace sg {

void SGLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace sg
