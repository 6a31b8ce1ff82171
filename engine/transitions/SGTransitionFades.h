#pragma once

// Transitions that fade: through a colour layer over both scenes, or by blending frozen
// pictures of the two scenes.
#include "engine/base/SGTypes.h"
#include "engine/transitions/SGTransitionScene.h"

namespace sg {

// The tag of the fade kinds' drawing node under the transition.
const int kSGSceneFade = static_cast<int>(0xFADEFADEu);

// Fades to the colour over the first half, swaps the scenes under it, fades back.
class SGTransitionFade : public SGTransitionScene
{
public:
    static SGTransitionFade* create(float duration, SGScene* scene, const sgColor3B& color);
    // Through black.
    static SGTransitionFade* create(float duration, SGScene* scene);
    bool initWithDuration(float duration, SGScene* scene) override;
    virtual bool initWithDuration(float duration, SGScene* scene, const sgColor3B& color);

    void onEnter() override;
    void onExit() override;

    // The colour with alpha 0: the layer always starts transparent.
    const sgColor4B& getColor() const { return m_tColor; }

protected:
    sgColor4B m_tColor = {0, 0, 0, 0};
};

// Blends a picture of the incoming scene in under a fading picture of the outgoing one. When
// the pictures cannot be made it hands over at once.
class SGTransitionCrossFade : public SGTransitionScene
{
public:
    static SGTransitionCrossFade* create(float duration, SGScene* scene);
    void onEnter() override;
    void onExit() override;
    // Only the two pictures show.
    void draw() override;
};

} // namespace sg
