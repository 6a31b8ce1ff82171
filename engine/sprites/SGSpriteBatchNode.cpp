/*
 * Draws many sprites of one texture together from a single texture atlas, in which a sprite,
 * nested or not, has its own quad at its atlas index. Adding a sprite appends its quad to the
 * atlas and the sprite to the descendant list. sortAllChildren, which visit runs before drawing,
 * then swaps quads and list entries into drawing order. draw lets the sprites that need it rewrite
 * their quads, then draws the atlas. Adding, removing and sorting keep list position and atlas
 * index equal, so change the two together. A further group of methods places quads at indices the
 * caller chooses.
 */
#include "engine/sprites/SGSpriteBatchNode.h"

#include "engine/base/SGArray.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/grids/SGGrid.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

const unsigned int kNotFound = 0xFFFFFFFFu;
// How many sprites ahead of the one being updated are fetched.
const unsigned int kPrefetchAhead = 10;

// The cast is unchecked, so the array may hold nothing but sprites and the index must be in range.
SGSprite* spriteAt(SGArray* array, unsigned int index)
{
    return static_cast<SGSprite*>(array->objectAtIndex(index));
}

// Null counts as name 0, so addChild can compare a sprite without a texture to a batch without
// one.
unsigned int textureName(SGTexture2D* texture)
{
    return texture != nullptr ? texture->getName() : 0;
}

} // namespace

SGSpriteBatchNode::SGSpriteBatchNode() = default;

SGSpriteBatchNode::~SGSpriteBatchNode()
{
    // Sprites that outlive the batch must not keep pointing at its atlas.
    if (m_pobDescendants != nullptr) {
        for (unsigned int i = 0; i < m_pobDescendants->count(); ++i) {
            static_cast<SGSprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
        }
    }
    SG_SAFE_RELEASE(m_pobTextureAtlas);
    SG_SAFE_RELEASE(m_pobDescendants);
}

SGSpriteBatchNode* SGSpriteBatchNode::createWithTexture(SGTexture2D* texture, unsigned int capacity)
{
    // No result to check here: initWithTexture has no path that returns false.
    SGSpriteBatchNode* batch = new SGSpriteBatchNode();
    batch->initWithTexture(texture, capacity);
    batch->autorelease();
    return batch;
}

SGSpriteBatchNode* SGSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    return sgCreate<SGSpriteBatchNode>(
        [&](SGSpriteBatchNode* batch) { return batch->initWithFile(fileImage, capacity); });
}

bool SGSpriteBatchNode::init()
{
    // The atlas gets a texture object without an image. Capacity 0 makes initWithTexture take the
    // default capacity.
    SGTexture2D* texture = new SGTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SGSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    // A batch without its image would take sprites it cannot draw.
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(fileImage);
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SGSpriteBatchNode::initWithTexture(SGTexture2D* texture, unsigned int capacity)
{
    // The blend for premultiplied alpha. It has to be set before updateBlendFunc, which overwrites
    // it for other textures but does not write this value itself.
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0) {
        capacity = kSGDefaultSpriteBatchCapacity;
    }
    SG_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = new SGTextureAtlas();
    m_pobTextureAtlas->initWithTexture(texture, capacity);
    updateBlendFunc();

    SG_SAFE_RELEASE(m_pChildren);
    m_pChildren = new SGArray(capacity);
    SG_SAFE_RELEASE(m_pobDescendants);
    // Holds the sprites of all levels, while m_pChildren holds the direct children alone. Position
    // i here normally belongs to the sprite whose quad is at i in the atlas.
    m_pobDescendants = new SGArray(capacity);

    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    return true;
}

void SGSpriteBatchNode::setTextureAtlas(SGTextureAtlas* textureAtlas)
{
    // The batch holds one reference to its atlas. Setting the same atlas again changes no counts.
    if (textureAtlas != m_pobTextureAtlas) {
        SG_SAFE_RETAIN(textureAtlas);
        SG_SAFE_RELEASE(m_pobTextureAtlas);
        m_pobTextureAtlas = textureAtlas;
    }
}

SGTexture2D* SGSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas->getTexture();
}

