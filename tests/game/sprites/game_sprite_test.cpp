// Game sprites: typed records, blend factors from a batch's record, particle position
// types, fixture lookup, animation replacement and its end callback, and the positional
// sound with its distance rule.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "game/factories/GameSpriteFactories.h"
#include "game/sprites/GameSprite.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/sprites/LVAnimationNode.h"
#include "level/sprites/LVBatch.h"
#include "support/game_test_support.h"

namespace {

using gametest::GameWorldTest;
using gametest::RecordingAudioNode;
using pibo::sprites::plain;

// Builds sprites from level dictionaries and checks what they take from their records and how they
// behave when update() is called by hand. That call moves the particle effect to its sprite,
// advances the animation and starts, places or stops the positional sound, so most tests change a
// state, update and then look. Sound goes to a recording node instead of a real one, and its logs
// show what was started, where and when it stopped. The helpers place bodies in metres, while
// dictionary entries use points at 32 to the metre.
class GameSpriteTest : public GameWorldTest
{
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        // Must precede the loading of any batch: the blend test expects the children a batch
        // creates to be plain sprites.
        pibo::sprites::installSpriteFactories();
    }
    // A dynamic box sprite with the sound, its body placed d metres right of the level
    // point at the window centre (240, 160 points: 7.5, 5 metres).
    plain* soundSprite(const std::string& sound)
    {
        plain* sprite = make<plain>(entry("fan", 100, 100, 2, {LVLevelWriter::boxShape("box", 16, 16)}));
        // Without gravity the body stays where placeAt puts it.
        sprite->getBody()->SetGravityScale(0);
        sprite->setAudioNode(&m_audio);
        sprite->setSound(sound);
        return sprite;
    }
    static void placeAt(GameSpriteBase* sprite, float d)
    {
        // The offset is signed and runs along x only, so its absolute value is the distance from
        // the window centre.
        sprite->getBody()->SetTransform(b2Vec2(7.5f + d, 5.0f), 0);
    }

    // Belongs to the fixture; sprites are handed only its address.
    RecordingAudioNode m_audio;
};

TEST_F(GameSpriteTest, TheTypedRecordIsTheSpritesOwnWhenOfTheRightClass)
{
    LVDictBuilder withItem = entry("atom", 50, 50, 0, {});
    withItem.dict("CustomClassInfo",
                  LVLevelWriter::customClass("LVItemInfo", LVDictBuilder().text("once", "1")));
    auto* item = make<GameSprite<14, LVItemInfo>>(withItem);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getInfo(), nullptr);
    EXPECT_TRUE(item->getInfo()->once);

    // The same record read as another class, and a sprite without record: null.
    auto* other = make<GameSprite<12, LVCheckpointInfo>>(withItem);
    // The record exists but names LVItemInfo, so asking for it as a checkpoint gives null rather
    // than a record of the wrong type.
    EXPECT_EQ(other->getInfo(), nullptr);
    auto* none = make<GameSprite<14, LVItemInfo>>(entry("bare", 50, 50, 0, {}));
    EXPECT_EQ(none->getInfo(), nullptr);
}

