/*
 * Stores each button's reported state, then relays the report to the observers registered at that
 * moment.
 */
#include "game/commons/pad.h"

#include <vector>

namespace pibo::commons::notification::pad {

notifier& notifier::instance()
{
    static notifier s_notifier;
    return s_notifier;
}

void notifier::notify(button b, bool pressed)
{
    // Stored before the pass, so isHeld already answers with the new state inside handle.
    if (b < kButtons) {
        _held[b] = pressed;
    }
    const std::vector<observer*> pass(_observers.begin(), _observers.end());
    for (observer* o : pass) {
        if (contains(o)) {
            o->handle(b, pressed);
        }
    }
}

} // namespace pibo::commons::notification::pad
