#include "engine/platform/SGConfiguration.h"

namespace sg {

// Filled in by the window layer: read GL_VENDOR, GL_RENDERER, GL_VERSION,
// GL_EXTENSIONS, GL_MAX_TEXTURE_SIZE and GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS
// from the current context and hand them to setGPUInfo.
void SGConfiguration::gatherGPUInfo() {}

} // namespace sg
