/*
 * Climbs from a node's parent upwards and stops at the first level layer, even one without a
 * loader.
 */
#include "level/base/LVLevelLayer.h"

#include "engine/scene/SGNode.h"

LevelLoader* LVParentLoaderOf(sg::SGNode* node)
{
    for (sg::SGNode* parent = node ? node->getParent() : nullptr; parent;
         parent = parent->getParent()) {
        if (auto* layer = dynamic_cast<LVLevelLayer*>(parent)) {
            return layer->parentLoader();
        }
    }
    return nullptr;
}
