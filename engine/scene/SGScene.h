#pragma once

#include "engine/scene/SGNode.h"

namespace sg {

// The root of a shown graph, run, pushed and replaced by the director. Its anchor is the
// centre but its position places its bottom-left corner; init sizes it to the window.
class SGScene : public SGNode
{
public:
    SGScene();
    ~SGScene() override;

    static SGScene* create();
    bool init() override;

    // A transition takes over the exit and entry of the scenes it joins.
    virtual bool isTransition() const { return false; }
};

} // namespace sg
