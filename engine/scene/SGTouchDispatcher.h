#pragma once

// Hands the GL view's touch sets to two ordered lists of receivers:
// targeted ones, which claim single touches on press and may swallow them,
// then standard ones, which get the rest of each phase's set. Receivers may
// register and unregister while a phase is dispatched; those changes take
// effect when it ends. Main thread only.
#include "engine/base/SGObject.h"
#include "engine/scene/SGTouchDelegateProtocol.h"

namespace sg {

class SGArray;
class SGTouchHandler;
struct sgCArray;

enum {
    SGTOUCHBEGAN,
    SGTOUCHMOVED,
    SGTOUCHENDED,
    SGTOUCHCANCELLED,
    sgTouchMax,
};

class SGTouchDispatcher : public SGObject, public EGLTouchDelegate
{
public:
    SGTouchDispatcher() = default;
    ~SGTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    // Lower priorities are served first; among equal ones the latest
    // registration. A delegate registers at most once per list.
    void addStandardDelegate(SGTouchDelegate* delegate, int priority);
    void addTargetedDelegate(SGTouchDelegate* delegate, int priority, bool swallowsTouches);
    // From both lists; null is ignored.
    void removeDelegate(SGTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, SGTouchDelegate* delegate);
    // Its handler, the targeted list searched first; null when none.
    SGTouchHandler* findHandler(SGTouchDelegate* delegate);

    void touchesBegan(SGSet* touches, SGEvent* event) override;
    void touchesMoved(SGSet* touches, SGEvent* event) override;
    void touchesEnded(SGSet* touches, SGEvent* event) override;
    void touchesCancelled(SGSet* touches, SGEvent* event) override;

protected:
    void dispatchTouches(SGSet* touches, SGEvent* event, unsigned int index);
    // Inserts the handler now, or queues it while a phase is dispatched.
    void addHandler(SGTouchHandler* handler, SGArray* array);
    void forceAddHandler(SGTouchHandler* handler, SGArray* array);
    void forceRemoveDelegate(SGTouchDelegate* delegate);
    void forceRemoveAllDelegates();
    void rearrangeHandlers(SGArray* array);
    SGTouchHandler* findHandler(SGArray* array, SGTouchDelegate* delegate);

private:
    SGArray* m_pTargetedHandlers = nullptr;
    SGArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    SGArray* m_pHandlersToAdd = nullptr;
    sgCArray* m_pHandlersToRemove = nullptr;
    bool m_bToQuit = false;
    bool m_bDispatchEvents = false;
};

} // namespace sg
