/*
 * Keeps three matrix stacks and a pointer to the one in use, and applies transforms in place to
 * that stack's top matrix. The first call that reaches lazyInitialize builds the stacks and
 * selects model-view. Translate, rotate and scale build a temporary matrix and hand it to
 * multiplyTop. A stack whose allocation failed has a null top, which turns these operations into
 * no-ops.
 */
#include "engine/math/mxGLMatrix.h"

#include "engine/math/mxUtility.h"
#include "engine/math/mxVec3.h"

namespace {

mx_mat4_stack modelview_matrix_stack;
mx_mat4_stack projection_matrix_stack;
mx_mat4_stack texture_matrix_stack;
mx_mat4_stack* current_stack = nullptr;
bool initialized = false;

void lazyInitialize()
{
    if (initialized) {
        return;
    }
    mxMat4 identity;
    mxMat4Identity(&identity);

    mx_mat4_stack_initialize(&modelview_matrix_stack);
    mx_mat4_stack_initialize(&projection_matrix_stack);
    mx_mat4_stack_initialize(&texture_matrix_stack);

    current_stack = &modelview_matrix_stack;
    initialized = true;

    // The push copies the identity into the stack's own block, so the local may go out of scope.
    // This bottom matrix stays: mx_mat4_stack_pop refuses to remove the last one.
    mx_mat4_stack_push(&modelview_matrix_stack, &identity);
    mx_mat4_stack_push(&projection_matrix_stack, &identity);
    mx_mat4_stack_push(&texture_matrix_stack, &identity);
}

// The operations that do not initialise the stacks do nothing until then.
mxMat4* currentTop()
{
    return initialized ? current_stack->top : nullptr;
}

void multiplyTop(const mxMat4* m)
{
    mxMat4* top = currentTop();
    if (top != nullptr) {
        // top is both input and output; mxMat4Multiply builds its result in a local array before
        // writing it.
        mxMat4Multiply(top, top, m);
    }
}

} // namespace

void mxGLMatrixMode(unsigned int mode)
{
    lazyInitialize();
    switch (mode) {
    case MX_GL_MODELVIEW:
        current_stack = &modelview_matrix_stack;
        break;
    case MX_GL_PROJECTION:
        current_stack = &projection_matrix_stack;
        break;
    case MX_GL_TEXTURE:
        current_stack = &texture_matrix_stack;
        break;
    default:
        break;
    }
}

void mxGLPushMatrix()
{
    lazyInitialize();
    if (current_stack->top == nullptr) {
        return;
    }
    // Duplicates the top, so that later transforms change the copy and a pop brings back the
    // matrix as it was.
    mx_mat4_stack_push(current_stack, current_stack->top);
}

void mxGLPopMatrix()
{
    if (initialized) {
        mx_mat4_stack_pop(current_stack, nullptr);
    }
}

void mxGLLoadIdentity()
{
    lazyInitialize();
    if (current_stack->top != nullptr) {
        mxMat4Identity(current_stack->top);
    }
}

void mxGLLoadMatrix(const mxMat4* pIn)
{
    lazyInitialize();
    if (current_stack->top != nullptr) {
        mxMat4Assign(current_stack->top, pIn);
    }
}

void mxGLMultMatrix(const mxMat4* pIn)
{
    lazyInitialize();
    multiplyTop(pIn);
}

void mxGLMultAffine(float a, float b, float c, float d, float tx, float ty)
{
    lazyInitialize();
    mxMat4* top = currentTop();
    if (top != nullptr) {
        mxMat4MultiplyAffine(top, top, a, b, c, d, tx, ty);
    }
}

void mxGLTranslatef(float x, float y, float z)
{
    mxMat4 translation;
    mxMat4Translation(&translation, x, y, z);
    multiplyTop(&translation);
}

void mxGLRotatef(float angle, float x, float y, float z)
{
    const mxVec3 axis = {x, y, z};
    mxMat4 rotation;
    mxMat4RotationAxisAngle(&rotation, &axis, mxDegreesToRadians(angle));
    multiplyTop(&rotation);
}

void mxGLScalef(float x, float y, float z)
{
    mxMat4 scaling;
    mxMat4Scaling(&scaling, x, y, z);
    multiplyTop(&scaling);
}

void mxGLGetMatrix(unsigned int mode, mxMat4* pOut)
{
    lazyInitialize();
    // Looks the stack up separately, so that reading one matrix does not change the mode set by
    // mxGLMatrixMode.
    const mx_mat4_stack* stack = nullptr;
    switch (mode) {
    case MX_GL_MODELVIEW:
        stack = &modelview_matrix_stack;
        break;
    case MX_GL_PROJECTION:
        stack = &projection_matrix_stack;
        break;
    case MX_GL_TEXTURE:
        stack = &texture_matrix_stack;
        break;
    default:
        return;
    }
    if (stack->top != nullptr) {
        mxMat4Assign(pOut, stack->top);
    }
}

void mxGLFreeAll()
{
    mx_mat4_stack_release(&modelview_matrix_stack);
    mx_mat4_stack_release(&projection_matrix_stack);
    mx_mat4_stack_release(&texture_matrix_stack);
    // Clearing the flag makes the next lazyInitialize rebuild the stacks; the mode is then
    // model-view again, whatever it was before.
    initialized = false;
    current_stack = nullptr;
}
