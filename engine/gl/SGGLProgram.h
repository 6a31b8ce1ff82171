#pragma once

// One GLSL program: both shaders compiled after the built-in uniform header,
// attributes bound to the fixed locations, the built-in uniforms looked up
// after linking, and every uniform value sent through a per-program cache so
// that an unchanged value does not reach GL again. Main thread only.
#include "engine/base/SGObject.h"

namespace sg {

// Indexes of the built-in uniforms.
enum {
    kSGUniformPMatrix,
    kSGUniformMVMatrix,
    kSGUniformMVPMatrix,
    kSGUniformTime,
    kSGUniformSinTime,
    kSGUniformCosTime,
    kSGUniformRandom01,
    kSGUniformSampler,
    kSGUniform_MAX,
};

// Keys of the built-in programs in the shader cache.
#define kSGShader_PositionTextureColor "ShaderPositionTextureColor"
#define kSGShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kSGShader_PositionColor "ShaderPositionColor"
#define kSGShader_PositionTexture "ShaderPositionTexture"
#define kSGShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kSGShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kSGShader_Position_uColor "ShaderPosition_uColor"
#define kSGShader_PositionLengthTextureColor "ShaderPositionLengthTextureColor"
#define kSGShader_ControlSwitch "Shader_ControlSwitch"

// Names of the built-in uniforms.
#define kSGUniformPMatrix_s "SG_PMatrix"
#define kSGUniformMVMatrix_s "SG_MVMatrix"
#define kSGUniformMVPMatrix_s "SG_MVPMatrix"
#define kSGUniformTime_s "SG_Time"
#define kSGUniformSinTime_s "SG_SinTime"
#define kSGUniformCosTime_s "SG_CosTime"
#define kSGUniformRandom01_s "SG_Random01"
#define kSGUniformSampler_s "SG_Texture0"
#define kSGUniformAlphaTestValue "SG_alpha_value"

// Names of the vertex attributes.
#define kSGAttributeNameColor "a_color"
#define kSGAttributeNamePosition "a_position"
#define kSGAttributeNameTexCoord "a_texCoord"

struct SGUniformEntry;

class SGGLProgram : public SGObject
{
public:
    SGGLProgram();
    ~SGGLProgram() override;

    // Compiles and attaches both shaders (a null source is skipped). False,
    // with the GL info log written to the log, when a shader fails.
    bool initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray);
    bool initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename);
    void addAttribute(const char* attributeName, unsigned int index);
    // Links and deletes the shader objects. False, with the GL info log
    // written to the log, when GL reports that the link failed.
    bool link();
    void updateUniforms();
    void use();
    // Sends the projection, model-view and combined matrices (and time and random
    // values to programs that use them) before a draw.
    void setUniformsForBuiltins();

    int getUniformLocationForName(const char* name) const;
    int getUniformLocation(int builtin) const { return m_uUniforms[builtin]; }

    // True when the bytes differ from those last sent to the location (and
    // records them); false for a negative location or unchanged bytes.
    bool updateUniformLocation(int location, const void* data, unsigned int bytes);

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith2i(int location, int i1, int i2);
    void setUniformLocationWith3i(int location, int i1, int i2, int i3);
    void setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4);
    void setUniformLocationWith2iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith3iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith4iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith2fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWith3fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned int count);

    // Back to the unbuilt state without touching GL, for a rebuild after the
    // context was lost.
    void reset();

    // Autoreleased texts; the logs are null when GL has none.
    const char* description();
    const char* vertexShaderLog();
    const char* fragmentShaderLog();
    const char* programLog();

    unsigned int getProgram() const { return m_uProgram; }

private:
    bool compileShader(unsigned int* shader, unsigned int type, const char* source);
    void freeUniformCache();

    unsigned int m_uProgram = 0;
    unsigned int m_uVertShader = 0;
    unsigned int m_uFragShader = 0;
    int m_uUniforms[kSGUniform_MAX] = {};
    SGUniformEntry* m_pHashForUniforms = nullptr;
    bool m_bUsesTime = false;
};

} // namespace sg
