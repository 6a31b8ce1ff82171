#include "engine/base/SGLog.h"

#include <cstdarg>
#include <cstdio>

namespace sg {

void SGLog(const char* format, ...)
{
    char text[16384];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write per line keeps lines from two threads from interleaving.
    std::printf("sg: %s\n", text);
    std::fflush(stdout);
}

} // namespace sg
