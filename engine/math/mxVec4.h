#pragma once

// Four-component vectors. Every producing function writes its first argument and
// returns it; the output may be one of the inputs.

struct mxMat4;

struct mxVec4
{
    float x;
    float y;
    float z;
    float w;
};

mxVec4* mxVec4Fill(mxVec4* pOut, float x, float y, float z, float w);
mxVec4* mxVec4Add(mxVec4* pOut, const mxVec4* pV1, const mxVec4* pV2);
float mxVec4Dot(const mxVec4* pV1, const mxVec4* pV2);
float mxVec4Length(const mxVec4* pIn);
float mxVec4LengthSq(const mxVec4* pIn);
// A zero vector is not guarded: it yields infinities or NaN.
mxVec4* mxVec4Normalize(mxVec4* pOut, const mxVec4* pIn);
// Unlike the 2- and 3-component forms: a vector of length |s| along pIn.
mxVec4* mxVec4Scale(mxVec4* pOut, const mxVec4* pIn, float s);
mxVec4* mxVec4Subtract(mxVec4* pOut, const mxVec4* pV1, const mxVec4* pV2);
// M v.
mxVec4* mxVec4Transform(mxVec4* pOut, const mxVec4* pV, const mxMat4* pM);
// Strides count whole mxVec4 elements.
mxVec4* mxVec4TransformArray(mxVec4* pOut, unsigned int outStride, const mxVec4* pV,
                             unsigned int vStride, const mxMat4* pM, unsigned int count);
bool mxVec4AreEqual(const mxVec4* p1, const mxVec4* p2);
mxVec4* mxVec4Assign(mxVec4* pDestination, const mxVec4* pSource);
