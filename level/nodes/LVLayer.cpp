/*
 * Turns a layer dictionary into a tree of nodes and searches that tree by name, type or tag.
 * Initialisation reads the layer's own properties first, then adds its children by node type, with
 * nested layers recursing through the same path. Name lookups walk the children with a visitor
 * that stops at the first hit, while the list queries share one collector that visits them all. A
 * removal asked for while the physics world is locked is only marked in the settings singleton,
 * and the main layer's next draw carries it out.
 */
#include "level/nodes/LVLayer.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/custom-classes/LVAbstractClass.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/sprites/LVSprite.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGNode;
using sg::SGObject;

namespace {

int s_untitledLayers = 0;

std::string text(SGDictionary* dictionary, const char* key)
{
    // The result of valueForKey is used unchecked, so a missing key must still yield a string
    // object.
    return dictionary->valueForKey(key)->getCString();
}

// Children of the layer in child order; none when it has none.
template <typename Visit> void forEachChild(SGNode* node, Visit&& visit)
{
    // The visitor returns true to go on and false to end the walk. It runs over the live child
    // array, so it must not add or remove children of this node.
    if (SGArray* children = node->getChildren()) {
        for (SGObject* object : *children) {
            if (!visit(static_cast<SGNode*>(object))) {
                return;
            }
        }
    }
}

} // namespace

LVLayer::~LVLayer()
{
    delete m_userInfo;
}

LVLayer* LVLayer::layerWithDictionary(SGDictionary* dictionary)
{
    return sg::sgCreate<LVLayer>([&](LVLayer* layer) { return layer->initWithDictionary(dictionary); });
}

bool LVLayer::initWithDictionary(SGDictionary* dictionary)
{
    if (!SGLayer::init()) {
        return false;
    }
    m_mainLayer = false;
    // A null dictionary still succeeds: the layer is empty, and its name stays blank because the
    // untitled numbering below is skipped.
    if (!dictionary) {
        return true;
    }
    m_uniqueName = text(dictionary, "UniqueName");
    if (m_uniqueName.empty()) {
        // The counter is shared by all layers and is not reset between levels, so two unnamed
        // layers get different suffixes, starting at UntitledLayer_0.
        m_uniqueName = "UntitledLayer_" + LVLevelStringFromInt(s_untitledLayers++);
    }
    setTag(dictionary->valueForKey("Tag")->intValue());
    _setZOrder(dictionary->valueForKey("ZOrder")->intValue());
    // A missing or wrongly typed entry becomes null through the cast and is passed on as such.
    loadUserCustomInfo(dynamic_cast<SGDictionary*>(dictionary->objectForKey("CustomClassInfo")));
    for (SGDictionary* child : LVChildDictionaries(dictionary)) {
        addChildFromDictionary(child);
    }
    return true;
}

void LVLayer::addChildFromDictionary(SGDictionary* child)
{
    const std::string type = text(child, "NodeType");
    if (type == "LVSprite") {
        auto* texture = dynamic_cast<SGDictionary*>(child->objectForKey("TextureProperties"));
        // The factory is picked by the tag inside the texture properties; without that dictionary
        // tag 0 is looked up. A missing factory, or one that returns null, just leaves the sprite
        // out.
        const int tag = texture ? texture->valueForKey("Tag")->intValue() : 0;
        LVSpriteFactoryPair factory = LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
        LVSprite* sprite = factory.create ? factory.create(child) : nullptr;
        if (sprite) {
            addChild(sprite, sprite->getZOrder(), sprite->getTag());
            // Runs after addChild, so the sprite already has its parent when postInit is called.
            sprite->postInit();
        }
    } else if (type == "LVBezier") {
        if (LVBezier* bezier = LVBezier::bezierWithDictionary(child)) {
            addChild(bezier, bezier->getZOrder(), bezier->getTag());
        }
    } else if (type == "LVBatch") {
        LVBatch::batchWithDictionary(child, this);
    } else if (type == "LVLayer") {
        if (LVLayer* layer = LVLayer::layerWithDictionary(child)) {
            addChild(layer, layer->getZOrder(), layer->getTag());
        }
    }
}

