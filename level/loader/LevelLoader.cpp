/*
 * Turns a level document into a running scene and takes it down again. Loading applies the
 * document's settings and keeps copies of its sections; addObjectsToWorld then builds main layers,
 * joints and parallaxes in that order and starts the paths, since the later phases work on sprites
 * from the first. The kept sections also serve to make further sprites by name afterwards. Most
 * queries go through m_mainLayer, the main layer built last, while m_mainLayers holds them all for
 * ownership and removal. The destructor needs the world to be still alive.
 */
#include "level/loader/LevelLoader.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/contacts/LVContactNode.h"
#include "level/cutting/LVCuttingEngineMgr.h"
#include "level/nodes/LVLayer.h"
#include "level/nodes/LVNode.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/sprites/LVJoint.h"
#include "level/sprites/LVPathNode.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGObject;
using sg::SGPoint;
using sg::SGRect;
using sg::SGSize;

namespace {

// A retained deep copy of the array under the key; an empty array when there is none.
SGArray* copiedArray(SGDictionary* document, const char* key)
{
    SGArray* source = LVDictionaryArrayForKey(document, key);
    return source ? SGArray::createWithArray(source) : SGArray::create();
}

// A null array counts as empty, which lets callers pass the result of a lookup straight in. The
// array is walked in place, not copied, so the visitor should leave it unchanged.
template <typename Visit> void forEachObject(SGArray* array, Visit&& visit)
{
    if (array) {
        for (SGObject* object : *array) {
            visit(object);
        }
    }
}

// The node entries of the array and of every entry's "Children", at any depth; counting
// stops past the cap.
unsigned int countNodes(SGArray* entries)
{
    unsigned int count = 0;
    // A stack on the heap instead of recursion, so deeply nested entries cannot exhaust the call
    // stack. The cap is tested between arrays: the count may pass it by the rest of one array,
    // which is enough for a caller that only asks whether it was exceeded.
    std::vector<SGArray*> pending{entries};
    while (!pending.empty() && count <= LevelLoader::kMaxNodes) {
        SGArray* array = pending.back();
        pending.pop_back();
        forEachObject(array, [&](SGObject* object) {
            if (auto* entry = dynamic_cast<SGDictionary*>(object)) {
                ++count;
                // An entry without children pushes null, which forEachObject skips.
                pending.push_back(LVDictionaryArrayForKey(entry, "Children"));
            }
        });
    }
    return count;
}

// The level object lets go of its body, whatever its kind.
void removeBodyOf(SGObject* object)
{
    // Null or an object of another class falls through all three casts and is left alone, so a
    // body's user data can be passed without a check.
    if (auto* sprite = dynamic_cast<LVSprite*>(object)) {
        sprite->removeBodyFromWorld();
    } else if (auto* bezier = dynamic_cast<LVBezier*>(object)) {
        bezier->removeBodyFromWorld();
    } else if (auto* plain = dynamic_cast<LVNode*>(object)) {
        plain->removeBodyFromWorld();
    }
}

// Every body held by a node at any depth below the root goes, whatever the node's kind, so
// nothing below keeps a body once the world is gone.
void removeBodiesBelow(sg::SGNode* root)
{
    std::vector<sg::SGNode*> pending{root};
    while (!pending.empty()) {
        sg::SGNode* node = pending.back();
        pending.pop_back();
        // The root gives up its own body as well. Nodes are not detached here; removeMainLayer
        // does that afterwards.
        removeBodyOf(node);
        forEachObject(node->getChildren(),
                      [&](SGObject* child) { pending.push_back(static_cast<sg::SGNode*>(child)); });
    }
}

} // namespace

LevelLoader::LevelLoader(const char* levelFile)
{
    // Must come before loading: it sets the shared meter ratio to 32, and applyScenePreference
    // then adjusts the ratio for the document. Run later, it would undo that and also clear the
    // pointers.
    initObjects();
    loadLevelSceneFile(levelFile);
}

LevelLoader::LevelLoader(SGDictionary* document)
{
    initObjects();
    loadLevelSceneFromDictionary(document);
}

