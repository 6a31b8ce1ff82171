/*
 * Builds ready-made particle effects from constant tables. A macro gives each effect class its
 * create and init methods, which all end in one function that copies a table into the emitter
 * through its setters. Positions are worked out from the window size and emission rates from the
 * particle count at that moment, so the tables hold small functions for them. The effects share
 * one soft disc texture, which is computed on first use and then found in the texture cache.
 */
#include "engine/particles/SGParticlePresets.h"

#include <cmath>
#include <vector>

#include "engine/base/SGRef.h"
#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

// Both the lookup and the insertion in getDefaultTexture use this key; if they differed, each call
// would build the disc again.
const char* const kDefaultTextureKey = "__firePngData";

// Alpha of the disc at whole distances 0 .. 15 from its brightest pixel; 0 from 15 on.
const float kDiscAlpha[16] = {255, 244, 230, 213, 194, 175, 155, 136,
                              119, 100, 80,  61,  42,  25,  11,  0};

// 32 x 32 white pixels whose alpha falls off with the distance from pixel (15, 15).
std::vector<unsigned char> discPixels()
{
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance in pixels: pixel (18, 19) is 3 across and 4 down from the centre, so d is 5
            // and its alpha is 175.
            const float d = std::sqrt(float((x - 15) * (x - 15) + (y - 15) * (y - 15)));
            float alpha = 0;
            // Keeps i at 14 or less, so that i + 1 stays inside the table. Pixels at distance 15
            // or more keep alpha 0, which leaves the outermost rows and columns transparent.
            if (d < 15) {
                const int i = int(d);
                const float f = d - float(i);
                // Blends linearly between the two nearest entries. Pixel (16, 16) has d of about
                // 1.414, so alpha is 244 + (230 - 244) * 0.414, about 238.2, stored as 238.
                alpha = kDiscAlpha[i] + (kDiscAlpha[i + 1] - kDiscAlpha[i]) * f;
            }
            unsigned char* p = &pixels[size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(alpha));
        }
    }
    return pixels;
}

// A setting and its spread, which initPreset hands to a pair of setters, such as setSpeed and
// setSpeedVar.
struct Range
{
    float value;
    float variance;
};

// One effect as plain data. The tables below fill it by position without field names, so a field
// added or moved here has to be added or moved in each of them.
struct Preset
{
    unsigned int defaultCount;
    float duration;
    SGPoint gravity;
    Range speed, angle, radial, tangential;
    // Node position and position variance from the window size.
    SGPoint (*position)(const SGSize&);
    // A function like position, because some effects spread over the width of the window while
    // others use a fixed spread or none.
    SGPoint (*posVar)(const SGSize&);
    Range life, startSize;
    // Emission rate from the particle count.
    float (*rate)(float);
    // Colours run from 0 to 1 per channel. A variance of 0.5 around 0.5 spans the whole range.
    sgColor4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
};

SGPoint centre(const SGSize& s)
{
    return SGPoint(s.width / 2, s.height / 2);
}

// Position variance for effects whose particles all start from a single point.
SGPoint none(const SGSize&)
{
    return SGPoint(0, 0);
}

// No variance: particles share exactly the colour given in the table.
const sgColor4F kClearVar = {0, 0, 0, 0};
// Black adds nothing under additive blending, so there a particle fades out as it nears this
// colour although its alpha stays 1. Under normal blending it turns dark instead.
const sgColor4F kBlackEnd = {0, 0, 0, 1};

// The rate is the count divided by the mean life: 250 / 3 is about 83.3, and over a life of 3 that
// makes 250 particles again. In a window 480 wide the flames start around (240, 60), give or take
// (40, 20).
const Preset kFire = {250,
                      -1,
                      SGPoint(0, 0),
                      {60, 20},
                      {90, 10},
                      {0, 0},
                      {0, 0},
                      [](const SGSize& s) { return SGPoint(s.width / 2, 60); },
                      [](const SGSize&) { return SGPoint(40, 20); },
                      {3, 0.25f},
                      {54, 10},
                      [](float n) { return n / 3; },
                      {0.76f, 0.25f, 0.12f, 1},
                      kClearVar,
                      kBlackEnd,
                      kClearVar,
                      true};

