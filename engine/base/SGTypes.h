#pragma once

#include <cstdint>

// Plain colour values shared by the engine: three or four bytes, or four floats from 0 to 1.
namespace sg {

struct sgColor3B
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

struct sgColor4B
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

struct sgColor4F
{
    float r;
    float g;
    float b;
    float a;
};

constexpr sgColor3B sgWHITE = {255, 255, 255};

} // namespace sg