TEST_F(GameSpriteTest, ABatchsBlendRecordSetsTheFactorsItNames)
{
    struct Case
    {
        const char* src;
        const char* dst;
        // The expected OpenGL values, such as 0x302 for GL_SRC_ALPHA. A name that is not a known
        // factor leaves that side alone: GL_NOT_A_FACTOR keeps 0x303 while the source beside it
        // still changes to 0x306.
        unsigned int wantSrc, wantDst;
    };
    // The batch starts from (1, 0x303).
    const Case cases[] = {
        {"GL_ONE", "GL_ONE_MINUS_SRC_ALPHA", 1, 0x303},
        {"GL_SRC_ALPHA", "GL_ONE", 0x302, 1},
        {"GL_DST_COLOR", "GL_NOT_A_FACTOR", 0x306, 0x303},
        {"gl_one", "GL_ZERO", 1, 0},
        {"GL_SRC_ALPHA_SATURATE", "GL_ONE_MINUS_DST_COLOR", 0x308, 0x307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.src) + " " + c.dst);
        LVDictBuilder batch;
        batch.text("UniqueName", "glow").text("SheetImage", "crate.png");
        batch.dict("CustomClassInfo",
                   LVLevelWriter::customClass(
                       "LVBlendInfo", LVDictBuilder().text("src", c.src).text("dst", c.dst)));
        batch.append("Children", entry("spark", 20, 20, 0, {}));
        LVBatch* made = LVBatch::batchWithDictionary(batch.get(), nullptr);
        ASSERT_NE(made, nullptr);
        // Asserted, because the next line reads the first child.
        ASSERT_EQ(made->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<plain*>(made->getChildren()->objectAtIndex(0)), nullptr);
        EXPECT_EQ(made->getBlendFunc().src, c.wantSrc);
        EXPECT_EQ(made->getBlendFunc().dst, c.wantDst);
    }

    // A batch whose record is of another class keeps its factors.
    LVDictBuilder batch;
    batch.text("UniqueName", "plainbatch").text("SheetImage", "crate.png");
    batch.dict("CustomClassInfo",
               LVLevelWriter::customClass("LVItemInfo", LVDictBuilder().text("once", "1")));
    batch.append("Children", entry("spark", 20, 20, 0, {}));
    LVBatch* made = LVBatch::batchWithDictionary(batch.get(), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getBlendFunc().src, 1u);
    EXPECT_EQ(made->getBlendFunc().dst, 0x303u);
}

TEST_F(GameSpriteTest, ParticlePositionTypesFallBackToRelative)
{
    // Names match by exact case: "Free" gives 1, the fallback, and not the 0 of "free".
    const std::pair<const char*, int> cases[] = {
        {"free", 0}, {"relative", 1}, {"grouped", 2}, {"Relative", 1}, {"Free", 1}, {"", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameSpriteBase::particlePositionTypeNamed(c.first), c.second) << c.first;
    }
}

TEST_F(GameSpriteTest, AMissingParticleFileLeavesTheSpriteWithoutEffect)
{
    struct Sparkling : public plain
    {
        // No particle file of this name has been written, so loading has to fail.
        std::string particleName() override { return "nosuchparticle"; }
    };
    auto* sprite = make<Sparkling>(entry("sparkle", 50, 50, 0, {}));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->particle(), nullptr);
    // The sprite is the layer's only child: no empty effect was added beside it.
    EXPECT_EQ(layer()->getChildrenCount(), 1u);
}

TEST_F(GameSpriteTest, TheParticleEffectIsPlacedInTheLayerAndFollowsTheSprite)
{
    struct Sparkling : public plain
    {
        std::string particleName() override { return "sparks"; }
        std::string particlePositionType() override { return "grouped"; }
        int particleZOrder() override { return 3; }
    };
    // The file has to exist before the sprite is made, because the effect is already there when
    // make returns.
    writeParticles("sparks");
    auto* sprite = make<Sparkling>(entry("sparkle", 50, 60, 0, {}));
    sg::SGParticleSystemQuad* effect = sprite->particle();
    ASSERT_NE(effect, nullptr);
    // The effect is a sibling of the sprite, not its child, so the sprite's own transform does not
    // carry it along; its position has to be copied.
    EXPECT_EQ(effect->getParent(), layer());
    EXPECT_EQ(effect->getZOrder(), 3);
    EXPECT_EQ(effect->getPositionType(), sg::kSGPositionTypeGrouped);
    EXPECT_EQ(effect->getPosition().x, sprite->getPosition().x);
    EXPECT_EQ(effect->getPosition().y, sprite->getPosition().y);
    sprite->setPosition(sg::SGPoint(120, 80));
    // The effect is compared only after an update, which brings it to the sprite's new position.
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(effect->getPosition().x, 120.0f);
    EXPECT_EQ(effect->getPosition().y, 80.0f);
    // The effect belongs to the layer: it stays when the sprite goes.
    sprite->removeFromParentAndCleanup(true);
    EXPECT_EQ(effect->getParent(), layer());
}

