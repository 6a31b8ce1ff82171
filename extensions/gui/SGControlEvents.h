#pragma once

// The control events and the handler form shared by the controls and the layout reader.
namespace sg {

class SGObject;

namespace extension {

// Bit mask of control events.
typedef unsigned int SGControlEvent;
enum : SGControlEvent {
    SGControlEventTouchDown = 1 << 0,
    SGControlEventTouchDragInside = 1 << 1,
    SGControlEventTouchDragOutside = 1 << 2,
    SGControlEventTouchDragEnter = 1 << 3,
    SGControlEventTouchDragExit = 1 << 4,
    SGControlEventTouchUpInside = 1 << 5,
    SGControlEventTouchUpOutside = 1 << 6,
    SGControlEventTouchCancel = 1 << 7,
    SGControlEventValueChanged = 1 << 8,
};

// A handler of a target object: (sender, the single event bit it was registered for).
typedef void (SGObject::*SEL_SGControlHandler)(SGObject*, SGControlEvent);

} // namespace extension
} // namespace sg

#define sgcontrol_selector(_SELECTOR) (sg::extension::SEL_SGControlHandler)(&_SELECTOR)
