// The joint half of the level sprite.
#include "level/sprites/LVSprite.h"

#include "level/sprites/LVJoint.h"

// Walks Box2D's linked list of joint edges from the body, so a sprite without a body gives an
// empty array, not null. Box2D joints for which jointFromBox2dJoint finds no LVJoint are left out.
sg::SGArray* LVSprite::jointList()
{
    sg::SGArray* joints = sg::SGArray::create();
    if (!m_body) {
        return joints;
    }
    for (b2JointEdge* edge = m_body->GetJointList(); edge; edge = edge->next) {
        if (LVJoint* joint = LVJoint::jointFromBox2dJoint(edge->joint)) {
            joints->addObject(joint);
        }
    }
    return joints;
}

LVJoint* LVSprite::jointWithUniqueName(const std::string& name)
{
    for (sg::SGObject* object : *jointList()) {
        auto* joint = static_cast<LVJoint*>(object);
        if (joint->uniqueName() == name) {
            return joint;
        }
    }
    return nullptr;
}

bool LVSprite::removeFirstJoint()
{
    sg::SGArray* joints = jointList();
    if (joints->count() == 0) {
        return false;
    }
    // At most one joint goes per call, so a caller clears several by repeating until it returns
    // false.
    static_cast<LVJoint*>(joints->objectAtIndex(0))->removeSelf();
    return true;
}
