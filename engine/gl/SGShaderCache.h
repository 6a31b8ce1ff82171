#pragma once

// The process-wide table of GL programs by key, filled with the nine
// built-in programs on first use. Main thread only.
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace sg {

class SGDictionary;
class SGGLProgram;

enum {
    kSGShaderType_PositionTextureColor,
    kSGShaderType_PositionTextureColorAlphaTest,
    kSGShaderType_PositionColor,
    kSGShaderType_PositionTexture,
    kSGShaderType_PositionTexture_uColor,
    kSGShaderType_PositionTextureA8Color,
    kSGShaderType_Position_uColor,
    kSGShaderType_PositionLengthTextureColor,
    kSGShaderType_ControlSwitch,
    kSGShaderType_MAX,
};

class SGShaderCache : public SGObject
{
public:
    SGShaderCache();
    ~SGShaderCache() override;

    static SGShaderCache* sharedShaderCache();
    // Releases the cache and its programs; the next use builds them again.
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Rebuilds the built-in programs in place (all but the control switch)
    // so that holders of the program objects keep valid ones.
    void reloadDefaultShaders();

    // Null when no program has the key.
    SGGLProgram* programForKey(const char* key);
    void addProgram(SGGLProgram* program, const char* key);

    // Whether the program is one of the built-in ones whose colour is the texture's times
    // the vertex colour (with or without the alpha test): its alpha is 1 wherever both are.
    bool drawsTextureTimesColour(const SGGLProgram* program) const
    {
        return program != nullptr &&
               (program == m_textureColour.get() || program == m_textureColourAlphaTest.get());
    }

private:
    void loadDefaultShader(SGGLProgram* program, int type);

    SGDictionary* m_pPrograms = nullptr;
    SGRef<SGGLProgram> m_textureColour;
    SGRef<SGGLProgram> m_textureColourAlphaTest;
};

} // namespace sg
