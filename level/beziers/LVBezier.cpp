#include "level/beziers/LVBezier.h"

#include "level/custom-classes/LVAbstractClass.h"

LVBezier::LVBezier() = default;
LVBezier::~LVBezier() { delete m_userInfo; }
LVBezier* LVBezier::bezierWithDictionary(sg::SGDictionary*) { return nullptr; }
bool LVBezier::initWithDictionary(sg::SGDictionary*) { return true; }
void LVBezier::loadUserCustomInfo(sg::SGDictionary*) {}
std::string LVBezier::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}
void LVBezier::loadTilesAndBorder(sg::SGDictionary*, sg::SGArray*) {}
void LVBezier::loadPathPoints(sg::SGDictionary*) {}
sg::SGPoint LVBezier::pointOnCurve(const sg::SGPoint&, const sg::SGPoint&, const sg::SGPoint&,
                                   const sg::SGPoint&, float)
{
    return sg::SGPoint();
}
void LVBezier::createBody(sg::SGDictionary*, b2World*) {}
void LVBezier::draw() {}
void LVBezier::addTextureLayer(const std::string&, bool, uint32_t, uint32_t) {}
void LVBezier::setZOrder(int z) { sg::SGNode::setZOrder(z); }
void LVBezier::removeSelf() { removeFromParentAndCleanup(true); }
LevelLoader* LVBezier::parentLoader() { return nullptr; }
bool LVBezier::isLVBezier(sg::SGObject* node) { return dynamic_cast<LVBezier*>(node) != nullptr; }
LVBezier* LVBezier::bezierOfBody(b2Body*) { return nullptr; }
std::string LVBezier::uniqueNameOfBody(b2Body*) { return std::string(); }
int LVBezier::tagOfBody(b2Body*) { return -1; }
bool LVBezier::containsPoint(const sg::SGPoint&) { return false; }
void LVBezier::setTouchBeganObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVBezier::setTouchMovedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVBezier::setTouchEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVBezier::clearTouchObservers() {}
void LVBezier::setTagTouchBeganObserver(LVObserverPair* pair) { m_tagTouchBegan = pair; }
void LVBezier::setTagTouchMovedObserver(LVObserverPair* pair) { m_tagTouchMoved = pair; }
void LVBezier::setTagTouchEndedObserver(LVObserverPair* pair) { m_tagTouchEnded = pair; }
void LVBezier::onExit() { sg::SGNode::onExit(); }
bool LVBezier::sgTouchBegan(sg::SGTouch*, sg::SGEvent*) { return false; }
void LVBezier::sgTouchMoved(sg::SGTouch*, sg::SGEvent*) {}
void LVBezier::sgTouchEnded(sg::SGTouch*, sg::SGEvent*) {}
void LVBezier::destroyBodyNow() {}
