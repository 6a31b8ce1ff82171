#pragma once

#include <cstdint>

// Plain values shared by the engine: colours as three or four bytes or four floats from 0
// to 1, GL vertex records and blend pairs.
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

// GL vertex records, used as vertex data unchanged: their layout is what the attribute
// pointers describe.
struct sgVertex2F
{
    float x;
    float y;
};

struct sgVertex3F
{
    float x;
    float y;
    float z;
};

struct sgTex2F
{
    float u;
    float v;
};

// 20 bytes: position, colour, texture coordinates.
struct sgV2F_C4B_T2F
{
    sgVertex2F vertices;
    sgColor4B colors;
    sgTex2F texCoords;
};

// 24 bytes: position, colour, texture coordinates.
struct sgV3F_C4B_T2F
{
    sgVertex3F vertices;
    sgColor4B colors;
    sgTex2F texCoords;
};

// Corners in the order top-left, bottom-left, top-right, bottom-right.
struct sgV3F_C4B_T2F_Quad
{
    sgV3F_C4B_T2F tl;
    sgV3F_C4B_T2F bl;
    sgV3F_C4B_T2F tr;
    sgV3F_C4B_T2F br;
};

// Whether all four corners have full alpha.
inline bool sgQuadIsOpaque(const sgV3F_C4B_T2F_Quad& quad)
{
    return (quad.tl.colors.a & quad.bl.colors.a & quad.tr.colors.a & quad.br.colors.a) == 255;
}

// A pair of GL blend factors.
struct sgBlendFunc
{
    unsigned int src;
    unsigned int dst;
};

} // namespace sg
