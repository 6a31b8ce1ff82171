#pragma once
// The named, tagged group of Box2D fixtures made from one shape dictionary of a sprite.
#include <box2d/box2d.h>

#include <string>

#include "engine/base/SGObject.h"

class LVSprite;
namespace sg {
class SGDictionary;
}

class LVFixture : public sg::SGObject
{
public:
    // Autoreleased.
    static LVFixture* fixtureWithDictionary(sg::SGDictionary* shape, b2Body* body,
                                            LVSprite* sprite);
    virtual bool initWithDictionary(sg::SGDictionary* shape, b2Body* body, LVSprite* sprite);
    static bool isLVFixture(sg::SGObject* object);
    static LVFixture* fixtureForBox2dFixture(b2Fixture* fixture);

    const std::string& name() const { return m_name; }
    int tag() const { return m_tag; }
    // The last Box2D fixture made from this shape (the body owns it).
    b2Fixture* fixture() const { return m_fixture; }
    // Called when the sprite destroys the Box2D fixtures, so no stale pointer is kept.
    void forgetFixture() { m_fixture = nullptr; }
    // How many Box2D fixtures this shape made (a polygon list makes one per polygon).
    int fixtureCount() const { return m_fixtureCount; }

private:
    std::string m_name;
    int m_tag = 0;
    b2Fixture* m_fixture = nullptr;
    int m_fixtureCount = 0;
};
