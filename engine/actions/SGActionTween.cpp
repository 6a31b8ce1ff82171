/*
 * Moves a named float on the target in a straight line between two numbers, handing each value and
 * its key to the delegate interface. startWithTarget has to run before update, because it works
 * out the delta that update scales. The delegate is looked up again at every update, and a target
 * without it is skipped.
 */
#include "engine/actions/SGActionTween.h"

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNode.h"

namespace sg {

SGActionTween* SGActionTween::create(float duration, const char* key, float from, float to)
{
    return sgCreateAction<SGActionTween>(duration, key, from, to);
}

bool SGActionTween::initWithDuration(float duration, const char* key, float from, float to)
{
    SGActionInterval::initWithDuration(duration);
    m_strKey = key ? key : "";
    m_fFrom = from;
    m_fTo = to;
    return true;
}

SGObject* SGActionTween::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGActionTween, SGActionInterval>(
        this, zone, [this](SGActionTween* copy) {
            copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
        });
}

void SGActionTween::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_fDelta = m_fTo - m_fFrom;
}

void SGActionTween::update(float t)
{
    // Computed from the end so that t = 1 gives exactly the end value.
    if (auto* delegate = dynamic_cast<SGActionTweenDelegate*>(m_pTarget)) {
        // From 10 to 20, t = 0.25 sends 20 - 10 * 0.75 = 12.5.
        delegate->updateTweenAction(m_fTo - m_fDelta * (1 - t), m_strKey.c_str());
    }
}

SGActionInterval* SGActionTween::reverse()
{
    return SGActionTween::create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

} // namespace sg
