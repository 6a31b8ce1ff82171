#include <string>

#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGL.h"

namespace sg {

namespace {

const char* glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The extension string of the current context; rebuilt from the indexed
// names when the context has no single string (a core profile).
std::string glExtensions()
{
    const GLubyte* all = glGetString(GL_EXTENSIONS);
    if (all != nullptr) {
        return reinterpret_cast<const char*>(all);
    }
    std::string joined;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* one = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (one != nullptr) {
            joined += reinterpret_cast<const char*>(one);
            joined += ' ';
        }
    }
    return joined;
}

} // namespace

void SGConfiguration::gatherGPUInfo()
{
    GLint maxTextureSize = 0;
    GLint maxTextureUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxTextureUnits);
    const std::string extensions = glExtensions();
    setGPUInfo(glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), extensions.c_str(),
               maxTextureSize, maxTextureUnits);
}

} // namespace sg
