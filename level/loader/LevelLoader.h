#pragma once
// Reads one level document and builds it into a caller's layer and Box2D world: the main
// layer with its sprites, beziers, batches and nested layers, the joints, the parallax
// nodes, the path movements, the world boundaries and the gravity. Afterwards it answers
// queries by unique name, tag and type, makes further sprites, pauses and resumes the
// level, and converts between points and metres.
//
// Sources: LevelLoader.cpp (reading, building, queries, pausing, teardown),
// LevelLoaderBoundaries.cpp (gravity and walls), LevelLoaderStatics.cpp (unit
// conversions, level pause flag and the per-tag touch hookup).
#include <box2d/box2d.h>

#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGScheduler.h"
#include "level/sprites/LVJointOwner.h"

class LVBatch;
class LVBezier;
class LVContactNode;
class LVJoint;
class LVLayer;
class LVNode;
class LVParallaxNode;
class LVSprite;
namespace sg {
class SGLayer;
class SGNode;
} // namespace sg

typedef void (sg::SGObject::*LVLoadingProgressSelector)(float);
typedef void (sg::SGObject::*LVContactCallback)(sg::SGObject*);

class LevelLoader : public sg::SGObject, public LVJointOwner
{
public:
    // Nodes one document may hold at most, all layers, batches and sprites together, far
    // past any stage's (about 160): a document with more builds nothing, with a log line.
    static constexpr unsigned int kMaxNodes = 65536;
    // A gravity component past this many metres a second squared (a hundred times the
    // Earth's), or one that is not a number, is refused for the editor's default (0, -10):
    // Box2D would put it into every moving body.
    static constexpr float kMaxGravity = 1000.0f;

    explicit LevelLoader(const char* levelFile);
    // Reads an already parsed document (tests, tools and the fuzz target build documents
    // in memory); a null document reads nothing.
    explicit LevelLoader(sg::SGDictionary* document);
    ~LevelLoader() override;

    void initObjects();
    void loadLevelSceneFile(const char* levelFile);
    void loadLevelSceneFromDictionary(sg::SGDictionary* document);

    // Building.
    void addObjectsToWorld(b2World* world, sg::SGLayer* layer);
    void createAllNodes();
    void createAllJoints();
    void createParallaxes();
    LVParallaxNode* parallaxNodeFromDictionary(sg::SGDictionary* dictionary, sg::SGLayer* layer);
    void startAllPaths();
    void registerLoadingProgressObserver(sg::SGObject* target, LVLoadingProgressSelector selector);

    // Queries (arrays are new and autoreleased).
    LVSprite* spriteWithUniqueName(const std::string& name) override;
    sg::SGArray* spritesWithTag(int tag);
    sg::SGArray* allSprites();
    LVLayer* layerWithUniqueName(const std::string& name);
    sg::SGArray* allLayers();
    sg::SGArray* layersWithTag(int tag);
    LVBatch* batchWithUniqueName(const std::string& name);
    sg::SGArray* allBatches();
    sg::SGArray* batchesWithTag(int tag);
    LVBezier* bezierWithUniqueName(const std::string& name);
    sg::SGArray* allBeziers();
    sg::SGArray* beziersWithTag(int tag);
    LVJoint* jointWithUniqueName(const std::string& name) override;
    sg::SGArray* allJoints();
    sg::SGArray* jointsWithTag(int tag);
    LVParallaxNode* parallaxNodeWithUniqueName(const std::string& name);
    sg::SGArray* allParallaxes();
    sg::SGSize safeFrame() const;
    sg::SGRect gameWorldRect() const;
    b2World* world() const { return m_world; }
    LVLayer* mainLayer() const { return m_mainLayer; }

    // Sprites made after loading.
    LVSprite* createSpriteWithUniqueName(const std::string& name);
    LVSprite* createSpriteWithUniqueName(const std::string& name, sg::SGNode* parent);
    LVSprite* createBatchSpriteWithUniqueName(const std::string& name);
    LVSprite* createSpriteWithName(const std::string& spriteName, const std::string& sheetName,
                                   const std::string& document);
    LVSprite* createSpriteWithName(const std::string& spriteName, const std::string& sheetName,
                                   const std::string& document, sg::SGNode* parent);
    LVSprite* createSpriteWithName(const std::string& spriteName, const std::string& sheetName,
                                   const std::string& document, int tag);
    LVSprite* createSpriteWithName(const std::string& spriteName, const std::string& sheetName,
                                   const std::string& document, int tag, sg::SGNode* parent);
    LVSprite* createBatchSpriteWithName(const std::string& spriteName,
                                        const std::string& sheetName,
                                        const std::string& document);
    LVSprite* createBatchSpriteWithName(const std::string& spriteName,
                                        const std::string& sheetName,
                                        const std::string& document, int tag);
    static sg::SGDictionary* findSpriteDictionary(const std::string& name,
                                                  sg::SGDictionary* node);

    // The per-tag touch hookup of the touch registry.
    static void applyTouchSettings(LVSprite* sprite, int tag);
    static void applyBezierTouchSettings(LVBezier* bezier, int tag);
    static void removeTouchDispatcherFromSprite(LVSprite* sprite);
    static void removeTouchDispatcherFromBezier(LVBezier* bezier);