void LVLayer::loadUserCustomInfo(SGDictionary* customClassInfo)
{
    // The old record goes first, so loading a second time does not leak it; the layer owns the new
    // one and its destructor deletes it.
    delete m_userInfo;
    m_userInfo = LVCustomClassesMgr::recordFromCustomClassInfo(customClassInfo);
}

std::string LVLayer::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}

bool LVLayer::isLVLayer(SGObject* node)
{
    return dynamic_cast<LVLayer*>(node) != nullptr;
}

void LVLayer::removeSelf()
{
    if (m_mainLayer) {
        sg::SGLog("LevelLoader ERROR: MAIN_LAYER cannot be removed with removeSelf(). You will "
                  "need to delete the entire LevelLoader object.");
        return;
    }
    // A nested layer reaches the world through the main layer that holds it.
    b2World* world = nullptr;
    // The search starts at the parent and passes over layers without a loader, since loader and
    // world are set together by setParentLoader.
    for (SGNode* node = getParent(); node; node = node->getParent()) {
        auto* layer = dynamic_cast<LVLayer*>(node);
        if (layer && layer->parentLoader()) {
            world = layer->m_world;
            break;
        }
    }
    // A layer detached from a loader's tree falls back to the active world.
    if (!world) {
        world = LVSettings::sharedInstance()->activeBox2dWorld();
    }
    // Box2D locks its world during a step, when bodies must not be destroyed. The marked layer
    // stays in the tree until removeMarkedNodes runs.
    if (LVBox2D::isLocked(world)) {
        LVSettings::sharedInstance()->markNodeForRemoval(this);
        return;
    }
    // This may drop the last reference to the layer, so no member may be touched afterwards.
    removeFromParentAndCleanup(true);
}

void LVLayer::draw()
{
    SGLayer::draw();
    // Nested layers skip the sweep, so it runs once for each draw of the main layer.
    if (m_mainLayer) {
        LVSettings::sharedInstance()->removeMarkedNodes();
    }
}

// --- queries ---

LVSprite* LVLayer::spriteWithUniqueName(const std::string& name)
{
    // Batches and nested layers are searched at their own place in the child order, so a match
    // inside one wins over a later sibling. Writing a nested result straight into found is
    // harmless, because the walk stops as soon as it is not null.
    LVSprite* found = nullptr;
    forEachChild(this, [&](SGNode* child) {
        if (auto* sprite = dynamic_cast<LVSprite*>(child)) {
            if (sprite->uniqueName() == name) {
                found = sprite;
            }
        } else if (auto* batch = dynamic_cast<LVBatch*>(child)) {
            found = batch->spriteWithUniqueName(name);
        } else if (auto* layer = dynamic_cast<LVLayer*>(child)) {
            found = layer->spriteWithUniqueName(name);
        }
        return found == nullptr;
    });
    return found;
}

LVBezier* LVLayer::bezierWithUniqueName(const std::string& name)
{
    LVBezier* found = nullptr;
    // Batches are not searched here, only direct beziers and nested layers.
    forEachChild(this, [&](SGNode* child) {
        if (auto* bezier = dynamic_cast<LVBezier*>(child)) {
            if (bezier->uniqueName() == name) {
                found = bezier;
            }
        } else if (auto* layer = dynamic_cast<LVLayer*>(child)) {
            found = layer->bezierWithUniqueName(name);
        }
        return found == nullptr;
    });
    return found;
}

LVBatch* LVLayer::batchWithUniqueName(const std::string& name)
{
    LVBatch* found = nullptr;
    forEachChild(this, [&](SGNode* child) {
        if (auto* batch = dynamic_cast<LVBatch*>(child)) {
            if (batch->uniqueName() == name) {
                found = batch;
            }
        } else if (auto* layer = dynamic_cast<LVLayer*>(child)) {
            found = layer->batchWithUniqueName(name);
        }
        return found == nullptr;
    });
    return found;
}

