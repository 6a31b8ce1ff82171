#pragma once

// Draws any number of sprites of one texture with one draw call. Its sprite children and all
// their sprite descendants keep their quads in one texture atlas, and a flat list of them is
// kept in the atlas's order: a sprite's atlas index is its quad index and its list position.
// Drawing order is a depth-first walk, each sprite's negative-z children before it.
#include "engine/base/SGTypes.h"
#include "engine/textures/SGTextureProtocol.h"
#include "engine/scene/SGNode.h"

namespace sg {

class SGArray;
class SGSprite;
class SGTexture2D;
class SGTextureAtlas;

// Capacity of a batch created with 0.
const unsigned int kSGDefaultSpriteBatchCapacity = 29;

class SGSpriteBatchNode : public SGNode, public SGTextureProtocol
{
public:
    SGSpriteBatchNode();
    ~SGSpriteBatchNode() override;

    static SGSpriteBatchNode*
    createWithTexture(SGTexture2D* texture, unsigned int capacity = kSGDefaultSpriteBatchCapacity);
    static SGSpriteBatchNode* create(const char* fileImage,
                                     unsigned int capacity = kSGDefaultSpriteBatchCapacity);

    bool init() override;
    // Capacity 0 means the default.
    bool initWithTexture(SGTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);

    SGTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(SGTextureAtlas* textureAtlas);
    // Every sprite drawn by the batch, in atlas order.
    SGArray* getDescendants() { return m_pobDescendants; }

    SGTexture2D* getTexture() override;
    void setTexture(SGTexture2D* texture) override;
    void setBlendFunc(sgBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    sgBlendFunc getBlendFunc() override { return m_blendFunc; }

    using SGNode::addChild;
    // The child must be a sprite of the batch's texture.
    void addChild(SGNode* child, int zOrder, int tag) override;
    using SGNode::removeChild;
    void removeChild(SGNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(SGNode* child, int zOrder) override;
    void sortAllChildren() override;

    void visit() override;
    void draw() override;
    // What draw does before it draws: the sprites that changed write their quads into the
    // atlas.
    void updateQuads();

    // Used by sprites in the batch.
    void appendChild(SGSprite* sprite);
    void removeSpriteFromAtlas(SGSprite* sprite);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }
    void increaseAtlasCapacity();

    unsigned int rebuildIndexInOrder(SGSprite* parent, unsigned int index);
    unsigned int highestAtlasIndexInChild(SGSprite* sprite);
    unsigned int lowestAtlasIndexInChild(SGSprite* sprite);
    unsigned int atlasIndexForChild(SGSprite* sprite, int z);
    void insertChild(SGSprite* sprite, unsigned int index);

    // Quads of sprites that are not children (text and tile layers).
    void insertQuadFromSprite(SGSprite* sprite, unsigned int index);
    void updateQuadFromSprite(SGSprite* sprite, unsigned int index);
    SGSpriteBatchNode* addSpriteWithoutQuad(SGSprite* child, unsigned int z, int tag);

    // Straight-alpha blending when the texture has no premultiplied alpha.
    void updateBlendFunc();

protected:
    void updateAtlasIndex(SGSprite* sprite, int* currentIndex);
    void swap(int oldIndex, int newIndex);
    void growAtlasFor(unsigned int index);
    // Joins a sprite that is no child to the batch at the index, inserting its quad or
    // overwriting the one there.
    void placeQuadOfSprite(SGSprite* sprite, unsigned int index, bool insert);

    SGTextureAtlas* m_pobTextureAtlas = nullptr;
    sgBlendFunc m_blendFunc = {1, 0x0303};
    SGArray* m_pobDescendants = nullptr;
};

} // namespace sg