    // Collision callbacks by pair of tags (LevelLoaderContacts.cpp). The contact node becomes
    // the world's only contact listener, in place of any other.
    void useLevelCollisionHandling();
    LVContactNode* contactNode() const { return m_contactNode; }
    void registerBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                        LVContactCallback callback);
    void cancelBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB);
    void registerPreColisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                LVContactCallback callback);
    void cancelPreColisionCallbackBetweenTagA(int tagA, int tagB);
    void registerPostColisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                 LVContactCallback callback);
    void cancelPostColisionCallbackBetweenTagA(int tagA, int tagB);

    // Pausing.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    static void setLevelPaused(bool paused);
    static bool isLevelPaused();

    // Points and metres.
    static float meterRatio();
    static float pointsToMeterRatio();
    static void setMeterRatio(float ratio);
    static float pixelsToMeterRatio();
    static b2Vec2 pointsToMeters(const sg::SGPoint& point);
    static sg::SGPoint metersToPoints(const b2Vec2& meters);
    static b2Vec2 pixelToMeters(const sg::SGPoint& point);
    static sg::SGPoint metersToPixels(const b2Vec2& meters);
    static void enableDeviceAdjustment();
    static void setExtraPositionOffset(const sg::SGPoint& offset);

    // Removal.
    void removeJoint(LVJoint* joint) override;
    void removeParallaxNode(LVParallaxNode* node, bool removeSprites);
    void removeAllParallaxes(bool removeSprites);
    void removeMainLayer();
    void removeAllPhysics();
    // For a world about to be deleted: every level object that still holds one of its
    // bodies (a sprite removed from the level but held until the frame ends, for one) lets
    // go of it, and the body is destroyed. A body's user data is always a live object:
    // level objects clear it or destroy the body when they go.
    static void removeBodiesOfWorld(b2World* world);

    // Gravity and world boundaries (LevelLoaderBoundaries.cpp).
    void applyLevelGravity(b2World* world);
    bool isGravityZero() const;
    void createPhysicBoundaries(b2World* world);
    void createPhysicBoundariesNoStretching(b2World* world);
    bool hasPhysicBoundaries() const;
    sg::SGRect physicBoundariesRect() const;
    b2Body* leftPhysicBoundary();
    b2Body* rightPhysicBoundary();
    b2Body* topPhysicBoundary();
    b2Body* bottomPhysicBoundary();
    b2Body* physicBoundaryBody(const std::string& name);
    LVNode* leftPhysicBoundaryNode();
    LVNode* rightPhysicBoundaryNode();
    LVNode* topPhysicBoundaryNode();
    LVNode* bottomPhysicBoundaryNode();
    void removePhysicBoundaries();
    static void setFixtureDefPropertiesFromDictionary(sg::SGDictionary* dictionary,
                                                      b2FixtureDef* def);

protected:
    void createWorldBoundaries(b2World* world, const sg::SGPoint& ratio,
                               const sg::SGPoint& offset);
    void reportProgress(float progress);
    // Destroys every joint's Box2D joint now, gears first: a gear holds pointers to the
    // joints it couples. The joint objects stay in the dictionary.
    void destroyAllJoints();
    // Stops the contact node serving the world and takes it out of the layer.
    void removeContactNode();
    // Whether the object belongs to this loader's level: a joint it made, or a node below
    // one of its main layers.
    bool owns(sg::SGObject* object) const;
    // While joints, parallaxes and paths are built no sprite joins the level, and each of
    // them may name sprites: the names are looked up in an index of the sprites below the
    // main layer, built as the phase starts, instead of walking the tree per name.
    void indexSprites();
    void dropSpriteIndex();

    sg::SGRef<sg::SGArray> m_nodesInfo;
    sg::SGRef<sg::SGArray> m_jointsInfo;
    sg::SGRef<sg::SGArray> m_parallaxInfo;
    sg::SGRef<sg::SGDictionary> m_boundariesInfo;
    LVLayer* m_mainLayer = nullptr; // the last main layer built
    sg::SGArray m_mainLayers;       // every main layer built, retained
    sg::SGDictionary m_joints;           // unique name -> LVJoint
    sg::SGDictionary m_parallaxNodes;    // unique name -> LVParallaxNode
    sg::SGDictionary m_physicBoundaries; // boundary name -> LVNode
    sg::SGDictionary m_spriteIndex;      // unique name -> first LVSprite of the walk
    bool m_spriteIndexed = false;
    sg::SGPoint m_safeFrame;
    sg::SGRect m_gameWorld;
    sg::SGPoint m_gravity;
    sg::SGLayer* m_layer = nullptr;
    b2World* m_world = nullptr;
    // Retained, so that the link stays valid whatever the application's layer does.
    sg::SGRef<LVContactNode> m_contactNode;
    sg::SGObject* m_progressTarget = nullptr;
    LVLoadingProgressSelector m_progressSelector = nullptr;
    bool m_paused = false;
};
