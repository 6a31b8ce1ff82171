// Level batches. Declared; the bodies come with the layers, nodes and batches.
#include "level/nodes/LVBatch.h"

#include "engine/base/SGArray.h"
#include "level/custom-classes/LVAbstractClass.h"
#include "level/nodes/LVLayer.h"

// The batch owns its custom-class record; deleting null does nothing, so a batch without one needs
// no check.
LVBatch::~LVBatch() { delete m_userInfo; }
LVBatch* LVBatch::batchWithDictionary(sg::SGDictionary*, LVLayer*) { return nullptr; }
LVBatch* LVBatch::batchWithSheetName(const std::string&, const std::string&) { return nullptr; }
bool LVBatch::initWithDictionary(sg::SGDictionary*, LVLayer*) { return false; }
void LVBatch::addChildFromDictionary(sg::SGDictionary*) {}
void LVBatch::loadUserCustomInfo(sg::SGDictionary*) {}
LVSprite* LVBatch::spriteWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LVBatch::allSprites() { return sg::SGArray::create(); }
sg::SGArray* LVBatch::spritesWithTag(int) { return sg::SGArray::create(); }
std::string LVBatch::userInfoClassName() const
{
    // Without a record the answer is the text "No Class", not an empty string.
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}
bool LVBatch::isLVBatch(sg::SGObject* node) { return dynamic_cast<LVBatch*>(node) != nullptr; }
LevelLoader* LVBatch::parentLoader()
{
    // The nearest enclosing layer decides: its loader is returned even when null, and layers
    // further out are not asked. A batch outside a layer gives null.
    for (sg::SGNode* node = getParent(); node; node = node->getParent()) {
        if (LVLayer::isLVLayer(node)) {
            return static_cast<LVLayer*>(node)->parentLoader();
        }
    }
    return nullptr;
}
void LVBatch::removeSelf() { removeFromParentAndCleanup(true); }
