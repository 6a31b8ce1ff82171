/*
 * Returns a string literal, so callers never free the pointer.
 */
#include "engine/scene/SGVersion.h"

namespace sg {

const char* sgVersion()
{
    return "2.2.3";
}

} // namespace sg
