#pragma once
// One Box2D joint between the bodies of two level sprites, read from a joint entry of the
// level document.
#include <box2d/box2d.h>

#include <string>

#include "engine/base/SGObject.h"
#include "level/base/LVRemovable.h"

class LVJointOwner;
class LVSprite;
namespace sg {
class SGDictionary;
}

class LVJoint : public sg::SGObject, public LVRemovable
{
public:
    LVJoint() = default;
    ~LVJoint() override;

    // Autoreleased; null when the world is null.
    // The loader that reads the joint entry (an LVJointOwner) finds its sprites and forgets
    // the joint when it goes.
    static LVJoint* jointWithDictionary(sg::SGDictionary* dictionary, b2World* world,
                                        LVJointOwner* loader);
    virtual bool initWithDictionary(sg::SGDictionary* dictionary, b2World* world,
                                    LVJointOwner* loader);
    void createBox2dJoint(sg::SGDictionary* dictionary);
    bool removeJointFromWorld();
    // Deferred while the world is locked.
    void removeSelf() override;
    LVSprite* spriteA();
    LVSprite* spriteB();
    static bool isLVJoint(sg::SGObject* object);
    static LVJoint* jointFromBox2dJoint(b2Joint* joint);
    static int tagOfBox2dJoint(b2Joint* joint);
    static int typeOfBox2dJoint(b2Joint* joint);
    static std::string uniqueNameOfBox2dJoint(b2Joint* joint);

    b2Joint* joint() const { return m_joint; }
    b2World* world() const { return m_world; }
    const std::string& uniqueName() const { return m_uniqueName; }
    int tag() const { return m_tag; }
    int type() const { return m_type; }
    bool shouldDestroyJoint() const { return m_shouldDestroyJoint; }
    void setShouldDestroyJoint(bool destroy) { m_shouldDestroyJoint = destroy; }
    LVJointOwner* loader() const { return m_loader; }
    // Lets go of the Box2D joint without destroying it: Box2D destroys it with a body.
    void forgetBox2dJoint();
    // Before a body goes: Box2D destroys the body's joints with it but leaves a gear that
    // couples one of them pointing at it, so such gears are destroyed first; then every
    // record of the body's joints lets go of its joint and leaves its loader.
    static void releaseJointsOfBody(b2Body* body);

protected:
    b2Joint* m_joint = nullptr;
    b2World* m_world = nullptr;
    std::string m_uniqueName;
    int m_tag = 0;
    int m_type = 0;
    LVJointOwner* m_loader = nullptr;
    bool m_shouldDestroyJoint = true;
};
