/*
 * Accumulates the dt given to updateTime(), pausing while the latest checkpoint record's second
 * field is true; it listens from construction to destruction.
 */
#include "app/context/context.h"

namespace pibo {

context::context()
{
    _notifications._checkpoint.add(this);
}

context::~context()
{
    _notifications._checkpoint.remove(this);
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
