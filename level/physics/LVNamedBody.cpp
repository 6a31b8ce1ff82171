/*
 * Both look-ups cast a body's user data to the type they need; a failed cast gives the default
 * answer.
 */
#include "level/physics/LVNamedBody.h"

#include "engine/scene/SGNode.h"
#include "level/physics/LVBox2D.h"

std::string LVUniqueNameOfBody(b2Body* body)
{
    auto* named = dynamic_cast<LVNamedBody*>(LVBox2D::userData(body));
    return named ? named->uniqueName() : std::string();
}

int LVTagOfBody(b2Body* body)
{
    auto* node = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body));
    return node ? node->getTag() : -1;
}
