#pragma once

// Process-wide copy of the GL state that changes most while drawing: the
// current program, the blend pair, the 2D texture of each unit, the bound
// vertex-array object and the three vertex-attribute arrays. Each setter
// reaches GL only when the requested value differs from the cached one.
// Main thread only.
namespace sg {

// Fixed attribute locations shared by every program and all drawing code.
enum {
    kSGVertexAttrib_Position = 0,
    kSGVertexAttrib_Color = 1,
    kSGVertexAttrib_TexCoords = 2,
    kSGVertexAttrib_MAX = 3,
};

// Flags of sgGLEnableVertexAttribs, one bit per attribute location.
enum {
    kSGVertexAttribFlag_None = 0,
    kSGVertexAttribFlag_Position = 1 << 0,
    kSGVertexAttribFlag_Color = 1 << 1,
    kSGVertexAttribFlag_TexCoords = 1 << 2,
    kSGVertexAttribFlag_PosColorTex =
        kSGVertexAttribFlag_Position | kSGVertexAttribFlag_Color | kSGVertexAttribFlag_TexCoords,
};

const unsigned int kSGMaxActiveTexture = 16;

// Forgets every cached value (and frees the GL matrix stacks) so that the
// next setter of each kind reaches GL; issues no GL call.
void sgGLInvalidateStateCache();

void sgGLUseProgram(unsigned int program);
void sgGLDeleteProgram(unsigned int program);

// (GL_ONE, GL_ZERO) switches blending off; any other pair switches it on.
void sgGLBlendFunc(unsigned int sfactor, unsigned int dfactor);
// As sgGLBlendFunc, but when every fragment drawn is opaque the two "over" pairs
// (GL_ONE or GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA) give the source itself, so
// blending goes off and the renderer need not read what it covers. Other pairs stay.
void sgGLBlendFuncForSource(unsigned int sfactor, unsigned int dfactor, bool opaqueSource);
void sgGLBlendResetToCache();

void sgGLBindTexture2D(unsigned int textureId);
void sgGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId);
// Both forget the name on every unit that holds it, then delete it.
void sgGLDeleteTexture(unsigned int textureId);
void sgGLDeleteTextureN(unsigned int textureUnit, unsigned int textureId);

void sgGLBindVAO(unsigned int vaoId);
void sgGLEnableVertexAttribs(unsigned int flags);

// GL capabilities are neither cached nor switched: both do nothing.
void sgGLEnable(unsigned int serverState);
void sgSetProjectionMatrixDirty();

} // namespace sg
