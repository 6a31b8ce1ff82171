#pragma once

// The positions and content sizes of one layout that depend on their container (corner,
// percent and container-relative types), kept by the layout's animation manager so the
// layout can follow a container that changes size, such as a resized window.
#include <unordered_map>

#include "engine/base/SGGeometry.h"

namespace sg {

class SGNode;

namespace extension {

class SGBLayoutRules
{
public:
    // Values of absolute or resolution-scaled types never change and are not kept.
    void addPosition(SGNode* node, const SGPoint& value, int type);
    void addContentSize(SGNode* node, const SGSize& value, int type);
    // A nested layout's root takes the place of its placeholder.
    void moveRules(SGNode* from, SGNode* to);
    // Sets the node's kept size, then its position, again inside a container of that size;
    // nothing for a node without rules (or another node now at a forgotten node's address).
    void apply(SGNode* node, const SGSize& container) const;
    bool empty() const { return m_rules.empty(); }

private:
    struct Rule
    {
        unsigned int id = 0;
        bool hasSize = false;
        SGSize size;
        int sizeType = 0;
        bool hasPosition = false;
        SGPoint position;
        int positionType = 0;
    };
    Rule& ruleFor(SGNode* node);

    std::unordered_map<const SGNode*, Rule> m_rules;
};

// Lays out again, parents before children, every node of the tree that a layout placed
// relative to its container: each against its parent's present content size, the root
// against the given size when it has no parent.
void relayoutNodeGraph(SGNode* root, const SGSize& rootContainer);

} // namespace extension
} // namespace sg
