#pragma once

// Calls that break a documented precondition: Debug and sanitizer builds must stop with
// the assertion's message, release builds must refuse and go on.
#include <gtest/gtest.h>

namespace pibo::test {

#if defined(NDEBUG) && !defined(PIBO_ASSERT_STOPS)
constexpr bool kAssertionsStop = false;
#else
constexpr bool kAssertionsStop = true;
#endif

// Runs the call (in a child process where it stops); true when it ran here, so the caller
// can check that nothing changed.
template <typename Call> bool refused(Call&& call, const char* message)
{
    if (kAssertionsStop) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(call(), message);
        return false;
    }
    call();
    return true;
}

} // namespace pibo::test