// The order matters. Pending removals are unmarked first, because owns needs m_mainLayers, which
// removeMainLayer empties. Physics goes while m_world still exists, and the shared settings forget
// the world last.
LevelLoader::~LevelLoader()
{
    // Removals still waiting for the world to unlock would reach this loader and its world
    // after they are gone.
    LVSettings::sharedInstance()->unmarkNodes([this](SGObject* object) { return owns(object); });
    m_nodesInfo = nullptr;
    m_jointsInfo = nullptr;
    m_parallaxInfo = nullptr;
    m_boundariesInfo = nullptr;
    removePhysicBoundaries();
    if (m_layer) {
        LVTouchMgr::sharedInstance()->removeTouchObserversForTarget(m_layer);
    }
    LVCuttingEngineMgr::sharedInstance()->removeCutSprites();
    m_parallaxNodes.removeAllObjects();
    // Box2D destroys the joints on a body together with the body. Taking the joints out before
    // removeMainLayer removes the bodies keeps a level joint from holding a pointer to a freed
    // Box2D joint.
    destroyAllJoints();
    m_joints.removeAllObjects();
    removeMainLayer();
    removeContactNode();
    // Another loader may have made its own world the active one in the meantime; that choice is
    // left as it is.
    if (m_world && LVSettings::sharedInstance()->activeBox2dWorld() == m_world) {
        LVSettings::sharedInstance()->setActiveBox2dWorld(nullptr);
    }
}

// A joint is not part of the node tree and names its loader itself. A node belongs here if it or
// one of its ancestors is a main layer of this loader, so a node detached from the tree gives
// false, as does null.
bool LevelLoader::owns(SGObject* object) const
{
    if (auto* joint = dynamic_cast<LVJoint*>(object)) {
        return joint->loader() == this;
    }
    for (auto* node = dynamic_cast<sg::SGNode*>(object); node; node = node->getParent()) {
        if (m_mainLayers.containsObject(node)) {
            return true;
        }
    }
    return false;
}

void LevelLoader::initObjects()
{
    m_mainLayer = nullptr;
    m_layer = nullptr;
    m_world = nullptr;
    m_contactNode = nullptr;
    m_progressTarget = nullptr;
    m_progressSelector = nullptr;
    m_paused = false;
    LVSettings::sharedInstance()->setMeterRatio(32.0f);
}

void LevelLoader::loadLevelSceneFile(const char* levelFile)
{
    if (!levelFile) {
        return;
    }
    const std::string path = sg::SGFileUtils::sharedFileUtils()->fullPathForFilename(levelFile);
    loadLevelSceneFromDictionary(SGDictionary::createWithContentsOfFile(path.c_str()));
}

void LevelLoader::loadLevelSceneFromDictionary(SGDictionary* document)
{
    if (!document) {
        return;
    }
    // A mismatch is only logged. Loading goes on with whatever the document holds, so the code
    // below cannot assume that a key is present.
    if (LVDictionaryStringForKey(document, "Author") != "Tomas Verlin" ||
        LVDictionaryStringForKey(document, "CreatedWith") != "LevelEditor") {
        sg::SGLog("This file was not created with the level editor or file is damaged.");
    }
    LVSettings* settings = LVSettings::sharedInstance();
    SGDictionary* preferences = LVDictionaryDictionaryForKey(document, "ScenePreference");
    m_safeFrame = LVDictionaryPointForKey(preferences, "SafeFrame");
    m_gameWorld = LVDictionaryRectForKey(preferences, "GameWorld");
    const SGSize window = sg::SGDirector::sharedDirector()->getWinSize();
    // One zero side replaces the whole frame: {480, 0} in a window of 960 x 640 becomes {960,
    // 640}, not {480, 640}.
    if (m_safeFrame.x == 0 || m_safeFrame.y == 0) {
        m_safeFrame = SGPoint(window.width, window.height);
    }
    settings->setHDSuffix(LVDictionaryStringForKey(preferences, "HDSuffix"));
    settings->setHD2Suffix(LVDictionaryStringForKey(preferences, "2HDSuffix"));
    settings->setDevice(LVDictionaryIntForKey(preferences, "Device"));

    // The colour is stored as a rectangle: red and green in the origin, blue in the width. The
    // height is not used, and alpha is fixed at 1 below.
    const SGRect background = LVDictionaryRectForKey(preferences, "BackgroundColor");
    // Without a current context (document checks, fuzzing) there is no clear colour to set.
    if (SDL_GL_GetCurrentContext()) {
        glClearColor(background.origin.x, background.origin.y, background.size.width, 1.0f);
    }

    // Scene preferences: the convert ratio, then the meter ratio by the diagonals.
    settings->applyScenePreference(SGSize(m_safeFrame.x, m_safeFrame.y));

    // Cleared first, so that loading a document without boundaries does not leave those of an
    // earlier one.
    m_boundariesInfo = nullptr;
    if (SGDictionary* boundaries = LVDictionaryDictionaryForKey(document, "WBInfo")) {
        m_boundariesInfo = SGDictionary::createWithDictionary(boundaries);
    }
    // The sections are copied because they outlive this call: addObjectsToWorld builds from them
    // later, and the sprite makers search m_nodesInfo again at any time after that.
    m_nodesInfo = copiedArray(document, "NODES_INFO");
    m_jointsInfo = copiedArray(document, "JOINTS_INFO");
    m_parallaxInfo = copiedArray(document, "PARALLAX_INFO");
    m_gravity = LVDictionaryPointForKey(document, "Gravity");
    // Written as a negated "within range" because every comparison with NaN is false: NaN fails
    // the inner test and is caught here along with infinities and values past the limit. Both
    // components fall back together, so {3, NaN} becomes {0, -10}.
    if (!(std::fabs(m_gravity.x) <= kMaxGravity && std::fabs(m_gravity.y) <= kMaxGravity)) {
        sg::SGLog("LevelLoader WARNING: \"Gravity\" {%g,%g} is not finite or past %g m/s2; "
                  "{0,-10} used",
                  m_gravity.x, m_gravity.y, kMaxGravity);
        m_gravity = SGPoint(0, -10);
    }
}

