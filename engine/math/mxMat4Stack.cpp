/*
 * A growable array of matrices used as a stack, with top pointing into the array at the last item
 * or null when there is none. Initialise comes before the other calls and release frees the block.
 * Growth moves the matrices, so a pointer taken from top does not outlast a push.
 */
#include "engine/math/mxMat4Stack.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/SGLog.h"

namespace {

constexpr int kInitialCapacity = 30;
constexpr int kIncrement = 50;

bool grow(mx_mat4_stack* stack)
{
    const int capacity = stack->capacity + kIncrement;
    auto* block = static_cast<mxMat4*>(std::malloc(sizeof(mxMat4) * size_t(capacity)));
    // The old block is still in place here, so a failed growth leaves the stack as it was.
    if (block == nullptr) {
        sg::SGLog("matrix stack: cannot grow to %d matrices", capacity);
        return false;
    }
    if (stack->stack != nullptr) {
        std::memcpy(block, stack->stack, sizeof(mxMat4) * size_t(stack->capacity));
    }
    std::free(stack->stack);
    stack->stack = block;
    stack->capacity = capacity;
    // top pointed into the block just freed and has to be found again in the new one.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
    return true;
}

} // namespace

void mx_mat4_stack_initialize(mx_mat4_stack* stack)
{
    stack->stack = static_cast<mxMat4*>(std::malloc(sizeof(mxMat4) * kInitialCapacity));
    stack->capacity = stack->stack != nullptr ? kInitialCapacity : 0;
    stack->item_count = 0;
    stack->top = nullptr;
    if (stack->stack == nullptr) {
        sg::SGLog("matrix stack: cannot allocate %d matrices", kInitialCapacity);
    }
}

void mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* item)
{
    // Normally there is room (the block grows as soon as it fills); after a failed
    // growth, try again and drop the push rather than write past the block.
    const mxMat4 copy = *item; // item may point into the block that grow() frees
    if (stack->item_count >= stack->capacity && !grow(stack)) {
        return;
    }
    stack->top = &stack->stack[stack->item_count];
    *stack->top = copy;
    stack->item_count++;
    // Grows ahead of need: the 30th push fills the first block and raises the capacity to 80.
    if (stack->item_count >= stack->capacity) {
        grow(stack);
    }
}

void mx_mat4_stack_pop(mx_mat4_stack* stack, mxMat4* /*pOut*/)
{
    // The last matrix stays, so top remains valid for callers that transform it in place.
    if (stack->item_count <= 1) {
        sg::SGLog("matrix stack: unbalanced pop ignored");
        return;
    }
    stack->item_count--;
    stack->top = &stack->stack[stack->item_count - 1];
}

void mx_mat4_stack_release(mx_mat4_stack* stack)
{
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
}
