// Collision callbacks by pair of level tags, through the loader: the registered direction,
// one call per event of each kind, cancelling, bodies without a level node, the warnings for
// calls made out of order, and the world's listener once the contact node is gone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/layers/SGLayer.h"
#include "level/contacts/LVContactNode.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"
#include "support/loaded_level_support.h"

using leveldoc::Dict;
using leveldoc::array;
using leveldoc::layerEntry;
using leveldoc::spriteEntry;
using leveldoc::withBody;

namespace {

// One callback's data copied out as plain values, so the checks can run after the step without
// touching the LVContactInfo again. A tag of -1 means that side had no sprite.
struct Heard {
    int tagA, tagB, type;
    bool hasManifold, hasImpulse;
    std::string fixtureNameA;
};

// Target object for the callbacks. The two entry points differ only in the number they pass to
// record, which lets a test tell which of two registrations was served. The vectors heard, entries
// and fixtureATag grow together, so one index describes the same call in all three; a test that
// clears only heard must not index the others afterwards.
class Recorder : public sg::SGObject
{
public:
    void first(sg::SGObject* object) { record(object, 1); }
    void second(sg::SGObject* object) { record(object, 2); }
    void record(sg::SGObject* object, int which)
    {
        auto* info = static_cast<LVContactInfo*>(object);
        heard.push_back({info->spriteA() ? info->spriteA()->getTag() : -1,
                         info->spriteB() ? info->spriteB()->getTag() : -1, info->contactType,
                         info->oldManifold != nullptr, info->impulse != nullptr,
                         info->fixtureNameA()});
        entries.push_back(which);
        // Reads the tag from the Box2D contact itself rather than from the info's sprites, which
        // gives an independent view of the order in which Box2D holds the two fixtures.
        fixtureATag.push_back(
            LVSprite::tagOfBody(info->contact->GetFixtureA()->GetBody()));
    }
    int count(int type) const
    {
        int n = 0;
        for (const Heard& h : heard) {
            n += h.type == type;
        }
        return n;
    }
    std::vector<Heard> heard;
    std::vector<int> entries;
    std::vector<int> fixtureATag; // tag of the contact's own fixture A
};

// The static_cast turns a pointer to a Recorder member into the general callback type, so the
// object registered with it has to be a Recorder.
const LVContactCallback kFirst = static_cast<LVContactCallback>(&Recorder::first);
const LVContactCallback kSecond = static_cast<LVContactCallback>(&Recorder::second);

class ContactsTest : public leveldoc::LoadedLevelTest
{
protected:
    // A dynamic box of tag `fallingTag` just above a static block of tag `groundTag`.
    void build(int fallingTag, int groundTag)
    {
        // Document y grows downwards: the box at 250 starts 34 points above the ground at 284 and
        // falls onto it.
        Dict box = spriteEntry("box", sheet, fallingTag, 100, 250);
        Dict ground = spriteEntry("ground", sheet, groundTag, 100, 284);
        withBody(box, 2);
        withBody(ground, 0);
        loader = new LevelLoader(
            leveldoc::document(array({layerEntry("main", array({box, ground}))})).get());
        // Has to come before useLevelCollisionHandling, which otherwise only warns and creates no
        // contact node.
        loader->addObjectsToWorld(&world, holder);
    }
    void step(int steps)
    {
        // Sixty steps make one simulated second, enough for the box to land.
        for (int i = 0; i < steps; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
        }
    }
    // Moves the box far from the ground. SetTransform alone reports no end of contact; Box2D
    // notices it during the next Step, so callers step again before they count End events.
    void liftBoxAway()
    {
        b2Body* body = loader->spriteWithUniqueName("box")->getBody();
        body->SetTransform(b2Vec2(20, 40), 0);
        body->SetLinearVelocity(b2Vec2(0, 0));
    }

};

TEST_F(ContactsTest, BodyAIsAlwaysTheRegisteredFirstTag)
{
    build(2, 1);
    loader->useLevelCollisionHandling();
    Recorder recorder;
    // The ground has tag 1 and the falling box tag 2, so the registered first tag belongs to the
    // body that was built second.
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(1, 2, &recorder, kFirst);
    step(60);
    // The contact lasts through the remaining steps, yet Begin is heard once, not once per step.
    ASSERT_EQ(recorder.count(LVContactInfo::Begin), 1);
    liftBoxAway();
    step(2);
    ASSERT_EQ(recorder.count(LVContactInfo::End), 1);
    // Two in total also shows that no pre-solve or post-solve event reaches a begin-or-end
    // registration.
    ASSERT_EQ(recorder.heard.size(), 2u);
    for (const Heard& h : recorder.heard) {
        EXPECT_EQ(h.tagA, 1);
        EXPECT_EQ(h.tagB, 2);
        EXPECT_EQ(h.fixtureNameA, "box");
        EXPECT_FALSE(h.hasManifold);
        EXPECT_FALSE(h.hasImpulse);
    }
}

TEST_F(ContactsTest, BothDirectionsRegisteredCallOnlyTheOneMatchingFixtureA)
{
    build(1, 2);
    loader->useLevelCollisionHandling();
    Recorder recorder;
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(1, 2, &recorder, kFirst);
    // The mirrored pair is registered with the other entry point, so a doubled call would show up
    // as extra records.
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(2, 1, &recorder, kSecond);
    step(60);
    liftBoxAway();
    step(2);
    ASSERT_EQ(recorder.heard.size(), 2u) << "one begin and one end, each to one entry";
    for (size_t i = 0; i < recorder.heard.size(); ++i) {
        // The test does not assume which fixture Box2D puts first. If the contact's fixture A has
        // tag 1, the (1, 2) entry must have run; otherwise the (2, 1) entry.
        const int expectedEntry = recorder.fixtureATag[i] == 1 ? 1 : 2;
        EXPECT_EQ(recorder.entries[i], expectedEntry);
        EXPECT_EQ(recorder.heard[i].tagA, recorder.fixtureATag[i]);
    }
}

TEST_F(ContactsTest, PreAndPostSolveRunOncePerStepOfTouchingAndStopWhenCancelled)
{
    // Both bodies share tag 3, so a pair of equal tags has to match as well.
    build(3, 3);
    loader->useLevelCollisionHandling();
    Recorder recorder;
    loader->registerPreColisionCallbackBetweenTagA(3, 3, &recorder, kFirst);
    loader->registerPostColisionCallbackBetweenTagA(3, 3, &recorder, kSecond);
    step(60); // landed and resting
    // Drops the records of the landing, whose number depends on the step in which the box first
    // touched.
    recorder.heard.clear();
    step(10);
    // One call per step holds only while the box is awake, because Box2D does not update a contact
    // whose bodies are all asleep or static.
    EXPECT_EQ(recorder.count(LVContactInfo::PreSolve), 10);
    EXPECT_EQ(recorder.count(LVContactInfo::PostSolve), 10);
    for (const Heard& h : recorder.heard) {
        EXPECT_EQ(h.hasManifold, h.type == LVContactInfo::PreSolve);
        EXPECT_EQ(h.hasImpulse, h.type == LVContactInfo::PostSolve);
    }

    // The reverse pair names another registration; the real one then goes.
    loader->cancelPreColisionCallbackBetweenTagA(4, 3);
    // Only post-solve is cancelled for (3, 3), so the next five steps must give five pre-solve
    // calls and no post-solve call: the two kinds are cancelled separately.
    loader->cancelPostColisionCallbackBetweenTagA(3, 3);
    recorder.heard.clear();
    step(5);
    EXPECT_EQ(recorder.count(LVContactInfo::PreSolve), 5);
    EXPECT_EQ(recorder.count(LVContactInfo::PostSolve), 0);
    loader->cancelPreColisionCallbackBetweenTagA(3, 3);
    recorder.heard.clear();
    step(5);
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(ContactsTest, ABodyWithoutALevelNodeCallsNothing)
{
    build(1, 2);
    loader->useLevelCollisionHandling();
    Recorder recorder;
    // Tag 0 is registered in both directions, so a body without a sprite that was treated as tag 0
    // would be heard whichever fixture comes first.
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(1, 0, &recorder, kFirst);
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(0, 1, &recorder, kFirst);
    // A plain body right under the box, above the level's ground.
    b2BodyDef def;
    // Subtracting from 320 turns the document's downward y into the world's upward y: 268 becomes
    // 52 points, between the box at 70 and the ground at 36.
    def.position = LevelLoader::pointsToMeters(sg::SGPoint(100, 320 - 268));
    // A b2BodyDef is static unless told otherwise, so this body stays in place and the box lands
    // on it.
    b2Body* plain = LVBox2D::createBody(&world, def);
    b2PolygonShape shape;
    shape.SetAsBox(2, 0.2f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    LVBox2D::createFixture(plain, fixture);
    step(60);
    EXPECT_TRUE(recorder.heard.empty());
    LVBox2D::destroyBody(plain);
}

TEST_F(ContactsTest, CallsMadeOutOfOrderWarnAndRegisterNothing)
{
    Recorder recorder;
    // The document is empty and addObjectsToWorld is not called, so each call below comes too
    // early.
    loader = new LevelLoader(leveldoc::document(sg::SGArray::create()).get());
    testing::internal::CaptureStdout();
    loader->useLevelCollisionHandling();
    loader->registerPreColisionCallbackBetweenTagA(1, 2, &recorder, kFirst);
    loader->cancelPostColisionCallbackBetweenTagA(1, 2);
    const std::string log = testing::internal::GetCapturedStdout();
    // Each message names the method that was called and the one that must come first, so the
    // searches check both names.
    EXPECT_NE(log.find("LevelLoader WARNING: Please call useLevelCollisionHandling after "
                       "addObjectsToWorld"),
              std::string::npos);
    EXPECT_NE(log.find("LevelLoader WARNING: Please call registerPreColisionCallbackBetweenTagA "
                       "after useLevelCollisionHandling"),
              std::string::npos);
    EXPECT_NE(log.find("LevelLoader WARNING: Please call cancelPostColisionCallbackBetweenTagA "
                       "after useLevelCollisionHandling"),
              std::string::npos);
    EXPECT_EQ(loader->contactNode(), nullptr);
}

TEST_F(ContactsTest, ASecondContactNodeTakesOverTheWorldAndTheLink)
{
    build(1, 2);
    loader->useLevelCollisionHandling();
    // The pointer stays good for the comparisons below because the holder keeps the first node as
    // a child.
    LVContactNode* first = loader->contactNode();
    Recorder recorder;
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(1, 2, &recorder, kFirst);
    loader->useLevelCollisionHandling();
    ASSERT_NE(loader->contactNode(), first);
    EXPECT_EQ(first->getParent(), holder) << "the first stays in the layer";
    EXPECT_EQ(loader->contactNode()->getParent(), holder);
    step(60);
    EXPECT_TRUE(recorder.heard.empty()) << "the first node's registrations serve nothing";
    // Registered after the box has landed, so the Begin event is already past and only the End
    // caused by lifting the box can be heard.
    loader->registerBeginOrEndCollisionCallbackBetweenTagA(1, 2, &recorder, kFirst);
    liftBoxAway();
    step(2);
    EXPECT_EQ(recorder.count(LVContactInfo::End), 1);
}

TEST_F(ContactsTest, RemovingAllPhysicsTakesTheNodeOutAndClearsTheWorldsListener)
{
    build(1, 2);
    loader->useLevelCollisionHandling();
    const b2ContactListener* installed = world.GetContactManager().m_contactListener;
    EXPECT_NE(installed, nullptr);
    loader->removeAllPhysics();
    EXPECT_EQ(loader->contactNode(), nullptr);
    // The contact node was the holder's other child, so a count of one shows that it left the
    // layer too.
    EXPECT_EQ(holder->getChildrenCount(), 1u) << "only the main layer is left";
    EXPECT_EQ(world.GetContactManager().m_contactListener, nullptr);
}

// The base class already has empty callbacks; the tests need only this object's address, to see
// which listener the world holds.
class Hook : public b2ContactListener
{
};

TEST(ContactNodeTest, ItsDestructionClearsTheWorldsListenerButNotAnotherOne)
{
    sg::SGPoolManager::sharedPoolManager()->push();
    b2World world(b2Vec2(0, -10));
    Hook hook;
    world.SetContactListener(&hook);

    EXPECT_EQ(LVContactNode::contactNodeWithWorld(nullptr), nullptr);
    LVContactNode* node = LVContactNode::contactNodeWithWorld(&world);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(world.GetContactManager().m_contactListener, &hook) << "replaced";
    // Retaining across the pool's pop leaves this test with the last reference, so the release
    // below destroys the node at a known moment.
    node->retain();
    sg::SGPoolManager::sharedPoolManager()->pop();
    node->release();
    // A listener deleted while the world still called it would be a dangling pointer.
    EXPECT_EQ(world.GetContactManager().m_contactListener, nullptr);

    // A listener installed after the node, such as the game's contact fan-out, stays.
    sg::SGPoolManager::sharedPoolManager()->push();
    LVContactNode* later = LVContactNode::contactNodeWithWorld(&world);
    later->retain();
    // The world no longer points at the node here, so the node's destruction must leave the
    // listener alone instead of clearing it regardless.
    world.SetContactListener(&hook);
    sg::SGPoolManager::sharedPoolManager()->pop();
    later->release();
    EXPECT_EQ(world.GetContactManager().m_contactListener, &hook);
    // The hook is declared after the world and so is destroyed before it; the world must not keep
    // its address.
    world.SetContactListener(nullptr);
}

} // namespace
