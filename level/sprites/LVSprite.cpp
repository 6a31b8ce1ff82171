// Level sprites: reading, creators, queries, removal and touch.
#include "level/sprites/LVSprite.h"

#include "level/custom-classes/LVAbstractClass.h"

LVSprite::LVSprite() = default;
LVSprite::~LVSprite() { delete m_userInfo; }
LVSprite* LVSprite::spriteWithDictionary(sg::SGDictionary*) { return nullptr; }
LVSprite* LVSprite::batchSpriteWithDictionary(sg::SGDictionary*, LVBatch*) { return nullptr; }
LVSprite* LVSprite::spriteWithTexture(sg::SGTexture2D*) { return nullptr; }
LVSprite* LVSprite::spriteWithName(const std::string&, const std::string&, const std::string&)
{
    return nullptr;
}
LVSprite* LVSprite::batchSpriteWithName(const std::string&, LVBatch*) { return nullptr; }
void LVSprite::removeSelf() { removeFromParentAndCleanup(true); }
bool LVSprite::initBatchSpriteWithDictionary(sg::SGDictionary*, LVBatch*) { return false; }
bool LVSprite::initWithDictionary(sg::SGDictionary*) { return false; }
bool LVSprite::sgTouchBegan(sg::SGTouch*, sg::SGEvent*) { return false; }
void LVSprite::sgTouchMoved(sg::SGTouch*, sg::SGEvent*) {}
void LVSprite::sgTouchEnded(sg::SGTouch*, sg::SGEvent*) {}
void LVSprite::update(float) {}
void LVSprite::onExit() { sg::SGSprite::onExit(); }
void LVSprite::setPosition(const sg::SGPoint& position) { sg::SGSprite::setPosition(position); }
void LVSprite::setRotation(float rotation) { sg::SGSprite::setRotation(rotation); }
void LVSprite::loadInformationFromDictionary(sg::SGDictionary*) {}
void LVSprite::loadUserCustomInfo(sg::SGDictionary*) {}
std::string LVSprite::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}
LevelLoader* LVSprite::parentLoader() { return nullptr; }
bool LVSprite::isLVSprite(sg::SGObject* node) { return dynamic_cast<LVSprite*>(node) != nullptr; }
LVSprite* LVSprite::spriteForBody(b2Body*) { return nullptr; }
int LVSprite::tagOfBody(b2Body*) { return -1; }
std::string LVSprite::uniqueNameOfBody(b2Body*) { return std::string(); }
sg::sgColor3B LVSprite::colorFromDictionary(sg::SGDictionary*, const char*) { return {0, 0, 0}; }
void LVSprite::transformPosition(const sg::SGPoint& position) { sg::SGSprite::setPosition(position); }
void LVSprite::transformRotation(float degrees) { sg::SGSprite::setRotation(degrees); }
void LVSprite::setTouchBeganObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setTouchMovedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setTouchEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setTagTouchBeganObserver(LVObserverPair* pair) { m_tagTouchBegan = pair; }
void LVSprite::setTagTouchMovedObserver(LVObserverPair* pair) { m_tagTouchMoved = pair; }
void LVSprite::setTagTouchEndedObserver(LVObserverPair* pair) { m_tagTouchEnded = pair; }
void LVSprite::clearTouchObservers() {}
bool LVSprite::containsPoint(const sg::SGPoint&) { return false; }
sg::SGPoint LVSprite::convertedTouchPoint(const sg::SGPoint& point) { return point; }
void LVSprite::readEntry(sg::SGDictionary*) {}