// Speed 180 against a gravity of -90 stops a spark's climb after 180 / 90 = 2, well within its
// mean life of 3.5, so it arcs over and falls. The start colour variance lets red, green and blue
// each take any value from 0 to 1.
const Preset kFireworks = {1500,
                           -1,
                           SGPoint(0, -90),
                           {180, 50},
                           {90, 20},
                           {0, 0},
                           {0, 0},
                           centre,
                           none,
                           {3.5f, 1},
                           {8, 2},
                           [](float n) { return n / 3.5f; },
                           {0.5f, 0.5f, 0.5f, 1},
                           {0.5f, 0.5f, 0.5f, 0.1f},
                           {0.1f, 0.1f, 0.1f, 0.2f},
                           {0.1f, 0.1f, 0.1f, 0.2f},
                           false};

// The mean life is 1, so the rate equals the count. An angle variance of 360 sends particles out
// in all directions.
const Preset kSun = {350,
                     -1,
                     SGPoint(0, 0),
                     {20, 5},
                     {90, 360},
                     {0, 0},
                     {0, 0},
                     centre,
                     none,
                     {1, 0.5f},
                     {30, 10},
                     [](float n) { return n; },
                     {0.76f, 0.25f, 0.12f, 1},
                     kClearVar,
                     kBlackEnd,
                     kClearVar,
                     true};

// The negative radial value pulls particles back to the centre while the tangential one pushes
// them sideways, which bends their paths into a swirl. The factor 0.25 is one over the mean life
// of 4: 200 particles give a rate of 50.
const Preset kGalaxy = {200,
                        -1,
                        SGPoint(0, 0),
                        {60, 10},
                        {90, 360},
                        {-80, 0},
                        {80, 0},
                        centre,
                        none,
                        {4, 1},
                        {37, 10},
                        [](float n) { return n * 0.25f; },
                        {0.12f, 0.25f, 0.76f, 1},
                        kClearVar,
                        kBlackEnd,
                        kClearVar,
                        true};

// Shaped like the galaxy, but the sideways push is 15 against an inward pull of 60, so paths curl
// far less. The default 250 particles give a rate of 62.5.
const Preset kFlower = {250,
                        -1,
                        SGPoint(0, 0),
                        {80, 10},
                        {90, 360},
                        {-60, 0},
                        {15, 0},
                        centre,
                        none,
                        {4, 1},
                        {30, 10},
                        [](float n) { return n * 0.25f; },
                        {0.5f, 0.5f, 0.5f, 1},
                        {0.5f, 0.5f, 0.5f, 0.5f},
                        kBlackEnd,
                        kClearVar,
                        true};

// Particles leave slowly in all directions and the strong diagonal gravity sweeps them into one
// tail. Only blue and alpha vary at the start: blue lies between 0.5 and 0.9.
const Preset kMeteor = {150,
                        -1,
                        SGPoint(-200, 200),
                        {15, 5},
                        {90, 360},
                        {0, 0},
                        {0, 0},
                        centre,
                        none,
                        {2, 1},
                        {60, 10},
                        [](float n) { return n * 0.5f; },
                        {0.2f, 0.4f, 0.7f, 1},
                        {0, 0, 0.2f, 0.1f},
                        kBlackEnd,
                        kClearVar,
                        true};

// Speed, angle, accelerations and life have no variance, so particles follow the same path one
// after another and together draw a single spiral. Only their colours differ. The default rate is
// 500 / 12, about 41.7.
const Preset kSpiral = {500,
                        -1,
                        SGPoint(0, 0),
                        {150, 0},
                        {90, 0},
                        {-380, 0},
                        {45, 0},
                        centre,
                        none,
                        {12, 0},
                        {20, 0},
                        [](float n) { return n / 12; },
                        {0.5f, 0.5f, 0.5f, 1},
                        {0.5f, 0.5f, 0.5f, 0},
                        {0.5f, 0.5f, 0.5f, 1},
                        {0.5f, 0.5f, 0.5f, 0},
                        false};

