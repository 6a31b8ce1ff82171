/*
 * Builds shader programs in a live GL context and checks them by asking GL itself, not the program
 * object alone. Programs come either from the shared shader cache or from buildProgram, which
 * follows the order the class needs: compile, name the attributes, link, then look up the
 * uniforms. On that basis the tests cover fixed attribute slots, the per-program cache that holds
 * back unchanged uniform values, error logging and reloading.
 */
#include <string>

#include "engine/rendering/SGGL.h"
#include "engine/rendering/SGGLProgram.h"
#include "engine/rendering/SGGLStateCache.h"
#include "engine/rendering/SGShaderCache.h"
#include "support/GLContext.h"

namespace {

using pibo::test::GLTest;
using sg::SGGLProgram;

// SG_MVPMatrix is used without a declaration, so this source compiles only because the program
// class supplies one.
const char* const kVertex = "attribute vec4 a_position;\n"
                            "void main() { gl_Position = SG_MVPMatrix * a_position; }\n";
const char* const kFragment = "uniform vec4 u_color;\n"
                              "void main() { gl_FragColor = u_color; }\n";

// An attribute slot takes effect at link time, so it is set before linking; uniform locations
// exist only afterwards, so they are read last. The caller owns the program and must release it.
SGGLProgram* buildProgram(const char* vertex, const char* fragment)
{
    SGGLProgram* program = new SGGLProgram();
    EXPECT_TRUE(program->initWithVertexShaderByteArray(vertex, fragment));
    program->addAttribute(kSGAttributeNamePosition, sg::kSGVertexAttrib_Position);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    return program;
}

// Reads the value GL holds, past the program's own cache, which is what lets a test tell a sent
// value from a withheld one.
std::array<float, 4> uniform4(SGGLProgram* program, int location)
{
    std::array<float, 4> v{};
    glGetUniformfv(program->getProgram(), location, v.data());
    return v;
}

class GLProgramTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The context comes first, then the remembered GL state is dropped, since bindings noted
        // in an earlier test need not hold in this one.
        GLTest::SetUp();
        sg::sgGLInvalidateStateCache();
    }
    void TearDown() override { sg::SGShaderCache::purgeSharedShaderCache(); }
};

TEST_F(GLProgramTest, BuiltInProgramsLinkWithTheirAttributesAndUniforms)
{
    struct Case
    {
        const char* key;
        const char* texCoordName; // null when the program takes none
        bool color;
        bool sampler;
    };
    // The names are matched exactly: the length program spells its attribute "a_texcoord", with a
    // small c. A null name skips the check of slot 2.
    const Case cases[] = {
        {kSGShader_PositionTextureColor, "a_texCoord", true, true},
        {kSGShader_PositionTextureColorAlphaTest, "a_texCoord", true, true},
        {kSGShader_PositionColor, nullptr, true, false},
        {kSGShader_PositionTexture, "a_texCoord", false, true},
        {kSGShader_PositionTexture_uColor, "a_texCoord", false, true},
        {kSGShader_PositionTextureA8Color, "a_texCoord", true, true},
        {kSGShader_Position_uColor, nullptr, false, false},
        {kSGShader_PositionLengthTextureColor, "a_texcoord", true, false},
        {kSGShader_ControlSwitch, "a_texCoord", true, false},
    };
    sg::SGShaderCache* cache = sg::SGShaderCache::sharedShaderCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SGGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        const GLuint name = program->getProgram();
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(glGetAttribLocation(name, "a_position"), 0);
        // Slots are fixed across the programs: position 0, colour 1, texture coordinate 2. GL
        // answers -1 for an attribute the linked program does not use.
        EXPECT_EQ(glGetAttribLocation(name, "a_color"), c.color ? 1 : -1);
        if (c.texCoordName != nullptr) {
            EXPECT_EQ(glGetAttribLocation(name, c.texCoordName), 2);
        }
        EXPECT_NE(program->getUniformLocation(sg::kSGUniformMVPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(sg::kSGUniformSampler) != -1, c.sampler);
        EXPECT_EQ(program->getUniformLocation(sg::kSGUniformTime), -1);
    }
    // The alpha test value is looked up by name, unlike the uniforms above, which are asked for by
    // index.
    EXPECT_NE(cache->programForKey(kSGShader_PositionTextureColorAlphaTest)
                  ->getUniformLocationForName(kSGUniformAlphaTestValue),
              -1);
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, UnchangedUniformValuesDoNotReachGL)
{
    SGGLProgram* program = buildProgram(kVertex, kFragment);
    program->use();
    const int location = program->getUniformLocationForName("u_color");
    ASSERT_NE(location, -1);

    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{1, 2, 3, 4}));

    // Changed behind the cache: an equal value is not sent, a changed one is.
    glUniform4f(location, 9, 9, 9, 9);
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{9, 9, 9, 9}));
    // One changed component sends the whole vector; otherwise the first three would still read 9.
    program->setUniformLocationWith4f(location, 1, 2, 3, 5);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{1, 2, 3, 5}));

    // A location the program does not use never enters the cache.
    const float value = 1.0f;
    // Asked twice because a cache that stored the value the first time could answer differently
    // the second time.
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));

    // After a reset and a rebuild the first send reaches GL again.
    program->reset();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kFragment));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const int rebuilt = program->getUniformLocationForName("u_color");
    // The same values as the last send before the reset. A cache that outlived the reset would
    // hold them back, and the new program would still read zeros.
    program->setUniformLocationWith4f(rebuilt, 1, 2, 3, 5);
    EXPECT_EQ(uniform4(program, rebuilt), (std::array<float, 4>{1, 2, 3, 5}));
    program->release();
}

