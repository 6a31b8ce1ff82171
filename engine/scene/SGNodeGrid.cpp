#include "engine/scene/SGNodeGrid.h"

namespace sg {

// Out of line so the protocol's vtable has one home.
SGNodeGrid::~SGNodeGrid() = default;

} // namespace sg
