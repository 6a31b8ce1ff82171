/*
 * Walks the world's body list once and copies the position and angle of moving bodies onto the
 * nodes in their user data.
 */
#include "level/loader/LVBodySync.h"

#include <box2d/box2d.h>

#include "engine/scene/SGNode.h"
#include "level/base/LVSettings.h"
#include "level/physics/LVBox2D.h"

void LVFollowBodies(b2World* world)
{
    if (!world) {
        return;
    }
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody || !body->IsAwake()) {
            continue;
        }
        if (auto* node = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body))) {
            const b2Vec2& position = body->GetPosition();
            node->setPosition(sg::SGPoint(position.x * ratio, position.y * ratio));
            // Box2D turns counter-clockwise and the node clockwise, hence the minus sign: pi/2
            // radians become about -90 degrees.
            node->setRotation(body->GetAngle() * -57.29578f);
        }
    }
}
