/*
 * Drives shader programs through a GL context: built-in ones fetched by key from the shared shader
 * cache, and small ones built from source strings in the tests. The uniform tests send a value
 * through the program object, sometimes change it directly in GL, then read it back with
 * glGetUniformfv, which tells a skipped send from one that was made. Each test starts with the
 * state cache invalidated and ends by purging the shared shader cache, so a program taken from
 * that cache must not be kept from one test to the next. Programs created in a test are released
 * by it.
 */
#include <cmath>
#include <string>

#include "engine/math/mxGLMatrix.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "support/GLContext.h"

namespace {

using pibo::test::GLTest;
using sg::SGGLProgram;

// SG_MVPMatrix is used but not declared in this source, so compiling it relies on
// initWithVertexShaderByteArray supplying the declaration.
const char* const kVertex = "attribute vec4 a_position;\n"
                            "void main() { gl_Position = SG_MVPMatrix * a_position; }\n";
const char* const kFragment = "uniform vec4 u_color;\n"
                              "void main() { gl_FragColor = u_color; }\n";

// Compiles, binds the position attribute, links and then looks up uniforms, in that order: an
// attribute binding takes effect only at the next link, and uniform locations exist only in a
// linked program. A failed step is recorded without stopping, because ASSERT macros cannot be used
// in a function that returns a value. The caller owns the returned program and must release it.
SGGLProgram* buildProgram(const char* vertex, const char* fragment)
{
    SGGLProgram* program = new SGGLProgram();
    EXPECT_TRUE(program->initWithVertexShaderByteArray(vertex, fragment));
    program->addAttribute(kSGAttributeNamePosition, sg::kSGVertexAttrib_Position);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    return program;
}

// Asks GL itself, not the program's own record of what it sent. The program need not be current
// for this query, and the array starts at zero so that a failed query does not return garbage.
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
        // The base set-up goes first; invalidating afterwards makes the state cache forget what an
        // earlier test left, so the first use() here reaches GL.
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
    // Attribute names are matched exactly: the length-texture program spells its coordinate
    // "a_texcoord" with a small c, the others "a_texCoord". That program and the control switch
    // take coordinates yet have no built-in sampler uniform, which is why the two columns are
    // separate.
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
        // Position, colour and texture coordinates must sit at 0, 1 and 2, because vertex data is
        // supplied by these fixed indices whichever program is current. GL answers -1 for an
        // attribute the program does not use.
        EXPECT_EQ(glGetAttribLocation(name, "a_position"), 0);
        EXPECT_EQ(glGetAttribLocation(name, "a_color"), c.color ? 1 : -1);
        if (c.texCoordName != nullptr) {
            EXPECT_EQ(glGetAttribLocation(name, c.texCoordName), 2);
        }
        // The matrix must be found in every listed program, while the sampler follows the table.
        // Time must be -1 throughout, which shows that a declared but unused built-in uniform gets
        // no location.
        EXPECT_NE(program->getUniformLocation(sg::kSGUniformMVPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(sg::kSGUniformSampler) != -1, c.sampler);
        EXPECT_EQ(program->getUniformLocation(sg::kSGUniformTime), -1);
    }
    // The alpha-test threshold belongs to this one program, so it is checked by name outside the
    // table.
    EXPECT_NE(cache->programForKey(kSGShader_PositionTextureColorAlphaTest)
                  ->getUniformLocationForName(kSGUniformAlphaTestValue),
              -1);
    // An unknown key gives null rather than a new or default program.
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, UnchangedUniformValuesDoNotReachGL)
{
    SGGLProgram* program = buildProgram(kVertex, kFragment);
    // glUniform calls act on the current program, so this has to precede both the cached sends and
    // the direct glUniform4f below.
    program->use();
    const int location = program->getUniformLocationForName("u_color");
    ASSERT_NE(location, -1);

    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{1, 2, 3, 4}));

    // Changed behind the cache: an equal value is not sent, a changed one is.
    glUniform4f(location, 9, 9, 9, 9);
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{9, 9, 9, 9}));
    program->setUniformLocationWith4f(location, 1, 2, 3, 5);
    EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{1, 2, 3, 5}));

    // A location the program does not use never enters the cache.
    const float value = 1.0f;
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));

    // After a reset and a rebuild the first send reaches GL again.
    program->reset();
    // The attribute is not bound again before this link; its location may change, which does not
    // matter as nothing is drawn.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kFragment));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const int rebuilt = program->getUniformLocationForName("u_color");
    // This is deliberately the last value sent before the reset. A surviving cache entry would
    // suppress the send, and the newly linked program would still read 0, 0, 0, 0.
    program->setUniformLocationWith4f(rebuilt, 1, 2, 3, 5);
    EXPECT_EQ(uniform4(program, rebuilt), (std::array<float, 4>{1, 2, 3, 5}));
    program->release();
}

