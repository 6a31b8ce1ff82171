/*
 * Ties each pad control's entry in the shared notifier to its own lifetime, and checks hero,
 * context and running game before input may count.
 */
#include "game/character/observer.h"

#include "game/character/character.h"
#include "game/commons/context.h"

namespace pibo::character {

observer::observer(pibo::sprites::character* owner) : hero(owner)
{
    pibo::commons::notification::pad::notifier::instance().insert(this);
}

observer::~observer()
{
    pibo::commons::notification::pad::notifier::instance().erase(this);
}

bool observer::isActive() const
{
    pibo::context* play = pibo::context::instance();
    return hero->isControllable() && play != nullptr && play->gameIsRunning_;
}

} // namespace pibo::character
