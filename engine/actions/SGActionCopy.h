#pragma once

#include "engine/base/SGObject.h"

namespace sg {

// The copy protocol shared by the actions: fill the object a subclass passed down in the zone,
// or a new T; let Base copy its own fields first, then fill in T's through fill(copy).
template <class T, class Base, class Fill>
SGObject* sgCopyActionWithZone(T* source, SGZone* zone, Fill fill)
{
    SGZone* newZone = nullptr;
    T* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<T*>(zone->m_pCopyObject);
    } else {
        copy = new T();
        zone = newZone = new SGZone(copy);
    }
    source->Base::copyWithZone(zone);
    fill(copy);
    delete newZone;
    return copy;
}

// Allocates, initialises and autoreleases; init always succeeds for these actions.
template <class T, class... Args> T* sgCreateAction(Args&&... args)
{
    T* action = new T();
    action->initWithDuration(static_cast<Args&&>(args)...);
    action->autorelease();
    return action;
}

} // namespace sg