// Here the rate comes from the duration, not the life: 700 / 0.1 = 7000, which over a duration of
// 0.1 emits the whole count in one burst. Particles live 3 to 7, long after emission has stopped,
// and fade towards alpha 0.
const Preset kExplosion = {700,
                           0.1f,
                           SGPoint(0, 0),
                           {70, 40},
                           {90, 360},
                           {0, 0},
                           {0, 0},
                           centre,
                           none,
                           {5, 2},
                           {15, 10},
                           [](float n) { return n / 0.1f; },
                           {0.7f, 0.1f, 0.2f, 1},
                           {0.5f, 0.5f, 0.5f, 0},
                           {0.5f, 0.5f, 0.5f, 0},
                           {0.5f, 0.5f, 0.5f, 0},
                           false};

// Rises from the middle of the bottom edge. Blending is not additive, so the run from light grey
// to black darkens what lies behind it.
const Preset kSmoke = {200,
                       -1,
                       SGPoint(0, 0),
                       {25, 10},
                       {90, 5},
                       {0, 0},
                       {0, 0},
                       [](const SGSize& s) { return SGPoint(s.width / 2, 0); },
                       [](const SGSize&) { return SGPoint(20, 0); },
                       {4, 1},
                       {60, 10},
                       [](float n) { return n * 0.25f; },
                       {0.8f, 0.8f, 0.8f, 1},
                       {0.02f, 0.02f, 0.02f, 0},
                       kBlackEnd,
                       kClearVar,
                       false};

// The rate is fixed whatever the count: 10 over a mean life of 45 keeps about 450 flakes, below
// the default 700. They start 10 above the top edge, and a variance of half the width covers it
// all: 240 plus or minus 240 for a width of 480.
const Preset kSnow = {700,
                      -1,
                      SGPoint(0, -1),
                      {5, 1},
                      {-90, 5},
                      {0, 1},
                      {0, 1},
                      [](const SGSize& s) { return SGPoint(s.width / 2, s.height + 10); },
                      [](const SGSize& s) { return SGPoint(s.width / 2, 0); },
                      {45, 15},
                      {10, 5},
                      [](float) { return 10.0f; },
                      {1, 1, 1, 1},
                      kClearVar,
                      {1, 1, 1, 0},
                      kClearVar,
                      false};

// Fixed rate as for snow: 20 over a life of 4.5 keeps about 90 drops. Gravity has a sideways part
// of 10, so the drops drift to the right as they fall.
const Preset kRain = {1000,
                      -1,
                      SGPoint(10, -10),
                      {130, 30},
                      {-90, 5},
                      {0, 1},
                      {0, 1},
                      [](const SGSize& s) { return SGPoint(s.width / 2, s.height); },
                      [](const SGSize& s) { return SGPoint(s.width / 2, 0); },
                      {4.5f, 0},
                      {4, 2},
                      [](float) { return 20.0f; },
                      {0.7f, 0.8f, 1, 1},
                      kClearVar,
                      {0.7f, 0.8f, 1, 0.5f},
                      kClearVar,
                      false};

// The preset's settings, its position, the built-in texture, then its blend. The sun sets its
// additive blend first, so the texture's blend rule cannot replace it.
bool initPreset(SGParticleSystemQuad* system, const Preset& p, unsigned int count, bool sun)
{
    // The qualified name calls the quad class's own version. A preset's version of this method
    // leads back to this function, so reaching it from here would never end.
    if (!system->SGParticleSystemQuad::initWithTotalParticles(count))
        return false;
    if (sun)
        system->setBlendAdditive(true);
    system->setDuration(p.duration);
    // The mode is set before gravity, speed and the two accelerations, which are the settings of
    // this mode.
    system->setEmitterMode(kSGParticleModeGravity);
    system->setGravity(p.gravity);
    system->setSpeed(p.speed.value);
    system->setSpeedVar(p.speed.variance);
    system->setRadialAccel(p.radial.value);
    system->setRadialAccelVar(p.radial.variance);
    system->setTangentialAccel(p.tangential.value);
    system->setTangentialAccelVar(p.tangential.variance);
    system->setAngle(p.angle.value);
    system->setAngleVar(p.angle.variance);
    // The window size is read once, here; a later change of the window does not move the emitter.
    const SGSize win = SGDirector::sharedDirector()->getWinSize();
    system->setPosition(p.position(win));
    system->setPosVar(p.posVar(win));
    system->setSourcePosition(SGPoint(0, 0));
    system->setLife(p.life.value);
    system->setLifeVar(p.life.variance);
    system->setStartSize(p.startSize.value);
    system->setStartSizeVar(p.startSize.variance);
    // This special value stands in for a size: particles keep the size they started with, so the
    // end variance is 0.
    system->setEndSize(kSGParticleStartSizeEqualToEndSize);
    system->setEndSizeVar(0);
    system->setStartSpin(0);
    system->setStartSpinVar(0);
    system->setEndSpin(0);
    system->setEndSpinVar(0);
    system->setRotationIsDir(false);
    // Asks the emitter for its count, so the allocation above has to come first.
    system->setEmissionRate(p.rate(float(system->getTotalParticles())));
    system->setStartColor(p.startColor);
    system->setStartColorVar(p.startColorVar);
    system->setEndColor(p.endColor);
    system->setEndColorVar(p.endColorVar);
    system->setPositionType(kSGPositionTypeFree);
    system->setAutoRemoveOnFinish(false);

    // Without a texture the preset still succeeds, and the emitter keeps whatever texture setting
    // it had.
    if (SGTexture2D* texture = getDefaultTexture())
        system->setTexture(texture);
    // Comes after setTexture so that the table has the last word over a blend function picked for
    // the texture.
    if (!sun)
        system->setBlendAdditive(p.additive);
    return true;
}

} // namespace

