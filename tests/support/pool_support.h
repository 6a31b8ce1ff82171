#pragma once

// Drains the current autorelease pool, as the end of a frame does.
#include "engine/base/SGAutoreleasePool.h"

namespace pibotest {

inline void drain()
{
    sg::SGPoolManager::sharedPoolManager()->pop();
}

} // namespace pibotest
