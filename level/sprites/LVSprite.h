#pragma once
// The sprite of a level: one image of a sheet placed by the level document, with a unique
// name and a tag, and optionally a Box2D body with fixtures, a frame animation, a movement
// along a bezier path, joints, a custom-class record and touch observers.
//
// Its operations live in several sources by concept: LVSprite.cpp (reading, creators,
// queries, removal, touch), LVSpriteBody.cpp (body and fixtures), LVSpriteAnimation.cpp
// (frame animations), LVSpritePath.cpp (path movement), LVSpriteJoints.cpp (joints).
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/scene/SGTouchDelegateProtocol.h"
#include "engine/sprites/SGSprite.h"
#include "level/base/LVRemovable.h"
#include "level/physics/LVNamedBody.h"
#include "level/touch/LVTouchMgr.h"

class LVAbstractClass;
class LVAnimationNode;
class LVBatch;
class LVFixture;
class LVJoint;
class LVParallaxNode;
class LVPathNode;
class LevelLoader;
namespace sg {
class SGDictionary;
class SGTexture2D;
} // namespace sg

class LVSprite : public sg::SGSprite,
                 public sg::SGTargetedTouchDelegate,
                 public LVRemovable,
                 public LVNamedBody
{
public:
    LVSprite();
    ~LVSprite() override;

    // Creators: autoreleased, postInit already run; null when initialisation fails.
    static LVSprite* spriteWithDictionary(sg::SGDictionary* dictionary);
    static LVSprite* batchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch);
    static LVSprite* spriteWithTexture(sg::SGTexture2D* texture);
    static LVSprite* spriteWithName(const std::string& spriteName, const std::string& sheetName,
                                    const std::string& documentName);
    static LVSprite* batchSpriteWithName(const std::string& spriteName, LVBatch* batch);

    // Removes the sprite from the level; deferred while its body's world is locked.
    void removeSelf() override;
    virtual bool initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch);
    virtual bool initWithDictionary(sg::SGDictionary* dictionary);
    // Empty here; run by every creator once the sprite is in place. Game sprites override.
    virtual void postInit() {}
    bool sgTouchBegan(sg::SGTouch* touch, sg::SGEvent* event) override;
    void sgTouchMoved(sg::SGTouch* touch, sg::SGEvent* event) override;
    void sgTouchEnded(sg::SGTouch* touch, sg::SGEvent* event) override;
    void sgTouchCancelled(sg::SGTouch*, sg::SGEvent*) override {}

    void update(float dt) override;
    void onExit() override;
    // As the base sprite's, unless transform-drives-body is set.
    void setPosition(const sg::SGPoint& position) override;
    using sg::SGSprite::setPosition;
    void setRotation(float rotation) override;

    // The common reading of a sprite entry.
    void loadInformationFromDictionary(sg::SGDictionary* dictionary);
    void loadUserCustomInfo(sg::SGDictionary* customClassInfo);

    // Queries.
    const std::string& uniqueName() const override { return m_uniqueName; }
    void setUniqueName(const std::string& name) { m_uniqueName = name; }
    const std::string& documentName() const { return m_documentName; }
    void setDocumentName(const std::string& name) { m_documentName = name; }
    const std::string& sheetName() const { return m_sheetName; }
    void setSheetName(const std::string& name) { m_sheetName = name; }
    const std::string& spriteName() const { return m_spriteName; }
    const std::string& imageFile() const { return m_imageFile; }
    void setImageFile(const std::string& path) { m_imageFile = path; }
    const sg::SGRect& imageRect() const { return m_imageRect; }
    void setImageRect(const sg::SGRect& rect) { m_imageRect = rect; }
    LVAbstractClass* userInfo() const { return m_userInfo; }
    std::string userInfoClassName() const; // "No Class" without a record
    LevelLoader* parentLoader();
    static bool isLVSprite(sg::SGObject* node);
    static LVSprite* spriteForBody(b2Body* body);
    static int tagOfBody(b2Body* body);
    static std::string uniqueNameOfBody(b2Body* body);
    static sg::sgColor3B colorFromDictionary(sg::SGDictionary* dictionary, const char* key);
    // Move the body with the sprite.
    void transformPosition(const sg::SGPoint& position);
    void transformRotation(float degrees);

    bool transformDrivesBody() const { return m_transformDrivesBody; }
    void setTransformDrivesBody(bool drives) { m_transformDrivesBody = drives; }
    bool isPhysicsSprite() const { return m_physicsSprite; }
    void setPhysicsSprite(bool physics) { m_physicsSprite = physics; }
    bool isSwappingTexture() const { return m_swappingTexture; }
    void setSwappingTexture(bool swapping) { m_swappingTexture = swapping; }

    // Touch.
    void setTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    // The touch registry's pairs for the sprite's tag; retained while held.
    void setTagTouchBeganObserver(LVObserverPair* pair);
    void setTagTouchMovedObserver(LVObserverPair* pair);
    void setTagTouchEndedObserver(LVObserverPair* pair);
    void clearTouchObservers();
    bool containsPoint(const sg::SGPoint& point);
    sg::SGPoint convertedTouchPoint(const sg::SGPoint& windowPoint);
    bool swallowsTouches() const { return m_swallowTouches; }
    void setSwallowsTouches(bool swallow) { m_swallowTouches = swallow; }
    int touchPriority() const { return m_touchPriority; }
    LVObserverPair* touchBeganObserver() const { return m_touchBegan; }
    LVObserverPair* touchMovedObserver() const { return m_touchMoved; }
    LVObserverPair* touchEndedObserver() const { return m_touchEnded; }
    LVObserverPair* tagTouchBeganObserver() const { return m_tagTouchBegan; }
    LVObserverPair* tagTouchMovedObserver() const { return m_tagTouchMoved; }
    LVObserverPair* tagTouchEndedObserver() const { return m_tagTouchEnded; }

    // Body and fixtures (LVSpriteBody.cpp).
    void createBodyFromDictionary(sg::SGDictionary* physics);
    void createBody(b2BodyType type);
    void createFixtures();
    b2Body* getBody() const { return m_body; }
    // Links a body made elsewhere (the cutting engine's pieces); its user data is the caller's.
    void setBody(b2Body* body) { m_body = body; }
    void transformScale(float scale);
    void transformScaleX(float scale);
    void transformScaleY(float scale);
    void makeDynamic();
    void makeStatic();
    void makeKinematic();
    void removeBody();
    // False when there is no body, the body has no world, or the world is locked: then the
    // removal waits for the level settings' next pass of deferred removals.
    bool removeBodyFromWorld();
    // Runs the body removal or type change asked for while the world was locked.
    void applyDeferredBodyChanges() override;
    bool hasDeferredBodyChanges() const { return m_deferredBodyRemoval || m_deferredBodyType >= 0; }
    // The fixture records (LVFixture), in shape order; null without a body.
    sg::SGArray* fixtureRecords() const { return m_fixtures; }
    std::vector<std::string> fixtureNames();
    std::vector<LVFixture*> fixtures();
    void setCollisionFilterCategory(uint16_t category);
    void setCollisionFilterCategory(uint16_t category, const std::string& fixtureName);
    void setCollisionFilterMask(uint16_t mask);
    void setCollisionFilterMask(uint16_t mask, const std::string& fixtureName);
    void setCollisionFilterGroup(int16_t group);
    void setCollisionFilterGroup(int16_t group, const std::string& fixtureName);
    void setSensor(bool sensor);
    void setSensor(bool sensor, int fixtureTag);
    void setSensor(bool sensor, const std::string& fixtureName);
    bool hasContacts();
    sg::SGArray* contactSprites();
    sg::SGArray* contactBeziers();
    LVFixture* fixtureInContactWithSpriteTag(int tag);
    LVFixture* fixtureInContactWithSpriteNamed(const std::string& uniqueName);
    bool isInContactWithFixtureTag(int spriteTag, int fixtureTag);
    bool isInContactWithFixtureName(int spriteTag, const std::string& fixtureName);
    bool isFixtureTagInContact(int ownFixtureTag, int spriteTag, int otherFixtureTag);
    bool isFixtureNameInContact(const std::string& ownFixtureName, int spriteTag,
                                const std::string& otherFixtureName);

    // Frame animations (LVSpriteAnimation.cpp).
    void prepareAnimationNamed(const std::string& animationName, const std::string& documentName);
    void loadAnimationsInformation(sg::SGDictionary* dictionary);
    void playAnimation();
    void pauseAnimation();
    void restartAnimation();
    bool isAnimationPaused();
    void stopAnimation();
    std::string animationName();
    int numberOfFrames();
    float animationDelayPerUnit();
    void setAnimationDelayPerUnit(float delay);
    float animationDuration();
    void setFrame(int index);
    int currentFrame();
    void nextFrame();
    void prevFrame();
    void nextFrameAndRepeat();
    void prevFrameAndRepeat();
    bool isAtLastFrame();
    sg::SGArray* frameInfoKeys();
    float frameInfoFloat(const std::string& key);
    std::string frameInfoString(const std::string& key);
    bool frameInfoBool(const std::string& key);
    // The three frame-info queries that always answer 0.
    int frameInfoInt(const std::string& key);
    sg::SGPoint frameInfoPoint(const std::string& key);
    sg::SGRect frameInfoRect(const std::string& key);
    void setAnimationHasEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setAnimationFrameObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target,
                                                    sg::SEL_SGCallFuncO selector);
    void removeAnimationHasEndedObserver();
    void removeAnimationFrameObserver();
    void removeAnimationHasEndedAllRepetitionsObserver();
    static void setGlobalAnimationHasEndedObserver(sg::SGObject* target,
                                                   sg::SEL_SGCallFuncO selector);
    static void setGlobalAnimationFrameObserver(sg::SGObject* target,
                                                sg::SEL_SGCallFuncO selector);
    static void setGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target,
                                                                 sg::SEL_SGCallFuncO selector);
    static void removeGlobalAnimationHasEndedObserver(sg::SGObject* target);
    static void removeGlobalAnimationFrameObserver(sg::SGObject* target);
    static void removeGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject* target);
    LVAnimationNode* animationNode() const { return m_animationNode; }
    bool isAnimationRunning() const { return m_animationRunning; }
    void setAnimationRunning(bool running) { m_animationRunning = running; }

    // Path movement (LVSpritePath.cpp).
    void loadPathMovementInformation(sg::SGDictionary* dictionary);
    void prepareMovementOnPathWithUniqueName(const std::string& pathName);
    const std::string& pathUniqueName() const { return m_pathName; }
    void startPathMovement();
    void pausePathMovement();
    void restartPathMovement();
    void stopPathMovement();
    void setPathMovementSpeed(float seconds);
    float pathMovementSpeed();
    void setPathMovementStartPoint(int point);
    int pathMovementStartPoint();
    void setPathMovementIsCyclic(bool cyclic);
    bool pathMovementIsCyclic();
    void setPathMovementRestartsAtOtherEnd(bool restarts);
    bool pathMovementRestartsAtOtherEnd();
    void setPathMovementOrientation(int orientation);
    int pathMovementOrientation();
    void setPathMovementFlipXAtEnd(bool flip);
    bool pathMovementFlipXAtEnd();
    void setPathMovementFlipYAtEnd(bool flip);
    bool pathMovementFlipYAtEnd();
    void setPathMovementRelative(bool relative);
    bool pathMovementRelative();
    void setPathMovementHasEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setPathMovementHasChangedPointObserver(sg::SGObject* target,
                                                sg::SEL_SGCallFuncO selector);
    void removePathMovementHasEndedObserver();
    void removePathMovementHasChangedPointObserver();
    static void setGlobalPathMovementHasEndedObserver(sg::SGObject* target,
                                                      sg::SEL_SGCallFuncO selector);
    static void setGlobalPathMovementHasChangedPointObserver(sg::SGObject* target,
                                                             sg::SEL_SGCallFuncO selector);
    static void removeGlobalPathMovementHasEndedObserver(sg::SGObject* target);
    static void removeGlobalPathMovementHasChangedPointObserver(sg::SGObject* target);
    LVPathNode* pathNode() const { return m_pathNode; }
    bool isPathRunning() const { return m_pathRunning; }
    void setPathRunning(bool running) { m_pathRunning = running; }

    // Saved by the loader's pause.
    bool savedAnimationRunning() const { return m_savedAnimationRunning; }
    void setSavedAnimationRunning(bool running) { m_savedAnimationRunning = running; }
    bool savedPathRunning() const { return m_savedPathRunning; }
    void setSavedPathRunning(bool running) { m_savedPathRunning = running; }

    // Parallax links, set and cleared by the parallax nodes. Several parallax nodes may
    // follow one sprite (the camera node), and several may track it: each is unlinked when
    // the sprite goes, since none of them keeps it alive.
    const std::vector<LVParallaxNode*>& followingParallaxes() const { return m_followingParallaxes; }
    void addFollowingParallax(LVParallaxNode* node);
    void removeFollowingParallax(LVParallaxNode* node);
    // The parallax nodes tracking this sprite, each once, in the order they took it.
    const std::vector<LVParallaxNode*>& parallaxes() const { return m_parallaxes; }
    void addParallax(LVParallaxNode* node);
    void removeParallax(LVParallaxNode* node);
    // What the parallax nodes, built above the sprites, do with their links to a sprite that
    // goes; they set it before they make their first link.
    typedef void (*ParallaxUnlink)(LVSprite* sprite);
    static void setParallaxUnlink(ParallaxUnlink unlink);

    // Joints (LVSpriteJoints.cpp).
    sg::SGArray* jointList();
    LVJoint* jointWithUniqueName(const std::string& name);
    bool removeFirstJoint();