LVLayer* LVLayer::layerWithUniqueName(const std::string& name)
{
    LVLayer* found = nullptr;
    // Looks at direct children only, unlike the sprite, bezier and batch lookups. To find a layer
    // nested deeper, ask the layer that holds it.
    forEachChild(this, [&](SGNode* child) {
        auto* layer = dynamic_cast<LVLayer*>(child);
        if (layer && layer->uniqueName() == name) {
            found = layer;
        }
        return found == nullptr;
    });
    return found;
}

namespace {

// Appends, in depth-first child order, what `match` accepts among the children, descending
// into batches (through their own query) and layers as `descend` says.
template <typename Match, typename Batch>
void collect(LVLayer* layer, SGArray* out, Match&& match, Batch&& batchQuery, bool intoLayers)
{
    forEachChild(layer, [&](SGNode* child) {
        // A matching child is added itself, and a batch is queried only when it did not match.
        // With children sprite A, a layer holding sprite B, and sprite C, a sprite query yields A,
        // B, C.
        if (match(child)) {
            out->addObject(child);
        } else if (auto* batch = dynamic_cast<LVBatch*>(child)) {
            if (SGArray* found = batchQuery(batch)) {
                out->addObjectsFromArray(found);
            }
        }
        // Kept apart from the match above, so a layer can be both listed and entered.
        if (intoLayers) {
            if (auto* nested = dynamic_cast<LVLayer*>(child)) {
                collect(nested, out, match, batchQuery, true);
            }
        }
        return true;
    });
}

// Stands in where batches cannot contribute; collect takes the null as nothing to append.
SGArray* noBatch(LVBatch*)
{
    return nullptr;
}

} // namespace

SGArray* LVLayer::allSprites()
{
    SGArray* out = SGArray::create();
    collect(this, out, [](SGNode* n) { return dynamic_cast<LVSprite*>(n) != nullptr; },
            [](LVBatch* b) { return b->allSprites(); }, true);
    return out;
}

SGArray* LVLayer::allBeziers()
{
    SGArray* out = SGArray::create();
    collect(this, out, [](SGNode* n) { return dynamic_cast<LVBezier*>(n) != nullptr; }, noBatch,
            true);
    return out;
}

SGArray* LVLayer::allBatches()
{
    SGArray* out = SGArray::create();
    collect(this, out, [](SGNode* n) { return dynamic_cast<LVBatch*>(n) != nullptr; }, noBatch,
            true);
    return out;
}

SGArray* LVLayer::allLayers()
{
    SGArray* out = SGArray::create();
    // The false keeps this to direct child layers, in line with layerWithUniqueName.
    collect(this, out, [](SGNode* n) { return dynamic_cast<LVLayer*>(n) != nullptr; }, noBatch,
            false);
    return out;
}

SGArray* LVLayer::spritesWithTag(int tag)
{
    SGArray* out = SGArray::create();
    // The tag is tested twice because sprites inside a batch are reached only through the batch's
    // own query; both tests must use the same tag.
    collect(this, out,
            [tag](SGNode* n) { return dynamic_cast<LVSprite*>(n) != nullptr && n->getTag() == tag; },
            [tag](LVBatch* b) { return b->spritesWithTag(tag); }, true);
    return out;
}

SGArray* LVLayer::beziersWithTag(int tag)
{
    SGArray* out = SGArray::create();
    collect(this, out,
            [tag](SGNode* n) { return dynamic_cast<LVBezier*>(n) != nullptr && n->getTag() == tag; },
            noBatch, true);
    return out;
}

SGArray* LVLayer::batchesWithTag(int tag)
{
    SGArray* out = SGArray::create();
    collect(this, out,
            [tag](SGNode* n) { return dynamic_cast<LVBatch*>(n) != nullptr && n->getTag() == tag; },
            noBatch, true);
    return out;
}

SGArray* LVLayer::layersWithTag(int tag)
{
    SGArray* out = SGArray::create();
    collect(this, out,
            [tag](SGNode* n) { return dynamic_cast<LVLayer*>(n) != nullptr && n->getTag() == tag; },
            noBatch, false);
    return out;
}