TEST_F(GLProgramTest, EachProgramKeepsItsOwnCache)
{
    SGGLProgram* first = buildProgram(kVertex, kFragment);
    SGGLProgram* second = buildProgram(kVertex, kFragment);
    const int location = first->getUniformLocationForName("u_color");
    // One location is used for both programs below, so the test stops if the two identical links
    // disagree.
    ASSERT_EQ(location, second->getUniformLocationForName("u_color"));
    for (SGGLProgram* program : {first, second}) {
        program->use();
        // If the programs shared one cache, the second would find this location already holding
        // these values, skip the send and read back zeros.
        program->setUniformLocationWith4f(location, 0.5f, 0.25f, 0, 1);
        EXPECT_EQ(uniform4(program, location), (std::array<float, 4>{0.5f, 0.25f, 0, 1}));
    }
    first->release();
    second->release();
}

// An array uniform sent with one element and then with two: the second send
// is compared and kept at its own size (the cache holds no more than it got).
TEST_F(GLProgramTest, ArrayUniformsChangingTheirCountAreSentWhole)
{
    SGGLProgram* program =
        buildProgram(kVertex, "uniform vec4 u_colors[2];\n"
                              "void main() { gl_FragColor = u_colors[0] + u_colors[1]; }\n");
    program->use();
    // The bare array name gives the location of element 0. Element 1 is looked up on its own
    // because only the longer send writes it.
    const int first = program->getUniformLocationForName("u_colors");
    const int second = program->getUniformLocationForName("u_colors[1]");
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);

    const float one[4] = {1, 2, 3, 4};
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    program->setUniformLocationWith4fv(first, one, 1);
    // The first 16 bytes equal what was just sent. Comparing only those would call the value
    // unchanged and leave element 1 at zero; all 32 bytes have to be compared.
    program->setUniformLocationWith4fv(first, two, 2);
    EXPECT_EQ(uniform4(program, second), (std::array<float, 4>{5, 6, 7, 8}));

    glUniform4f(second, 0, 0, 0, 0);
    program->setUniformLocationWith4fv(first, two, 2); // unchanged: not sent
    EXPECT_EQ(uniform4(program, second), (std::array<float, 4>{0, 0, 0, 0}));
    program->release();
}

TEST_F(GLProgramTest, FailuresAreLoggedAndReported)
{
    // Compile errors: false, and the GL info log in the log line.
    for (bool vertexFails : {true, false}) {
        SCOPED_TRACE(vertexFails);
        SGGLProgram* program = new SGGLProgram();
        // The undeclared name breaks either stage, and its appearance in the output shows that
        // GL's own message was passed on.
        const char* broken = "void main() { gl_Position = undefined_thing; }\n";
        // The log line goes to standard output, so the capture surrounds just the failing call and
        // ends before the checks are made.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program->initWithVertexShaderByteArray(vertexFails ? broken : kVertex,
                                                            vertexFails ? kFragment : broken));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(vertexFails ? "vertex shader" : "fragment shader"), std::string::npos)
            << out;
        EXPECT_NE(out.find("undefined_thing"), std::string::npos) << out;
        program->release();
    }

    // A link error: the fragment stage reads a varying the vertex stage lacks.
    SGGLProgram* program = new SGGLProgram();
    // Each stage compiles on its own; the unmatched varying is noticed only when the two are
    // linked, so this step must succeed.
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
    EXPECT_EQ(cache->programForKey(kSGShader_PositionColor), colour);
    // The old GL program still exists at this point, so GL cannot hand its name to the new one and
    // the two names must differ. The SGGLProgram object stays the same, so pointers held elsewhere
    // remain valid over a reload.
    EXPECT_NE(colour->getProgram(), colourName);
    EXPECT_EQ(control->getProgram(), controlName);
    // The rebuilt program is a working one; the old GL name was left alone.
    GLint linked = GL_FALSE;
    glGetProgramiv(colour->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The reload did not delete the old name, so the test does.
    glDeleteProgram(colourName);
}

} // namespace

