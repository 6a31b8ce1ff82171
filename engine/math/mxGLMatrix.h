#pragma once

#include "engine/math/mxMat4.h"
#include "engine/math/mxMat4Stack.h"

// Process-wide model-view, projection and texture matrix stacks in place of the
// fixed-function GL ones. The operations act on the top of the current stack.
// Main thread only.

#define MX_GL_MODELVIEW 0x1700
#define MX_GL_PROJECTION 0x1701
#define MX_GL_TEXTURE 0x1702

// Any other mode leaves the current stack as it was.
void mxGLMatrixMode(unsigned int mode);
void mxGLPushMatrix();
void mxGLPopMatrix();
void mxGLLoadIdentity();
void mxGLLoadMatrix(const mxMat4* pIn);
// top = top * pIn: the new transform applies first to vertices.
void mxGLMultMatrix(const mxMat4* pIn);
// The same for a 2D affine transform (z untouched): top = top * affine.
void mxGLMultAffine(float a, float b, float c, float d, float tx, float ty);
void mxGLTranslatef(float x, float y, float z);
// Angle in degrees.
void mxGLRotatef(float angle, float x, float y, float z);
void mxGLScalef(float x, float y, float z);
// Copies the top of the named stack, current or not; other modes leave pOut as it was.
void mxGLGetMatrix(unsigned int mode, mxMat4* pOut);
// Releases the stacks; the next operation that needs them builds fresh ones.
void mxGLFreeAll();
