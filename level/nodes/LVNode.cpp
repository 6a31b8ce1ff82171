// Plain level nodes. Declared; the bodies come with the layers, nodes and batches.
#include "level/nodes/LVNode.h"

#include "engine/base/SGArray.h"
#include "level/physics/LVBox2D.h"

LVNode::~LVNode() { removeBodyFromWorld(); }
LVNode* LVNode::nodeWithDictionary(sg::SGDictionary*) { return nullptr; }
bool LVNode::initWithDictionary(sg::SGDictionary*) { return init(); }
bool LVNode::isLVNode(sg::SGObject* node) { return dynamic_cast<LVNode*>(node) != nullptr; }
LVNode* LVNode::nodeForBody(b2Body* body)
{
    return dynamic_cast<LVNode*>(LVBox2D::userData(body));
}
sg::SGArray* LVNode::jointList() { return sg::SGArray::create(); }
bool LVNode::removeBodyFromWorld() { return false; }
void LVNode::removeSelf() { removeFromParentAndCleanup(true); }
