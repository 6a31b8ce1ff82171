#pragma once

// What a joint entry must satisfy before its definition reaches Box2D, whose own checks stop
// the process: no negative force, torque, frequency or damping, lower limits not above upper
// ones, a pulley ratio above Box2D's epsilon, finite numbers throughout, and gear parts that
// are revolute or prismatic joints turning a dynamic second body.
#include <string>

namespace sg {
class SGDictionary;
}
class b2Joint;

// Empty when the entry of that "Type" can be built; otherwise why not, for the log.
std::string LVJointEntryProblem(int type, sg::SGDictionary* entry);

// Empty when the joint can be one part of a gear; otherwise why not. `name` is the part's
// unique name, for the message.
std::string LVGearPartProblem(b2Joint* part, const std::string& name);
