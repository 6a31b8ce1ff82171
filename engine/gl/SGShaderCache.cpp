/*
 * Builds the built-in GL programs and hands them out by string key from one lazily created cache.
 * The first call of sharedShaderCache runs init, which makes the table and fills it through
 * loadDefaultShaders; loadDefaultShader builds one program, both then and on a reload. Key,
 * sources and attributes are all chosen by the same type number, so a new built-in type needs an
 * entry in the enum, in kKeys and in the switch. Programs added by callers share the same table.
 */
#include "engine/gl/SGShaderCache.h"

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaders.h"

namespace sg {

namespace {

SGShaderCache* s_sharedShaderCache = nullptr;

// Indexed by the shader type, so the order must be that of the enum; a swapped pair would file
// each program under the other's key.
const char* const kKeys[kSGShaderType_MAX] = {
    kSGShader_PositionTextureColor,   kSGShader_PositionTextureColorAlphaTest,
    kSGShader_PositionColor,          kSGShader_PositionTexture,
    kSGShader_PositionTexture_uColor, kSGShader_PositionTextureA8Color,
    kSGShader_Position_uColor,        kSGShader_PositionLengthTextureColor,
    kSGShader_ControlSwitch,
};

} // namespace

SGShaderCache::SGShaderCache() = default;

SGShaderCache::~SGShaderCache()
{
    SG_SAFE_RELEASE(m_pPrograms);
}

SGShaderCache* SGShaderCache::sharedShaderCache()
{
    if (s_sharedShaderCache == nullptr) {
        s_sharedShaderCache = new SGShaderCache();
        if (!s_sharedShaderCache->init()) {
            SG_SAFE_RELEASE_NULL(s_sharedShaderCache);
        }
    }
    return s_sharedShaderCache;
}

void SGShaderCache::purgeSharedShaderCache()
{
    SG_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

bool SGShaderCache::init()
{
    m_pPrograms = new SGDictionary();
    loadDefaultShaders();
    return true;
}

void SGShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kSGShaderType_MAX; ++type) {
        SGGLProgram* program = new SGGLProgram();
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, kKeys[type]);
        // Kept so that drawsTextureTimesColour can tell these two by comparing pointers, without a
        // key lookup.
        if (type == kSGShaderType_PositionTextureColor) {
            m_textureColour = program;
        } else if (type == kSGShaderType_PositionTextureColorAlphaTest) {
            m_textureColourAlphaTest = program;
        }
        // Drops the reference from new; the table and, for two of the types, the members keep the
        // program.
        program->release();
    }
}

void SGShaderCache::reloadDefaultShaders()
{
    // The control switch is the last type before the maximum, so this bound leaves it out.
    for (int type = 0; type < kSGShaderType_ControlSwitch; ++type) {
        SGGLProgram* program = programForKey(kKeys[type]);
        if (program != nullptr) {
            program->reset();
            loadDefaultShader(program, type);
        }
    }
}

void SGShaderCache::loadDefaultShader(SGGLProgram* program, int type)
{
    const char* vertex = nullptr;
    const char* fragment = nullptr;
    bool position = true, color = false, texCoord = false;
    const char* texCoordName = kSGAttributeNameTexCoord;
    switch (type) {
    case kSGShaderType_PositionTextureColor:
        vertex = sgPositionTextureColor_vert;
        fragment = sgPositionTextureColor_frag;
        color = texCoord = true;
        break;
    case kSGShaderType_PositionTextureColorAlphaTest:
        vertex = sgPositionTextureColor_vert;
        fragment = sgPositionTextureColorAlphaTest_frag;
        color = texCoord = true;
        break;
    case kSGShaderType_PositionColor:
        vertex = sgPositionColor_vert;
        fragment = sgPositionColor_frag;
        color = true;
        break;
    case kSGShaderType_PositionTexture:
        vertex = sgPositionTexture_vert;
        fragment = sgPositionTexture_frag;
        texCoord = true;
        break;
    case kSGShaderType_PositionTexture_uColor:
        vertex = sgPositionTexture_vert;
        fragment = sgPositionTexture_uColor_frag;
        texCoord = true;
        break;
    case kSGShaderType_PositionTextureA8Color:
        vertex = sgPositionTextureColor_vert;
        fragment = sgPositionTextureA8Color_frag;
        color = texCoord = true;
        break;
    // Colour comes from a uniform, so no colour attribute is named; the vertex stage passes it on
    // in the varying that sgPositionColor_frag reads.
    case kSGShaderType_Position_uColor:
        vertex = sgPosition_uColor_vert;
        fragment = sgPositionColor_frag;
        break;
    case kSGShaderType_PositionLengthTextureColor:
        vertex = sgPositionColorLengthTexture_vert;
        fragment = sgPositionColorLengthTexture_frag;
        color = texCoord = true;
        // This source spells the attribute with a small c, and names in GLSL are case-sensitive.
        texCoordName = "a_texcoord";
        break;
    case kSGShaderType_ControlSwitch:
        vertex = sgPositionTextureColor_vert;
        fragment = sgExSwitchMask_frag;
        color = texCoord = true;
        break;
    default:
        return;
    }
    if (!program->initWithVertexShaderByteArray(vertex, fragment)) {
        SGLog("SGShaderCache: built-in program %s did not build", kKeys[type]);
    }
    // Attribute locations take effect only at the next link, so they are named before it; the
    // fixed numbers let the same vertex set-up serve different programs.
    if (position) {
        program->addAttribute(kSGAttributeNamePosition, kSGVertexAttrib_Position);
    }
    if (color) {
        program->addAttribute(kSGAttributeNameColor, kSGVertexAttrib_Color);
    }
    if (texCoord) {
        program->addAttribute(texCoordName, kSGVertexAttrib_TexCoords);
    }
    program->link();
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
}

SGGLProgram* SGShaderCache::programForKey(const char* key)
{
    // The cast holds because loadDefaultShaders and addProgram store nothing but SGGLProgram
    // objects.
    return static_cast<SGGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

void SGShaderCache::addProgram(SGGLProgram* program, const char* key)
{
    m_pPrograms->setObject(program, std::string(key));
}

} // namespace sg
