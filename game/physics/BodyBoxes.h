#pragma once
// Boxes around a body's solid fixtures, as the camera and the pushable objects measure
// them, and the joint motors that pistons turn around.
#include <box2d/box2d.h>

namespace pibo::physics {

// Widens box (or starts it, setting started) with each non-sensor fixture's shape box at
// the body's transform, child 0. A null body adds nothing.
void bodyBox(b2Body* body, b2AABB& box, bool& started);

// Grows the box fx times as wide about its centre and fy times as tall, upwards only.
void widen(b2AABB& box, const float& fx, const float& fy);

// Turns around the motor of every prismatic, revolute and wheel joint on the body (each
// speed times -1, which wakes both bodies); other joints are left alone. Answers how many
// motors were turned.
int reverseMotors(b2Body* body);

} // namespace pibo::physics
