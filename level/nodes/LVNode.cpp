/*
 * Gives a plain scene node a name and an optional Box2D body, which it tries to destroy when it
 * goes. The body arrives through setBody, and nodeForBody finds the way back through the body's
 * user data, which setBody itself does not fill in.
 */
#include "level/nodes/LVNode.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentReading.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVJoint.h"

using sg::SGArray;
using sg::SGDictionary;

namespace {

int s_untitledNodes = 0;

} // namespace

LVNode::~LVNode()
{
    removeBodyFromWorld();
}

LVNode* LVNode::nodeWithDictionary(SGDictionary* dictionary)
{
    return sg::sgCreate<LVNode>([&](LVNode* node) { return node->initWithDictionary(dictionary); });
}

bool LVNode::initWithDictionary(SGDictionary* dictionary)
{
    if (!init()) {
        return false;
    }
    m_uniqueName = dictionary ? dictionary->valueForKey("UniqueName")->getCString() : "";
    if (m_uniqueName.empty()) {
        m_uniqueName = "UntitledNode_" + LVLevelStringFromInt(s_untitledNodes++);
    }
    return true;
}

bool LVNode::isLVNode(sg::SGObject* node)
{
    return dynamic_cast<LVNode*>(node) != nullptr;
}

LVNode* LVNode::nodeForBody(b2Body* body)
{
    return dynamic_cast<LVNode*>(LVBox2D::userData(body));
}

SGArray* LVNode::jointList()
{
    SGArray* out = SGArray::create();
    if (!m_body) {
        return out;
    }
    for (b2JointEdge* edge = m_body->GetJointList(); edge; edge = edge->next) {
        // Box2D joints without a matching LVJoint are left out of the list.
        if (LVJoint* joint = LVJoint::jointFromBox2dJoint(edge->joint)) {
            out->addObject(joint);
        }
    }
    return out;
}

bool LVNode::removeBodyFromWorld()
{
    // On a locked world the body pointer is kept, so the call can be repeated later.
    if (!m_body || !m_body->GetWorld() || LVBox2D::isLocked(m_body)) {
        return false;
    }
    // Must come before the body goes: Box2D destroys attached joints along with a body, which
    // would leave the LVJoint objects pointing at freed joints.
    LVJoint::releaseJointsOfBody(m_body);
    if (!LVBox2D::destroyBody(m_body)) {
        return false;
    }
    m_body = nullptr;
    return true;
}

void LVNode::removeSelf()
{
    removeFromParentAndCleanup(true);
}