protected:
    // Shared by the two initialisers once the texture is in place.
    void readEntry(sg::SGDictionary* dictionary);
    // Without an unlocked world: forgets the body and clears its links to this sprite.
    void destroyBodyNow();
    void changeBodyType(b2BodyType type);

    b2Body* m_body = nullptr;
    // Body settings read from the physics properties.
    bool m_fixedRotation = false;
    float m_gravityScale = 0.0f;
    bool m_canSleep = false;
    bool m_bullet = false;
    b2Vec2 m_linearVelocity{0.0f, 0.0f};
    float m_angularVelocity = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    sg::SGRef<sg::SGArray> m_fixtures;         // of LVFixture
    sg::SGRef<sg::SGArray> m_shapeDictionaries; // copies of the shape dictionaries
    std::string m_uniqueName;
    std::string m_documentName;
    std::string m_sheetName;
    std::string m_spriteName;
    std::string m_imageFile;
    sg::SGRect m_imageRect;
    sg::SGRef<LVAnimationNode> m_animationNode;
    sg::SGObject* m_animationEndedObserver = nullptr;
    sg::SGObject* m_animationFrameObserver = nullptr;
    sg::SGObject* m_animationAllRepetitionsObserver = nullptr;
    sg::SGRef<LVPathNode> m_pathNode;
    sg::SGObject* m_pathEndedObserver = nullptr;
    sg::SGObject* m_pathChangedPointObserver = nullptr;
    // Path settings read from the path properties.
    bool m_pathFlipX = false;
    bool m_pathFlipY = false;
    bool m_pathCyclic = false;
    bool m_pathRelative = false;
    std::string m_pathName;
    int m_pathOrientation = 0;
    bool m_pathOtherEnd = false;
    float m_pathSpeed = 0.0f;
    int m_pathStartPoint = 0;
    std::vector<LVParallaxNode*> m_followingParallaxes;
    std::vector<LVParallaxNode*> m_parallaxes;
    sg::SGRef<LVObserverPair> m_touchBegan, m_touchMoved, m_touchEnded;
    sg::SGRef<LVObserverPair> m_tagTouchBegan, m_tagTouchMoved, m_tagTouchEnded;
    bool m_swallowTouches = false;
    int m_touchPriority = 0;
    bool m_transformDrivesBody = false;
    bool m_physicsSprite = false;
    LVAbstractClass* m_userInfo = nullptr; // owned
    bool m_swappingTexture = false;
    bool m_animationRunning = false;
    bool m_savedAnimationRunning = false;
    bool m_savedPathRunning = false;
    bool m_pathRunning = false;
    bool m_deferredBodyRemoval = false;
    int m_deferredBodyType = -1;
};
