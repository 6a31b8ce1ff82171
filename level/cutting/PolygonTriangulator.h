#pragma once
// Ear-clipping triangulation of a simple polygon given as an ordered contour.
#include <vector>

#include <box2d/box2d.h>

class PolygonTriangulator
{
public:
    // Appends the contour's triangles to `result`, three points each, counter-clockwise
    // whatever the contour's orientation. False for fewer than three points or a contour
    // that is not simple; triangles found before a failure stay in `result`.
    static bool triangulate(const std::vector<b2Vec2>& contour, std::vector<b2Vec2>& result);
    // Positive for counter-clockwise order; 0 for an empty contour.
    static float signedArea(const std::vector<b2Vec2>& contour);
    // Whether the corner (V[u], V[v], V[w]) can be cut off.
    static bool isEar(const std::vector<b2Vec2>& contour, int u, int v, int w, int n,
                      const std::vector<int>& V);
    // Edges and corners count as inside.
    static bool pointInTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                                float Px, float Py);
};
