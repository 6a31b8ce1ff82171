/*
 * Triangulates by clipping ears from V, a working list of indices into the contour, which itself
 * is not changed. The sign of signedArea decides the order in which triangulate fills V, so that
 * the walk runs counter-clockwise. A window of three neighbours then slides around V: isEar
 * accepts its middle corner if it turns left and pointInTriangle finds no other remaining vertex
 * inside. An accepted corner is written out and its index leaves V.
 */
#include "level/cutting/PolygonTriangulator.h"

namespace {
const float kEarEpsilon = 1e-10f;
}

float PolygonTriangulator::signedArea(const std::vector<b2Vec2>& contour)
{
    const int n = static_cast<int>(contour.size());
    float area = 0.0f;
    // p trails q and starts at the last point, so the closing edge counts too. The square (0,0),
    // (2,0), (2,2), (0,2) sums to 8, an area of 4.
    for (int p = n - 1, q = 0; q < n; p = q++) {
        area += contour[p].x * contour[q].y - contour[q].x * contour[p].y;
    }
    return area * 0.5f;
}

bool PolygonTriangulator::pointInTriangle(float Ax, float Ay, float Bx, float By, float Cx,
                                          float Cy, float Px, float Py)
{
    const float ax = Cx - Bx, ay = Cy - By;
    const float bx = Ax - Cx, by = Ay - Cy;
    const float cx = Bx - Ax, cy = By - Ay;
    const float apx = Px - Ax, apy = Py - Ay;
    const float bpx = Px - Bx, bpy = Py - By;
    const float cpx = Px - Cx, cpy = Py - Cy;
    const float aCrossBp = ax * bpy - ay * bpx;
    const float cCrossAp = cx * apy - cy * apx;
    const float bCrossCp = bx * cpy - by * cpx;
    // The three products add up to twice the signed area, so a clockwise triangle cannot pass;
    // isEar tests the turn first.
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

bool PolygonTriangulator::isEar(const std::vector<b2Vec2>& contour, int u, int v, int w, int n,
                                const std::vector<int>& V)
{
    const b2Vec2& A = contour[V[u]];
    const b2Vec2& B = contour[V[v]];
    const b2Vec2& C = contour[V[w]];
    // Reflex, straight or too thin.
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < kEarEpsilon) {
        return false;
    }
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) {
            continue;
        }
        const b2Vec2& P = contour[V[p]];
        if (pointInTriangle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y)) {
            return false;
        }
    }
    return true;
}

bool PolygonTriangulator::triangulate(const std::vector<b2Vec2>& contour,
                                      std::vector<b2Vec2>& result)
{
    const int n = static_cast<int>(contour.size());
    if (n < 3) {
        return false;
    }
    // Always work counter-clockwise.
    std::vector<int> V(n);
    if (signedArea(contour) > 0.0f) {
        for (int i = 0; i < n; ++i) {
            V[i] = i;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            V[i] = n - 1 - i;
        }
    }
    int nv = n;
    // Two full turns without an ear end the search; each cut refills the budget for the shorter
    // list.
    int budget = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        if (budget-- <= 0) {
            return false; // not simple, or degenerate
        }
        int u = v;
        if (u >= nv) {
            u = 0;
        }
        v = u + 1;
        if (v >= nv) {
            v = 0;
        }
        int w = v + 1;
        if (w >= nv) {
            w = 0;
        }
        if (isEar(contour, u, v, w, nv, V)) {
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);
            // Later indices move down one, so v now names the old w, which becomes the next u.
            V.erase(V.begin() + v);
            --nv;
            budget = 2 * nv;
        }
    }
    return true;
}
