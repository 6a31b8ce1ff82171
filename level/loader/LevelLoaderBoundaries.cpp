// Gravity and the world's boundary walls. Declared; the bodies come with the boundaries.
#include "level/loader/LevelLoader.h"

void LevelLoader::applyLevelGravity(b2World*) {}
bool LevelLoader::isGravityZero() const { return m_gravity.x == 0.0f && m_gravity.y == 0.0f; }
void LevelLoader::createPhysicBoundaries(b2World*) {}
void LevelLoader::createPhysicBoundariesNoStretching(b2World*) {}
bool LevelLoader::hasPhysicBoundaries() const { return false; }
sg::SGRect LevelLoader::physicBoundariesRect() const { return sg::SGRect(); }
b2Body* LevelLoader::leftPhysicBoundary() { return nullptr; }
b2Body* LevelLoader::rightPhysicBoundary() { return nullptr; }
b2Body* LevelLoader::topPhysicBoundary() { return nullptr; }
b2Body* LevelLoader::bottomPhysicBoundary() { return nullptr; }
b2Body* LevelLoader::physicBoundaryBody(const std::string&) { return nullptr; }
LVNode* LevelLoader::leftPhysicBoundaryNode() { return nullptr; }
LVNode* LevelLoader::rightPhysicBoundaryNode() { return nullptr; }
LVNode* LevelLoader::topPhysicBoundaryNode() { return nullptr; }
LVNode* LevelLoader::bottomPhysicBoundaryNode() { return nullptr; }
void LevelLoader::removePhysicBoundaries() {}
void LevelLoader::setFixtureDefPropertiesFromDictionary(sg::SGDictionary*, b2FixtureDef*) {}
void LevelLoader::createWorldBoundaries(b2World*, const sg::SGPoint&, const sg::SGPoint&) {}
