/*
 * Keeps a touch's start, previous and current points in view coordinates and converts them through
 * the shared director on each request.
 */
#include "engine/scene/SGTouch.h"

#include "engine/scene/SGDirector.h"

namespace sg {

void SGTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    // Must run before m_point is overwritten: a move from (10, 20) to (13, 20) leaves (10, 20)
    // here.
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

SGPoint SGTouch::getLocation() const
{
    return SGDirector::sharedDirector()->convertToGL(m_point);
}

SGPoint SGTouch::getPreviousLocation() const
{
    return SGDirector::sharedDirector()->convertToGL(m_prevPoint);
}

SGPoint SGTouch::getStartLocation() const
{
    return SGDirector::sharedDirector()->convertToGL(m_startPoint);
}

SGPoint SGTouch::getDelta() const
{
    return getLocation() - getPreviousLocation();
}

} // namespace sg