// --- building ---

void LevelLoader::reportProgress(float progress)
{
    if (m_progressTarget && m_progressSelector) {
        (m_progressTarget->*m_progressSelector)(progress);
    }
}

void LevelLoader::registerLoadingProgressObserver(SGObject* target, LVLoadingProgressSelector selector)
{
    // There is one observer at a time. A new registration replaces the former, and a null target
    // or selector turns the reports off.
    m_progressTarget = target;
    m_progressSelector = selector;
}

// The layer and world are stored before anything is built, because the phases below read them from
// the members. A null layer is accepted: main layers and parallaxes are then built without being
// added to a scene layer.
void LevelLoader::addObjectsToWorld(b2World* world, sg::SGLayer* layer)
{
    m_layer = layer;
    m_world = world;
    // The main layers already built reach the world through their link.
    forEachObject(&m_mainLayers, [&](SGObject* object) {
        static_cast<LVLayer*>(object)->setParentLoader(this, world);
    });
    // Has to precede createAllNodes, since layerWithDictionary is handed no world.
    LVSettings::sharedInstance()->setActiveBox2dWorld(world);
    reportProgress(0.1f);
    createAllNodes();
    reportProgress(0.7f);
    // Anew for each phase: the progress observer may change the level between them.
    indexSprites();
    createAllJoints();
    dropSpriteIndex();
    reportProgress(0.8f);
    indexSprites();
    createParallaxes();
    dropSpriteIndex();
    reportProgress(0.9f);
    startAllPaths();
    reportProgress(1.0f);
}

// Builds a table from name to sprite, so that the many lookups of a phase need no search of the
// tree each. The flag goes up last, and spriteWithUniqueName reads the table only while it is up;
// without a main layer it stays down.
void LevelLoader::indexSprites()
{
    dropSpriteIndex();
    if (!m_mainLayer) {
        return;
    }
    // In the order of the tree walk, so that the first sprite of a name is the one found.
    forEachObject(m_mainLayer->allSprites(), [&](SGObject* object) {
        const std::string& name = static_cast<LVSprite*>(object)->uniqueName();
        if (!m_spriteIndex.objectForKey(name)) {
            m_spriteIndex.setObject(object, name);
        }
    });
    m_spriteIndexed = true;
}

void LevelLoader::dropSpriteIndex()
{
    // The table retains its sprites, so emptying it after each phase lets sprites that have left
    // the level be freed.
    m_spriteIndex.removeAllObjects();
    m_spriteIndexed = false;
}

void LevelLoader::createAllNodes()
{
    // Counted before the first layer is built, so a document past the limit does not leave a
    // partly built level. Exactly kMaxNodes entries are still accepted.
    if (countNodes(m_nodesInfo) > kMaxNodes) {
        sg::SGLog("LevelLoader ERROR: the document holds more than %u nodes; no node is built",
                  kMaxNodes);
        return;
    }
    forEachObject(m_nodesInfo, [&](SGObject* object) {
        auto* entry = dynamic_cast<SGDictionary*>(object);
        // Only top-level entries of this type become main layers; anything else at this level is
        // passed over.
        if (!entry || LVDictionaryStringForKey(entry, "NodeType") != "LVLayer") {
            return;
        }
        LVLayer* layer = LVLayer::layerWithDictionary(entry);
        if (!layer) {
            return;
        }
        if (m_layer) {
            m_layer->addChild(layer, layer->getZOrder());
        }
        m_mainLayer = layer;
        m_mainLayers.addObject(layer);
        layer->setMainLayer(true);
        layer->setParentLoader(this, m_world);
        LVSettings::sharedInstance()->addMainLayer(layer);
    });
}

