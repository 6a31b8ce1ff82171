#pragma once
// The level's tiled surfaces (grass, dirt, steel, stone), drawn so that each image repeats
// seamlessly.
#include <string>

namespace art {

// Draws every tile image at the display mode's scale into its folder.
bool makeTiles(const std::string& imageFolder, int scale);

} // namespace art
