/*
 * Checks the ready-made particle emitters: the settings they start with, the built-in texture they
 * share and how two of them behave over time. The fixture puts in a 480 x 320 window before a test
 * creates an emitter, because the expected positions depend on that size. Emitters pass through
 * keep(), which holds a reference until TearDown() retires and releases them. The texture test
 * goes another way: it draws the texture into a render texture and reads the pixels back.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/images/SGImage.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/particles/SGParticlePresets.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTextureCache.h"
#include "support/offscreen_test_support.h"
#include "support/particle_test_support.h"

using namespace sg;

namespace {

// A 480 x 320 point window, the size the presets are laid out for.
class GameWindow : public offscreentest::ViewportWindow
{
public:
    SGSize getDesignResolutionSize() override { return SGSize(480, 320); }
};

class ParticlePresetTest : public offscreentest::OffscreenTest
{
protected:
    void SetUp() override
    {
        OffscreenTest::SetUp();
        // This comes after the base SetUp() and before any preset is created; a window of another
        // size would shift the expected positions, such as the centre (240, 160).
        SGDirector::sharedDirector()->setOpenGLView(new GameWindow());
    }
    void TearDown() override
    {
        for (SGParticleSystemQuad* s : made) {
            particletest::retire(s);
            s->release();
        }
        // The emitters are gone by now. The plain viewport window goes back in before the base
        // class tears down, so the 480 x 320 size does not outlast the test.
        SGDirector::sharedDirector()->setOpenGLView(new offscreentest::ViewportWindow());
        OffscreenTest::TearDown();
    }
    // Takes one reference, matched by the release() in TearDown(), so the emitter outlives any
    // autorelease pool. It returns the concrete type, while the list stores the common base, so P
    // has to derive from SGParticleSystemQuad.
    template <class P> P* keep(P* preset)
    {
        EXPECT_NE(preset, nullptr);
        preset->retain();
        made.push_back(preset);
        return preset;
    }
    std::vector<SGParticleSystemQuad*> made;
};

bool additive(SGParticleSystem* s)
{
    return s->getBlendFunc().src == GL_SRC_ALPHA && s->getBlendFunc().dst == GL_ONE;
}

} // namespace

// Count, duration, gravity, place in a 480 x 320 window, emission rate and blend per preset.
TEST_F(ParticlePresetTest, PresetsStartWithTheirOwnSettings)
{
    // For most presets the rate is count / life: fire gives 250 / 3 = 83.33, and with 90 particles
    // 90 / 3 = 30. The explosion uses its duration instead, 700 / 0.1 = 7000. Snow and rain have
    // rates of their own, 10 and 20, far below what count / life would give. Snow starts at y =
    // 330, 10 points above the top of the window, and rain right at the top.
    const struct
    {
        const char* name;
        std::function<SGParticleSystemQuad*()> make;
        unsigned int count;
        float duration;
        SGPoint gravity, position;
        float rate;
        bool additive;
        float speed, life;
    } presets[] = {
        {"fire",
         [] { return SGParticleFire::create(); },
         250,
         -1,
         {0, 0},
         {240, 60},
         83.33333f,
         true,
         60,
         3},
        {"fireworks",
         [] { return SGParticleFireworks::create(); },
         1500,
         -1,
         {0, -90},
         {240, 160},
         428.5714f,
         false,
         180,
         3.5f},
        {"sun",
         [] { return SGParticleSun::create(); },
         350,
         -1,
         {0, 0},
         {240, 160},
         350,
         true,
         20,
         1},
        {"galaxy",
         [] { return SGParticleGalaxy::create(); },
         200,
         -1,
         {0, 0},
         {240, 160},
         50,
         true,
         60,
         4},
        {"flower",
         [] { return SGParticleFlower::create(); },
         250,
         -1,
         {0, 0},
         {240, 160},
         62.5f,
         true,
         80,
         4},
        {"meteor",
         [] { return SGParticleMeteor::create(); },
         150,
         -1,
         {-200, 200},
         {240, 160},
         75,
         true,
         15,
         2},
        {"spiral",
         [] { return SGParticleSpiral::create(); },
         500,
         -1,
         {0, 0},
         {240, 160},
         41.66667f,
         false,
         150,
         12},
        {"explosion",
         [] { return SGParticleExplosion::create(); },
         700,
         0.1f,
         {0, 0},
         {240, 160},
         7000,
         false,
         70,
         5},
        {"smoke",
         [] { return SGParticleSmoke::create(); },
         200,
         -1,
         {0, 0},
         {240, 0},
         50,
         false,
         25,
         4},
        {"snow",
         [] { return SGParticleSnow::create(); },
         700,
         -1,
         {0, -1},
         {240, 330},
         10,
         false,
         5,
         45},
        {"rain",
         [] { return SGParticleRain::create(); },
         1000,
         -1,
         {10, -10},
         {240, 320},
         20,
         false,
         130,
         4.5f},
        {"fire of 90",
         [] { return SGParticleFire::createWithTotalParticles(90); },
         90,
         -1,
         {0, 0},
         {240, 60},
         30,
         true,
         60,
         3},
    };
    for (const auto& p : presets) {
        SGParticleSystemQuad* s = keep(p.make());
        EXPECT_EQ(s->getTotalParticles(), p.count) << p.name;
        EXPECT_FLOAT_EQ(s->getDuration(), p.duration) << p.name;
        EXPECT_EQ(s->getGravity().x, p.gravity.x) << p.name;
        EXPECT_EQ(s->getGravity().y, p.gravity.y) << p.name;
        EXPECT_EQ(s->getPosition().x, p.position.x) << p.name;
        EXPECT_EQ(s->getPosition().y, p.position.y) << p.name;
        EXPECT_NEAR(s->getEmissionRate(), p.rate, 1e-3f) << p.name;
        // The built-in texture is premultiplied as a decoded image is, so the pairs are
        // those of image textures: additive, or one and one minus source alpha.
        EXPECT_TRUE(s->getTexture()->hasPremultipliedAlpha()) << p.name;
        const sgBlendFunc blend = s->getBlendFunc();
        // The casts give both branches the unsigned type of the blend fields, so the comparison
        // does not mix signed and unsigned values.
        EXPECT_EQ(blend.src, p.additive ? GLenum(GL_SRC_ALPHA) : GLenum(GL_ONE)) << p.name;
        EXPECT_EQ(blend.dst, p.additive ? GLenum(GL_ONE) : GLenum(GL_ONE_MINUS_SRC_ALPHA))
            << p.name;
        EXPECT_EQ(s->getSpeed(), p.speed) << p.name;
        EXPECT_EQ(s->getLife(), p.life) << p.name;
        EXPECT_EQ(s->getEndSize(), -1.0f) << p.name;
        EXPECT_EQ(s->getEmitterMode(), kSGParticleModeGravity) << p.name;
        EXPECT_EQ(s->getTexture(), getDefaultTexture()) << p.name;
    }
}

// The texture is made once and found in the cache by its key afterwards.
TEST_F(ParticlePresetTest, PresetsShareOneBuiltInTexture)
{
    // The cache is shared and may already hold the texture from an earlier test. Removing it makes
    // the first preset below create it anew, and the lookup after that proves it was stored under
    // this key.
    SGTextureCache::sharedTextureCache()->removeTextureForKey("__firePngData");
    SGParticleSystemQuad* fire = keep(SGParticleFire::create());
    SGTexture2D* first = SGTextureCache::sharedTextureCache()->textureForKey("__firePngData");
    ASSERT_NE(first, nullptr);
    SGParticleSystemQuad* rain = keep(SGParticleRain::create());
    EXPECT_EQ(fire->getTexture(), first);
    EXPECT_EQ(rain->getTexture(), first);
    EXPECT_EQ(first->getPixelsWide(), 32u);
    EXPECT_EQ(first->getPixelsHigh(), 32u);
}

// A soft white disc: alpha falls from 255 at pixel (15, 15) to 0 at 15 pixels, with the
// outer rows and columns clear.
TEST_F(ParticlePresetTest, TheBuiltInTextureIsASoftWhiteDisc)
{
    SGRenderTexture* target = SGRenderTexture::create(32, 32);
    ASSERT_NE(target, nullptr);
    SGSprite* disc = SGSprite::createWithTexture(getDefaultTexture());
    // One and zero copy the source over the target, alpha included, so the bytes read back are the
    // texture's own. Centred at (16, 16), the 32 x 32 disc fills the target pixel for pixel.
    disc->setBlendFunc({GL_ONE, GL_ZERO});
    disc->setPosition(SGPoint(16, 16));
    target->beginWithClear(0, 0, 0, 0);
    disc->visit();
    target->end();
    // The deleter gives the image back through release() instead of deleting it.
    std::unique_ptr<SGImage, void (*)(SGImage*)> image(target->newSGImage(true),
                                                       [](SGImage* i) { i->release(); });
    ASSERT_NE(image, nullptr);
    // Pixels are four bytes each, with alpha last, and rows count from the top because the image
    // was read flipped.
    auto alpha = [&](int x, int row) {
        return int(image->getData()[(size_t(row) * image->getWidth() + x) * 4 + 3]);
    };
    auto red = [&](int x, int row) {
        return int(image->getData()[(size_t(row) * image->getWidth() + x) * 4]);
    };
    // Column 15 is the peak and the values mirror around it: 14 and 16 both hold 244. With 32
    // columns the centre cannot lie in the middle, so the right side ends in two zeros and the
    // left in one. The same list serves for row 15 and column 15, as the disc is round.
    const int row15[32] = {0,   11,  25,  42,  61,  80,  100, 119, 136, 155, 175,
                           194, 213, 230, 244, 255, 244, 230, 213, 194, 175, 155,
                           136, 119, 100, 80,  61,  42,  25,  11,  0,   0};
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(alpha(x, 15), row15[x]) << "column " << x;
        EXPECT_EQ(alpha(15, x), row15[x]) << "row " << x;
        EXPECT_EQ(alpha(x, 0), 0);
        EXPECT_EQ(alpha(x, 30), 0);
        EXPECT_EQ(alpha(31, x), 0);
    }
    // White premultiplied by its alpha, as a decoded PNG is.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(red(x, 15), row15[x]) << "column " << x;
}

// The sun turns additive before its texture is set and stays so; the explosion emits at
// 7000 a second for its tenth of a second, then stops.
TEST_F(ParticlePresetTest, SunStaysAdditiveAndTheExplosionStopsAfterItsDuration)
{
    SGParticleSun* sun = keep(SGParticleSun::create());
    EXPECT_TRUE(additive(sun));
    // Setting a texture can choose the blend function again, so additive blending is checked once
    // more after this call.
    sun->setTexture(getDefaultTexture());
    EXPECT_TRUE(additive(sun));

    SGParticleExplosion* boom = keep(SGParticleExplosion::create());
    // Time is stepped by hand. 0.05 s at 7000 a second gives 350 particles, half of the 700, and
    // the tolerance of 2 allows for rounding in the emission count.
    boom->update(0.05f);
    EXPECT_TRUE(boom->isActive());
    EXPECT_NEAR(float(boom->getParticleCount()), 350, 2);
    // The elapsed time is now 0.11 s, past the duration of 0.1 s, so the emitter turns inactive.
    boom->update(0.06f);
    EXPECT_FALSE(boom->isActive());
    const unsigned int count = boom->getParticleCount();
    // An equal count after this step also means that no particle died in it, which holds because
    // the particles live for about 5 seconds.
    boom->update(0.05f);
    EXPECT_EQ(boom->getParticleCount(), count) << "no more emission";
}