TEST_F(GameSpriteTest, AParticleNameMayNotLeadOutOfTheResourceFolders)
{
    struct Sparkling : public plain
    {
        std::string particleName() override { return name; }
        // Has to be filled in before the sprite is initialised, which is why the loop below builds
        // each sprite by hand.
        std::string name;
    };
    writeParticles("sparks");
    // The resource folder's own name, reached from outside it.
    std::string here = folder().substr(0, folder().size() - 1);
    // The folder path ends in a slash, which was cut off above; what follows the last remaining
    // slash is the folder's own name. From "/tmp/res/" this gives "res".
    here = here.substr(here.rfind('/') + 1);
    // The flag tells whether an effect is expected. The two refused names lead to the very file
    // that "sparks" finds, but their path leaves the resource folder on the way, and that alone
    // rules them out.
    const std::pair<std::string, bool> cases[] = {
        {"sparks", true},
        {"../Particles/sparks", true}, // climbs back in at once: still inside
        {"../../" + here + "/Particles/sparks", false},
        {"../../../../../../../../" + folder() + "Particles/sparks", false},
    };
    for (const auto& c : cases) {
        auto* sprite = new Sparkling();
        sprite->name = c.first;
        ASSERT_TRUE(sprite->initWithDictionary(entry("sparkle", 50, 60, 0, {}).get()));
        sprite->autorelease();
        layer()->addChild(sprite);
        // Comes after addChild, since the effect is placed in the layer that holds the sprite.
        sprite->postInit();
        EXPECT_EQ(sprite->particle() != nullptr, c.second) << c.first;
    }
}

