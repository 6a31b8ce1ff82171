#pragma once

// A receiver of the keypad's back and menu messages, and its registration
// in the keypad dispatcher. Every receiver is also an engine object: the
// handler holds a reference on it through that side.
#include "engine/base/SGObject.h"

namespace sg {

class SGKeypadDelegate
{
public:
    virtual ~SGKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class SGKeypadHandler : public SGObject
{
public:
    ~SGKeypadHandler() override;

    // Initialised and autoreleased; null when initialisation fails.
    static SGKeypadHandler* handlerWithDelegate(SGKeypadDelegate* delegate);
    virtual bool initWithDelegate(SGKeypadDelegate* delegate);

    SGKeypadDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(SGKeypadDelegate* delegate);

private:
    SGKeypadDelegate* m_pDelegate = nullptr;
};

} // namespace sg
