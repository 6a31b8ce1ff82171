// The joints of a level sprite. Declared; the bodies come with the joints.
#include "level/sprites/LVSprite.h"

sg::SGArray* LVSprite::jointList() { return sg::SGArray::create(); }
LVJoint* LVSprite::jointWithUniqueName(const std::string&) { return nullptr; }
bool LVSprite::removeFirstJoint() { return false; }
