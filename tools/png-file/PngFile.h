// PNG files for the tools and tests: images drawn in code, and what a GL view shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pibo {
namespace png {

// Writes 8-bit RGBA rows, the top row first; false when the file cannot be written.
bool write(const std::string& path, int width, int height, const std::uint8_t* rgba);
inline bool write(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba)
{
    return rgba.size() >= std::size_t(width) * std::size_t(height) * 4 &&
           write(path, width, height, rgba.data());
}

// What the current GL viewport shows, top row first, made opaque (a screenshot should not
// depend on the alpha the scene happened to leave behind).
std::vector<std::uint8_t> readViewport(int& width, int& height);

// The current viewport written as a PNG; false when there is none or it cannot be written.
bool saveViewport(const std::string& path);

} // namespace png
} // namespace pibo
