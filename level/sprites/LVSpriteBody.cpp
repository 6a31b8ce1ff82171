// The Box2D body and fixtures of a level sprite.
#include "level/sprites/LVSprite.h"

void LVSprite::createBodyFromDictionary(sg::SGDictionary*) {}
void LVSprite::createBody(b2BodyType) {}
void LVSprite::createFixtures() {}
void LVSprite::transformScale(float scale) { setScale(scale); }
void LVSprite::transformScaleX(float scale) { setScaleX(scale); }
void LVSprite::transformScaleY(float scale) { setScaleY(scale); }
void LVSprite::makeDynamic() {}
void LVSprite::makeStatic() {}
void LVSprite::makeKinematic() {}
void LVSprite::removeBody() {}
bool LVSprite::removeBodyFromWorld() { return false; }
void LVSprite::destroyBodyNow() {}
std::vector<std::string> LVSprite::fixtureNames() { return {}; }
std::vector<LVFixture*> LVSprite::fixtures() { return {}; }
void LVSprite::setCollisionFilterCategory(uint16_t) {}
void LVSprite::setCollisionFilterCategory(uint16_t, const std::string&) {}
void LVSprite::setCollisionFilterMask(uint16_t) {}
void LVSprite::setCollisionFilterMask(uint16_t, const std::string&) {}
void LVSprite::setCollisionFilterGroup(int16_t) {}
void LVSprite::setCollisionFilterGroup(int16_t, const std::string&) {}
void LVSprite::setSensor(bool) {}
void LVSprite::setSensor(bool, int) {}
void LVSprite::setSensor(bool, const std::string&) {}
bool LVSprite::hasContacts() { return false; }
sg::SGArray* LVSprite::contactSprites() { return nullptr; }
sg::SGArray* LVSprite::contactBeziers() { return nullptr; }
LVFixture* LVSprite::fixtureInContactWithSpriteTag(int) { return nullptr; }
LVFixture* LVSprite::fixtureInContactWithSpriteNamed(const std::string&) { return nullptr; }
bool LVSprite::isInContactWithFixtureTag(int, int) { return false; }
bool LVSprite::isInContactWithFixtureName(int, const std::string&) { return false; }
bool LVSprite::isFixtureTagInContact(int, int, int) { return false; }
bool LVSprite::isFixtureNameInContact(const std::string&, int, const std::string&)
{
    return false;
}
