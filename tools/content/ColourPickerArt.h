#pragma once

// The colour picker's sprite sheet, drawn by code: the panel, the hue ring, the disc with
// its overlay and shadow, and the knob.
#include <string>

namespace content {

// Writes "extensions/SGControlColourPickerSpriteSheet.png" and ".plist" under the folder
// (which ends in a slash); false when a file cannot be written.
bool writeColourPickerSheet(const std::string& folder);

} // namespace content
