/*
 * Positions and sizes that depend on a container are remembered per node and worked out again when
 * the container changes. The add calls record or cancel a rule, a move hands a rule to another
 * node, and applying it sets the size before the position. The tree walk starts at a root, finds
 * the manager whose rules govern each node through the node's user object, and passes each node's
 * fresh content size down as its children's container.
 */
#include "extensions/layout-reader/SGBLayoutRules.h"

#include "engine/base/SGArray.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBRelativePositioning.h"

namespace sg {
namespace extension {

namespace {

// The range test leans on the order of the enum: types 1 to 4 follow the container, while 0
// (bottom left) and 5 (resolution) fall outside it.
bool positionFollowsContainer(int type)
{
    return type >= kSGBPositionTypeRelativeTopLeft && type <= kSGBPositionTypePercent;
}

bool sizeFollowsContainer(int type)
{
    return type >= kSGBSizeTypePercent && type <= kSGBSizeTypeVerticalPercent;
}

void relayout(SGNode* node, const SGSize& container, const SGBAnimationManager* enclosing)
{
    // A nested layout's root is sized by its own layout, then placed by the one around it,
    // as the read did.
    const SGBAnimationManager* own = dynamic_cast<SGBAnimationManager*>(node->getUserObject());
    if (own != nullptr && own != enclosing) {
        own->getLayoutRules().apply(node, container);
    }
    if (enclosing != nullptr) {
        enclosing->getLayoutRules().apply(node, container);
    }
    // Below a nested root its own manager governs the children; elsewhere the enclosing one
    // carries on.
    const SGBAnimationManager* manager = own != nullptr ? own : enclosing;
    SGArray* children = node->getChildren();
    if (children == nullptr) {
        return;
    }
    // Read only after the rules ran, so the children are laid out against the new size.
    const SGSize size = node->getContentSize();
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* child = dynamic_cast<SGNode*>(children->objectAtIndex(i))) {
            relayout(child, size, manager);
        }
    }
}

} // namespace

SGBLayoutRules::Rule& SGBLayoutRules::ruleFor(SGNode* node)
{
    Rule& rule = m_rules[node];
    // An entry whose id differs belongs to an earlier node at this address, so it is reset before
    // use.
    if (rule.id != node->m_uID) {
        rule = Rule();
        rule.id = node->m_uID;
    }
    return rule;
}

void SGBLayoutRules::addPosition(SGNode* node, const SGPoint& value, int type)
{
    if (node == nullptr) {
        return;
    }
    // A later value that ignores the container cancels the kept one, or the next layout pass would
    // overwrite it.
    if (!positionFollowsContainer(type)) {
        auto found = m_rules.find(node);
        if (found != m_rules.end()) {
            found->second.hasPosition = false;
        }
        return;
    }
    Rule& rule = ruleFor(node);
    rule.hasPosition = true;
    rule.position = value;
    rule.positionType = type;
}

void SGBLayoutRules::addContentSize(SGNode* node, const SGSize& value, int type)
{
    if (node == nullptr) {
        return;
    }
    if (!sizeFollowsContainer(type)) {
        auto found = m_rules.find(node);
        if (found != m_rules.end()) {
            found->second.hasSize = false;
        }
        return;
    }
    Rule& rule = ruleFor(node);
    rule.hasSize = true;
    rule.size = value;
    rule.sizeType = type;
}

void SGBLayoutRules::moveRules(SGNode* from, SGNode* to)
{
    auto found = m_rules.find(from);
    if (found == m_rules.end() || to == nullptr) {
        return;
    }
    // Copied first, because erasing the entry destroys it; the id is then restamped, since a rule
    // with the old id would be ignored.
    Rule rule = found->second;
    m_rules.erase(found);
    rule.id = to->m_uID;
    m_rules[to] = rule;
}

void SGBLayoutRules::apply(SGNode* node, const SGSize& container) const
{
    auto found = m_rules.find(node);
    if (found == m_rules.end() || found->second.id != node->m_uID) {
        return;
    }
    const Rule& rule = found->second;
    if (rule.hasSize) {
        node->setContentSize(getRelativeSize(rule.size, rule.sizeType, container));
    }
    if (rule.hasPosition) {
        node->setPosition(getAbsolutePosition(rule.position, rule.positionType, container,
                                              "position"));
    }
}

void relayoutNodeGraph(SGNode* root, const SGSize& rootContainer)
{
    if (root == nullptr) {
        return;
    }
    SGNode* parent = root->getParent();
    relayout(root, parent != nullptr ? parent->getContentSize() : rootContainer, nullptr);
}

} // namespace extension
} // namespace sg
