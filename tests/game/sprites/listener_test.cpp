// The sprite listeners: a listener sprite hears only the hero's solid fixtures touching its
// body, and leaves the contact fan-out with its life.
#include <string>

#include <gtest/gtest.h>

#include "game/commons/contact.h"
#include "game/sprites/listener.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "support/game_test_support.h"

namespace {

using pibo::commons::contact::listeners;

// Stands for the hero: a game sprite class of its own.
class Hero : public GameSprite<1, LVCharacterInfo>
{
};

class Zone : public pibo::commons::sprite::listener<12, LVCheckpointInfo, Hero>
{
public:
    void onBeginContact(b2Contact*, Hero* hero) override
    {
        ++begins;
        last = hero;
    }
    void onEndContact(b2Contact*, Hero*) override { ++ends; }
    void onPreSolve(b2Contact*, Hero*, const b2Manifold*) override { ++preSolves; }
    int begins = 0;
    int ends = 0;
    int preSolves = 0;
    Hero* last = nullptr;
};
class ContactTest : public gametest::GameWorldTest
{
protected:
    // A hero box with a sensor foot below it, falling from level y (points, y down).
    Hero* hero(float x, float y)
    {
        LVDictBuilder sensor = LVLevelWriter::boxShape("sensor", 16, 8);
        sensor.flag(LVKey::IsSensor, true);
        return make<Hero>(entry("Acharacter", x, y, 2,
                                {LVLevelWriter::boxShape("body", 16, 16), sensor}, 1));
    }
    Zone* zone(const std::string& name, float x, float y, bool sensor, int type = 0)
    {
        LVDictBuilder shape = LVLevelWriter::boxShape("zone", 64, 16);
        shape.flag(LVKey::IsSensor, sensor);
        return make<Zone>(entry(name, x, y, type, {shape}, 12));
    }
};
TEST_F(ContactTest, TheHeroTouchingAZoneReachesItsHooksOnceEach)
{
    for (bool sensorZone : {true, false}) {
        SCOPED_TRACE(sensorZone ? "sensor zone" : "solid zone");
        Zone* z = zone(sensorZone ? "z1" : "z2", 240, 200, sensorZone);
        Hero* h = hero(240, 150);
        int steps = 0;
        while (z->begins == 0 && steps < 120) {
            step();
            ++steps;
        }
        ASSERT_EQ(z->begins, 1);
        EXPECT_EQ(z->last, h);
        if (!sensorZone) {
            EXPECT_GT(z->preSolves, 0);
        }
        if (sensorZone) {
            // The hero falls through the zone and out of it.
            for (steps = 0; z->ends == 0 && steps < 120; ++steps) {
                step();
            }
        } else {
            // Lifted a little off the zone, the shapes part while their boxes still meet.
            b2Body* body = h->getBody();
            body->SetGravityScale(0);
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetTransform(body->GetPosition() + b2Vec2(0, 0.05f), 0);
            step(2);
        }
        EXPECT_EQ(z->begins, 1);
        EXPECT_EQ(z->ends, 1);
        z->removeFromParentAndCleanup(true);
        h->removeFromParentAndCleanup(true);
        drainPool();
    }
}

TEST_F(ContactTest, OnlyTheHeroesSolidFixturesCount)
{
    // A hero whose only fixture is a sensor lies on a solid zone: nothing reaches the hooks.
    Zone* z = zone("z", 240, 200, false);
    LVDictBuilder sensor = LVLevelWriter::boxShape("sensor", 16, 8);
    sensor.flag(LVKey::IsSensor, true);
    Hero* h = make<Hero>(entry("Acharacter", 240, 196, 2, {sensor}, 1));
    h->getBody()->SetGravityScale(0);
    step(3);
    ASSERT_TRUE(h->getBody()->GetContactList() != nullptr);
    EXPECT_EQ(z->begins, 0);
    EXPECT_EQ(z->preSolves, 0);

    // Two level objects that are not the hero: no hook either.
    auto* crate = make<pibo::sprites::plain>(
        entry("crate", 240, 150, 2, {LVLevelWriter::boxShape("crate", 16, 16)}));
    ASSERT_NE(crate, nullptr);
    Zone* floorZone = zone("solid", 240, 250, false);
    step(60);
    EXPECT_EQ(floorZone->begins, 0);
    EXPECT_EQ(z->begins, 0);
}

TEST_F(ContactTest, TwoZonesTouchedTogetherEachHearTheirOwnContact)
{
    Zone* left = zone("left", 232, 200, true);
    Zone* right = zone("right", 248, 200, true);
    Hero* h = hero(240, 196);
    h->getBody()->SetGravityScale(0);
    step(2);
    EXPECT_EQ(left->begins, 1);
    EXPECT_EQ(right->begins, 1);
}

TEST_F(ContactTest, ABodyDestroyedWhileTouchingEndsWithoutTheEndHook)
{
    Zone* z = zone("z", 240, 200, true);
    Hero* h = hero(240, 196);
    h->getBody()->SetGravityScale(0);
    step(2);
    ASSERT_EQ(z->begins, 1);
    int rawEnds = 0;
    struct EndCounter : b2ContactListener
    {
        int* ends;
        void EndContact(b2Contact*) override { ++*ends; }
    } counter;
    counter.ends = &rawEnds;
    listeners::instance().insert(&counter);
    h->removeBody(); // Box2D ends the contact while it still touches
    listeners::instance().erase(&counter);
    EXPECT_EQ(rawEnds, 2); // one contact per hero fixture
    EXPECT_EQ(z->ends, 0);
}

TEST_F(ContactTest, ADestroyedListenerIsNoLongerCalled)
{
    Zone* z = zone("z", 240, 200, true);
    const size_t members = listeners::instance().size();
    listeners::instance().insert(z); // a second registration adds nothing
    EXPECT_EQ(listeners::instance().size(), members);
    z->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_EQ(listeners::instance().size(), members - 1);
    Hero* h = hero(240, 196);
    h->getBody()->SetGravityScale(0);
    step(2); // would reach freed memory if the zone were still a member
}

TEST_F(ContactTest, AFailedInitialisationLeavesNothingBehind)
{
    const size_t members = listeners::instance().size();
    LVDictBuilder broken = LVLevelWriter::sprite("lost", "nosuchimage.png", 16, 16, 10, 10);
    EXPECT_EQ(pibo::sprites::factory<Zone>::spriteWithDictionary(broken.get()), nullptr);
    EXPECT_EQ(pibo::sprites::factory<Zone>::batchSpriteWithDictionary(broken.get(), nullptr),
              nullptr);
    EXPECT_EQ(listeners::instance().size(), members);
}

} // namespace
