/*
 * Measures bodies by their solid fixtures, enlarges such boxes, and reverses the motors of the
 * joints attached to a body. The caller owns the box and its started flag, so several bodies can
 * be gathered into one box by successive calls.
 */
#include "game/physics/BodyBoxes.h"

namespace pibo::physics {

void bodyBox(b2Body* body, b2AABB& box, bool& started)
{
    if (!body) {
        return;
    }
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) {
            continue;
        }
        b2AABB shapeBox;
        f->GetShape()->ComputeAABB(&shapeBox, body->GetTransform(), 0);
        // The first solid shape replaces the box, whose earlier contents would otherwise be merged
        // in.
        if (!started) {
            box = shapeBox;
            started = true;
        } else {
            box.Combine(shapeBox);
        }
    }
}

void widen(b2AABB& box, const float& fx, const float& fy)
{
    const double w = static_cast<double>(box.upperBound.x) - box.lowerBound.x;
    const double h = static_cast<double>(box.upperBound.y) - box.lowerBound.y;
    // Half the extra width goes to each side: with w = 2 and fx = 1.5, grow is 0.5 and the width
    // becomes 3.
    const double grow = (static_cast<double>(fx) - 1.0) * 0.5 * w;
    box.lowerBound.x = static_cast<float>(box.lowerBound.x - grow);
    box.upperBound.x = static_cast<float>(box.upperBound.x + grow);
    // The lower bound stays put: h = 2 and fy = 1.5 raise the top by 1.
    box.upperBound.y = static_cast<float>(box.upperBound.y + (static_cast<double>(fy) - 1.0) * h);
}

namespace {

template <typename J>
void reverse(J* joint)
{
    joint->SetMotorSpeed(static_cast<float>(static_cast<double>(joint->GetMotorSpeed()) * -1.0));
}

} // namespace

int reverseMotors(b2Body* body)
{
    if (!body) {
        return 0;
    }
    int turned = 0;
    // A joint is in the lists of both its bodies, so calling this for both turns its motor twice.
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* joint = edge->joint;
        switch (joint->GetType()) {
        case e_prismaticJoint:
            reverse(static_cast<b2PrismaticJoint*>(joint));
            ++turned;
            break;
        case e_revoluteJoint:
            reverse(static_cast<b2RevoluteJoint*>(joint));
            ++turned;
            break;
        case e_wheelJoint:
            reverse(static_cast<b2WheelJoint*>(joint));
            ++turned;
            break;
        default:
            break;
        }
    }
    return turned;
}

} // namespace pibo::physics