void LevelLoader::createAllJoints()
{
    forEachObject(m_jointsInfo, [&](SGObject* object) {
        auto* entry = dynamic_cast<SGDictionary*>(object);
        if (!entry) {
            return;
        }
        if (LVJoint* joint = LVJoint::jointWithDictionary(entry, m_world, this)) {
            // The key is the name in the document. A second joint with the same name takes over
            // the entry, which is why removeJoint compares the object as well as the name.
            m_joints.setObject(joint, LVDictionaryStringForKey(entry, "UniqueName"));
        }
    });
}

void LevelLoader::createParallaxes()
{
    forEachObject(m_parallaxInfo, [&](SGObject* object) {
        auto* entry = dynamic_cast<SGDictionary*>(object);
        if (!entry) {
            return;
        }
        if (LVParallaxNode* node = parallaxNodeFromDictionary(entry, m_layer)) {
            m_parallaxNodes.setObject(node, LVDictionaryStringForKey(entry, "UniqueName"));
        }
    });
}

// The node is made first and the sprites are then looked up by name, so createAllNodes must have
// run before. A name without a sprite is skipped and the others still join. The node is not put
// into m_parallaxNodes here; createParallaxes does that.
LVParallaxNode* LevelLoader::parallaxNodeFromDictionary(SGDictionary* dictionary, sg::SGLayer* layer)
{
    LVParallaxNode* node = LVParallaxNode::nodeWithDictionary(dictionary, this);
    if (!node) {
        return nullptr;
    }
    if (layer) {
        layer->addChild(node, LVDictionaryIntForKey(dictionary, "ZOrder"));
    }
    forEachObject(LVDictionaryArrayForKey(dictionary, "Sprites"), [&](SGObject* object) {
        auto* entry = dynamic_cast<SGDictionary*>(object);
        if (!entry) {
            return;
        }
        if (LVSprite* sprite = spriteWithUniqueName(LVDictionaryStringForKey(entry, "SpriteName"))) {
            node->addSprite(sprite, SGPoint(LVDictionaryFloatForKey(entry, "RatioX"),
                                            LVDictionaryFloatForKey(entry, "RatioY")));
        }
    });
    return node;
}

void LevelLoader::startAllPaths()
{
    if (!m_mainLayer) {
        return;
    }
    forEachObject(m_mainLayer->allSprites(), [](SGObject* object) {
        auto* sprite = static_cast<LVSprite*>(object);
        // Preparing waits until all nodes are built, so a sprite may stand before the path it
        // names in the document. A sprite starts to move only if its path counts as running after
        // this call.
        sprite->prepareMovementOnPathWithUniqueName(sprite->pathUniqueName());
        if (sprite->isPathRunning()) {
            sprite->startPathMovement();
        }
    });
}

// --- queries ---

LVSprite* LevelLoader::spriteWithUniqueName(const std::string& name)
{
    if (!m_mainLayer) {
        return nullptr;
    }
    // While the index is up, a name missing from it gives null at once, so a sprite added during
    // the phase is not found. A hit counts only if the sprite still hangs below the main layer
    // under that name; otherwise the tree search at the end decides.
    if (m_spriteIndexed) {
        auto* sprite = static_cast<LVSprite*>(m_spriteIndex.objectForKey(name));
        if (!sprite) {
            return nullptr;
        }
        // The index keeps its sprites alive; one that left the level or was renamed since
        // is looked for the long way.
        for (sg::SGNode* node = sprite->getParent(); node; node = node->getParent()) {
            if (node == m_mainLayer && sprite->uniqueName() == name) {
                return sprite;
            }
        }
    }
    return m_mainLayer->spriteWithUniqueName(name);
}

// Without a main layer the queries for several objects return an empty array, so callers can loop
// over the result unchecked. The queries for a single object return null instead.
SGArray* LevelLoader::spritesWithTag(int tag)
{
    return m_mainLayer ? m_mainLayer->spritesWithTag(tag) : SGArray::create();
}

