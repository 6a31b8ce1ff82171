// One-way platforms in a stepping world: landing from above, passing from below with
// every contact of the passing body disabled, its pass-through flag kept while it is
// inside any platform, and sensors ignored.
#include <string>

#include <gtest/gtest.h>

#include "game/objects/passthru.h"
#include "object_test_support.h"

namespace {

using pibo::sprites::passthru;

class PassthruTest : public objecttest::ObjectTest
{
protected:
    // A platform 160 points wide, 10 thick, at level y.
    static LVDictBuilder platform(const std::string& name, float y, float x = 240)
    {
        return entry(name, x, y, 0, {LVLevelWriter::boxShape(name, 160, 10)}, 4, 160, 10);
    }
    // A dynamic 20 point box with a sensor around it.
    static LVDictBuilder mover(const std::string& name, float x, float y)
    {
        LVDictBuilder sensor = LVLevelWriter::boxShape(name + "_sensor", 40, 40);
        sensor.flag(LVKey::IsSensor, true);
        return entry(name, x, y, 2, {LVLevelWriter::boxShape(name, 20, 20), sensor}, 0, 20, 20);
    }
};

TEST_F(PassthruTest, AFallingBodyLandsAndStays)
{
    load({platform("deck", 200), mover("box", 240, 150)});
    world()->SetGravity(b2Vec2(0, -10));
    GameSpriteBase* box = sprite<GameSpriteBase>("box");
    passthru* deck = sprite<passthru>("deck");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(deck, nullptr);
    step(120);
    const float top = deck->getBody()->GetPosition().y + 5.0f / 32.0f;
    EXPECT_NEAR(box->getBody()->GetPosition().y, top + 10.0f / 32.0f, 0.05f) << "standing on it";
    EXPECT_FALSE(box->isPassThrough());
    EXPECT_FALSE(deck->isPassing(box->getBody()));
}

TEST_F(PassthruTest, ABodyRisingFromBelowPassesUntilItsLastContactEnds)
{
    load({platform("deck", 200), mover("box", 240, 240)});
    GameSpriteBase* box = sprite<GameSpriteBase>("box");
    passthru* deck = sprite<passthru>("deck");
    ASSERT_NE(box, nullptr);
    box->getBody()->SetLinearVelocity(b2Vec2(0, 3));
    int passingSteps = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        passingSteps += box->isPassThrough() ? 1 : 0;
        // Its contacts with the deck never push it back.
        EXPECT_GT(box->getBody()->GetLinearVelocity().y, 2.9f) << "step " << i;
    }
    EXPECT_GT(passingSteps, 0);
    EXPECT_GT(box->getBody()->GetPosition().y, deck->getBody()->GetPosition().y + 1.0f);
    EXPECT_FALSE(box->isPassThrough()) << "cleared once it left the deck";
    EXPECT_EQ(deck->recordedContacts(), 0u);
}

TEST_F(PassthruTest, TheFlagStaysWhileTheBodyIsStillInsideAnotherPlatform)
{
    // Two decks overlapping in height but not in width: the box leaves the first while it
    // is still inside the second.
    load({platform("low", 200, 200), platform("high", 196, 280), mover("box", 240, 216)});
    GameSpriteBase* box = sprite<GameSpriteBase>("box");
    passthru* low = sprite<passthru>("low");
    passthru* high = sprite<passthru>("high");
    ASSERT_NE(box, nullptr);
    // Rising slowly enough to still be inside both, then slides right off the first.
    box->getBody()->SetLinearVelocity(b2Vec2(0, 1.5f));
    for (int i = 0; i < 30 && !(low->isPassing(box->getBody()) && high->isPassing(box->getBody()));
         ++i) {
        step();
    }
    ASSERT_TRUE(low->isPassing(box->getBody()));
    ASSERT_TRUE(high->isPassing(box->getBody()));
    step(6); // well inside both
    // Leave the low deck sideways, stay inside the high one.
    const b2Vec2 at = box->getBody()->GetPosition();
    moveTo(box->getBody(), b2Vec2(meters(345, 0).x, at.y));
    EXPECT_FALSE(low->isPassing(box->getBody()));
    EXPECT_TRUE(high->isPassing(box->getBody()));
    EXPECT_TRUE(box->isPassThrough()) << "still inside the high deck";
    moveTo(box->getBody(), b2Vec2(at.x, at.y + 3));
    EXPECT_FALSE(box->isPassThrough());
}

TEST_F(PassthruTest, SensorsAreIgnored)
{
    // Only the box's sensor reaches the deck: nothing is recorded.
    load({platform("deck", 200), mover("box", 240, 222)});
    passthru* deck = sprite<passthru>("deck");
    step(2);
    EXPECT_EQ(deck->recordedContacts(), 0u);
}

} // namespace
