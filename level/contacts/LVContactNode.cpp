/*
 * Passes Box2D contact events to callbacks registered for pairs of node tags. The world calls the
 * listener, which forwards to static functions of the contact node, and these pick one of three
 * tables: begin and end, pre-solve, or post-solve. Dispatch finds the nodes through the bodies'
 * user data, looks up their tags in either order and hands the callback an info object with the
 * matched first tag as A. The node must detach from the world before its listener is deleted.
 */
#include "level/contacts/LVContactNode.h"

#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "level/beziers/LVBezier.h"
#include "level/nodes/LVNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVFixture.h"
#include "level/sprites/LVSprite.h"

using sg::SGDictionary;
using sg::SGObject;

// --- LVContactNodeInfo

LVContactNodeInfo* LVContactNodeInfo::create(int tagB, SGObject* target,
                                             LVContactCallback callback)
{
    return sg::sgCreate<LVContactNodeInfo>([&](LVContactNodeInfo* info) {
        info->m_tagB = tagB;
        info->m_target = target;
        info->m_callback = callback;
        return true;
    });
}

LVContactNodeInfo::~LVContactNodeInfo() { sg::SGLog("ContactNodeInfo release"); }

void LVContactNodeInfo::call(SGObject* info) const
{
    // Calling through a null target or member pointer is undefined, so an entry that lacks either
    // one does nothing.
    if (m_target && m_callback) {
        (m_target->*m_callback)(info);
    }
}

// --- LVContactInfo

LVContactInfo* LVContactInfo::contactInfo(b2Body* bodyA, b2Body* bodyB, b2Fixture* fixtureA,
                                          b2Fixture* fixtureB, b2Contact* contact,
                                          int contactType, const b2Manifold* oldManifold,
                                          const b2ContactImpulse* impulse)
{
    return sg::sgCreate<LVContactInfo>([&](LVContactInfo* info) {
        info->initWithValues(bodyA, bodyB, fixtureA, fixtureB, contact, contactType, oldManifold,
                             impulse);
        return true;
    });
}

// Stores the pointers as given, without copying what they point to. Box2D owns the contact,
// manifold and impulse, so a callback must copy the values it wants to keep beyond its own run.
void LVContactInfo::initWithValues(b2Body* a, b2Body* b, b2Fixture* fa, b2Fixture* fb,
                                   b2Contact* c, int type, const b2Manifold* manifold,
                                   const b2ContactImpulse* contactImpulse)
{
    bodyA = a;
    bodyB = b;
    fixtureA = fa;
    fixtureB = fb;
    contact = c;
    contactType = type;
    oldManifold = manifold;
    impulse = contactImpulse;
}

// The accessors look the object up in the body's user data on each call. A body that belongs to
// another kind of node gives null, so a callback can try several of them to learn what was hit.
LVNode* LVContactInfo::nodeA() const { return dynamic_cast<LVNode*>(LVBox2D::userData(bodyA)); }
LVNode* LVContactInfo::nodeB() const { return dynamic_cast<LVNode*>(LVBox2D::userData(bodyB)); }
LVSprite* LVContactInfo::spriteA() const { return LVSprite::spriteForBody(bodyA); }
LVSprite* LVContactInfo::spriteB() const { return LVSprite::spriteForBody(bodyB); }
LVBezier* LVContactInfo::bezierA() const
{
    return dynamic_cast<LVBezier*>(LVBox2D::userData(bodyA));
}
LVBezier* LVContactInfo::bezierB() const
{
    return dynamic_cast<LVBezier*>(LVBox2D::userData(bodyB));
}
LVFixture* LVContactInfo::lhFixtureA() const
{
    // Fixtures may be absent from the info, so null is caught before the lookup.
    return fixtureA ? LVFixture::fixtureForBox2dFixture(fixtureA) : nullptr;
}
LVFixture* LVContactInfo::lhFixtureB() const
{
    return fixtureB ? LVFixture::fixtureForBox2dFixture(fixtureB) : nullptr;
}
std::string LVContactInfo::fixtureNameA() const
{
    LVFixture* fixture = lhFixtureA();
    // The name is empty when no LVFixture is found, so callers needn't test for null.
    return fixture ? fixture->name() : std::string();
}
std::string LVContactInfo::fixtureNameB() const
{
    LVFixture* fixture = lhFixtureB();
    return fixture ? fixture->name() : std::string();
}
int LVContactInfo::fixtureIdA() const
{
    LVFixture* fixture = lhFixtureA();
    // Here -1 stands for a fixture without an LVFixture.
    return fixture ? fixture->tag() : -1;
}
int LVContactInfo::fixtureIdB() const
{
    LVFixture* fixture = lhFixtureB();
    return fixture ? fixture->tag() : -1;
}