TEST_F(GameSpriteTest, FixturesAreFoundByTheirWholeName)
{
    plain* sprite = make<plain>(entry("hero", 100, 100, 2,
                                      {LVLevelWriter::boxShape("body", 16, 16),
                                       LVLevelWriter::circleShape("sensor", 8)}));
    ASSERT_NE(sprite->getBody(), nullptr);
    b2Fixture* sensor = sprite->fixtureWithName("sensor");
    ASSERT_NE(sensor, nullptr);
    // Only the sensor was given a circle, so the shape shows which fixture was found.
    EXPECT_EQ(sensor->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_NE(sprite->fixtureWithName("body"), nullptr);
    // Neither a beginning of the name nor a longer name that starts with it may match.
    EXPECT_EQ(sprite->fixtureWithName("sens"), nullptr);
    EXPECT_EQ(sprite->fixtureWithName("sensor2"), nullptr);
    EXPECT_EQ(sprite->fixtureWithName(""), nullptr);
    // A sprite without shapes has no body, and the lookup must answer null for it too.
    EXPECT_EQ(make<plain>(entry("bare", 50, 50, 0, {}))->fixtureWithName("body"), nullptr);
}

TEST_F(GameSpriteTest, ReplacingTheAnimationStopsTheOldOneAndANullNameOnlyStops)
{
    gametest::addSheetDocument("own.sheet", {{"spin", 2, 0.1f, true}});
    // Both documents have a "spin", with 2 and 3 frames, so the frame count tells which document
    // an animation came from.
    gametest::addSheetDocument("other.sheet", {{"spin", 3, 0.1f, true}, {"hop", 2, 0.1f, false}});
    LVDictBuilder e = entry("wheel", 50, 50, 0, {});
    e.text("SPSceneName", "own.sheet");
    plain* sprite = make<plain>(e);
    ASSERT_EQ(sprite->documentName(), "own.sheet");

    // With a null document the name is looked up in the sprite's own one, here "own.sheet".
    sprite->updateAnimation("spin", nullptr);
    ASSERT_NE(sprite->currentAnimation(), nullptr);
    EXPECT_EQ(sprite->currentAnimation()->document(), "own.sheet");
    EXPECT_EQ(sprite->numberOfFrames(), 2);
    EXPECT_TRUE(sprite->isAnimationRunning());

    sprite->updateAnimation("spin", "other.sheet");
    EXPECT_EQ(sprite->numberOfFrames(), 3);

    // A null name starts nothing, whatever document is given with it.
    sprite->updateAnimation(nullptr, "other.sheet");
    EXPECT_EQ(sprite->currentAnimation(), nullptr);
    EXPECT_EQ(sprite->animationName(), "");
}

// The callback is a plain function without state of its own, so it reports through these two
// variables. They outlive a single run and have to be reset before each one.
int s_ended = 0;
sg::SGObject* s_endedWith = nullptr;
void countEnd(sg::SGObject* sprite)
{
    ++s_ended;
    s_endedWith = sprite;
}

TEST_F(GameSpriteTest, TheEndCallbackRunsOnceEvenForALoopingAnimation)
{
    gametest::addSheetDocument("c.sheet", {{"death", 2, 0.1f, true}, {"once", 2, 0.1f, false}});
    plain* sprite = make<plain>(entry("dying", 50, 50, 0, {}));
    for (const char* name : {"death", "once"}) {
        SCOPED_TRACE(name);
        s_ended = 0;
        s_endedWith = nullptr;
        // A pass lasts 2 frames of 0.1 s, so the 20 updates cover ten passes of "death". The
        // callback belongs to the end of the first pass and must not come again with the later
        // ones.
        sprite->updateAnimationWithCallback(countEnd, name, "c.sheet");
        for (int i = 0; i < 20; ++i) { // ten passes of a looping animation
            sprite->update(0.1f);
        }
        EXPECT_EQ(s_ended, 1);
        EXPECT_EQ(s_endedWith, sprite);
    }

    // A replaced animation's callback is gone: the new animation ends without it.
    s_ended = 0;
    sprite->updateAnimationWithCallback(countEnd, "death", "c.sheet");
    sprite->updateAnimation("once", "c.sheet");
    // Five updates make 0.5 s, more than the 0.2 s "once" needs to end, so a callback left over
    // from "death" would have run by then.
    for (int i = 0; i < 5; ++i) {
        sprite->update(0.1f);
    }
    EXPECT_EQ(s_ended, 0);

    // A callback asked for an animation that does not exist never runs, even when the
    // next one ends.
    sprite->updateAnimationWithCallback(countEnd, "nosuch", "c.sheet");
    sprite->updateAnimation("once", "c.sheet");
    for (int i = 0; i < 5; ++i) {
        sprite->update(0.1f);
    }
    EXPECT_EQ(s_ended, 0);
}

TEST_F(GameSpriteTest, ThePositionalSoundPlaysStrictlyInsideFifteenMetres)
{
    plain* sprite = soundSprite("/Sprites/fan");
    sprite->setSound("/Sprites/other"); // a sound is set once
    EXPECT_EQ(sprite->soundName(), "/Sprites/fan");

    struct Step
    {
        float d;
        bool playing;
        unsigned int started; // sounds started so far
    };
    // Moving from 14.9 to 3 keeps the running sound, exactly 15 already stops it, and each return
    // into range starts a new one: hence the counts 1, 2 and 3. Negative offsets show that the
    // side does not matter.
    const Step steps[] = {
        {20.0f, false, 0}, {14.9f, true, 1}, {3.0f, true, 1},  {15.0f, false, 1},
        {-14.0f, true, 2}, {-16.0f, false, 2}, {0.0f, true, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.d);
        placeAt(sprite, s.d);
        sprite->update(1.0f / 60.0f);
        EXPECT_EQ(sprite->soundInstance() != 0, s.playing);
        EXPECT_EQ(m_audio.played.size(), s.started);
        if (s.playing) {
            // The recorded place is relative to the window centre, in metres: with d = -14 the
            // body stands at x = -6.5 and the sound at -14.
            const b2Vec3 at = m_audio.positions[sprite->soundInstance()];
            EXPECT_NEAR(at.x, s.d, 1e-4f);
            EXPECT_EQ(at.y, 0.0f);
            EXPECT_NEAR(at.z, 0.0f, 1e-4f);
        }
    }
    // The last step left the third sound playing, so the parameters have an instance to reach.
    sprite->setSoundParameters({{"Volume", 0.5f}});
    EXPECT_EQ(m_audio.lastParameters[sprite->soundInstance()].at("Volume"), 0.5f);
}

// The sound is placed before it starts: its first buffer is already heard from the
// sprite, not from the middle of the screen.
TEST_F(GameSpriteTest, APositionalSoundStartsWhereItsSpriteIs)
{
    plain* sprite = soundSprite("/Sprites/fan");
    for (float d : {-7.5f, 4.0f}) {
        placeAt(sprite, d);
        sprite->update(1.0f / 60.0f);
        const unsigned int id = sprite->soundInstance();
        ASSERT_NE(id, 0u);
        // Start positions are logged per instance, so an entry for this id shows that it had been
        // placed when it started.
        ASSERT_EQ(m_audio.startPositions.count(id), 1u) << "started unplaced at " << d;
        EXPECT_NEAR(m_audio.startPositions[id].x, d, 1e-4f);
        EXPECT_NEAR(m_audio.startPositions[id].z, 0.0f, 1e-4f);
        // Out of range the sound stops, so the next pass of the loop has to start a fresh instance
        // at the other offset.
        placeAt(sprite, 20.0f);
        sprite->update(1.0f / 60.0f);
        EXPECT_EQ(sprite->soundInstance(), 0u);
    }
}

TEST_F(GameSpriteTest, ASpriteWithoutBodyPlaysNoPositionalSound)
{
    // The sprite stands at the window centre, where the distance would be zero, so the silence
    // comes from the missing body and not from the range.
    plain* sprite = make<plain>(entry("ghost", 240, 160, 0, {}));
    ASSERT_EQ(sprite->getBody(), nullptr);
    sprite->setAudioNode(&m_audio);
    sprite->setSound("/Sprites/fan");
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->soundInstance(), 0u);
    EXPECT_TRUE(m_audio.played.empty());
    // Without a body the sound position is zero instead of being read through a null pointer.
    EXPECT_EQ(sprite->getSoundPosition().x, 0.0f);
}

