/*
 * Base for touch controls that tell registered targets about events. Handlers are kept in a table
 * with one list for each single event bit, and a mask is split into its bits before the table is
 * used, both when registering and when sending. sendActionsForControlEvents works on a copy of
 * each list, so handlers may register or remove others while they run. State setters store their
 * flag and then ask for a new layout, and the touch helpers convert positions for hit tests.
 */
#include "extensions/gui/SGControl.h"

#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNodeRGBA.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {
namespace extension {

// Bounds the loops over event masks: bits 0 to 8 are looked at, and higher bits in a mask are
// ignored.
const int kControlEventTotalNumber = 9;

SGInvocation* SGInvocation::create(SGObject* target, SEL_SGControlHandler action,
                                   SGControlEvent controlEvent)
{
    auto* invocation = new SGInvocation();
    invocation->m_target = target;
    invocation->m_action = action;
    invocation->m_controlEvent = controlEvent;
    invocation->autorelease();
    return invocation;
}

// An entry without a target or without an action is skipped silently. The handler gets the event
// bit stored with the entry.
void SGInvocation::invoke(SGObject* sender)
{
    if (m_target && m_action)
        (m_target->*m_action)(sender, m_controlEvent);
}

SGControl::~SGControl() = default;

SGControl* SGControl::create()
{
    return sgCreate<SGControl>();
}

bool SGControl::init()
{
    if (!SGLayer::init())
        return false;
    m_eState = SGControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(1);
    m_pDispatchTable.adopt(new SGDictionary());
    return true;
}

void SGControl::onEnter()
{
    SGLayer::onEnter();
}

void SGControl::onExit()
{
    SGLayer::onExit();
}

void SGControl::registerWithTouchDispatcher()
{
    if (SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
}

// Reaches direct children only, and passes over those that don't implement SGRGBAProtocol.
void SGControl::setOpacityModifyRGB(bool value)
{
    m_bOpacityModifyRGB = value;
    if (SGArray* children = getChildren()) {
        for (SGObject* child : *children) {
            if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
                rgba->setOpacityModifyRGB(value);
        }
    }
}

// Also overwrites m_eState, so enabling puts the control back to normal whatever state it was in.
// The selected and highlighted setters leave m_eState alone.
void SGControl::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    m_eState = enabled ? SGControlStateNormal : SGControlStateDisabled;
    needsLayout();
}

void SGControl::setSelected(bool selected)
{
    m_bSelected = selected;
    needsLayout();
}

void SGControl::setHighlighted(bool highlighted)
{
    m_bHighlighted = highlighted;
    needsLayout();
}

// Looks at ancestors only: the control's own visibility is not tested, and a control without a
// parent gives true.
bool SGControl::hasVisibleParents()
{
    for (SGNode* parent = getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

void SGControl::sendActionsForControlEvents(SGControlEvent controlEvents)
{
    // The control and every target live until the last handler of this send has returned.
    SGRef<SGControl> keep(this);
    // Removing an entry during the send may drop the list's reference to it, so the copy holds
    // both the entry and its target while the handlers run.
    struct Held
    {
        SGRef<SGInvocation> invocation;
        SGRef<SGObject> target;
    };
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        // Events go out from the lowest bit up: a mask of 5 sends bit 1 and then bit 4.
        const SGControlEvent bit = SGControlEvent(1) << i;
        if ((controlEvents & bit) == 0)
            continue;
        SGArray* list = dispatchListforControlEvent(bit);
        // Taken just before this event's handlers run. A handler removed by an earlier one for the
        // same event is still called, and one added meanwhile waits for the next send; changes to
        // the lists of higher bits do take effect in this send.
        std::vector<Held> copy;
        for (SGObject* object : *list) {
            auto* invocation = static_cast<SGInvocation*>(object);
            copy.push_back(Held{invocation, invocation->getTarget()});
        }
        for (Held& held : copy)
            held.invocation->invoke(this);
    }
}

void SGControl::addTargetWithActionForControlEvents(SGObject* target, SEL_SGControlHandler action,
                                                    SGControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const SGControlEvent bit = SGControlEvent(1) << i;
        if (controlEvents & bit)
            addTargetWithActionForControlEvent(target, action, bit);
    }
}

// Expects a single bit. A combined mask would be filed under a key that sending never looks up.
// Duplicates are not checked, so a pair added twice is called twice.
void SGControl::addTargetWithActionForControlEvent(SGObject* target, SEL_SGControlHandler action,
                                                   SGControlEvent controlEvent)
{
    dispatchListforControlEvent(controlEvent)
        ->addObject(SGInvocation::create(target, action, controlEvent));
}

void SGControl::removeTargetWithActionForControlEvents(SGObject* target,
                                                       SEL_SGControlHandler action,
                                                       SGControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const SGControlEvent bit = SGControlEvent(1) << i;
        if (controlEvents & bit)
            removeTargetWithActionForControlEvent(target, action, bit);
    }
}

void SGControl::removeTargetWithActionForControlEvent(SGObject* target,
                                                      SEL_SGControlHandler action,
                                                      SGControlEvent controlEvent)
{
    SGArray* list = dispatchListforControlEvent(controlEvent);
    // Null works as a wildcard: a null target matches any target and a null action any action, so
    // with both null the whole list goes.
    if (!target && !action) {
        list->removeAllObjects();
        return;
    }
    // Walks from the end so that a removal doesn't shift entries still to be checked. Counting i
    // down to 1 and using i - 1 keeps the unsigned index from wrapping on an empty list.
    for (unsigned i = list->count(); i > 0; --i) {
        auto* invocation = static_cast<SGInvocation*>(list->objectAtIndex(i - 1));
        const bool targetMatches = !target || invocation->getTarget() == target;
        const bool actionMatches = !action || invocation->getAction() == action;
        if (targetMatches && actionMatches)
            list->removeObjectAtIndex(i - 1, true);
    }
}

SGArray* SGControl::dispatchListforControlEvent(SGControlEvent controlEvent)
{
    if (!m_pDispatchTable)
        m_pDispatchTable = new SGDictionary();
    auto* list = static_cast<SGArray*>(m_pDispatchTable->objectForKey(intptr_t(controlEvent)));
    // Lists are made on first use, even when the caller is only sending or removing, so callers
    // can use the result without a null check.
    if (!list) {
        list = SGArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, intptr_t(controlEvent));
    }
    return list;
}

SGPoint SGControl::getTouchLocation(SGTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

// boundingBox is in the parent's coordinates, so the touch is converted to the parent's space,
// unlike in getTouchLocation, which uses the control's own. Without a parent the location is used
// as it is.
bool SGControl::isTouchInside(SGTouch* touch)
{
    SGPoint location = touch->getLocation();
    if (getParent())
        location = getParent()->convertToNodeSpace(location);
    return boundingBox().containsPoint(location);
}

} // namespace extension
} // namespace sg