// --- LVContactListener

void LVContactListener::BeginContact(b2Contact* contact)
{
    // The function pointers are optional. Begin and end share one of them and are told apart by
    // the last argument.
    if (beginOrEndFunction) {
        beginOrEndFunction(node, contact, true);
    }
}

void LVContactListener::EndContact(b2Contact* contact)
{
    if (beginOrEndFunction) {
        beginOrEndFunction(node, contact, false);
    }
}

void LVContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    if (preSolveFunction) {
        preSolveFunction(node, contact, oldManifold);
    }
}

void LVContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    if (postSolveFunction) {
        postSolveFunction(node, contact, impulse);
    }
}

// --- LVContactNode

LVContactNode* LVContactNode::contactNodeWithWorld(b2World* world)
{
    return sg::sgCreate<LVContactNode>(
        [&](LVContactNode* node) { return node->initWithWorld(world); });
}

LVContactNode::~LVContactNode()
{
    m_preSolve.removeAllObjects();
    m_postSolve.removeAllObjects();
    m_beginOrEnd.removeAllObjects();
    // The world must not keep calling a listener that is gone.
    detachFromWorld();
    delete m_listener;
}

// Fails on a null world before anything is allocated, and in that case the destructor finds no
// world to detach from.
bool LVContactNode::initWithWorld(b2World* world)
{
    if (!world || !init()) {
        return false;
    }
    m_world = world;
    m_listener = new LVContactListener();
    m_listener->node = this;
    m_listener->beginOrEndFunction = &LVContactNode::beginOrEndContact;
    m_listener->preSolveFunction = &LVContactNode::preSolve;
    m_listener->postSolveFunction = &LVContactNode::postSolve;
    // A Box2D world holds one contact listener, so this replaces any that was set before.
    world->SetContactListener(m_listener);
    return true;
}

void LVContactNode::detachFromWorld()
{
    // Clears the world's listener just when it is still this node's own, so one that was installed
    // later stays in place. The world pointer is dropped either way, which makes a second call
    // harmless.
    if (m_world && m_listener && m_world->GetContactManager().m_contactListener == m_listener) {
        m_world->SetContactListener(nullptr);
    }
    m_world = nullptr;
}

// Each table has two levels: the first tag leads to an inner dictionary, and the second tag leads
// to the callback entry. A pair of tags in a given order thus has one entry per table.
void LVContactNode::registerIn(SGDictionary& table, int tagA, int tagB, SGObject* target,
                               LVContactCallback callback)
{
    auto* inner = static_cast<SGDictionary*>(table.objectForKey(static_cast<intptr_t>(tagA)));
    // The inner dictionary is made when a first tag is used for the first time, and further second
    // tags share it.
    if (!inner) {
        inner = SGDictionary::create();
        table.setObject(inner, static_cast<intptr_t>(tagA));
    }
    inner->setObject(LVContactNodeInfo::create(tagB, target, callback),
                     static_cast<intptr_t>(tagB));
}

// The tags must be given in the order used to register them: after registering (1, 2), cancelling
// (2, 1) removes nothing. The inner dictionary stays even when it is empty.
void LVContactNode::cancelIn(SGDictionary& table, int tagA, int tagB)
{
    if (auto* inner =
            static_cast<SGDictionary*>(table.objectForKey(static_cast<intptr_t>(tagA)))) {
        inner->removeObjectForKey(static_cast<intptr_t>(tagB));
    }
}

void LVContactNode::registerBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB,
                                                                   SGObject* target,
                                                                   LVContactCallback callback)
{
    // One registration covers both the start and the end of a contact; the callback reads
    // contactType to tell which it is.
    registerIn(m_beginOrEnd, tagA, tagB, target, callback);
}

