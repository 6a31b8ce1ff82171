#pragma once
// A plain level node with a unique name and an optional Box2D body it destroys (the world
// boundary walls).
#include <box2d/box2d.h>

#include <string>

#include "engine/scene/SGNode.h"

namespace sg {
class SGArray;
class SGDictionary;
} // namespace sg

class LVNode : public sg::SGNode
{
public:
    LVNode() = default;
    ~LVNode() override;

    static LVNode* nodeWithDictionary(sg::SGDictionary* dictionary);
    virtual bool initWithDictionary(sg::SGDictionary* dictionary);
    const std::string& uniqueName() const { return m_uniqueName; }
    void setBody(b2Body* body) { m_body = body; }
    b2Body* body() const { return m_body; }
    static bool isLVNode(sg::SGObject* node);
    static LVNode* nodeForBody(b2Body* body);
    sg::SGArray* jointList();
    bool removeBodyFromWorld();
    void removeSelf();

private:
    std::string m_uniqueName;
    b2Body* m_body = nullptr;
};
