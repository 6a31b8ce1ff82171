#pragma once

// The level's per-step work after a world step: every node that is a body's user data moves
// to its body, the position from metres to points and the angle from radians to clockwise
// degrees (Box2D is authoritative once bodies exist). Static and sleeping bodies are
// skipped: a step does not move them, and the level moves both node and body together
// (transformPosition) when it places one by hand.
class b2World;

void LVFollowBodies(b2World* world);
