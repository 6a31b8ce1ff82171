#pragma once
// What a level layer answers to the objects it holds, which are built below the layers: the
// loader that made it (a main layer's link; null for a nested layer) and the beziers under it.
#include <string>

class LVBezier;
class LevelLoader;
namespace sg {
class SGNode;
}

class LVLevelLayer
{
public:
    virtual LevelLoader* parentLoader() const = 0;
    // Depth first, in child order; null when none has that name.
    virtual LVBezier* bezierWithUniqueName(const std::string& name) = 0;

protected:
    ~LVLevelLayer() = default;
};

// The loader of the nearest level layer above the node (its parents only); null when no layer
// encloses it or that layer has no loader.
LevelLoader* LVParentLoaderOf(sg::SGNode* node);
