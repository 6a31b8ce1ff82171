#pragma once

// SG_ASSERT(cond, msg): checks a precondition. Debug and sanitizer builds stop with the
// message; release builds log it once per call site and go on, so the caller must still
// take the safe way out:
//     if (!SG_ASSERT(child != nullptr, "addChild: null child")) return;
namespace sg {

// Logs "assertion failed" with the place and message; stops the process when the build
// asks for it. Returns false so the macro can guard a safe return.
bool sgAssertFailed(const char* condition, const char* message, const char* file, int line,
                    bool* loggedOnce);

} // namespace sg

#define SG_ASSERT(cond, msg)                                                                       \
    ((cond) ? true : [&]() {                                                                      \
        static bool sgAssertLogged = false;                                                        \
        return ::sg::sgAssertFailed(#cond, (msg), __FILE__, __LINE__, &sgAssertLogged);          \
    }())
