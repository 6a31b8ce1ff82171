/*
 * Keeps the atlas blocks of the child emitters in step with the order of the child array. Adding
 * places the child by z order, gives it the block after its predecessor's, moves later quads up
 * and renumbers the blocks; removing and reordering do the reverse or shift one block. Block
 * starts are derived by summing particle counts along the array, so array and quads have to change
 * together. Drawing then needs one atlas call, with the node's own blend function and shader.
 */
#include "engine/particles/SGParticleBatchNode.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/grids/SGGrid.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/particles/SGParticleSystem.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

// The cast is unchecked because addChild turns away nodes that fail its dynamic_cast; the index
// has to be below the child count.
SGParticleSystem* emitterAt(SGArray* children, unsigned int index)
{
    return static_cast<SGParticleSystem*>(children->objectAtIndex(index));
}

} // namespace

SGParticleBatchNode::SGParticleBatchNode() = default;

SGParticleBatchNode::~SGParticleBatchNode()
{
    SG_SAFE_RELEASE(m_pTextureAtlas);
}

SGParticleBatchNode* SGParticleBatchNode::createWithTexture(SGTexture2D* texture,
                                                            unsigned int capacity)
{
    return sgCreate<SGParticleBatchNode>(
        [&](SGParticleBatchNode* n) { return n->initWithTexture(texture, capacity); });
}

SGParticleBatchNode* SGParticleBatchNode::create(const char* imageFile, unsigned int capacity)
{
    return sgCreate<SGParticleBatchNode>(
        [&](SGParticleBatchNode* n) { return n->initWithFile(imageFile, capacity); });
}

bool SGParticleBatchNode::initWithTexture(SGTexture2D* texture, unsigned int capacity)
{
    auto* atlas = new SGTextureAtlas();
    // The new atlas is built before the old one is released, so a failure here leaves the node
    // with the atlas and children array it had.
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    SG_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;
    SG_SAFE_RELEASE(m_pChildren);
    m_pChildren = new SGArray(capacity);
    // The pair for premultiplied colours is a starting value: the first child added replaces it
    // with its own blend function.
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    return true;
}

bool SGParticleBatchNode::initWithFile(const char* imageFile, unsigned int capacity)
{
    // A batch without its image would take emitters it cannot draw.
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(imageFile);
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, capacity);
}

// --- children ---

unsigned int SGParticleBatchNode::searchNewPositionInChildrenForZ(int z)
{
    const unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        // The strict comparison puts a new child behind those of equal z order. With orders 0, 1,
        // 1, 3 a child of order 1 goes to index 3, before the 3.
        if (emitterAt(m_pChildren, i)->getZOrder() > z)
            return i;
    }
    return count;
}

// Does the node side of adding: it puts the child in the array at its sorted place and sets its
// parent and order, and returns that place. The atlas is left alone, so addChild has to follow up
// with insertChild.
unsigned int SGParticleBatchNode::addChildHelper(SGParticleSystem* child, int z, int tag)
{
    if (!m_pChildren)
        childrenAlloc();
    const unsigned int pos = searchNewPositionInChildrenForZ(z);
    m_pChildren->insertObject(child, pos);
    child->setTag(tag);
    child->_setZOrder(z);
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // A child that joins a running node has missed the node's own enter calls, so it gets both
    // here.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return pos;
}

void SGParticleBatchNode::addChild(SGNode* node, int zOrder, int tag)
{
    auto* child = dynamic_cast<SGParticleSystem*>(node);
    if (!SG_ASSERT(child != nullptr, "particle batch node: a child must be a quad emitter"))
        return;
    if (!SG_ASSERT(child->getParent() == nullptr, "particle batch node: child has a parent"))
        return;
    // Tested before the child goes into the array, since the count is no longer 0 afterwards.
    // Later children do not change the blend function.
    if (!m_pChildren || m_pChildren->count() == 0)
        setBlendFunc(child->getBlendFunc());

    const unsigned int pos = addChildHelper(child, zOrder, tag);
    unsigned int atlasIndex = 0;
    // The block starts where the previous child's ends: a predecessor at 200 with 100 particles
    // gives 300. The first child starts at 0.
    if (pos != 0) {
        SGParticleSystem* previous = emitterAt(m_pChildren, pos - 1);
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(child, atlasIndex);
    child->setBatchNode(this);
}

// Opens a block of quads at index for the child, with one quad for each particle slot. The child
// has to be in the array already, as the renumbering at the end walks the array.
void SGParticleBatchNode::insertChild(SGParticleSystem* child, unsigned int index)
{
    child->setAtlasIndex(index);
    const unsigned int total = child->getTotalParticles();
    const unsigned int quads = m_pTextureAtlas->getTotalQuads();
    // With capacity 500, 450 quads in use and a child of 100, the atlas grows to 550 and slots 450
    // to 549 are filled with empty quads.
    if (quads + total > m_pTextureAtlas->getCapacity()) {
        increaseAtlasCapacityTo(quads + total);
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getCapacity() - total, total);
    }
    // Room for the block, unless it goes at the end. A block that ends where the quads end
    // but starts before that still has quads to move out of its way.
    if (index < quads) {
        m_pTextureAtlas->getQuads(); // marks the atlas for upload
        m_pTextureAtlas->moveQuadsFromIndex(index, index + total);
    }
    m_pTextureAtlas->increaseTotalQuadsWith(total);
    // Children behind the new one still hold their old starts, which are now too low by total.
    updateAllAtlasIndexes();
}

// Recomputes each start as the sum of the particle counts before it: counts 100, 50, 200 give 0,
// 100, 150. It changes only the numbers; the callers move the quads.
void SGParticleBatchNode::updateAllAtlasIndexes()
{
    unsigned int index = 0;
    const unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        SGParticleSystem* child = emitterAt(m_pChildren, i);
        child->setAtlasIndex(index);
        index += child->getTotalParticles();
    }
}

