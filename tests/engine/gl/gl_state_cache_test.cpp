// The cache is checked by changing GL behind its back: a setter that skips GL
// leaves that change in place, one that reaches GL overwrites it.
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "support/GLContext.h"

namespace {

using pibo::test::GLTest;

// Builds a program with no attributes or uniforms, enough to be made current. The caller owns the
// GL name.
GLuint linkTrivialProgram()
{
    const char* vs = "void main() { gl_Position = vec4(0.0); }";
    const char* fs = "void main() { gl_FragColor = vec4(1.0); }";
    GLuint program = glCreateProgram();
    for (GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
        GLuint shader = glCreateShader(type);
        const char* source = type == GL_VERTEX_SHADER ? vs : fs;
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion, so it survives the link and goes away
        // with the program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// GL reports the binding of the active unit only, so this has to switch units, and it leaves the
// queried unit active without telling the cache. Tests must allow for that in the order of their
// calls.
GLint textureOnUnit(unsigned int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    return integer(GL_TEXTURE_BINDING_2D);
}

bool attribEnabled(GLuint index)
{
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

class GLStateCacheTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        sg::sgGLInvalidateStateCache();
    }
    void TearDown() override
    {
        glUseProgram(0);
        // Invalidation leaves 0 as the cached vertex array, so GL must really be at 0 too;
        // otherwise a later bind of 0 would be skipped and the old object would stay bound.
        glBindVertexArray(0);
        sg::sgGLInvalidateStateCache();
    }
};

TEST_F(GLStateCacheTest, ProgramReachesGLOnlyWhenItChanges)
{
    GLuint a = linkTrivialProgram();
    GLuint b = linkTrivialProgram();
    // Making the other program current first lets the arrival of a be seen.
    glUseProgram(b);
    sg::sgGLUseProgram(a); // first use after invalidation always reaches GL
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(a));

    glUseProgram(0);
    // The cache still holds a although GL is at 0, so nothing is sent and 0 remains.
    sg::sgGLUseProgram(a);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

    sg::sgGLUseProgram(b);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(b));

    // Deleting another program keeps the cached one; deleting the cached one
    // forgets it, so even its own name reaches GL next time.
    sg::sgGLUseProgram(a);
    glUseProgram(0);
    sg::sgGLDeleteProgram(b);
    sg::sgGLUseProgram(a);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    // GL has no current program here, so a is deleted at once instead of lingering until it is no
    // longer in use.
    sg::sgGLDeleteProgram(a);
    // Old errors are drained so that the one read below can only come from the next call.
    // GL_INVALID_VALUE is what glUseProgram raises for a name GL does not know.
    while (glGetError() != GL_NO_ERROR) {
    }
    sg::sgGLUseProgram(a);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "the deleted name reached GL";
}

TEST_F(GLStateCacheTest, BlendOneZeroSwitchesBlendingOffAndKeepsTheFunction)
{
    glEnable(GL_BLEND);
    // A recognisable pair of factors, to show that GL_ONE, GL_ZERO only disables blending and
    // sends no factors.
    glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    sg::sgGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_DST_ALPHA);

    glEnable(GL_BLEND);
    sg::sgGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "an unchanged pair must not reach GL";

    sg::sgGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // The cached pair is sent again and must be skipped, leaving GL_ONE. The reset further down
    // sends the cached pair even though it has not changed.
    glBlendFunc(GL_ONE, GL_ONE);
    sg::sgGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);

    sg::sgGLBlendResetToCache();
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, TextureUnitsAreCachedSeparately)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    sg::sgGLBindTexture2DN(2, texture);
    EXPECT_EQ(textureOnUnit(2), static_cast<GLint>(texture));
    // Besides checking unit 0, this leaves it active for the direct bind that follows.
    EXPECT_EQ(textureOnUnit(0), 0);

    sg::sgGLBindTexture2D(texture);
    EXPECT_EQ(textureOnUnit(0), static_cast<GLint>(texture));

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    sg::sgGLBindTexture2D(texture);
    EXPECT_EQ(textureOnUnit(0), 0) << "an unchanged binding must not reach GL";
    sg::sgGLDeleteTexture(texture);
}

TEST_F(GLStateCacheTest, DeletingATextureForgetsItOnEveryUnit)
{
    // Forgetting only unit 0 would pass the first round and fail the other two.
    for (unsigned int unit : {0u, 3u, 15u}) {
        SCOPED_TRACE(unit);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        sg::sgGLBindTexture2DN(unit, texture);
        sg::sgGLDeleteTexture(texture); // GL unbinds it from the unit
        ASSERT_EQ(textureOnUnit(unit), 0);
        // Binding the name again (the compatibility profile recreates it)
        // must reach GL, whichever unit held it.
        sg::sgGLBindTexture2DN(unit, texture);
        EXPECT_EQ(textureOnUnit(unit), static_cast<GLint>(texture));
        // The unit passed is 0 even when the texture sits on unit 3 or 15, so the entry must be
        // found by texture name and not by the unit given.
        sg::sgGLDeleteTextureN(0, texture);
        sg::sgGLBindTexture2DN(unit, texture);
        EXPECT_EQ(textureOnUnit(unit), static_cast<GLint>(texture));
        sg::sgGLDeleteTexture(texture);
    }
}

TEST_F(GLStateCacheTest, VertexArraysAndAttributes)
{
    GLuint vaos[2];
    glGenVertexArrays(2, vaos);
    glBindVertexArray(vaos[0]);
    sg::sgGLBindVAO(0); // 0 is already cached: nothing reaches GL
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vaos[0]));
    glBindVertexArray(0);

    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Position |
                                sg::kSGVertexAttribFlag_TexCoords);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(1));
    EXPECT_TRUE(attribEnabled(2));

    glDisableVertexAttribArray(0);
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Position |
                                sg::kSGVertexAttribFlag_TexCoords);
    EXPECT_FALSE(attribEnabled(0)) << "unchanged flags must not reach GL";

    // The flags are the complete wanted set, not an addition: asking for colour alone also turns
    // off texture coordinates.
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Color);
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_FALSE(attribEnabled(2));

    // A bound vertex-array object is unbound before the attributes change.
    sg::sgGLBindVAO(vaos[1]);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vaos[1]));
    // The flags equal the ones already cached, yet the vertex array must still be unbound; that
    // step cannot depend on the flags having changed.
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Color);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_None);
    glDeleteVertexArrays(2, vaos);
}

} // namespace
