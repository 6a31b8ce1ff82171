#pragma once

#include <cstddef>
#include <string>

// Where the program finds its resources and keeps its files on Linux.
// Folder texts carry no trailing "/".
namespace sg {

// The program's name, used for its own folders: "pibo".
const char* sgpProgramName();

// The folder "Resources" beside the executable.
std::string sgpResourceFolder();

// $XDG_CACHE_HOME (or ~/.cache) followed by "/" and the program's name.
std::string sgpCachesFolder();

// $XDG_DATA_HOME (or ~/.local/share) followed by "/" and the program's name.
std::string sgpDataFolder();

// Creates the folder and any missing parents; true when it exists afterwards.
bool sgpMakeFolders(const std::string& folder);

// Writes the bytes to a temporary file in the target's folder, syncs it and
// renames it over the target, so the target is always either the old or the
// new content. False (target untouched) on any failure.
bool sgpWriteFileAtomically(const std::string& path, const void* bytes, std::size_t length);

} // namespace sg
