/*
 * Converts colours between RGB and HSV, joins two rectangles, and creates and places a framed
 * sprite in one call. The functions keep no state and do not call each other. The two conversions
 * undo one another for colours that have a hue, except that the alpha comes back as 1.
 */
#include "extensions/gui/SGControlUtils.h"

#include <algorithm>

#include "engine/sprites/SGSprite.h"

namespace sg {
namespace extension {

SGSprite* SGControlUtils::addSpriteToTargetWithPosAndAnchor(const char* spriteName, SGNode* target,
                                                            SGPoint pos, SGPoint anchor)
{
    SGSprite* sprite = SGSprite::createWithSpriteFrameName(spriteName);
    // A missing frame leaves the target untouched; otherwise the target must not be null.
    if (!sprite)
        return nullptr;
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

HSV SGControlUtils::HSVfromRGB(RGBA value)
{
    HSV out;
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    out.v = max;
    if (!(max > 0.0)) {
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    const double delta = max - min;
    out.s = delta / max;
    // A grey has no hue, as black has none (0 / 0 below).
    if (!(delta > 0.0)) {
        out.h = -1.0;
        return out;
    }
    // The largest channel picks the hue's sector and the other two the offset from it. For (0.2,
    // 0.4, 0.8) blue leads with delta 0.6, so 4 + (0.2 - 0.4) / 0.6 is about 3.67, or 220 degrees.
    if (value.r >= max)
        out.h = (value.g - value.b) / delta;
    else if (value.g >= max)
        out.h = 2.0 + (value.b - value.r) / delta;
    else
        out.h = 4.0 + (value.r - value.g) / delta;
    out.h *= 60.0;
    // Red leading with more blue than green falls below zero: (1, 0, 0.5) gives -30, which becomes
    // 330.
    if (out.h < 0.0)
        out.h += 360.0;
    return out;
}

RGBA SGControlUtils::RGBfromHSV(HSV value)
{
    RGBA out;
    out.a = 1.0;
    if (!(value.s > 0.0)) {
        out.r = out.g = out.b = value.v;
        return out;
    }
    // i is the 60-degree sector and f the way through it. (220, 0.75, 0.8) gives i = 3, f = 0.67,
    // p = 0.2 and q = 0.4, so case 3 returns (0.2, 0.4, 0.8).
    const double hh = value.h >= 360.0 ? 0.0 : value.h / 60.0;
    const long i = long(hh);
    const double f = hh - double(i);
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - value.s * f);
    const double t = value.v * (1.0 - value.s * (1.0 - f));
    switch (i) {
    case 0:
        out.r = value.v, out.g = t, out.b = p;
        break;
    case 1:
        out.r = q, out.g = value.v, out.b = p;
        break;
    case 2:
        out.r = p, out.g = value.v, out.b = t;
        break;
    case 3:
        out.r = p, out.g = q, out.b = value.v;
        break;
    case 4:
        out.r = t, out.g = p, out.b = value.v;
        break;
    default:
        out.r = value.v, out.g = p, out.b = q;
        break;
    }
    return out;
}

SGRect SGControlUtils::SGRectUnion(const SGRect& rect1, const SGRect& rect2)
{
    const float x1 = std::min(rect1.getMinX(), rect2.getMinX());
    const float y1 = std::min(rect1.getMinY(), rect2.getMinY());
    const float x2 = std::max(rect1.getMaxX(), rect2.getMaxX());
    const float y2 = std::max(rect1.getMaxY(), rect2.getMaxY());
    return SGRect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace extension
} // namespace sg