void LVContactNode::registerPreColisionCallbackBetweenTagA(int tagA, int tagB, SGObject* target,
                                                           LVContactCallback callback)
{
    registerIn(m_preSolve, tagA, tagB, target, callback);
}

void LVContactNode::registerPostColisionCallbackBetweenTagA(int tagA, int tagB, SGObject* target,
                                                            LVContactCallback callback)
{
    registerIn(m_postSolve, tagA, tagB, target, callback);
}

void LVContactNode::cancelBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB)
{
    cancelIn(m_beginOrEnd, tagA, tagB);
}

void LVContactNode::cancelPreColisionCallbackBetweenTagA(int tagA, int tagB)
{
    cancelIn(m_preSolve, tagA, tagB);
}

void LVContactNode::cancelPostColisionCallbackBetweenTagA(int tagA, int tagB)
{
    cancelIn(m_postSolve, tagA, tagB);
}

void LVContactNode::beginOrEndContact(LVContactNode* node, b2Contact* contact, bool begin)
{
    if (node) {
        // Neither a manifold nor an impulse exists for these two events, so the callback finds
        // both pointers null.
        node->dispatch(node->m_beginOrEnd, contact,
                       begin ? LVContactInfo::Begin : LVContactInfo::End, nullptr, nullptr);
    }
}

void LVContactNode::preSolve(LVContactNode* node, b2Contact* contact,
                             const b2Manifold* oldManifold)
{
    if (node) {
        node->dispatch(node->m_preSolve, contact, LVContactInfo::PreSolve, oldManifold, nullptr);
    }
}

void LVContactNode::postSolve(LVContactNode* node, b2Contact* contact,
                              const b2ContactImpulse* impulse)
{
    if (node) {
        // The impulse is passed on for this event alone, and oldManifold for pre-solve alone.
        node->dispatch(node->m_postSolve, contact, LVContactInfo::PostSolve, nullptr, impulse);
    }
}

namespace {

// Unlike registerIn, this lookup creates nothing, so contacts between unregistered tags don't make
// the table grow. The casts rely on registerIn being what fills the tables.
LVContactNodeInfo* entry(SGDictionary& table, int tagA, int tagB)
{
    auto* inner = static_cast<SGDictionary*>(table.objectForKey(static_cast<intptr_t>(tagA)));
    return inner ? static_cast<LVContactNodeInfo*>(inner->objectForKey(static_cast<intptr_t>(tagB)))
                 : nullptr;
}

} // namespace

// Tries the tags in Box2D's order, then swapped, and calls at most one entry. With (1, 2)
// registered and a contact whose fixtures carry tags 2 and 1, the first lookup fails and the
// second succeeds, so the body tagged 1 is reported as A. If both orders are registered, the one
// that matches Box2D's order wins.
void LVContactNode::dispatch(SGDictionary& table, b2Contact* contact, int type,
                             const b2Manifold* oldManifold, const b2ContactImpulse* impulse)
{
    b2Fixture* fixture1 = contact->GetFixtureA();
    b2Fixture* fixture2 = contact->GetFixtureB();
    b2Body* body1 = fixture1->GetBody();
    b2Body* body2 = fixture2->GetBody();
    auto* node1 = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body1));
    auto* node2 = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body2));
    // Bodies without a node have no tag to look up. This also covers a body that
    // LVBezier::destroyBodyNow had to leave behind.
    if (!node1 || !node2) {
        return;
    }
    const int t1 = node1->getTag();
    const int t2 = node2->getTag();
    // The matched first tag is always reported as body A.
    if (LVContactNodeInfo* info = entry(table, t1, t2)) {
        // The reference holds the info object for the whole callback, whatever the callback itself
        // does with it.
        sg::SGRef<LVContactInfo> keep(LVContactInfo::contactInfo(
            body1, body2, fixture1, fixture2, contact, type, oldManifold, impulse));
        info->call(keep.get());
    } else if (LVContactNodeInfo* swapped = entry(table, t2, t1)) {
        // Bodies and fixtures are swapped together, so fixture A still belongs to body A. The
        // contact and manifold are passed unchanged and keep Box2D's own order.
        sg::SGRef<LVContactInfo> keep(LVContactInfo::contactInfo(
            body2, body1, fixture2, fixture1, contact, type, oldManifold, impulse));
        swapped->call(keep.get());
    }
}
