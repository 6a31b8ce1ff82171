/*
 * Exercises the particle emitter apart from quad drawing: loading lists, emission, ageing, motion,
 * textures and the choice of blend factors. A recording subclass overrides the two rendering hooks
 * so that positions can be checked directly, while the list tests go through create(), which
 * returns null for a list it rejects. Time enters in two ways: step() drives the shared scheduler
 * and with it the recorders already entered, whereas a direct update() moves one emitter alone.
 * Emitters from create() need a retain() to balance the release in teardown; recorders already own
 * the reference from new.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/SGDictionary.h"
#include "engine/particles/SGParticleSystem.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "support/particle_test_support.h"
#include "support/sprite_test_support.h"

using sg::SGParticleSystem;
using sg::SGPoint;
using namespace particletest;

namespace {

// Keeps what the emitter hands to the rendering hook.
class Recorder : public SGParticleSystem
{
public:
    // Grows with each reported particle and is not cleared between updates, so tests check for a
    // size of 1 before they read entry 0.
    std::vector<SGPoint> positions;
    int postSteps = 0;
    void updateQuadWithParticle(sg::sgParticle*, const SGPoint& p) override
    {
        positions.push_back(p);
    }
    void postStep() override { ++postSteps; }
};

class ParticleSystemTest : public spritetest::DrawTest
{
protected:
    void TearDown() override
    {
        // The emitters go first, while the drawing fixture is still set up.
        for (SGParticleSystem* s : made) {
            retire(s);
            s->release();
        }
        DrawTest::TearDown();
    }
    // Builds an endless emitter with life 1 and a rate equal to its capacity, so it needs about a
    // second to fill. Tests override these values after the call.
    Recorder* recorder(unsigned int total)
    {
        // The reference from new is the one TearDown() releases, hence no retain() here.
        auto* r = new Recorder();
        EXPECT_TRUE(r->initWithTotalParticles(total));
        r->setPositionType(sg::kSGPositionTypeGrouped);
        r->setDuration(-1);
        r->setLife(1);
        r->setEmissionRate(float(total));
        // The recorder is in no running scene, so onEnter() is called by hand to have the
        // scheduler update it.
        r->onEnter();
        made.push_back(r);
        return r;
    }
    static void step(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            sg::SGDirector::sharedDirector()->getScheduler()->update(dt);
        }
    }
    std::vector<SGParticleSystem*> made;
};

// Gives the gravity-mode properties values that the test can recognise. maxRadius belongs to the
// radius mode and is there to show that it is skipped. No texture key is given, so the loaded
// emitter must have no texture.
const Keys kGravity = {
    {"maxParticles", "20"},
    {"angle", "90"},
    {"angleVariance", "10"},
    {"duration", "-1"},
    {"blendFuncSource", "770"},
    {"blendFuncDestination", "1"},
    {"startColorRed", "1"},
    {"startColorGreen", "0.5"},
    {"startColorBlue", "0.25"},
    {"startColorAlpha", "1"},
    {"startColorVarianceRed", "0.1"},
    {"startColorVarianceAlpha", "0.2"},
    {"finishColorRed", "0.3"},
    {"finishColorAlpha", "0"},
    {"finishColorVarianceBlue", "0.4"},
    {"startParticleSize", "8"},
    {"startParticleSizeVariance", "2"},
    {"finishParticleSize", "-1"},
    {"finishParticleSizeVariance", "3"},
    {"sourcePositionx", "40"},
    {"sourcePositiony", "50"},
    {"sourcePositionVariancex", "5"},
    {"sourcePositionVariancey", "6"},
    {"rotationStart", "10"},
    {"rotationStartVariance", "1"},
    {"rotationEnd", "20"},
    {"rotationEndVariance", "2"},
    {"emitterType", "0"},
    {"gravityx", "1.5"},
    {"gravityy", "-9"},
    {"speed", "30"},
    {"speedVariance", "4"},
    {"radialAcceleration", "7"},
    {"radialAccelVariance", "0.5"},
    {"tangentialAcceleration", "-3"},
    {"tangentialAccelVariance", "0.25"},
    {"rotationIsDir", "true"},
    {"maxRadius", "99"},
    {"particleLifespan", "2"},
    {"particleLifespanVariance", "0.5"},
};

} // namespace

TEST_F(ParticleSystemTest, GravityListSetsEveryKey)
{
    SGParticleSystem* s = SGParticleSystem::create(writePlist("gravity.plist", kGravity).c_str());
    ASSERT_NE(s, nullptr);
    made.push_back(s);
    s->retain();
    EXPECT_EQ(s->getTotalParticles(), 20u);
    EXPECT_EQ(s->getAllocatedParticles(), 20u);
    EXPECT_FLOAT_EQ(s->getAngle(), 90);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 10);
    EXPECT_FLOAT_EQ(s->getDuration(), -1);
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 1u);
    // 770 and 1 are GL_SRC_ALPHA and GL_ONE, the additive pair.
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_FLOAT_EQ(s->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(s->getStartColor().b, 0.25f);
    EXPECT_FLOAT_EQ(s->getStartColorVar().r, 0.1f);
    EXPECT_FLOAT_EQ(s->getStartColorVar().a, 0.2f);
    EXPECT_FLOAT_EQ(s->getEndColor().r, 0.3f);
    EXPECT_FLOAT_EQ(s->getEndColorVar().b, 0.4f);
    EXPECT_FLOAT_EQ(s->getStartSize(), 8);
    EXPECT_FLOAT_EQ(s->getStartSizeVar(), 2);
    EXPECT_FLOAT_EQ(s->getEndSize(), -1);
    EXPECT_FLOAT_EQ(s->getEndSizeVar(), 3);
    // The source keys place the node; the source position property stays at the origin.
    EXPECT_TRUE(s->getPosition().equals(SGPoint(40, 50)));
    EXPECT_TRUE(s->getSourcePosition().equals(SGPoint(0, 0)));
    EXPECT_TRUE(s->getPosVar().equals(SGPoint(5, 6)));
    EXPECT_FLOAT_EQ(s->getStartSpin(), 10);
    EXPECT_FLOAT_EQ(s->getStartSpinVar(), 1);
    EXPECT_FLOAT_EQ(s->getEndSpin(), 20);
    EXPECT_FLOAT_EQ(s->getEndSpinVar(), 2);
    EXPECT_EQ(s->getEmitterMode(), sg::kSGParticleModeGravity);
    EXPECT_TRUE(s->getGravity().equals(SGPoint(1.5f, -9)));
    EXPECT_FLOAT_EQ(s->getSpeed(), 30);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 4);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), 7);
    EXPECT_FLOAT_EQ(s->getRadialAccelVar(), 0.5f);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), -3);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 0.25f);
    EXPECT_TRUE(s->getRotationIsDir());
    // Radius keys are not read in gravity mode.
    EXPECT_FLOAT_EQ(s->getStartRadius(), 0);
    EXPECT_FLOAT_EQ(s->getLife(), 2);
    EXPECT_FLOAT_EQ(s->getLifeVar(), 0.5f);
    // The list names no rate; it is the capacity divided by the lifespan, 20 / 2 = 10.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 10);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_NE(s->getPlistFile().find("gravity.plist"), std::string::npos);
}

TEST_F(ParticleSystemTest, RadiusListSetsItsKeysAndSkipsGravityOnes)
{
    const Keys keys = {{"maxParticles", "5"},
                       {"emitterType", "1"},
                       {"maxRadius", "40"},
                       {"maxRadiusVariance", "4"},
                       {"minRadius", "-1"},
                       {"rotatePerSecond", "180"},
                       {"rotatePerSecondVariance", "9"},
                       {"speed", "30"},
                       {"gravityx", "3"},
                       {"particleLifespan", "0.5"}};
    SGParticleSystem* s = SGParticleSystem::create(writePlist("radius.plist", keys).c_str());
    ASSERT_NE(s, nullptr);
    s->retain();
    made.push_back(s);
    EXPECT_EQ(s->getEmitterMode(), sg::kSGParticleModeRadius);
    EXPECT_FLOAT_EQ(s->getStartRadius(), 40);
    EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 4);
    // -1 is stored as read. It means that the radius stays at its start value, which
    // ParticlesMoveByMode relies on.
    EXPECT_FLOAT_EQ(s->getEndRadius(), -1);
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 180);
    EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 9);
    // Speed and gravity are in the list but belong to the other mode, so both stay at 0.
    EXPECT_FLOAT_EQ(s->getSpeed(), 0);
    EXPECT_TRUE(s->getGravity().equals(SGPoint(0, 0)));
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 10);
    // No blend keys: the pair is (0, 0) and left alone.
    EXPECT_EQ(s->getBlendFunc().src, 0u);
    EXPECT_EQ(s->getBlendFunc().dst, 0u);
}

// Each case breaks one step of loading: the mode is neither 0 nor 1, the capacity is negative, or
// the embedded texture is not base64, not gzip, not an image, or cut after 60 characters. A bad
// texture must fail the whole list, not give an emitter without one.
TEST_F(ParticleSystemTest, BrokenListsFailToLoad)
{
    const struct
    {
        const char* name;
        Keys keys;
    } cases[] = {
        {"mode.plist", {{"maxParticles", "5"}, {"emitterType", "2"}}},
        {"negative.plist", {{"maxParticles", "-1"}}},
        {"base64.plist", {{"maxParticles", "1"}, {"textureImageData", "!!!!"}}},
        {"notgzip.plist", {{"maxParticles", "1"}, {"textureImageData", "aGVsbG8gd29ybGQ="}}},
        {"notimage.plist", {{"maxParticles", "1"}, {"textureImageData", kEmbeddedNotAnImage}}},
        {"truncated.plist",
         {{"maxParticles", "1"}, {"textureImageData", std::string(kEmbeddedWhitePng, 60)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SGParticleSystem::create(writePlist(c.name, c.keys).c_str()), nullptr) << c.name;
    }
    EXPECT_EQ(SGParticleSystem::create("no/such/file.plist"), nullptr);
    EXPECT_EQ(SGParticleSystem::create(writeFile("garbage.plist", "\x01\x02<dict>").c_str()),
              nullptr);
}

TEST_F(ParticleSystemTest, TextureComesFromTheFileNextToTheListOrFromEmbeddedData)
{
    // The file only exists next to the list, so each name must resolve there.
    writeFile("b.png", whitePng());
    // The folder in the second name is ignored: only b.png is looked for beside the list.
    for (const char* name : {"b.png", "elsewhere/b.png"}) {
        // Emptying the cache makes the second name load the file anew instead of being answered
        // with the texture of the first.
        sg::SGTextureCache::sharedTextureCache()->removeAllTextures();
        SGParticleSystem* s = SGParticleSystem::create(
            writePlist("named.plist", {{"maxParticles", "1"}, {"textureFileName", name}}).c_str());
        ASSERT_NE(s, nullptr) << name;
        s->retain();
        made.push_back(s);
        ASSERT_NE(s->getTexture(), nullptr) << name;
        EXPECT_EQ(s->getTexture()->getPixelsWide(), 4u);
    }

    // The named file does not exist, so the loader has to fall back to the embedded image of 4 by
    // 2 pixels.
    SGParticleSystem* s = SGParticleSystem::create(
        writePlist("embedded.plist", {{"maxParticles", "1"},
                                      {"textureFileName", "missing.png"},
                                      {"blendFuncSource", "1"},
                                      {"blendFuncDestination", "771"},
                                      {"textureImageData", kEmbeddedWhitePng}})
            .c_str());
    ASSERT_NE(s, nullptr);
    s->retain();
    made.push_back(s);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 4u);
    EXPECT_EQ(s->getTexture()->getPixelsHigh(), 2u);
    // The default pair meets a texture: premultiplied keeps it, straight alpha changes it.
    const sg::sgBlendFunc blend = s->getBlendFunc();
    // Which branch runs depends on whether the image loader delivers premultiplied alpha. Either
    // is accepted as long as the blend source and the colour flag agree with the texture.
    if (s->getTexture()->hasPremultipliedAlpha()) {
        EXPECT_TRUE(s->isOpacityModifyRGB());
        EXPECT_EQ(blend.src, unsigned(GL_ONE));
    } else {
        EXPECT_FALSE(s->isOpacityModifyRGB());
        EXPECT_EQ(blend.src, unsigned(GL_SRC_ALPHA));
    }
}

TEST_F(ParticleSystemTest, EmissionFollowsRateAndCapacityOnTheScheduler)
{
    // Rate 8 per second: one particle per 0.125 s, only once the counter exceeds it.
    Recorder* r = recorder(8);
    r->setLife(10);
    // The counter now equals the interval, which is not enough to emit. The steps are binary
    // fractions, so this strict comparison is exact.
    step(0.125f);
    EXPECT_EQ(r->getParticleCount(), 0u);
    step(0.125f);
    EXPECT_EQ(r->getParticleCount(), 1u);
    // The 0.125 left over plus 0.5 makes 0.625. Taking off 0.125 while more than that remains
    // gives four particles and leaves 0.125 again.
    step(0.5f);
    EXPECT_EQ(r->getParticleCount(), 5u);
    // The time would allow eight more, but only three slots are free. A life of 10 keeps particles
    // from expiring in the meantime.
    step(1.0f);
    EXPECT_EQ(r->getParticleCount(), 8u);
    EXPECT_TRUE(r->isFull());
    // A full emitter does not save up emission time.
    const float owed = r->getEmitCounter();
    step(1.0f, 2);
    EXPECT_FLOAT_EQ(r->getEmitCounter(), owed);

    // Rate 0 never emits and never ends by duration.
    Recorder* idle = recorder(4);
    idle->setEmissionRate(0);
    idle->setDuration(0.1f);
    // One second is far past the duration of 0.1, yet elapsed stays 0: with rate 0 the duration
    // clock stands still along with emission.
    step(1.0f);
    EXPECT_EQ(idle->getParticleCount(), 0u);
    EXPECT_TRUE(idle->isActive());
    EXPECT_FLOAT_EQ(idle->getElapsed(), 0);
}

TEST_F(ParticleSystemTest, LifeAndDurationEndParticlesAndEmission)
{
    Recorder* r = recorder(4);
    r->setLife(0.5f);
    r->setDuration(0.3f);
    r->setEmissionRate(16);
    step(0.25f); // the counter must exceed 1/16 s for each particle: 3 fit
    EXPECT_EQ(r->getParticleCount(), 3u);
    EXPECT_TRUE(r->isActive());
    // The counter reaches 1/16 + 1/8 = 3/16, enough for two more particles, but the capacity of 4
    // admits one. Ending the emission also clears the counter.
    step(0.125f); // elapsed 0.375 passes the duration
    EXPECT_FALSE(r->isActive());
    EXPECT_EQ(r->getParticleCount(), 4u);
    EXPECT_FLOAT_EQ(r->getEmitCounter(), 0);
    step(0.5f); // every particle is older than its life now
    EXPECT_EQ(r->getParticleCount(), 0u);

    // Life 0 fills up at once and everything dies on the next update.
    Recorder* flash = recorder(3);
    flash->setLife(0);
    // An infinite rate makes the interval 0, so a single update fills the emitter however short it
    // is. The emitter is hidden meanwhile, because a visible one would age the new particles in
    // the same call and end them.
    flash->setEmissionRate(INFINITY);
    flash->setVisible(false);
    flash->update(0.01f);
    EXPECT_EQ(flash->getParticleCount(), 3u);
    flash->setVisible(true);
    // Rate 0 keeps the freed slots from being refilled. An update of zero time is enough to end
    // particles that have no life left.
    flash->setEmissionRate(0);
    flash->updateWithNoTime();
    EXPECT_EQ(flash->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SeededGeneratorReplaysParticlesAndVariancesStayInRange)
{
    auto emit = [this](unsigned int seed) {
        Recorder* r = recorder(16);
        r->setLifeVar(0.5f);
        r->setPosVar(SGPoint(10, 20));
        r->setStartSize(4);
        r->setStartSizeVar(8);
        r->setEndSize(-1);
        // Seeding comes directly before the particles are made, so both emitters draw the same
        // random sequence from its start. No update follows, so the values are compared as drawn.
        std::srand(seed);
        for (int i = 0; i < 16; ++i) {
            r->addParticle();
        }
        return r;
    };
    Recorder* a = emit(42);
    Recorder* b = emit(42);
    for (unsigned int i = 0; i < 16; ++i) {
        const sg::sgParticle& p = a->getParticles()[i];
        const sg::sgParticle& q = b->getParticles()[i];
        EXPECT_EQ(p.timeToLive, q.timeToLive);
        EXPECT_TRUE(p.pos.equals(q.pos));
        // Life 1 with a variance of 0.5 lies in [0.5, 1.5). The position may stray from 0 by the
        // full variance either way.
        EXPECT_GE(p.timeToLive, 0.5f);
        EXPECT_LT(p.timeToLive, 1.5f);
        EXPECT_LE(std::fabs(p.pos.x), 10.0f);
        EXPECT_LE(std::fabs(p.pos.y), 20.0f);
        // Start size 4 with a variance of 8 could come out as low as -4, so this bound shows that
        // the size is held at 0. The size step is 0 because the end size is -1.
        EXPECT_GE(p.size, 0.0f);
        EXPECT_EQ(p.deltaSize, 0.0f);
    }
    EXPECT_FALSE(a->addParticle());
}

TEST_F(ParticleSystemTest, ParticlesMoveByMode)
{
    // Gravity: speed 10 along +x, gravity pulling down.
    Recorder* g = recorder(1);
    g->setSpeed(10);
    g->setGravity(SGPoint(0, -10));
    g->addParticle();
    // Velocity changes before position: (10, 0) becomes (10, -5), and half a second of that leads
    // to (5, -2.5). In the other order y would still be 0.
    g->update(0.5f);
    ASSERT_EQ(g->positions.size(), 1u);
    EXPECT_NEAR(g->positions[0].x, 5.0f, 1e-4);
    EXPECT_NEAR(g->positions[0].y, -2.5f, 1e-4);

    // Radial acceleration pushes away from the reference point, tangential turns left.
    Recorder* acc = recorder(1);
    acc->setSourcePosition(SGPoint(1, 0));
    acc->setRadialAccel(4);
    acc->setTangentialAccel(2);
    // The default life of 1 would run out in the one-second update, and no position would be
    // recorded.
    acc->setLife(2);
    acc->addParticle();
    // For a particle at (1, 0) outward is (1, 0) and left is (0, 1), so the accelerations add up
    // to (4, 2). One second of that takes it from (1, 0) to (5, 2).
    acc->update(1.0f);
    ASSERT_EQ(acc->positions.size(), 1u);
    EXPECT_NEAR(acc->positions[0].x, 5.0f, 1e-4);
    EXPECT_NEAR(acc->positions[0].y, 2.0f, 1e-4);

    // Radius: 90 degrees per second at constant radius 10.
    Recorder* c = recorder(1);
    c->setEmitterMode(sg::kSGParticleModeRadius);
    c->setStartRadius(10);
    c->setEndRadius(-1);
    c->setRotatePerSecond(90);
    c->setLife(2);
    c->addParticle();
    // A quarter turn at radius 10 ends straight below the centre, at (0, -10), not above it.
    c->update(1.0f);
    ASSERT_EQ(c->positions.size(), 1u);
    EXPECT_NEAR(c->positions[0].x, 0.0f, 1e-4);
    EXPECT_NEAR(c->positions[0].y, -10.0f, 1e-4);
    EXPECT_EQ(c->postSteps, 1);
}

// The hook gets positions relative to the emitter. A particle born with the emitter at x = 10 is
// reported at 10 - 40 = -30 after the move if it stays behind, and at 0 if it is grouped. The
// recorder has no parent, so the free and relative types agree here.
TEST_F(ParticleSystemTest, PositionTypesDecideWhetherParticlesFollowTheEmitter)
{
    const struct
    {
        int type;
        float expectedX;
    } cases[] = {{sg::kSGPositionTypeGrouped, 0},
                 {sg::kSGPositionTypeFree, -30},
                 {sg::kSGPositionTypeRelative, -30}};
    for (const auto& c : cases) {
        Recorder* r = recorder(1);
        r->setPositionType(c.type);
        r->setPosition(SGPoint(10, 0));
        r->addParticle();
        r->setPosition(SGPoint(40, 0));
        r->update(0.1f);
        ASSERT_EQ(r->positions.size(), 1u) << c.type;
        EXPECT_NEAR(r->positions[0].x, c.expectedX, 1e-4) << c.type;
    }
}

TEST_F(ParticleSystemTest, DeadParticlesAreReplacedByTheLastAndAutoRemoveLeavesTheParent)
{
    Recorder* r = recorder(3);
    r->setEmissionRate(0);
    for (float life : {0.05f, 1.0f, 2.0f}) {
        r->setLife(life);
        r->addParticle();
    }
    // The particle with life 0.05 expires and the last one, with life 2, takes slot 0. It must
    // still be aged in this same update: 1.9 shows that it was, while 2.0 would mean it had been
    // skipped.
    r->update(0.1f);
    ASSERT_EQ(r->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(r->getParticles()[0].timeToLive, 1.9f);
    EXPECT_EQ(r->getParticleIndex(), 2u);

    // resetSystem kills everything alive on the next update.
    r->resetSystem();
    r->updateWithNoTime();
    EXPECT_EQ(r->getParticleCount(), 0u);

    auto* parent = sg::SGNode::create();
    Recorder* gone = recorder(1);
    parent->addChild(gone);
    gone->setAutoRemoveOnFinish(true);
    gone->setEmissionRate(0);
    gone->addParticle();
    // Two seconds outlast the only particle, and rate 0 brings no new one, so the emitter counts
    // as finished. The fixture's own reference keeps it alive once the parent lets go, which is
    // why getParent() can still be called.
    gone->update(2.0f);
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, InvisibleEmitterFillsButNeitherAgesNorRenders)
{
    Recorder* r = recorder(2);
    r->setEmissionRate(4);
    r->setVisible(false);
    step(1.0f);
    EXPECT_EQ(r->getParticleCount(), 2u);
    EXPECT_TRUE(r->positions.empty());
    // A full second equals the life of 1, so a visible emitter would have lost these particles.
    // The untouched value shows that ageing is skipped as well as rendering.
    EXPECT_FLOAT_EQ(r->getParticles()[0].timeToLive, 1.0f);
}

TEST_F(ParticleSystemTest, BlendAdditiveAndTextureRules)
{
    Recorder* r = recorder(1);
    r->setBlendAdditive(true);
    EXPECT_TRUE(r->isBlendAdditive());
    // No texture is set yet, so switching additive off picks the premultiplied source factor.
    // Setting a texture with straight alpha then changes it to GL_SRC_ALPHA, and the later
    // setBlendAdditive(false) gives the same result because it takes the texture into account.
    r->setBlendAdditive(false);
    EXPECT_EQ(r->getBlendFunc().src, unsigned(GL_ONE));
    sg::SGTexture2D* straight = spritetest::cellsTexture();
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    r->setTexture(straight);
    EXPECT_EQ(r->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(r->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    r->setBlendAdditive(false);
    EXPECT_EQ(r->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
}

TEST_F(ParticleSystemTest, UnnamedEmbeddedTextureIsNotHandedToOtherLists)
{
    SGParticleSystem* first = SGParticleSystem::create(
        writePlist("first.plist", {{"maxParticles", "1"}, {"textureImageData", kEmbeddedWhitePng}})
            .c_str());
    ASSERT_NE(first, nullptr);
    // Holding the first emitter keeps its texture in use while the other lists load, so a wrong
    // match by folder name would have something to find.
    first->retain();
    made.push_back(first);
    ASSERT_NE(first->getTexture(), nullptr);

    // Same folder, no texture at all: nothing may be found under the folder's name.
    SGParticleSystem* plain =
        SGParticleSystem::create(writePlist("plain.plist", {{"maxParticles", "1"}}).c_str());
    ASSERT_NE(plain, nullptr);
    plain->retain();
    made.push_back(plain);
    EXPECT_EQ(plain->getTexture(), nullptr);
    // Broken embedded data still fails instead of reusing the first image.
    EXPECT_EQ(SGParticleSystem::create(
                  writePlist("second.plist",
                             {{"maxParticles", "1"}, {"textureImageData", kEmbeddedNotAnImage}})
                      .c_str()),
              nullptr);
}