// Returns the shared disc texture, building it when the cache does not hold it. The result is null
// if the image cannot be made; nothing is cached then, so the next call tries again.
SGTexture2D* getDefaultTexture()
{
    SGTextureCache* cache = SGTextureCache::sharedTextureCache();
    if (SGTexture2D* texture = cache->textureForKey(kDefaultTextureKey))
        return texture;
    std::vector<unsigned char> pixels = discPixels();
    SGRef<SGImage> image;
    // The image takes over the reference that new created, so it is released on each way out.
    image.adopt(new SGImage());
    // Premultiplied, as every decoded PNG is, so the presets blend as image textures do.
    sgpPremultiplyRGBA(pixels.data(), pixels.size() / 4);
    if (!image->initWithImageData(pixels.data(), pixels.size(), SGImage::kFmtRawData, 32, 32, 8))
        return nullptr;
    // Raw pixels carry no sign that they were multiplied by alpha, so the image has to be told,
    // and before the cache makes a texture from it.
    image->setPremultipliedAlpha(true);
    return cache->addUIImage(image, kDefaultTextureKey);
}

// Defines the four methods of one effect class. Both create functions reach initPreset through
// initWithTotalParticles; create goes by way of init, which supplies the table's default count.
// For the fire effect, create() therefore amounts to createWithTotalParticles(250).
#define SG_DEFINE_PARTICLE_PRESET(NAME, SETTINGS, SUN)                                             \
    NAME* NAME::create()                                                                           \
    {                                                                                              \
        return sgCreate<NAME>([](NAME* p) { return p->init(); });                                  \
    }                                                                                              \
    NAME* NAME::createWithTotalParticles(unsigned int count)                                       \
    {                                                                                              \
        return sgCreate<NAME>([count](NAME* p) { return p->initWithTotalParticles(count); });      \
    }                                                                                              \
    bool NAME::init()                                                                              \
    {                                                                                              \
        return initWithTotalParticles(SETTINGS.defaultCount);                                      \
    }                                                                                              \
    bool NAME::initWithTotalParticles(unsigned int count)                                          \
    {                                                                                              \
        return initPreset(this, SETTINGS, count, SUN);                                             \
    }

// Each line ties a class to its table. The last argument is true just for the sun, which has its
// blend set before the texture instead of after it.
SG_DEFINE_PARTICLE_PRESET(SGParticleFire, kFire, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleFireworks, kFireworks, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleSun, kSun, true)
SG_DEFINE_PARTICLE_PRESET(SGParticleGalaxy, kGalaxy, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleFlower, kFlower, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleMeteor, kMeteor, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleSpiral, kSpiral, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleExplosion, kExplosion, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleSmoke, kSmoke, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleSnow, kSnow, false)
SG_DEFINE_PARTICLE_PRESET(SGParticleRain, kRain, false)

#undef SG_DEFINE_PARTICLE_PRESET

} // namespace sg
