#pragma once

// How the sound runtime reaches its files: only regular files are read, whole,
// up to a size, and a failure comes back as a reason for the log line, never
// as an exception. Paths are brought to one spelling before they are checked
// or used as keys.
#include <cstddef>
#include <string>

namespace soundrt {

// Reads the regular file at the path, at most `limit` bytes long; false with
// the reason ("is a folder", "cannot be opened: ...", ...) otherwise.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                     std::string& reason);

// The path with repeated separators and "." components removed and no
// trailing separator ("audio/./x.wav" and "audio//x.wav" are "audio/x.wav");
// ".." components are kept as they are. A leading "/" stays.
std::string normalisePath(const std::string& path);

// True when the relative path names a file inside its base folder: not empty,
// not absolute, and no ".." component (a link below the folder could make a
// climb land elsewhere, so none is resolved).
bool staysInside(const std::string& relative);

} // namespace soundrt
