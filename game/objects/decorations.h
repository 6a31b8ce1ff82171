#pragma once
// Level sprites that only show something: a notice (tag 7) draws its stage text over
// itself, a particle sprite (tag 5) carries the particle effect its record names.
#include <string>

#include "game/sprites/GameSprite.h"
#include "level/custom-classes/LVCustomClasses.h"

namespace sg {
class SGLabelTTF;
class SGLayer;
}

namespace pibo::sprites {

class notice : public GameSprite<7, LVNoticeInfo>
{
public:
    // Share of the sprite's size the text may fill.
    static constexpr float kLabelShare = 0.8f;

    notice();
    ~notice() override;
    // Builds the label's layer in the enclosing layer; no particle effect.
    void postInit() override;

    // The area of the label, in the enclosing layer's space.
    sg::SGRect labelArea();
    sg::SGLayer* labelLayer() const { return m_labelLayer; }
    sg::SGLabelTTF* label() const { return m_label; }

private:
    sg::SGLayer* m_labelLayer = nullptr; // owned by the enclosing layer
    sg::SGLabelTTF* m_label = nullptr;
};

class particle : public GameSprite<5, LVParticleInfo>
{
public:
    particle();
    ~particle() override;
    std::string particleName() override;
    std::string particlePositionType() override;
    int particleZOrder() override;
};

} // namespace pibo::sprites
