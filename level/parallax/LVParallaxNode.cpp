// Parallax nodes. Declared; the bodies come with the parallax nodes.
#include "level/parallax/LVParallaxNode.h"

#include "engine/base/SGRef.h"

LVParallaxPointObject* LVParallaxPointObject::create()
{
    return sg::sgCreate<LVParallaxPointObject>([](LVParallaxPointObject*) { return true; });
}
LVParallaxPointObject::~LVParallaxPointObject() {}
LVParallaxNode::~LVParallaxNode() {}
LVParallaxNode* LVParallaxNode::nodeWithDictionary(sg::SGDictionary*, LevelLoader*)
{
    return nullptr;
}
bool LVParallaxNode::initWithDictionary(sg::SGDictionary*, LevelLoader*) { return false; }
void LVParallaxNode::tick(float) {}
void LVParallaxNode::addSprite(LVSprite*, const sg::SGPoint&) {}
LVParallaxPointObject* LVParallaxNode::addNode(sg::SGNode*, const sg::SGPoint&) { return nullptr; }
LVParallaxPointObject* LVParallaxNode::addChild(sg::SGNode*, const sg::SGPoint&)
{
    return nullptr;
}
void LVParallaxNode::removeChild(sg::SGNode*) {}
sg::SGArray* LVParallaxNode::spritesInNode() { return sg::SGArray::create(); }
std::vector<b2Body*> LVParallaxNode::bodiesInNode() { return {}; }
void LVParallaxNode::registerSpriteHasMovedToEndListener(sg::SGObject*,
                                                         LVParallaxMovedToEndSelector)
{
}
void LVParallaxNode::setFollowSprite(LVSprite*, bool, bool) {}
sg::SGSize LVParallaxNode::rotatedBoundingSize(float, float, float) { return sg::SGSize(); }
void LVParallaxNode::setPositionOnBody(const sg::SGPoint&, LVParallaxPointObject*,
                                       const sg::SGPoint&)
{
}
void LVParallaxNode::repositionPoint(LVParallaxPointObject*) {}