void SGParticleBatchNode::removeChild(SGNode* node, bool cleanup)
{
    if (!node || !m_pChildren || !m_pChildren->containsObject(node))
        return;
    // Keeps the child alive past the base call, which drops it from the array; its atlas index and
    // particle count are still needed below.
    SGRef<SGParticleSystem> child = static_cast<SGParticleSystem*>(node);
    SGNode::removeChild(child, cleanup);
    const unsigned int total = child->getTotalParticles();
    // Uses the child's old start, so it has to run before the renumbering. The slots freed behind
    // the remaining quads are then emptied: taking 50 from 300 quads clears 250 to 299.
    m_pTextureAtlas->removeQuadsAtIndex(child->getAtlasIndex(), total);
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), total);
    child->setBatchNode(nullptr);
    updateAllAtlasIndexes();
}

void SGParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup)
{
    if (m_pChildren && index < m_pChildren->count())
        removeChild(emitterAt(m_pChildren, index), cleanup);
}

void SGParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    const unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    // The emitters are detached while the array still lists them; one that is retained elsewhere
    // keeps no pointer to this node.
    for (unsigned int i = 0; i < count; ++i)
        emitterAt(m_pChildren, i)->setBatchNode(nullptr);
    SGNode::removeAllChildrenWithCleanup(cleanup);
    m_pTextureAtlas->removeAllQuads();
}

// Finds where the child is and where it belongs for order z, as an index into the array without
// the child. For orders 1, 2, 3, moving the first to 5 gives old 0 and new 3, lowered to 2; moving
// the last to 0 gives old 2 and new 0.
void SGParticleBatchNode::getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex,
                                          SGNode* child, int z)
{
    bool foundNew = false;
    bool metBefore = false;
    const unsigned int count = m_pChildren->count();
    for (unsigned int i = 0; i < count; ++i) {
        SGNode* node = emitterAt(m_pChildren, i);
        if (!foundNew && node->getZOrder() > z) {
            *newIndex = i;
            foundNew = true;
        }
        if (node == child) {
            *oldIndex = i;
            metBefore = !foundNew;
        }
    }
    if (!foundNew)
        *newIndex = count;
    // The child itself leaves the array before it is put back.
    if (metBefore)
        *newIndex -= 1;
}

void SGParticleBatchNode::reorderChild(SGNode* node, int zOrder)
{
    if (!node || !m_pChildren || !m_pChildren->containsObject(node))
        return;
    auto* child = static_cast<SGParticleSystem*>(node);
    if (zOrder == child->getZOrder())
        return;
    // A lone child has nowhere to move, so only its z order changes.
    if (m_pChildren->count() > 1) {
        unsigned int oldIndex = 0;
        unsigned int newIndex = 0;
        getCurrentIndex(&oldIndex, &newIndex, child, zOrder);
        if (oldIndex != newIndex) {
            // Removal gives up the array's reference, so this one holds the child until it is
            // inserted again.
            child->retain();
            m_pChildren->removeObjectAtIndex(oldIndex);
            m_pChildren->insertObject(child, newIndex);
            child->release();
            // Saved before the renumbering overwrites it: the quads still lie at the old start and
            // have to be moved to the new one.
            const unsigned int oldAtlasIndex = child->getAtlasIndex();
            updateAllAtlasIndexes();
            m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, child->getTotalParticles(),
                                                child->getAtlasIndex());
            child->updateWithNoTime();
        }
    }
    child->_setZOrder(zOrder);
}

void SGParticleBatchNode::disableParticle(unsigned int particleIndex)
{
    // The index counts across the whole atlas, not within one emitter: slot 5 of a child whose
    // block starts at 100 is 105. The limit is the capacity, so slots behind the quads in use are
    // accepted too.
    if (particleIndex >= m_pTextureAtlas->getCapacity())
        return;
    sgV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    quad.br.vertices.x = quad.br.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
}

void SGParticleBatchNode::increaseAtlasCapacityTo(unsigned int quantity)
{
    if (!m_pTextureAtlas->resizeCapacity(quantity))
        SGLog("particle batch node: no memory for %u quads", quantity);
}

// --- drawing ---

void SGParticleBatchNode::visit()
{
    // Leaves before the matrix is pushed, so each push below has its pop.
    if (!m_bVisible)
        return;
    mxGLPushMatrix();
    SGGridBase* grid = getGrid();
    const bool gridActive = grid && grid->isActive();
    if (gridActive) {
        grid->beforeDraw();
        transformAncestors();
    }
    transform();
    draw();
    if (gridActive)
        grid->afterDraw(this);
    mxGLPopMatrix();
}

void SGParticleBatchNode::draw()
{
    if (m_pTextureAtlas->getTotalQuads() == 0)
        return;
    sgGLEnable(m_eGLServerState);
    SGGLProgram* program = getShaderProgram();
    // The program has to be current before its uniforms are set, since OpenGL writes uniforms to
    // the program in use.
    program->use();
    program->setUniformsForBuiltins();
    sgGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

SGTexture2D* SGParticleBatchNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void SGParticleBatchNode::setTexture(SGTexture2D* texture)
{
    m_pTextureAtlas->setTexture(texture);
    // Straight alpha needs the source colour multiplied by its alpha while blending. Only the
    // premultiplied pair is swapped; another blend function chosen by the caller stays.
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
        m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// Unlike setTexture, replaces whatever blend function is set when the texture's alpha is not
// premultiplied; otherwise it changes nothing.
void SGParticleBatchNode::updateBlendFunc()
{
    SGTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha())
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

} // namespace sg
