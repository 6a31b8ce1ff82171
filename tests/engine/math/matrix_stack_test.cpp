/*
 * Checks a growing stack of 4x4 matrices and the OpenGL-style calls that keep a projection, a
 * modelview and a texture stack. The mode call picks the stack that later calls act on, and each
 * transform multiplies the matrix on its top. That state is global, so the fixture frees it before
 * and after each test; a mode switch or a load of the identity builds the stacks again.
 */
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxVec3.h"

#include <gtest/gtest.h>

namespace {

// The stacks are process-wide: every test starts from fresh ones.
class mxGLMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override { mxGLFreeAll(); }
    void TearDown() override { mxGLFreeAll(); }
};

mxMat4 top(unsigned int mode)
{
    mxMat4 m;
    for (float& f : m.mat) {
        // The 42 marks the output, so a get that writes nothing is not mistaken for a real matrix.
        f = 42;
    }
    mxGLGetMatrix(mode, &m);
    return m;
}

bool isIdentity(const mxMat4& m)
{
    return mxMat4IsIdentity(&m);
}

} // namespace

TEST(mx_mat4_stack, GrowsByFiftyAndKeepsItsMatrices)
{
    mx_mat4_stack stack;
    mx_mat4_stack_initialize(&stack);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);

    mxMat4 m;
    mxMat4Translation(&m, 0, 0, 0);
    mx_mat4_stack_push(&stack, &m);
    for (int i = 1; i <= 29; ++i) {
        mxMat4Translation(&m, float(i), 0, 0);
        mx_mat4_stack_push(&stack, &m);
        EXPECT_EQ(stack.item_count, i + 1);
    }
    // Thirty items already bring the capacity from 30 to 80: the stack grows on reaching its
    // limit, not on passing it.
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.top, &stack.stack[29]);
    // mat[12] is the x translation, so each entry carries its own index.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack.stack[i].mat[12], float(i)) << i;
    }
    // The top may itself be pushed again, even across a growth.
    for (int i = 30; i < 81; ++i) {
        // These 51 pushes bring the count to 81 and the capacity to 130. The source lies in the
        // storage that growth may move, so its value must survive the move.
        mx_mat4_stack_push(&stack, stack.top);
    }
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.top->mat[12], 29);

    mx_mat4_stack_pop(&stack, nullptr);
    EXPECT_EQ(stack.item_count, 80);
    EXPECT_EQ(stack.top, &stack.stack[79]);
    mx_mat4_stack_release(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(mxGLMatrixTest, FirstModeSwitchBuildsThreeIdentityStacks)
{
    mxGLMatrixMode(MX_GL_PROJECTION);
    for (unsigned int mode : {MX_GL_MODELVIEW, MX_GL_PROJECTION, MX_GL_TEXTURE}) {
        EXPECT_TRUE(isIdentity(top(mode))) << mode;
    }
    mxGLTranslatef(1, 2, 3); // acts on the projection stack
    EXPECT_EQ(top(MX_GL_PROJECTION).mat[12], 1);
    EXPECT_TRUE(isIdentity(top(MX_GL_MODELVIEW)));

    mxGLMatrixMode(0x1234); // unknown: the projection stack stays current
    mxGLLoadIdentity();
    EXPECT_TRUE(isIdentity(top(MX_GL_PROJECTION)));

    mxMat4 untouched = top(0x1234);
    EXPECT_EQ(untouched.mat[0], 42);
}

TEST_F(mxGLMatrixTest, PushTransformPopRestoresTheTop)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLTranslatef(5, 0, 0);
    const mxMat4 before = top(MX_GL_MODELVIEW);
    mxGLPushMatrix();
    EXPECT_EQ(top(MX_GL_MODELVIEW).mat[12], 5); // the new top equals the old one
    mxGLTranslatef(1, 1, 1);
    mxGLRotatef(90, 0, 0, 1);
    mxGLScalef(2, 2, 2);
    mxGLPopMatrix();
    const mxMat4 after = top(MX_GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after.mat[i], before.mat[i]) << i;
    }
    // An unbalanced pop keeps the last matrix.
    mxGLPopMatrix();
    // A single matrix is left by now, so both pops have to leave it alone.
    mxGLPopMatrix();
    EXPECT_EQ(top(MX_GL_MODELVIEW).mat[12], 5);
}

TEST_F(mxGLMatrixTest, MultiplyAppliesTheNewTransformFirst)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLTranslatef(10, 0, 0);
    mxGLRotatef(90, 0, 0, 1);
    mxMat4 scale;
    mxMat4Scaling(&scale, 2, 2, 2);
    mxGLMultMatrix(&scale);
    // (1, 0, 0): scaled to (2, 0, 0), turned to (0, 2, 0), moved to (10, 2, 0); the
    // degree factor 0.017453 leaves the turn slightly short of 90 degrees.
    const mxMat4 m = top(MX_GL_MODELVIEW);
    mxVec3 p = {1, 0, 0};
    mxVec3Transform(&p, &p, &m);
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-5);

    mxMat4 loaded;
    mxMat4Translation(&loaded, 0, 7, 0);
    mxGLMatrixMode(MX_GL_TEXTURE);
    mxGLLoadMatrix(&loaded);
    EXPECT_EQ(top(MX_GL_TEXTURE).mat[13], 7);
    // Rotation and scale left the translation at 10, and loading the texture matrix did not touch
    // this stack.
    EXPECT_EQ(top(MX_GL_MODELVIEW).mat[12], 10);
}

TEST_F(mxGLMatrixTest, FreeAllThenLoadIdentityRebuilds)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLTranslatef(3, 0, 0);
    mxGLPushMatrix();
    mxGLFreeAll();
    // Operations that do not build the stacks do nothing until something does.
    mxGLTranslatef(1, 0, 0);
    mxGLPopMatrix();
    // This call builds the stacks, so the identities below also show that the old translation of 3
    // and the later one of 1 are gone.
    mxGLLoadIdentity();
    for (unsigned int mode : {MX_GL_MODELVIEW, MX_GL_PROJECTION, MX_GL_TEXTURE}) {
        EXPECT_TRUE(isIdentity(top(mode))) << mode;
    }
    mxGLPushMatrix();
    mxGLTranslatef(1, 0, 0);
    mxGLPopMatrix();
    EXPECT_TRUE(isIdentity(top(MX_GL_MODELVIEW)));
}