TEST_F(GLProgramTest, EachProgramKeepsItsOwnCache)
{
    SGGLProgram* first = buildProgram(kVertex, kFragment);
    SGGLProgram* second = buildProgram(kVertex, kFragment);
    const int location = first->getUniformLocationForName("u_color");
    // Equal sources must give equal locations here, or the test proves nothing: only then would a
    // cache keyed by location alone confuse the two programs and withhold the second send.
    ASSERT_EQ(location, second->getUniformLocationForName("u_color"));
    for (SGGLProgram* program : {first, second}) {
        program->use();
        program->setUniformLocationWith4f(location, 0.5f, 0.25f, 0, 1);
        EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{0.5f, 0.25f, 0, 1}));
    }
    first->release();
    second->release();
}

TEST_F(GLProgramTest, FailuresAreLoggedAndReported)
{
    // Compile errors: false, and the GL info log in the log line.
    for (bool vertexFails : {true, false}) {
        SCOPED_TRACE(vertexFails);
        SGGLProgram* program = new SGGLProgram();
        // Fails in either stage, since the unknown name is undeclared in both. The name also
        // serves as the mark by which the GL info log is recognised in the output.
        const char* broken = "void main() { gl_Position = undefined_thing; }\n";
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program->initWithVertexShaderByteArray(vertexFails ? broken : kVertex,
                                                            vertexFails ? kFragment : broken));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(vertexFails ? "vertex shader" : "fragment shader"), std::string::npos)
            << out;
        EXPECT_NE(out.find("undefined_thing"), std::string::npos) << out;
        // A program whose build failed must still be releasable.
        program->release();
    }

    // A link error: the fragment stage reads a varying the vertex stage lacks.
    SGGLProgram* program = new SGGLProgram();
    // Each stage compiles by itself; the missing varying shows up only when the two are joined, so
    // the failure belongs to link() alone.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(
        kVertex, "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->link());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cannot link"), std::string::npos) << out;
    EXPECT_NE(program->programLog(), nullptr);
    program->release();
}

TEST_F(GLProgramTest, ReloadRebuildsAllButTheControlSwitch)
{
    sg::SGShaderCache* cache = sg::SGShaderCache::sharedShaderCache();
    SGGLProgram* colour = cache->programForKey(kSGShader_PositionColor);
    SGGLProgram* control = cache->programForKey(kSGShader_ControlSwitch);
    const unsigned int colourName = colour->getProgram();
    const unsigned int controlName = control->getProgram();
    cache->reloadDefaultShaders();
    // The program object stays the same, so pointers held elsewhere remain valid; only the GL
    // program inside it is replaced. The control switch keeps even its GL name.
    EXPECT_EQ(cache->programForKey(kSGShader_PositionColor), colour);
    EXPECT_NE(colour->getProgram(), colourName);
    EXPECT_EQ(control->getProgram(), controlName);
    // The rebuilt program is a working one; the old GL name was left alone.
    GLint linked = GL_FALSE;
    glGetProgramiv(colour->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The reload does not delete the old GL program, so the test does.
    glDeleteProgram(colourName);
}

} // namespace
