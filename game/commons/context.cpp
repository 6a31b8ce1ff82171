/*
 * Keeps the play clock and publishes the newest context as the current instance.
 */
#include "game/commons/context.h"

namespace pibo {

namespace {

context* s_instance = nullptr;

} // namespace

context::context()
{
    _notifications._checkpoint.add(this);
    s_instance = this;
}

context::~context()
{
    _notifications._checkpoint.remove(this);
    // With A made before B, destroying A leaves B current; only the current context clears the
    // pointer.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

context* context::instance()
{
    return s_instance;
}

float context::updateTime(float dt)
{
    if (timeIsUpdatable_) {
        time_ += dt;
    }
    return time_;
}

void context::handle(const notification<unsigned int, bool, bool>::record& checkpoint)
{
    timeIsUpdatable_ = !std::get<1>(checkpoint);
}

} // namespace pibo
