/*
 * Converts a layout's type-coded positions, sizes and scales into plain values by switching on the
 * type. The position and size functions return a result and touch no node, while setRelativeScale
 * writes straight to the node it is given. All three take the resolution scale from SGBReader's
 * static getter at call time, so changing it later leaves earlier results as they were.
 */
#include "extensions/layout-reader/SGBRelativePositioning.h"

#include <cmath>

#include "engine/base/SGLog.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBReader.h"

namespace sg {
namespace extension {

SGPoint getAbsolutePosition(const SGPoint& pt, int type, const SGSize& containerSize,
                            const char*)
{
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (type) {
    case kSGBPositionTypeRelativeBottomLeft:
        return pt;
    case kSGBPositionTypeRelativeTopLeft:
        // Here y counts down from the top edge: in a container 320 high, y = 20 gives 300.
        return SGPoint(pt.x, h - pt.y);
    case kSGBPositionTypeRelativeTopRight:
        return SGPoint(w - pt.x, h - pt.y);
    case kSGBPositionTypeRelativeBottomRight:
        return SGPoint(w - pt.x, pt.y);
    case kSGBPositionTypePercent:
        // Truncation drops the fraction toward zero: 50 percent of a width of 375 is 187.5, giving
        // 187.
        return SGPoint(std::trunc(w * pt.x / 100.0f), std::trunc(h * pt.y / 100.0f));
    case kSGBPositionTypeMultiplyResolution: {
        const float scale = SGBReader::getResolutionScale();
        return SGPoint(pt.x * scale, pt.y * scale);
    }
    default:
        return SGPoint(0, 0);
    }
}

SGSize getRelativeSize(const SGSize& size, int type, const SGSize& containerSize)
{
    const float w = size.width;
    const float h = size.height;
    switch (type) {
    case kSGBSizeTypeAbsolute:
        return size;
    case kSGBSizeTypePercent:
        return SGSize(std::trunc(w * containerSize.width / 100.0f),
                      std::trunc(h * containerSize.height / 100.0f));
    case kSGBSizeTypeRelativeContainer:
        // The size acts as a total inset: 20 x 10 in a 480 x 320 container gives 460 x 310.
        return SGSize(containerSize.width - w, containerSize.height - h);
    case kSGBSizeTypeHorizontalPercent:
        // Only the width is a percentage; the height passes through untruncated.
        return SGSize(std::trunc(w * containerSize.width / 100.0f), h);
    case kSGBSizeTypeVerticalPercent:
        return SGSize(w, std::trunc(h * containerSize.height / 100.0f));
    case kSGBSizeTypeMultiplyResolution: {
        const float scale = SGBReader::getResolutionScale();
        return SGSize(w * scale, h * scale);
    }
    default:
        SGLog("Unknown SGB type.");
        return size;
    }
}

void setRelativeScale(SGNode* node, float scaleX, float scaleY, int type, const char*)
{
    // Any other type applies both factors unchanged. The node must not be null.
    if (type == kSGBScaleTypeMultiplyResolution) {
        const float scale = SGBReader::getResolutionScale();
        scaleX *= scale;
        scaleY *= scale;
    }
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

} // namespace extension
} // namespace sg
