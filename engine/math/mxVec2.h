#pragma once

// Two-component vectors. Every producing function writes its first argument and
// returns it.

struct mxMat3;

struct mxVec2
{
    float x;
    float y;
};

mxVec2* mxVec2Fill(mxVec2* pOut, float x, float y);
float mxVec2Length(const mxVec2* pIn);
float mxVec2LengthSq(const mxVec2* pIn);
// A zero vector is not guarded: it yields infinities or NaN.
mxVec2* mxVec2Normalize(mxVec2* pOut, const mxVec2* pIn);
mxVec2* mxVec2Add(mxVec2* pOut, const mxVec2* pV1, const mxVec2* pV2);
float mxVec2Dot(const mxVec2* pV1, const mxVec2* pV2);
mxVec2* mxVec2Subtract(mxVec2* pOut, const mxVec2* pV1, const mxVec2* pV2);
// pV as a point: (m0 x + m3 y + m6, m1 x + m4 y + m7).
mxVec2* mxVec2Transform(mxVec2* pOut, const mxVec2* pV, const mxMat3* pM);
mxVec2* mxVec2Scale(mxVec2* pOut, const mxVec2* pIn, float s);
bool mxVec2AreEqual(const mxVec2* p1, const mxVec2* p2);
