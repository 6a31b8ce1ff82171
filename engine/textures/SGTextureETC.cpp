/*
 * Refuses every file outright, so the size and name stay zero.
 */
#include "engine/textures/SGTextureETC.h"

namespace sg {

bool SGTextureETC::initWithFile(const char*)
{
    return false;
}

} // namespace sg
