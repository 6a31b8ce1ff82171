#pragma once

// A director over the test context's window (viewport calls reach GL) with a 2D projection,
// for tests that draw off screen and check what is restored afterwards.
#include <array>

#include "engine/math/mxGLMatrix.h"
#include "engine/scene/SGDirector.h"
#include "support/backend_test_support.h"
#include "support/sprite_test_support.h"

namespace offscreentest {

class ViewportWindow : public pibo::test::FakeBackend
{
public:
    ViewportWindow()
        : FakeBackend(sg::SGSize(pibo::test::GLContext::kWidth, pibo::test::GLContext::kHeight))
    {}
    void setViewPortInPoints(float x, float y, float w, float h) override
    {
        glViewport(GLint(x), GLint(y), GLsizei(w), GLsizei(h));
    }
};

// What off-screen drawing must leave as it found it.
struct GLSnapshot
{
    GLint framebuffer = 0;
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 4> clearColor{};
    mxMat4 projection;
    mxMat4 modelview;

    static GLSnapshot take()
    {
        GLSnapshot s;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor.data());
        mxGLGetMatrix(MX_GL_PROJECTION, &s.projection);
        mxGLGetMatrix(MX_GL_MODELVIEW, &s.modelview);
        return s;
    }
    void expectEqual(const GLSnapshot& o) const
    {
        EXPECT_EQ(framebuffer, o.framebuffer);
        EXPECT_EQ(viewport, o.viewport);
        EXPECT_EQ(clearColor, o.clearColor);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(projection.mat[i], o.projection.mat[i]) << "projection " << i;
            EXPECT_EQ(modelview.mat[i], o.modelview.mat[i]) << "model-view " << i;
        }
    }
};

class OffscreenTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
        sg::SGDirector::sharedDirector()->setOpenGLView(new ViewportWindow());
        DrawTest::SetUp();
        sg::SGDirector::sharedDirector()->setProjection(sg::kSGDirectorProjection2D);
    }
    void TearDown() override
    {
        // Lets the software driver's threads go idle before the process exits.
        glFinish();
        DrawTest::TearDown();
        sg::SGDirector::sharedDirector()->setOpenGLView(nullptr);
    }
};

} // namespace offscreentest