void SGSpriteBatchNode::setTexture(SGTexture2D* texture)
{
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SGSpriteBatchNode::updateBlendFunc()
{
    SGTexture2D* texture = m_pobTextureAtlas->getTexture();
    // A null texture is treated like one whose colours are not multiplied by alpha, so the blend
    // multiplies by the source alpha instead.
    if (texture == nullptr || !texture->hasPremultipliedAlpha()) {
        m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// --- children ---

void SGSpriteBatchNode::addChild(SGNode* child, int zOrder, int tag)
{
    SGSprite* sprite = dynamic_cast<SGSprite*>(child);
    // Textures are compared by GL name, not by object, so two texture objects with one name match.
    // A null child fails the cast and is turned away here too, before the node or the atlas has
    // changed.
    if (sprite == nullptr ||
        textureName(sprite->getTexture()) != textureName(m_pobTextureAtlas->getTexture())) {
        SGLog("SGSpriteBatchNode: a child must be a sprite of the batch's texture");
        return;
    }
    SGNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

// Puts the sprite and then its whole subtree at the end of the atlas, parents before children,
// whatever their z. That order is provisional: the dirty flag makes the next sortAllChildren move
// the quads to their drawing order.
void SGSpriteBatchNode::appendChild(SGSprite* sprite)
{
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    // Room is made before insertQuad, for one quad at a time, as the recursion comes through here
    // again for each nested sprite.
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) {
        increaseAtlasCapacity();
    }
    m_pobDescendants->addObject(sprite);
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);

    if (SGArray* children = sprite->getChildren()) {
        for (SGObject* object : *children) {
            appendChild(static_cast<SGSprite*>(object));
        }
    }
}

void SGSpriteBatchNode::removeChild(SGNode* child, bool cleanup)
{
    // Only a child of this batch: the atlas index of any other sprite means nothing here, and
    // removing its quad would shift the wrong quads or write outside the atlas.
    SGSprite* sprite = dynamic_cast<SGSprite*>(child);
    if (sprite == nullptr || !m_pChildren->containsObject(sprite)) {
        return;
    }
    // Done while the child array still holds its reference, as SGNode::removeChild may drop the
    // last one.
    removeSpriteFromAtlas(sprite);
    SGNode::removeChild(child, cleanup);
}

void SGSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    removeChild(static_cast<SGNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

// Takes out the sprite's quad and list entry, closes the gap, then does the same for its sprite
// children. With A, B and C at 0, 1 and 2, removing B moves C to list position 1 and lowers its
// atlas index to 1, so the two agree again before the recursion reads further indices.
void SGSpriteBatchNode::removeSpriteFromAtlas(SGSprite* sprite)
{
    m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    // Read before setBatchNode(nullptr), so the lookup below does not depend on what leaving the
    // batch does to the index.
    const unsigned int hint = sprite->getAtlasIndex();
    sprite->setBatchNode(nullptr);

    // The atlas index is the list position while the invariant holds; search otherwise.
    unsigned int index = kNotFound;
    if (hint < m_pobDescendants->count() && m_pobDescendants->objectAtIndex(hint) == sprite) {
        index = hint;
    } else {
        index = m_pobDescendants->indexOfObject(sprite);
    }
    if (index != kNotFound) {
        m_pobDescendants->removeObjectAtIndex(index);
        const unsigned int count = m_pobDescendants->count();
        for (unsigned int i = index; i < count; ++i) {
            SGSprite* later = spriteAt(m_pobDescendants, i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    if (SGArray* children = sprite->getChildren()) {
        for (SGObject* object : *children) {
            if (SGSprite* child = dynamic_cast<SGSprite*>(object)) {
                removeSpriteFromAtlas(child);
            }
        }
    }
}

void SGSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Goes through the descendant list because nested sprites are not in m_pChildren, and does so
    // before the node lets its children go.
    for (SGObject* object : *m_pobDescendants) {
        static_cast<SGSprite*>(object)->setBatchNode(nullptr);
    }
    SGNode::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

void SGSpriteBatchNode::reorderChild(SGNode* child, int zOrder)
{
    // An unchanged z returns early and so causes no new sort. The atlas is not touched here; its
    // quads move in sortAllChildren.
    if (child == nullptr || zOrder == child->getZOrder()) {
        return;
    }
    SGNode::reorderChild(child, zOrder);
}

void SGSpriteBatchNode::increaseAtlasCapacity()
{
    // Grows by about a third: 29 becomes 30 * 4 / 3 = 40. The added 1 keeps small atlases growing,
    // as 0 becomes 1 and 1 becomes 2, where a bare 4 / 3 would round back to the same capacity.
    const unsigned int quantity = (m_pobTextureAtlas->getCapacity() + 1) * 4 / 3;
    if (!m_pobTextureAtlas->resizeCapacity(quantity)) {
        SGLog("SGSpriteBatchNode: not enough memory to grow the atlas to %u quads", quantity);
    }
}

// --- order ---

void SGSpriteBatchNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    SGNode::sortAllChildren();
    // Sprites sort their own children; then the atlas follows the drawing order.
    for (SGObject* child : *m_pChildren) {
        // Nested children must be in order first, because updateAtlasIndex takes the child arrays
        // as they stand.
        static_cast<SGNode*>(child)->sortAllChildren();
    }
    int index = 0;
    for (SGObject* child : *m_pChildren) {
        updateAtlasIndex(static_cast<SGSprite*>(child), &index);
    }
}

// Numbers a subtree in drawing order: children with negative z, the sprite itself, then the other
// children. Slots below currentIndex are final. Say A is at 0 and its child B, with z -1, at 1: B
// is placed first and swaps with A, which gets index 1; A's own turn then finds it already at 1
// and swaps nothing.
void SGSpriteBatchNode::updateAtlasIndex(SGSprite* sprite, int* currentIndex)
{
    auto place = [&]() {
        const int oldIndex = int(sprite->getAtlasIndex());
        sprite->setAtlasIndex(unsigned(*currentIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != *currentIndex) {
            swap(oldIndex, *currentIndex);
        }
        ++*currentIndex;
    };

    SGArray* children = sprite->getChildren();
    const unsigned int count = children != nullptr ? children->count() : 0;
    if (count == 0) {
        place();
        return;
    }
    bool needsIndex = true;
    // The children are sorted, so if the first has no negative z, none has, and the sprite goes
    // before them all.
    if (static_cast<SGNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        place();
        needsIndex = false;
    }
    for (SGObject* object : *children) {
        SGSprite* child = static_cast<SGSprite*>(object);
        if (needsIndex && child->getZOrder() >= 0) {
            place();
            needsIndex = false;
        }
        updateAtlasIndex(child, currentIndex);
    }
    // All children had negative z, so the sprite is drawn after them.
    if (needsIndex) {
        place();
    }
}

void SGSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    // The displaced sprite is looked up before the exchange, while it is still at newIndex. The
    // caller has already given the other sprite its new index. List entries and quads are then
    // exchanged alike to keep them parallel.
    spriteAt(m_pobDescendants, unsigned(newIndex))->setAtlasIndex(unsigned(oldIndex));
    m_pobDescendants->exchangeObjectAtIndex(unsigned(oldIndex), unsigned(newIndex));
    sgV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
    const sgV3F_C4B_T2F_Quad saved = quads[oldIndex];
    quads[oldIndex] = quads[newIndex];
    quads[newIndex] = saved;
}

// Assigns atlas indices only; neither the list nor the quads move. Starting at 5, a sprite with
// children of z -1 and z 2 gives 5 to the first child, 6 to itself and 7 to the second, and
// returns 8, the next free index.
unsigned int SGSpriteBatchNode::rebuildIndexInOrder(SGSprite* parent, unsigned int index)
{
    SGArray* children = parent->getChildren();
    if (children != nullptr) {
        for (SGObject* object : *children) {
            SGSprite* child = static_cast<SGSprite*>(object);
            if (child->getZOrder() < 0) {
                index = rebuildIndexInOrder(child, index);
            }
        }
    }
    // The batch may itself be passed as the root; it has no quad and so uses up no index.
    if (!parent->isEqual(this)) {
        parent->setAtlasIndex(index);
        ++index;
    }
    if (children != nullptr) {
        for (SGObject* object : *children) {
            SGSprite* child = static_cast<SGSprite*>(object);
            if (child->getZOrder() >= 0) {
                index = rebuildIndexInOrder(child, index);
            }
        }
    }
    return index;
}

// Follows the last child at each level down to a sprite without children and returns that one's
// index, so it relies on sorted child arrays.
unsigned int SGSpriteBatchNode::highestAtlasIndexInChild(SGSprite* sprite)
{
    SGArray* children = sprite->getChildren();
    while (children != nullptr && children->count() > 0) {
        sprite = static_cast<SGSprite*>(children->lastObject());
        children = sprite->getChildren();
    }
    return sprite->getAtlasIndex();
}

unsigned int SGSpriteBatchNode::lowestAtlasIndexInChild(SGSprite* sprite)
{
    SGArray* children = sprite->getChildren();
    while (children != nullptr && children->count() > 0) {
        sprite = static_cast<SGSprite*>(children->objectAtIndex(0));
        children = sprite->getChildren();
    }
    return sprite->getAtlasIndex();
}

// Works out where a sprite's quad belongs from its place among its siblings, so it must already be
// in its parent's child array, and the parent and previous sibling must have their indices.
unsigned int SGSpriteBatchNode::atlasIndexForChild(SGSprite* sprite, int z)
{
    SGNode* parent = sprite->getParent();
    SGArray* brothers = parent->getChildren();
    const unsigned int childIndex = brothers->indexOfObject(sprite);
    SGSprite* previous = nullptr;
    if (childIndex > 0 && childIndex < kNotFound) {
        previous = static_cast<SGSprite*>(brothers->objectAtIndex(childIndex - 1));
    }
    if (parent == this) {
        return childIndex == 0 ? 0 : highestAtlasIndexInChild(previous) + 1;
    }
    SGSprite* parentSprite = static_cast<SGSprite*>(parent);
    if (childIndex == 0) {
        // A first child with negative z takes the parent's own index, and insertChild then pushes
        // the parent up by one. Otherwise it goes right behind the parent: with the parent at 4,
        // that gives 4 or 5.
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }
    // The previous sibling is drawn before the parent and this one after it, so this is the first
    // quad behind the parent.
    if ((previous->getZOrder() < 0) != (z < 0)) {
        return parentSprite->getAtlasIndex() + 1;
    }
    return highestAtlasIndexInChild(previous) + 1;
}

void SGSpriteBatchNode::insertChild(SGSprite* sprite, unsigned int index)
{
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) {
        increaseAtlasCapacity();
    }
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    m_pobDescendants->insertObject(sprite, index);
    const unsigned int count = m_pobDescendants->count();
    // The insertion moved these sprites up one place in the list, so their indices follow.
    for (unsigned int i = index + 1; i < count; ++i) {
        SGSprite* later = spriteAt(m_pobDescendants, i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }
    if (SGArray* children = sprite->getChildren()) {
        // Children come after their parent and in array order, because atlasIndexForChild reads
        // the indices of the parent and the previous sibling.
        for (SGObject* object : *children) {
            SGSprite* child = static_cast<SGSprite*>(object);
            insertChild(child, atlasIndexForChild(child, child->getZOrder()));
        }
    }
}

// --- quads without scene-graph children ---

void SGSpriteBatchNode::growAtlasFor(unsigned int index)
{
    // Grows until the index fits and a slot is spare. For index 50, a capacity of 29 goes to 40
    // and then 54. A step that gains nothing ends the loop, which would otherwise never finish
    // when memory runs out.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        const unsigned int before = m_pobTextureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (m_pobTextureAtlas->getCapacity() <= before) {
            return;
        }
    }
}

void SGSpriteBatchNode::insertQuadFromSprite(SGSprite* sprite, unsigned int index)
{
    placeQuadOfSprite(sprite, index, true);
}

void SGSpriteBatchNode::updateQuadFromSprite(SGSprite* sprite, unsigned int index)
{
    placeQuadOfSprite(sprite, index, false);
}

// Gives the sprite a quad at a chosen index without entering it in the child or descendant list,
// so updateQuads does not reach it through this call.
void SGSpriteBatchNode::placeQuadOfSprite(SGSprite* sprite, unsigned int index, bool insert)
{
    growAtlasFor(index);
    // Growing may have failed; the sprite is then left as it was.
    if (index >= m_pobTextureAtlas->getCapacity()) {
        return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    if (insert) {
        m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    }
    // A sprite that is not dirty would write nothing in updateTransform.
    sprite->setDirty(true);
    // Writes the final quad at the index.
    sprite->updateTransform();
}

// Here z serves as atlas index, and the list stays sorted by it: with sprites at 2, 5 and 9, a z
// of 7 is inserted at position 2. List position and atlas index may thus differ, which is when
// removeSpriteFromAtlas has to search.
SGSpriteBatchNode* SGSpriteBatchNode::addSpriteWithoutQuad(SGSprite* child, unsigned int z, int tag)
{
    child->setAtlasIndex(z);
    unsigned int i = 0;
    const unsigned int count = m_pobDescendants->count();
    while (i < count && spriteAt(m_pobDescendants, i)->getAtlasIndex() < z) {
        ++i;
    }
    m_pobDescendants->insertObject(child, i);
    // Calls the base class directly, as this class's own addChild would append a quad.
    SGNode::addChild(child, int(z), tag);
    // With the flag cleared, sortAllChildren returns early and does not renumber the chosen
    // indices from 0.
    m_bReorderChildDirty = false;
    return this;
}

// --- drawing ---

void SGSpriteBatchNode::visit()
{
    if (!m_bVisible) {
        return;
    }
    mxGLPushMatrix();
    SGGridBase* grid = getGrid();
    // Kept in a variable so that beforeDraw and afterDraw stay paired even if the grid's state
    // changes while drawing.
    const bool gridActive = grid && grid->isActive();
    if (gridActive) {
        grid->beforeDraw();
        transformAncestors();
    }
    // Must precede draw: the sprites write their quads at their atlas indices, which have to be
    // final by then. The children are not visited one by one.
    sortAllChildren();
    transform();
    draw();
    if (gridActive)
        grid->afterDraw(this);
    mxGLPopMatrix();
    setOrderOfArrival(0);
}

void SGSpriteBatchNode::updateQuads()
{
    if (m_pChildren == nullptr) {
        return;
    }
    // Sprites are fetched a few ahead: one batch may hold tens of thousands.
    const unsigned int count = m_pChildren->count();
    // The raw array is read once, so no update may add or remove children of the batch during the
    // loop.
    SGObject** children = m_pChildren->data->arr;
    for (unsigned int i = 0; i < count; ++i) {
        // Keeps the look-ahead inside the array: with 25 children, the last fetch is for child 24,
        // at i = 14.
        if (i + kPrefetchAhead < count) {
            static_cast<SGSprite*>(children[i + kPrefetchAhead])->prefetchForUpdate();
        }
        // Most sprites of a big batch did not move: those cost a test, not a call.
        SGSprite* sprite = static_cast<SGSprite*>(children[i]);
        // The test also passes for a clean sprite with children, since its updateTransform is the
        // way to the nested sprites.
        if (sprite->needsTransformUpdate())
            sprite->updateTransform();
    }
}

void SGSpriteBatchNode::draw()
{
    if (m_pobTextureAtlas->getTotalQuads() == 0) {
        return;
    }
    SGGLProgram* program = getShaderProgram();
    sgGLEnable(m_eGLServerState);
    program->use();
    // Comes after use(), as GL sets uniforms on the program in use.
    program->setUniformsForBuiltins();

    // Must run before quadsOpaque and drawQuads, which work on the quads written here.
    updateQuads();
    // An opaque image whose sprites are all at full opacity covers what lies below it.
    SGTexture2D* texture = m_pobTextureAtlas->getTexture();
    // All three must hold: the image is opaque, the shader only multiplies texture by colour, and
    // the quads are at full opacity. A different shader could produce transparency of its own.
    const bool opaque = texture != nullptr && texture->isOpaque() &&
                        SGShaderCache::sharedShaderCache()->drawsTextureTimesColour(program) &&
                        m_pobTextureAtlas->quadsOpaque();
    sgGLBlendFuncForSource(m_blendFunc.src, m_blendFunc.dst, opaque);
    m_pobTextureAtlas->drawQuads();
}

} // namespace sg