TEST_F(GameSpriteTest, ThePositionalSoundStopsWithItsSprite)
{
    plain* sprite = soundSprite("/Sprites/fan");
    placeAt(sprite, 1.0f);
    sprite->update(1.0f / 60.0f);
    const unsigned int id = sprite->soundInstance();
    ASSERT_NE(id, 0u);
    sprite->removeFromParentAndCleanup(true);
    // Releases what the pool still holds, so that the sprite's end is covered as well as its
    // removal.
    drainPool();
    // Exactly one stop: leaving the layer and the sprite's destruction must not both report it.
    ASSERT_EQ(m_audio.stopped.size(), 1u);
    EXPECT_EQ(m_audio.stopped[0], id);
    EXPECT_TRUE(m_audio.kept.empty());
}

TEST_F(GameSpriteTest, AnEndedOneShotIsDroppedAndPlaysAgainOnlyAfterLeaving)
{
    plain* sprite = soundSprite("/General/click");
    placeAt(sprite, 1.0f);
    sprite->update(1.0f / 60.0f);
    const unsigned int first = sprite->soundInstance();
    ASSERT_NE(first, 0u);
    m_audio.forget(first); // the one-shot ended and the node dropped it
    // Still in range, the sprite must notice that its instance is gone and clear the id, but not
    // start the click again with every update.
    for (int i = 0; i < 3; ++i) {
        sprite->update(1.0f / 60.0f);
    }
    EXPECT_EQ(sprite->soundInstance(), 0u);
    EXPECT_EQ(m_audio.played.size(), 1u);
    EXPECT_TRUE(m_audio.positions.count(first) == 1);

    // Going out of range and back is what allows a second start; one update at each place is
    // enough.
    placeAt(sprite, 30.0f);
    sprite->update(1.0f / 60.0f);
    placeAt(sprite, 1.0f);
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(m_audio.played.size(), 2u);
    EXPECT_NE(sprite->soundInstance(), 0u);
}

