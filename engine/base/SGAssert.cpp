#include "engine/base/SGAssert.h"
#include <cstdio>
#include <cstdlib>
#include "engine/base/SGLog.h"

namespace sg {

namespace {
#if !defined(NDEBUG) || defined(PIBO_ASSERT_STOPS)
constexpr bool kStop = true;
#else
constexpr bool kStop = false;
#endif
} // namespace

bool sgAssertFailed(const char* condition, const char* message, const char* file, int line,
                    bool* loggedOnce)
{
    if (kStop) {
        // Standard error too: the log goes to standard output, which a dying process may not flush.
        std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", message ? message : "",
                     condition, file, line);
        std::abort();
    }
    if (!*loggedOnce) {
        *loggedOnce = true;
        SGLog("assertion failed: %s (%s) at %s:%d", message ? message : "", condition, file, line);
    }
    return false;
}

} // namespace sg
