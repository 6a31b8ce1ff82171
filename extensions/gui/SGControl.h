#pragma once

// The base of the touch controls: enabled, selected and highlighted states, the
// target-action table of control events, and single-touch registration.
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "extensions/gui/SGControlEvents.h"

namespace sg {

class SGArray;
class SGTouch;

namespace extension {

typedef unsigned int SGControlState;
enum : SGControlState {
    SGControlStateNormal = 1 << 0,
    SGControlStateHighlighted = 1 << 1,
    SGControlStateDisabled = 1 << 2,
};

// One registered handler of one event bit. The target is not retained.
class SGInvocation : public SGObject
{
public:
    static SGInvocation* create(SGObject* target, SEL_SGControlHandler action,
                                SGControlEvent controlEvent);
    // Calls the handler on the target with the sender and this invocation's event bit.
    void invoke(SGObject* sender);

    virtual SEL_SGControlHandler getAction() { return m_action; }
    virtual SGObject* getTarget() { return m_target; }
    virtual SGControlEvent getControlEvent() { return m_controlEvent; }

private:
    SEL_SGControlHandler m_action = nullptr;
    SGObject* m_target = nullptr;
    SGControlEvent m_controlEvent = 0;
};

class SGControl : public SGLayerRGBA
{
public:
    SGControl() = default;
    ~SGControl() override;
    static SGControl* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    virtual SGControlState getState() { return m_eState; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() { return m_bHighlighted; }
    bool hasVisibleParents();
    // Rebuilds the look from the current state; nothing in the base.
    virtual void needsLayout() {}

    // Runs the handlers of each set bit, lowest bit first, each list in registration order.
    // Handlers run over a copy of the lists with their targets retained, so a handler may
    // change the registrations or release a target while the events are sent.
    virtual void sendActionsForControlEvents(SGControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(SGObject* target, SEL_SGControlHandler action,
                                                     SGControlEvent controlEvents);
    void addTargetWithActionForControlEvent(SGObject* target, SEL_SGControlHandler action,
                                            SGControlEvent controlEvent);
    virtual void removeTargetWithActionForControlEvents(SGObject* target,
                                                        SEL_SGControlHandler action,
                                                        SGControlEvent controlEvents);
    void removeTargetWithActionForControlEvent(SGObject* target, SEL_SGControlHandler action,
                                               SGControlEvent controlEvent);
    // The list of one event bit; made empty when there is none, never null.
    SGArray* dispatchListforControlEvent(SGControlEvent controlEvent);

    virtual SGPoint getTouchLocation(SGTouch* touch);
    virtual bool isTouchInside(SGTouch* touch);

protected:
    bool m_bOpacityModifyRGB = false;
    SGControlState m_eState = SGControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    SGRef<SGDictionary> m_pDispatchTable;
};

} // namespace extension
} // namespace sg
