#pragma once

#include "engine/base/SGTypes.h"
#include "engine/files/ZipUtils.h"

namespace sg {

// The most tiles one map may place: their quads and quad indices together stay
// within the 256 MiB the inflater allows for a map's data. A map asking for more
// is refused.
constexpr unsigned int kSGMaxMapTiles =
    ZipUtils::kMaxInflatedSize / (sizeof(sgV3F_C4B_T2F_Quad) + 6 * sizeof(unsigned short));

} // namespace sg
