/*
 * Gathers the GPU facts from a live GL context and compares them with what the same context
 * reports when asked directly, so no particular driver is assumed.
 */
#include <string>

#include "engine/base/SGBool.h"
#include "engine/base/SGInteger.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGL.h"
#include "support/GLContext.h"

namespace {

using sg::SGConfiguration;

class ConfigurationGPUTest : public pibo::test::GLTest
{
protected:
    // The configuration is shared by the process, so the facts of this context are dropped before
    // another test reads them.
    void TearDown() override { SGConfiguration::purgeConfiguration(); }
};

TEST_F(ConfigurationGPUTest, GathersTheFactsOfTheLiveContext)
{
    SGConfiguration* config = SGConfiguration::sharedConfiguration();
    config->gatherGPUInfo();

    EXPECT_STREQ(config->getCString("gl.vendor"),
                 reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_STREQ(config->getCString("gl.renderer"),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_STREQ(config->getCString("gl.version"),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // Starting from zero lets a failed size query show up in the check that the size is positive,
    // instead of matching an equally empty fact.
    GLint maxSize = 0, maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
    EXPECT_GT(maxSize, 0);
    EXPECT_EQ(config->getMaxTextureSize(), maxSize);
    EXPECT_EQ(config->getMaxTextureUnits(), maxUnits);
    // Typed getter and keyed lookup must agree; the lookup returns a double.
    EXPECT_EQ(config->getNumber("gl.max_texture_units"), static_cast<double>(maxUnits));

    // Desktop GL has vertex-array objects and takes textures of any size.
    EXPECT_TRUE(config->supportsShareableVAO());
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getBool("gl.supports_vertex_array_object"));
    EXPECT_EQ(config->supportsPVRTC(), epoxy_has_gl_extension("GL_IMG_texture_compression_pvrtc"));
    EXPECT_EQ(config->checkForGLExtension("GL_ARB_vertex_array_object"),
              epoxy_has_gl_extension("GL_ARB_vertex_array_object"));
    // Neither the gathering nor the direct queries above may leave a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
