#pragma once

// Hands the keypad's back and menu messages to every registered receiver in
// registration order. Receivers may add or remove receivers while a message
// is dispatched; those changes take effect when it ends. Main thread only.
#include "engine/base/SGObject.h"

namespace sg {

class SGArray;
class SGKeypadDelegate;
struct sgCArray;

enum sgKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

class SGKeypadDispatcher : public SGObject
{
public:
    SGKeypadDispatcher();
    ~SGKeypadDispatcher() override;

    // Null is ignored. A delegate added twice is called twice.
    void addDelegate(SGKeypadDelegate* delegate);
    void removeDelegate(SGKeypadDelegate* delegate);
    void forceAddDelegate(SGKeypadDelegate* delegate);
    // Removes the first registration of the delegate, if any.
    void forceRemoveDelegate(SGKeypadDelegate* delegate);

    // Code 1 is back, 2 menu; other codes reach nobody. Always true.
    bool dispatchKeypadMSG(unsigned int msgType);

private:
    SGArray* m_pDelegates;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    sgCArray* m_pHandlersToAdd;
    sgCArray* m_pHandlersToRemove;
};

} // namespace sg
