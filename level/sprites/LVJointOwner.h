#pragma once
// What a joint asks of the level that made it (the loader, built above the joints): the
// sprites and joints (a gear's parts) it joins, by unique name, and to forget the joint when
// it goes.
#include <string>

class LVJoint;
class LVSprite;

class LVJointOwner
{
public:
    virtual LVSprite* spriteWithUniqueName(const std::string& name) = 0;
    virtual LVJoint* jointWithUniqueName(const std::string& name) = 0;
    virtual void removeJoint(LVJoint* joint) = 0;

protected:
    ~LVJointOwner() = default;
};
