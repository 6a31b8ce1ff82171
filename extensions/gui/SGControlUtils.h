#pragma once

// Helpers shared by the controls: placing a framed sprite, colour-space conversion and
// the union of two rectangles.
#include "engine/base/SGGeometry.h"

namespace sg {

class SGNode;
class SGSprite;

namespace extension {

struct RGBA
{
    double r, g, b, a;
};

// Hue in degrees from 0 up to 360; saturation and value from 0 to 1.
struct HSV
{
    double h, s, v;
};

class SGControlUtils
{
public:
    // A sprite of the named frame, placed and added to the target; null when there is no
    // such frame.
    static SGSprite* addSpriteToTargetWithPosAndAnchor(const char* spriteName, SGNode* target,
                                                       SGPoint pos, SGPoint anchor);
    // Black gives hue -1; the alpha is not used.
    static HSV HSVfromRGB(RGBA value);
    // Without saturation the colour is the grey of its value.
    static RGBA RGBfromHSV(HSV value);
    static SGRect SGRectUnion(const SGRect& rect1, const SGRect& rect2);
};

} // namespace extension
} // namespace sg