SGArray* LevelLoader::allSprites()
{
    return m_mainLayer ? m_mainLayer->allSprites() : SGArray::create();
}

LVLayer* LevelLoader::layerWithUniqueName(const std::string& name)
{
    if (!m_mainLayer) {
        return nullptr;
    }
    // The main layer is compared here and the search then goes down through it. allLayers and
    // layersWithTag likewise add the main layer themselves.
    if (m_mainLayer->uniqueName() == name) {
        return m_mainLayer;
    }
    return m_mainLayer->layerWithUniqueName(name);
}

SGArray* LevelLoader::allLayers()
{
    SGArray* out = SGArray::create();
    if (m_mainLayer) {
        out->addObject(m_mainLayer);
        out->addObjectsFromArray(m_mainLayer->allLayers());
    }
    return out;
}

SGArray* LevelLoader::layersWithTag(int tag)
{
    SGArray* out = SGArray::create();
    if (m_mainLayer) {
        if (m_mainLayer->getTag() == tag) {
            out->addObject(m_mainLayer);
        }
        out->addObjectsFromArray(m_mainLayer->layersWithTag(tag));
    }
    return out;
}

LVBatch* LevelLoader::batchWithUniqueName(const std::string& name)
{
    return m_mainLayer ? m_mainLayer->batchWithUniqueName(name) : nullptr;
}

SGArray* LevelLoader::allBatches()
{
    return m_mainLayer ? m_mainLayer->allBatches() : SGArray::create();
}

SGArray* LevelLoader::batchesWithTag(int tag)
{
    return m_mainLayer ? m_mainLayer->batchesWithTag(tag) : SGArray::create();
}

LVBezier* LevelLoader::bezierWithUniqueName(const std::string& name)
{
    return m_mainLayer ? m_mainLayer->bezierWithUniqueName(name) : nullptr;
}

SGArray* LevelLoader::allBeziers()
{
    return m_mainLayer ? m_mainLayer->allBeziers() : SGArray::create();
}

SGArray* LevelLoader::beziersWithTag(int tag)
{
    return m_mainLayer ? m_mainLayer->beziersWithTag(tag) : SGArray::create();
}

LVJoint* LevelLoader::jointWithUniqueName(const std::string& name)
{
    return dynamic_cast<LVJoint*>(m_joints.objectForKey(name));
}

SGArray* LevelLoader::allJoints()
{
    SGArray* out = SGArray::create();
    for (sg::SGDictElement* element : m_joints) {
        if (element->getObject()) {
            out->addObject(element->getObject());
        }
    }
    return out;
}

SGArray* LevelLoader::jointsWithTag(int tag)
{
    SGArray* out = SGArray::create();
    for (sg::SGDictElement* element : m_joints) {
        auto* joint = dynamic_cast<LVJoint*>(element->getObject());
        if (joint && joint->tag() == tag) {
            out->addObject(joint);
        }
    }
    return out;
}

LVParallaxNode* LevelLoader::parallaxNodeWithUniqueName(const std::string& name)
{
    return dynamic_cast<LVParallaxNode*>(m_parallaxNodes.objectForKey(name));
}

SGArray* LevelLoader::allParallaxes()
{
    // A new array rather than a view of the table, so that removeAllParallaxes can take entries
    // out of the table while it loops over the result.
    SGArray* out = SGArray::create();
    for (sg::SGDictElement* element : m_parallaxNodes) {
        if (element->getObject()) {
            out->addObject(element->getObject());
        }
    }
    return out;
}

SGSize LevelLoader::safeFrame() const
{
    return SGSize(m_safeFrame.x, m_safeFrame.y);
}

SGRect LevelLoader::gameWorldRect() const
{
    // m_gameWorld stays in the document's units and is scaled on each call, per axis. A ratio of
    // {2, 2} turns a size of 480 x 320 into 960 x 640.
    const SGPoint r = LVSettings::sharedInstance()->convertRatio();
    return SGRect(m_gameWorld.origin.x * r.x, m_gameWorld.origin.y * r.y,
                  m_gameWorld.size.width * r.x, m_gameWorld.size.height * r.y);
}

// --- sprites made after loading ---

