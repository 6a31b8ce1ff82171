#pragma once

#include "engine/math/mxMat4.h"

// A growable stack of matrices: starts with room for 30 and grows by 50 whenever
// a push fills it.

struct mx_mat4_stack
{
    int capacity;
    int item_count;
    mxMat4* top;
    mxMat4* stack;
};

void mx_mat4_stack_initialize(mx_mat4_stack* stack);
void mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* item);
// The popped matrix is not copied out; a pop that would empty the stack does
// nothing, since callers always expect a top.
void mx_mat4_stack_pop(mx_mat4_stack* stack, mxMat4* pOut);
void mx_mat4_stack_release(mx_mat4_stack* stack);
