#pragma once

#include <vector>

#include "engine/actions/SGAction.h"

namespace sg {

class SGAnimation;
class SGSpriteFrame;

// Plays an animation's sprite frames on a sprite, each for its share of the time, as many
// loops as the animation says; puts the sprite's original frame back on stop when the
// animation asks for it. The target must be a sprite.
class SGAnimate : public SGActionInterval
{
public:
    SGAnimate();
    ~SGAnimate() override;

    static SGAnimate* create(SGAnimation* animation);
    // The split times are computed here, once, from the animation's frames.
    bool initWithAnimation(SGAnimation* animation);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    void update(float time) override;
    // The frames in reverse order, each with its own delay units.
    SGActionInterval* reverse() override;

    virtual SGAnimation* getAnimation() { return m_pAnimation; }
    virtual void setAnimation(SGAnimation* animation);

protected:
    SGAnimation* m_pAnimation = nullptr;
    // Entry i: the fraction of one loop at which frame i begins.
    std::vector<float>* m_pSplitTimes = nullptr;
    int m_nNextFrame = 0;
    SGSpriteFrame* m_pOrigFrame = nullptr;
    unsigned int m_uExecutedLoops = 0;
};

} // namespace sg
