#pragma once

// Draws several quad emitters that share one texture and one blend function with a single
// draw call. Each child emitter owns a contiguous block of quads in the node's atlas, one per
// particle slot, in the order of the children (ascending z order); the emitters write their
// live particles into their blocks and dead ones are hidden in place. The node neither tests
// a child's texture nor its blend function: it draws every block with its own.
#include "engine/base/SGTypes.h"
#include "engine/scene/SGNode.h"
#include "engine/textures/SGTextureProtocol.h"

namespace sg {

class SGParticleSystem;
class SGTexture2D;
class SGTextureAtlas;

class SGParticleBatchNode : public SGNode, public SGTextureProtocol
{
public:
    SGParticleBatchNode();
    ~SGParticleBatchNode() override;

    // Autoreleased; null when the atlas cannot be made.
    static SGParticleBatchNode* createWithTexture(SGTexture2D* texture,
                                                  unsigned int capacity = 500);
    static SGParticleBatchNode* create(const char* imageFile, unsigned int capacity = 500);
    bool initWithTexture(SGTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* imageFile, unsigned int capacity);

    using SGNode::addChild;
    // The child must be a quad emitter; it goes before the first child of greater z order.
    void addChild(SGNode* child, int zOrder, int tag) override;
    void removeChild(SGNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(SGNode* child, int zOrder) override;

    // Sets x and y of the quad's four corners to 0, so it draws as nothing.
    void disableParticle(unsigned int particleIndex);

    void draw() override;
    // Draws the atlas; the children's own draws never run.
    void visit() override;

    SGTexture2D* getTexture() override;
    void setTexture(SGTexture2D* texture) override;
    void setBlendFunc(sgBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    sgBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    SGTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    // Stores the pointer without retaining it.
    void setTextureAtlas(SGTextureAtlas* atlas) { m_pTextureAtlas = atlas; }

    // Index of the first child whose z order is greater, else the children count.
    unsigned int searchNewPositionInChildrenForZ(int z);

protected:
    unsigned int addChildHelper(SGParticleSystem* child, int z, int tag);
    void insertChild(SGParticleSystem* child, unsigned int index);
    void updateAllAtlasIndexes();
    void getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex, SGNode* child, int z);
    void increaseAtlasCapacityTo(unsigned int quantity);
    void updateBlendFunc();

    SGTextureAtlas* m_pTextureAtlas = nullptr;
    sgBlendFunc m_tBlendFunc = {0, 0};
};

} // namespace sg
