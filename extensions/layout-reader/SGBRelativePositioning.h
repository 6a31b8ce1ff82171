#pragma once

// Positions, sizes and scales of a layout relative to their container.
#include "engine/base/SGGeometry.h"

namespace sg {

class SGNode;

namespace extension {

// The point placed by its position type inside a container of the given size; (0, 0) for
// an unknown type.
SGPoint getAbsolutePosition(const SGPoint& pt, int type, const SGSize& containerSize,
                            const char* propName);
// The size by its size type inside the container; an unknown type logs and keeps the size.
SGSize getRelativeSize(const SGSize& size, int type, const SGSize& containerSize);
// Sets the node's X and Y scale, times the resolution scale for scale type 1.
void setRelativeScale(SGNode* node, float scaleX, float scaleY, int type, const char* propName);

} // namespace extension
} // namespace sg
