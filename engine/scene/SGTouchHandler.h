#pragma once

// One registration in the touch dispatcher: the receiver, held by a
// reference on its engine-object side, and its priority (lower first).
#include "engine/base/SGObject.h"

namespace sg {

class SGSet;
class SGTouchDelegate;

class SGTouchHandler : public SGObject
{
public:
    ~SGTouchHandler() override;

    static SGTouchHandler* handlerWithDelegate(SGTouchDelegate* delegate, int priority);
    virtual bool initWithDelegate(SGTouchDelegate* delegate, int priority);

    SGTouchDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(SGTouchDelegate* delegate);
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }
    // A free mask for the receiver's own use.
    int getEnabledSelectors() const { return m_nEnabledSelectors; }
    void setEnabledSelectors(int value) { m_nEnabledSelectors = value; }

protected:
    SGTouchDelegate* m_pDelegate = nullptr;
    int m_nPriority = 0;
    int m_nEnabledSelectors = 0;
};

class SGStandardTouchHandler : public SGTouchHandler
{
public:
    static SGStandardTouchHandler* handlerWithDelegate(SGTouchDelegate* delegate, int priority);
    bool initWithDelegate(SGTouchDelegate* delegate, int priority) override;
};

class SGTargetedTouchHandler : public SGTouchHandler
{
public:
    ~SGTargetedTouchHandler() override;

    static SGTargetedTouchHandler* handlerWithDelegate(SGTouchDelegate* delegate, int priority,
                                                       bool swallow);
    using SGTouchHandler::initWithDelegate;
    bool initWithDelegate(SGTouchDelegate* delegate, int priority, bool swallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool swallows) { m_bSwallowsTouches = swallows; }
    // The touches this receiver claimed that have not ended yet.
    SGSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    SGSet* m_pClaimedTouches = nullptr;
};

} // namespace sg
