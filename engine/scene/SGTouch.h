#pragma once

// One finger, here the left mouse button, from press to release. Points are
// in view coordinates: design-resolution points, origin top left, y down.
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

namespace sg {

class SGTouch : public SGObject
{
public:
    SGTouch() = default;

    SGPoint getLocationInView() const { return m_point; }
    SGPoint getPreviousLocationInView() const { return m_prevPoint; }
    SGPoint getStartLocationInView() const { return m_startPoint; }

    // The same points in GL coordinates, through the director.
    SGPoint getLocation() const;
    SGPoint getPreviousLocation() const;
    SGPoint getStartLocation() const;
    SGPoint getDelta() const;

    // The previous point takes the old point; the first call also sets the
    // start point.
    void setTouchInfo(int id, float x, float y);
    int getID() const { return m_nId; }

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    SGPoint m_startPoint;
    SGPoint m_point;
    SGPoint m_prevPoint;
};

} // namespace sg