SGDictionary* LevelLoader::findSpriteDictionary(const std::string& name, SGDictionary* node)
{
    // Searches depth first in document order, and the first match wins. Only batches and layers
    // are entered, so a sprite nested below another sprite is not found, and the entry passed in
    // is not itself compared.
    SGArray* children = LVDictionaryArrayForKey(node, "Children");
    if (!children) {
        return nullptr;
    }
    for (SGObject* object : *children) {
        auto* child = dynamic_cast<SGDictionary*>(object);
        if (!child) {
            continue;
        }
        const std::string type = LVDictionaryStringForKey(child, "NodeType");
        if (type == "LVSprite") {
            if (LVDictionaryStringForKey(child, "UniqueName") == name) {
                return child;
            }
        } else if (type == "LVBatch" || type == "LVLayer") {
            if (SGDictionary* found = findSpriteDictionary(name, child)) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {

// The tag lies inside TextureProperties, so both callers make sure that this section exists before
// they ask.
int spriteTag(SGDictionary* entry)
{
    return LVDictionaryIntForKey(LVDictionaryDictionaryForKey(entry, "TextureProperties"), "Tag");
}

} // namespace

LVSprite* LevelLoader::createSpriteWithUniqueName(const std::string& name)
{
    // If there is no main layer the parent is null: the sprite is still made, but it is up to the
    // caller to add it to a node.
    return createSpriteWithUniqueName(name, m_mainLayer);
}

LVSprite* LevelLoader::createSpriteWithUniqueName(const std::string& name, sg::SGNode* parent)
{
    // The factories are given no world, so the shared active world is set again at each creation;
    // another loader may have changed it since.
    LVSettings::sharedInstance()->setActiveBox2dWorld(m_world);
    SGDictionary* entry = nullptr;
    forEachObject(m_nodesInfo, [&](SGObject* object) {
        if (!entry) {
            entry = findSpriteDictionary(name, dynamic_cast<SGDictionary*>(object));
        }
    });
    if (!entry || !LVDictionaryDictionaryForKey(entry, "TextureProperties")) {
        return nullptr;
    }
    const int tag = spriteTag(entry);
    LVSpriteFactoryPair factory = LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
    // The tag selects the class to build. A tag whose factory has no create function gives no
    // sprite, and the caller gets null.
    LVSprite* sprite = factory.create ? factory.create(entry) : nullptr;
    if (!sprite) {
        return nullptr;
    }
    applyTouchSettings(sprite, tag);
    // Here postInit runs before the sprite has a parent, while the createSpriteWithName forms add
    // the sprite first. A postInit meant for both therefore cannot count on a parent.
    sprite->postInit();
    if (parent) {
        parent->addChild(sprite, sprite->getZOrder());
    }
    return sprite;
}

LVSprite* LevelLoader::createBatchSpriteWithUniqueName(const std::string& name)
{
    LVSettings::sharedInstance()->setActiveBox2dWorld(m_world);
    if (!m_mainLayer) {
        return nullptr;
    }
    SGDictionary* entry = nullptr;
    LVBatch* batch = nullptr;
    forEachObject(m_nodesInfo, [&](SGObject* object) {
        if (entry) {
            return;
        }
        SGDictionary* found = findSpriteDictionary(name, dynamic_cast<SGDictionary*>(object));
        if (!found || !LVDictionaryDictionaryForKey(found, "TextureProperties")) {
            return;
        }
        // Entry and batch are set together or not at all. If the batch named by the entry is not
        // in the main layer, the search goes on with the next top-level entry.
        if (LVBatch* parent =
                m_mainLayer->batchWithUniqueName(LVDictionaryStringForKey(found, "ParentName"))) {
            entry = found;
            batch = parent;
        }
    });
    if (!entry) {
        return nullptr;
    }
    const int tag = spriteTag(entry);
    LVSpriteFactoryPair factory = LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
    // The batch goes to the factory and no addChild follows, so joining the sprite to it is left
    // to the factory.
    LVSprite* sprite = factory.batchCreate ? factory.batchCreate(entry, batch) : nullptr;
    if (!sprite) {
        return nullptr;
    }
    applyTouchSettings(sprite, tag);
    sprite->postInit();
    return sprite;
}

LVSprite* LevelLoader::createSpriteWithName(const std::string& spriteName,
                                            const std::string& sheetName,
                                            const std::string& document)
{
    return createSpriteWithName(spriteName, sheetName, document, m_mainLayer);
}

LVSprite* LevelLoader::createSpriteWithName(const std::string& spriteName,
                                            const std::string& sheetName,
                                            const std::string& document, sg::SGNode* parent)
{
    LVSettings::sharedInstance()->setActiveBox2dWorld(m_world);
    // Without a tag no custom class is looked up and no touch settings are applied; the form with
    // a tag does both.
    LVSprite* sprite = LVSprite::spriteWithName(spriteName, sheetName, document);
    if (!sprite) {
        return nullptr;
    }
    if (parent) {
        parent->addChild(sprite, sprite->getZOrder());
    }
    sprite->postInit();
    return sprite;
}

LVSprite* LevelLoader::createSpriteWithName(const std::string& spriteName,
                                            const std::string& sheetName,
                                            const std::string& document, int tag)
{
    return createSpriteWithName(spriteName, sheetName, document, tag, m_mainLayer);
}

LVSprite* LevelLoader::createSpriteWithName(const std::string& spriteName,
                                            const std::string& sheetName,
                                            const std::string& document, int tag,
                                            sg::SGNode* parent)
{
    LVSettings::sharedInstance()->setActiveBox2dWorld(m_world);
    SGDictionary* info =
        SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(spriteName, sheetName, document);
    if (!info) {
        return nullptr;
    }
    LVSpriteFactoryPair factory = LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
    LVSprite* sprite = factory.create ? factory.create(info) : nullptr;
    if (!sprite) {
        return nullptr;
    }
    // The tag comes from the caller, not from the sheet's entry, so it has to be set by hand. This
    // happens before postInit, which can then rely on it.
    sprite->setTag(tag);
    applyTouchSettings(sprite, tag);
    if (parent) {
        parent->addChild(sprite, sprite->getZOrder());
    }
    sprite->postInit();
    return sprite;
}

LVSprite* LevelLoader::createBatchSpriteWithName(const std::string& spriteName,
                                                 const std::string& sheetName,
                                                 const std::string& document)
{
    return createBatchSpriteWithName(spriteName, sheetName, document, -1);
}

LVSprite* LevelLoader::createBatchSpriteWithName(const std::string& spriteName,
                                                 const std::string& sheetName,
                                                 const std::string& document, int tag)
{
    // A tag of -1 stands for the form without a tag (plain level sprites in the batch).
    LVSettings::sharedInstance()->setActiveBox2dWorld(m_world);
    SGDictionary* info =
        SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(spriteName, sheetName, document);
    if (!info) {
        return nullptr;
    }
    // A batch already in the level under the entry's SPSheetName is used again. Only when there is
    // none is a new one made, and it joins the main layer if there is one.
    LVBatch* batch =
        m_mainLayer ? m_mainLayer->batchWithUniqueName(LVDictionaryStringForKey(info, "SPSheetName"))
                    : nullptr;
    if (!batch) {
        batch = LVBatch::batchWithSheetName(sheetName, document);
        if (!batch) {
            return nullptr;
        }
        if (m_mainLayer) {
            m_mainLayer->addChild(batch, batch->getZOrder());
        }
    }
    LVSprite* sprite = nullptr;
    // On this branch the factory, setTag and the touch settings are all left out, so -1 cannot
    // serve as the tag of a custom class here.
    if (tag == -1) {
        sprite = LVSprite::batchSpriteWithDictionary(info, batch);
    } else {
        LVSpriteFactoryPair factory =
            LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
        sprite = factory.batchCreate ? factory.batchCreate(info, batch) : nullptr;
        if (sprite) {
            sprite->setTag(tag);
            applyTouchSettings(sprite, tag);
        }
    }
    if (!sprite) {
        return nullptr;
    }
    sprite->postInit();
    return sprite;
}

// --- pausing ---

void LevelLoader::setPaused(bool paused)
{
    m_paused = paused;
    if (m_mainLayer) {
        forEachObject(m_mainLayer->allSprites(), [paused](SGObject* object) {
            auto* sprite = static_cast<LVSprite*>(object);
            if (paused) {
                // What is running is noted before the pause calls change the very state that is
                // read here. Resuming then restarts just what was noted: a sprite with a running
                // animation and a halted path gets only its animation back.
                sprite->setSavedAnimationRunning(sprite->animationNode() &&
                                                 !sprite->isAnimationPaused());
                sprite->setSavedPathRunning(sprite->pathNode() && !sprite->pathNode()->isPaused());
                sprite->pauseAnimation();
                sprite->pausePathMovement();
            } else {
                if (sprite->savedAnimationRunning()) {
                    sprite->playAnimation();
                }
                if (sprite->savedPathRunning()) {
                    sprite->startPathMovement();
                }
            }
        });
    }
    // Parallax nodes are kept in their own table, so they are reached separately, and also when
    // there is no main layer.
    for (sg::SGDictElement* element : m_parallaxNodes) {
        if (auto* node = dynamic_cast<LVParallaxNode*>(element->getObject())) {
            node->setPaused(paused);
        }
    }
}

// --- removal ---

void LevelLoader::removeJoint(LVJoint* joint)
{
    if (!joint) {
        return;
    }
    // Only the joint itself: a later joint may have taken its name.
    if (m_joints.objectForKey(joint->uniqueName()) == joint) {
        // This only ends the table's hold on the joint. The Box2D joint is destroyed by
        // removeJointFromWorld, not here.
        m_joints.removeObjectForKey(joint->uniqueName());
    }
}

void LevelLoader::removeParallaxNode(LVParallaxNode* node, bool removeSprites)
{
    if (!node) {
        return;
    }
    // The table and the parent may hold the last references. Without this one, the node could be
    // freed by the removal from the table and then be used below.
    sg::SGRef<LVParallaxNode> keep = node;
    node->setRemovesSpritesOnDelete(removeSprites);
    if (m_parallaxNodes.objectForKey(node->uniqueName()) == node) {
        m_parallaxNodes.removeObjectForKey(node->uniqueName());
    }
    node->removeFromParentAndCleanup(true);
}

void LevelLoader::removeAllParallaxes(bool removeSprites)
{
    SGArray* nodes = allParallaxes();
    for (SGObject* object : *nodes) {
        removeParallaxNode(static_cast<LVParallaxNode*>(object), removeSprites);
    }
    // Nodes are stored under the document's name but removed under their own, so an entry whose
    // two names differ is still left at this point.
    m_parallaxNodes.removeAllObjects();
}

void LevelLoader::removeMainLayer()
{
    // A document may hold several main layers; the link names only the last, but all go.
    std::vector<sg::SGRef<LVLayer>> layers;
    forEachObject(&m_mainLayers,
                  [&](SGObject* object) { layers.emplace_back(static_cast<LVLayer*>(object)); });
    // The list and the link are cleared before the teardown, so code that runs during the cleanup
    // no longer finds these layers through the loader. The references in the vector keep them
    // alive until the loop is done.
    m_mainLayers.removeAllObjects();
    m_mainLayer = nullptr;
    for (LVLayer* layer : layers) {
        LVSettings::sharedInstance()->removeMainLayer(layer);
        // Bodies go with the level, even for a node the frame's pool still holds, which
        // could otherwise outlive the world.
        removeBodiesBelow(layer);
        layer->removeAllChildrenWithCleanup(true);
        layer->removeFromParentAndCleanup(true);
    }
}

void LevelLoader::removeBodiesOfWorld(b2World* world)
{
    // Box2D does not allow bodies to be destroyed while the world is locked during a step. The
    // call then does nothing, so it has to be made between steps.
    if (!world || world->IsLocked()) {
        return;
    }
    // Gathered first, because destroying a body takes it out of the world's list and GetNext could
    // no longer be called on it.
    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        bodies.push_back(body);
    }
    // Each owner destroys only its own body (and the joints on it), so the others stay.
    for (b2Body* body : bodies) {
        removeBodyOf(LVBox2D::userData(body));
    }
}

void LevelLoader::destroyAllJoints()
{
    // Gear joints go in the first pass: a Box2D gear joint points to two other joints and must be
    // destroyed before them. With a gear on two revolute joints, the first pass takes the gear and
    // the second the other two. The table keeps its entries; callers empty it afterwards.
    for (bool gears : {true, false}) {
        for (sg::SGDictElement* element : m_joints) {
            auto* joint = dynamic_cast<LVJoint*>(element->getObject());
            if (joint && joint->joint() && (joint->joint()->GetType() == e_gearJoint) == gears) {
                joint->removeJointFromWorld();
            }
        }
    }
}

void LevelLoader::removeAllPhysics()
{
    // Joints go first, while the bodies they connect still exist, and m_joints is emptied only
    // later because this call walks it. The sprites lose their bodies but stay in the node tree.
    destroyAllJoints();
    if (m_mainLayer) {
        forEachObject(m_mainLayer->allSprites(),
                      [](SGObject* object) { static_cast<LVSprite*>(object)->removeBodyFromWorld(); });
    }
    LVCuttingEngineMgr::sharedInstance()->removeCutSprites();
    m_joints.removeAllObjects();
    removePhysicBoundaries();
    removeContactNode();
}
