#pragma once

// Textures made in code for the drawing tests.
#include <cstdint>
#include <vector>

#include "engine/textures/SGTexture2D.h"

namespace pibo::test {

// A 2 x 2 opaque white RGBA8888 texture, autoreleased; needs a current GL context.
inline sg::SGTexture2D* whiteTexture()
{
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 255);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 2, 2,
                          sg::SGSize(2, 2));
    texture->autorelease();
    return texture;
}

} // namespace pibo::test
