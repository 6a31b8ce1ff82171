// Level layers. Declared; the bodies come with the layers, nodes and batches.
#include "level/nodes/LVLayer.h"

#include "engine/base/SGArray.h"
#include "level/custom-classes/LVAbstractClass.h"

LVLayer::~LVLayer() { delete m_userInfo; }
LVLayer* LVLayer::layerWithDictionary(sg::SGDictionary*) { return nullptr; }
bool LVLayer::initWithDictionary(sg::SGDictionary*) { return sg::SGLayer::init(); }
void LVLayer::addChildFromDictionary(sg::SGDictionary*) {}
void LVLayer::loadUserCustomInfo(sg::SGDictionary*) {}
std::string LVLayer::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}
bool LVLayer::isLVLayer(sg::SGObject* node) { return dynamic_cast<LVLayer*>(node) != nullptr; }
void LVLayer::removeSelf() {}
void LVLayer::draw() { sg::SGLayer::draw(); }
LVSprite* LVLayer::spriteWithUniqueName(const std::string&) { return nullptr; }
LVBezier* LVLayer::bezierWithUniqueName(const std::string&) { return nullptr; }
LVBatch* LVLayer::batchWithUniqueName(const std::string&) { return nullptr; }
LVLayer* LVLayer::layerWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LVLayer::allSprites() { return sg::SGArray::create(); }
sg::SGArray* LVLayer::allBeziers() { return sg::SGArray::create(); }
sg::SGArray* LVLayer::allBatches() { return sg::SGArray::create(); }
sg::SGArray* LVLayer::allLayers() { return sg::SGArray::create(); }
sg::SGArray* LVLayer::spritesWithTag(int) { return sg::SGArray::create(); }
sg::SGArray* LVLayer::beziersWithTag(int) { return sg::SGArray::create(); }
sg::SGArray* LVLayer::batchesWithTag(int) { return sg::SGArray::create(); }
sg::SGArray* LVLayer::layersWithTag(int) { return sg::SGArray::create(); }