namespace {

TEST_F(GLProgramTest, BuiltInUniformsPlaceAColouredTriangle)
{
    // A 2D projection over the fixture's window: one point per pixel.
    const float w = pibo::test::GLContext::kWidth, h = pibo::test::GLContext::kHeight;
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadIdentity();
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, w, 0, h, -1024, 1024);
    mxGLMultMatrix(&ortho);
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(w / 2, 0, 0); // the model-view moves the triangle to the right half

    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    SGGLProgram* program =
        sg::SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionColor);
    program->use();
    program->setUniformsForBuiltins();
    // This pair switches blending off, so the triangle's colour is written as it is.
    sg::sgGLBlendFunc(GL_ONE, GL_ZERO);
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Position | sg::kSGVertexAttribFlag_Color);
    // The corners are (0, 0), (w/2, 0) and (0, h). After the model-view shift they lie at (w/2,
    // 0), (w, 0) and (w/2, h).
    const float positions[] = {0, 0, w / 2, 0, 0, h};
    const GLubyte colours[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // With no buffer bound, the pointers below are read as addresses in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(sg::kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    // GL_TRUE normalises the bytes, so 255 becomes 1.0 in the shader.
    glVertexAttribPointer(sg::kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Switches the arrays off so that later draws do not read the local arrays after they are
    // gone.
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_None);

    using Pixel = std::array<std::uint8_t, 4>;
    // This pixel is just inside the shifted right-angle corner. The one at (4, 4), checked next,
    // would be green instead if the model-view matrix were ignored.
    EXPECT_EQ(pibo::test::GLContext::readPixel(static_cast<int>(w / 2) + 4, 4),
              (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pibo::test::GLContext::readPixel(4, 4), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The model-view stack is still selected, so this undoes the translation for later tests.
    mxGLLoadIdentity();
}

TEST_F(GLProgramTest, TimeUniformsFollowTheDirectorsFrames)
{
    // All three time uniforms feed the output because the linker drops unused ones, whose location
    // would then be -1.
    SGGLProgram* program = buildProgram(
        kVertex, "void main() { gl_FragColor = SG_Time + SG_SinTime + SG_CosTime; }\n");
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    for (int i = 0; i < 3; ++i) {
        director->drawScene(); // headless: counts the frame
    }
    // The product is formed in the getters' own types and narrowed to float once, since the checks
    // below compare exactly.
    const float t =
        static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
    // Uniforms start at zero, so a time of zero would let an unsent value pass.
    ASSERT_GT(t, 0.0f);
    program->use();
    program->setUniformsForBuiltins();
    const int time = program->getUniformLocation(sg::kSGUniformTime);
    const int sinTime = program->getUniformLocation(sg::kSGUniformSinTime);
    ASSERT_NE(time, -1);
    // The four components are t/10, t, 2t and 4t; for t = 0.05 that is 0.005, 0.05, 0.1 and 0.2.
    // In the sine vector the plain sin(t) is the last component, not the second.
    EXPECT_EQ(uniform4(program, time), (std::array<float, 4>{t / 10, t, 2 * t, 4 * t}));
    EXPECT_EQ(uniform4(program, sinTime)[3], std::sin(t));
    program->release();
    director->end();
    director->mainLoop();
}

} // namespace
