#pragma once

// The protocol a node draws its grid through; the grids in engine/grids implement it.
#include "engine/base/SGObject.h"

namespace sg {

class SGGridBase;
class SGNode;

// While active, a node's visit draws the node and its children between beforeDraw and
// afterDraw, so the grid can capture them and draw them again through its mesh.
class SGNodeGrid : public SGObject
{
public:
    ~SGNodeGrid() override;

    virtual bool isActive() const = 0;
    // Called before the node applies its transform and draws.
    virtual void beforeDraw() = 0;
    // Called after the node and its children have drawn; target is that node.
    virtual void afterDraw(SGNode* target) = 0;
    // The grid itself, for the callers that work with the grid's own interface.
    virtual SGGridBase* asGridBase() = 0;
};

} // namespace sg
