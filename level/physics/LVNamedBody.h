#pragma once
// The level nodes that own a Box2D body under a unique name (sprites and beziers), as the
// body queries see a body's user data.
#include <string>

class b2Body;

class LVNamedBody
{
public:
    virtual const std::string& uniqueName() const = 0;

protected:
    ~LVNamedBody() = default;
};

// The unique name of the body's user data when it is a named body; empty otherwise (a null
// body, no user data, any other object).
std::string LVUniqueNameOfBody(b2Body* body);
// The tag of the body's user data when it is a node; -1 otherwise.
int LVTagOfBody(b2Body* body);
