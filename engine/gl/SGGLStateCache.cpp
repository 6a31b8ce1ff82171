/*
 * Shadows the GL state that drawing changes most in file-scope variables, so that a repeated
 * request costs no GL call. A setter compares its argument with the stored value and, on a
 * difference, stores it and calls GL. This works only while the stored values match GL, so code
 * that changes this state directly must put it back afterwards. Deleting a program or texture
 * drops its name here too, since GL can hand the same name out again.
 */
#include "engine/gl/SGGLStateCache.h"

#include "engine/math/mxGLMatrix.h"
#include "engine/gl/SGGL.h"

namespace sg {

namespace {

// Stands for a value not known, so the first comparison with a real name or blend factor differs
// and the call goes through.
const unsigned int kUnknown = 0xFFFFFFFFu;

unsigned int s_currentProgram = kUnknown;
unsigned int s_boundTextures[kSGMaxActiveTexture] = {
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
unsigned int s_blendSource = kUnknown;
unsigned int s_blendDest = kUnknown;
unsigned int s_vao = 0;
bool s_attribEnabled[kSGVertexAttrib_MAX] = {false, false, false};

void applyBlend(unsigned int sfactor, unsigned int dfactor)
{
    // Source times one plus destination times zero is the source itself, so blending can be off
    // and no factors need setting.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

} // namespace

void sgGLInvalidateStateCache()
{
    mxGLFreeAll();
    s_currentProgram = kUnknown;
    for (unsigned int& name : s_boundTextures) {
        name = kUnknown;
    }
    s_blendSource = kUnknown;
    s_blendDest = kUnknown;
    s_vao = 0;
    for (bool& enabled : s_attribEnabled) {
        enabled = false;
    }
}

void sgGLUseProgram(unsigned int program)
{
    if (program != s_currentProgram) {
        s_currentProgram = program;
        glUseProgram(program);
    }
}

void sgGLDeleteProgram(unsigned int program)
{
    if (program == s_currentProgram) {
        s_currentProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void sgGLBlendFunc(unsigned int sfactor, unsigned int dfactor)
{
    if (sfactor == s_blendSource && dfactor == s_blendDest) {
        return;
    }
    s_blendSource = sfactor;
    s_blendDest = dfactor;
    applyBlend(sfactor, dfactor);
}

void sgGLBlendFuncForSource(unsigned int sfactor, unsigned int dfactor, bool opaqueSource)
{
    if (opaqueSource && dfactor == GL_ONE_MINUS_SRC_ALPHA &&
        (sfactor == GL_ONE || sfactor == GL_SRC_ALPHA)) {
        sgGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        sgGLBlendFunc(sfactor, dfactor);
    }
}

void sgGLBlendResetToCache()
{
    // Writes without comparing, so it takes effect where sgGLBlendFunc, seeing an unchanged pair,
    // would return early.
    glBlendEquation(GL_FUNC_ADD);
    applyBlend(s_blendSource, s_blendDest);
}

void sgGLBindTexture2D(unsigned int textureId)
{
    sgGLBindTexture2DN(0, textureId);
}

void sgGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId)
{
    // The unit is used as an index, so it must be below kSGMaxActiveTexture. After a bind this
    // unit stays the active one.
    if (s_boundTextures[textureUnit] != textureId) {
        s_boundTextures[textureUnit] = textureId;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void sgGLDeleteTexture(unsigned int textureId)
{
    sgGLDeleteTextureN(0, textureId);
}

void sgGLDeleteTextureN(unsigned int /*textureUnit*/, unsigned int textureId)
{
    // GL unbinds a deleted texture from every unit, so every entry naming it
    // is stale, not only the one of the unit given; a reused name must bind.
    for (unsigned int& name : s_boundTextures) {
        if (name == textureId) {
            name = kUnknown;
        }
    }
    GLuint name = textureId;
    glDeleteTextures(1, &name);
}

void sgGLBindVAO(unsigned int vaoId)
{
    if (s_vao != vaoId) {
        s_vao = vaoId;
        glBindVertexArrayAPPLE(vaoId);
    }
}

void sgGLEnableVertexAttribs(unsigned int flags)
{
    // Array enables belong to the bound vertex-array object, and s_attribEnabled describes object
    // 0 alone, so that one is bound first. With all three arrays on, flags 5 (binary 101) disables
    // only location 1.
    sgGLBindVAO(0);
    for (unsigned int index = 0; index < kSGVertexAttrib_MAX; ++index) {
        const bool enable = (flags & (1u << index)) != 0;
        if (enable != s_attribEnabled[index]) {
            if (enable) {
                glEnableVertexAttribArray(index);
            } else {
                glDisableVertexAttribArray(index);
            }
            s_attribEnabled[index] = enable;
        }
    }
}

void sgGLEnable(unsigned int /*serverState*/) {}

void sgSetProjectionMatrixDirty() {}

} // namespace sg
