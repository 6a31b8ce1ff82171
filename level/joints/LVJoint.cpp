// Level joints. Declared; the bodies come with the joints.
#include "level/joints/LVJoint.h"

#include "level/physics/LVBox2D.h"

LVJoint::~LVJoint() {}
LVJoint* LVJoint::jointWithDictionary(sg::SGDictionary*, b2World*, LevelLoader*)
{
    return nullptr;
}
bool LVJoint::initWithDictionary(sg::SGDictionary*, b2World*, LevelLoader*) { return false; }
void LVJoint::createBox2dJoint(sg::SGDictionary*) {}
bool LVJoint::removeJointFromWorld() { return false; }
void LVJoint::removeSelf() {}
LVSprite* LVJoint::spriteA() { return nullptr; }
LVSprite* LVJoint::spriteB() { return nullptr; }
// dynamic_cast passes null through, so a null object counts as not being a joint.
bool LVJoint::isLVJoint(sg::SGObject* object) { return dynamic_cast<LVJoint*>(object) != nullptr; }
LVJoint* LVJoint::jointFromBox2dJoint(b2Joint* joint)
{
    // Works only for a joint whose user data holds the level joint. User data that is null or of
    // another class gives null, so the caller has to check the result before using it.
    return dynamic_cast<LVJoint*>(LVBox2D::userData(joint));
}
int LVJoint::tagOfBox2dJoint(b2Joint*) { return -1; }
int LVJoint::typeOfBox2dJoint(b2Joint*) { return 9; }
std::string LVJoint::uniqueNameOfBox2dJoint(b2Joint*) { return std::string(); }
