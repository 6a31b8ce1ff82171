#pragma once

// Eleven ready-made quad emitters with fixed settings, all drawing the engine's built-in soft
// white disc. Positions come from the window size at creation; the emission rate from the
// particle count, so it scales with the count given.
#include "engine/particles/SGParticleSystemQuad.h"

namespace sg {

class SGTexture2D;

// The built-in 32 x 32 soft white disc, made once and kept in the texture cache under
// "__firePngData"; null when it cannot be made.
SGTexture2D* getDefaultTexture();

#define SG_DECLARE_PARTICLE_PRESET(NAME)                                                           \
    class NAME : public SGParticleSystemQuad                                                       \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create();                                                                     \
        static NAME* createWithTotalParticles(unsigned int count);                                 \
        bool init() override;                                                                      \
        bool initWithTotalParticles(unsigned int count) override;                                  \
    };

SG_DECLARE_PARTICLE_PRESET(SGParticleFire)
SG_DECLARE_PARTICLE_PRESET(SGParticleFireworks)
SG_DECLARE_PARTICLE_PRESET(SGParticleSun)
SG_DECLARE_PARTICLE_PRESET(SGParticleGalaxy)
SG_DECLARE_PARTICLE_PRESET(SGParticleFlower)
SG_DECLARE_PARTICLE_PRESET(SGParticleMeteor)
SG_DECLARE_PARTICLE_PRESET(SGParticleSpiral)
SG_DECLARE_PARTICLE_PRESET(SGParticleExplosion)
SG_DECLARE_PARTICLE_PRESET(SGParticleSmoke)
SG_DECLARE_PARTICLE_PRESET(SGParticleSnow)
SG_DECLARE_PARTICLE_PRESET(SGParticleRain)

#undef SG_DECLARE_PARTICLE_PRESET

} // namespace sg
