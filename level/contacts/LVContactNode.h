#pragma once
// Collision callbacks by pair of level tags: the node's listener becomes the world's contact
// listener and hands each begin, end, pre-solve and post-solve event to at most one
// callback registered for the tags of the two bodies' level nodes.
#include <box2d/box2d.h>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGObject.h"
#include "engine/scene/SGNode.h"

class LVBezier;
class LVContactNode;
class LVFixture;
class LVNode;
class LVSprite;

typedef void (sg::SGObject::*LVContactCallback)(sg::SGObject*);

// One registration: the other tag and the callback.
class LVContactNodeInfo : public sg::SGObject
{
public:
    static LVContactNodeInfo* create(int tagB, sg::SGObject* target, LVContactCallback callback);
    ~LVContactNodeInfo() override;
    void call(sg::SGObject* info) const;
    int tagB() const { return m_tagB; }

private:
    int m_tagB = 0;
    sg::SGObject* m_target = nullptr; // not retained
    LVContactCallback m_callback = nullptr;
};

// What a callback receives. Body A is always the body whose node carries the registration's
// first tag.
class LVContactInfo : public sg::SGObject
{
public:
    enum Type { PostSolve = -2, PreSolve = -1, End = 0, Begin = 1 };

    static LVContactInfo* contactInfo(b2Body* bodyA, b2Body* bodyB, b2Fixture* fixtureA,
                                      b2Fixture* fixtureB, b2Contact* contact, int contactType,
                                      const b2Manifold* oldManifold,
                                      const b2ContactImpulse* impulse);
    void initWithValues(b2Body* bodyA, b2Body* bodyB, b2Fixture* fixtureA, b2Fixture* fixtureB,
                        b2Contact* contact, int contactType, const b2Manifold* oldManifold,
                        const b2ContactImpulse* impulse);

    LVNode* nodeA() const;
    LVNode* nodeB() const;
    LVSprite* spriteA() const;
    LVSprite* spriteB() const;
    LVBezier* bezierA() const;
    LVBezier* bezierB() const;
    LVFixture* lhFixtureA() const;
    LVFixture* lhFixtureB() const;
    std::string fixtureNameA() const; // empty without an LVFixture
    std::string fixtureNameB() const;
    int fixtureIdA() const; // -1 without an LVFixture
    int fixtureIdB() const;

    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    int contactType = 0;
    b2Contact* contact = nullptr;
    const b2Manifold* oldManifold = nullptr;
    const b2ContactImpulse* impulse = nullptr;
};

class LVContactListener : public b2ContactListener
{
public:
    typedef void (*BeginOrEnd)(LVContactNode*, b2Contact*, bool begin);
    typedef void (*Pre)(LVContactNode*, b2Contact*, const b2Manifold*);
    typedef void (*Post)(LVContactNode*, b2Contact*, const b2ContactImpulse*);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    LVContactNode* node = nullptr; // not owned
    BeginOrEnd beginOrEndFunction = nullptr;
    Pre preSolveFunction = nullptr;
    Post postSolveFunction = nullptr;
};

class LVContactNode : public sg::SGNode
{
public:
    static LVContactNode* contactNodeWithWorld(b2World* world);
    ~LVContactNode() override;
    bool initWithWorld(b2World* world);

    void registerBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                        LVContactCallback callback);
    void registerPreColisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                LVContactCallback callback);
    void registerPostColisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                 LVContactCallback callback);
    void cancelBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB);
    void cancelPreColisionCallbackBetweenTagA(int tagA, int tagB);
    void cancelPostColisionCallbackBetweenTagA(int tagA, int tagB);

    // Stops serving the world: its contact listener is cleared when it is still this node's
    // (another listener installed since is left alone). Runs before the listener is deleted.
    void detachFromWorld();
    b2World* world() const { return m_world; }

    static void beginOrEndContact(LVContactNode* node, b2Contact* contact, bool begin);
    static void preSolve(LVContactNode* node, b2Contact* contact, const b2Manifold* oldManifold);
    static void postSolve(LVContactNode* node, b2Contact* contact,
                          const b2ContactImpulse* impulse);

private:
    void dispatch(sg::SGDictionary& table, b2Contact* contact, int type,
                  const b2Manifold* oldManifold, const b2ContactImpulse* impulse);
    static void registerIn(sg::SGDictionary& table, int tagA, int tagB, sg::SGObject* target,
                           LVContactCallback callback);
    static void cancelIn(sg::SGDictionary& table, int tagA, int tagB);

    sg::SGDictionary m_preSolve;   // tag A -> (tag B -> LVContactNodeInfo)
    sg::SGDictionary m_postSolve;
    sg::SGDictionary m_beginOrEnd;
    LVContactListener* m_listener = nullptr; // owned
    b2World* m_world = nullptr;
};
