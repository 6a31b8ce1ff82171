#pragma once

#include "engine/actions/SGAction.h"

namespace sg {

// What the progress actions drive: a node with a percentage from 0 to 100 (the progress
// timer). The actions leave other targets alone.
class SGProgressTarget
{
public:
    virtual float getPercentage() = 0;
    virtual void setPercentage(float percentage) = 0;

protected:
    ~SGProgressTarget() = default;
};

// Runs the percentage from its value at each start to a given one; a timer that stands at
// 100 starts again from 0.
class SGProgressTo : public SGActionInterval
{
public:
    static SGProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

// Runs the percentage between two given values.
class SGProgressFromTo : public SGActionInterval
{
public:
    static SGProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

} // namespace sg
