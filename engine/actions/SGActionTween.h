#pragma once

#include <string>

#include "engine/actions/SGAction.h"

namespace sg {

// Implemented by nodes whose named float values a tween may drive.
class SGActionTweenDelegate
{
public:
    virtual ~SGActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const char* key) = 0;
};

// Drives the value under a key from one number to another; targets that are not tween
// delegates are left alone. The last update gives exactly the end value.
class SGActionTween : public SGActionInterval
{
public:
    static SGActionTween* create(float duration, const char* key, float from, float to);
    bool initWithDuration(float duration, const char* key, float from, float to);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    std::string m_strKey;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fDelta = 0.0f;
};

} // namespace sg
