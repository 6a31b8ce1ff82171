#pragma once

// The frame a menu panel draws: the first nine-slice sprite below the panel's node.
#include "engine/base/SGArray.h"
#include "engine/scene/SGNode.h"
#include "extensions/gui/SGScale9Sprite.h"

namespace testsupport {

// Depth first; null when the panel draws none.
inline sg::SGNode* frameOf(sg::SGNode* panel)
{
    if (!panel->getChildren())
        return nullptr;
    for (sg::SGObject* child : *panel->getChildren()) {
        if (auto* frame = dynamic_cast<sg::extension::SGScale9Sprite*>(child))
            return frame;
        if (sg::SGNode* inner = frameOf(static_cast<sg::SGNode*>(child)))
            return inner;
    }
    return nullptr;
}

} // namespace testsupport