// Stands for a screen: gives its subtree the scene's sound.
class Screen : public sg::SGLayer, public pibo::commons::audio_owner
{
public:
    explicit Screen(pibo::commons::audio* sound) : m_sound(sound) { init(); }
    pibo::commons::audio* getAudio() override { return m_sound; }

private:
    // Not owned: whoever creates the screen must keep the node alive as long as the screen may
    // hand it out.
    pibo::commons::audio* m_sound;
};

TEST_F(GameSpriteTest, TheSoundIsThatOfTheNearestOwnerAboveAndGoesAtTheExit)
{
    // Declared before the screens, so it is destroyed after the one that points to it.
    RecordingAudioNode outer;
    sg::SGRef<Screen> screen;
    screen.adopt(new Screen(&outer));
    sg::SGRef<Screen> inner;
    inner.adopt(new Screen(&m_audio));
    screen->addChild(inner);
    sg::SGLayer* holder = sg::SGLayer::create();
    inner->addChild(holder);
    // Made through the factory directly, because the sprite has to go under the holder and not
    // into the fixture's own layer.
    plain* sprite = pibo::sprites::factory<plain>::spriteWithDictionary(
        entry("any", 50, 50, 2, {LVLevelWriter::boxShape("box", 16, 16)}).get());
    holder->addChild(sprite);
    // Entering the root by hand enters the whole subtree, and by then the sprite must have found
    // its node.
    screen->onEnter();
    // Both screens are above the sprite, but the inner one is nearer, so its node wins over the
    // outer one.
    EXPECT_EQ(sprite->getAudioNode(), &m_audio);
    sprite->setSound("/Sprites/fan");
    sprite->getBody()->SetTransform(b2Vec2(7.5f, 5.0f), 0);
    sprite->update(1.0f / 60.0f);
    const unsigned int id = sprite->soundInstance();
    ASSERT_NE(id, 0u);
    // Leaving alone must stop the sound and drop the node; the sprite is still in the tree at this
    // point.
    screen->onExit();
    EXPECT_EQ(sprite->getAudioNode(), nullptr);
    EXPECT_EQ(m_audio.stopped, std::vector<unsigned int>{id});
    EXPECT_TRUE(outer.played.empty());
    screen->removeAllChildrenWithCleanup(true);
}

TEST(RangeFunctions, MapAndMapBack)
{
    // 2 + 0.25 * (6 - 2) = 3; with true the mapping runs backwards, (3 - 2) / (6 - 2) = 0.25.
    EXPECT_FLOAT_EQ(linearRange(false, 0.25f, 2.0f, 6.0f), 3.0f);
    EXPECT_FLOAT_EQ(linearRange(true, 3.0f, 2.0f, 6.0f), 0.25f);
    EXPECT_FLOAT_EQ(logarithmicRange(false, 1.0f, 0.0f, 4.0f), 4.0f);
    // The input 0 gives 1/4 and not the lower bound 0, while the input 1 above gives the upper
    // bound 4.
    EXPECT_FLOAT_EQ(logarithmicRange(false, 0.0f, 0.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(logarithmicRange(true, 4.0f, 0.0f, 4.0f), 1.0f);
}

} // namespace
