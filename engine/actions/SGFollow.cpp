/*
 * Moves the target opposite to a followed node so that the node stays at the middle of the window,
 * optionally within limits taken from a world rectangle. fitWindow derives those limits from the
 * window size, first at initialisation and again from step whenever the size has changed. The
 * action has no duration and lasts as long as the followed node is running. It holds a reference
 * to that node, so a successful initWithTarget has to come before isDone or step.
 */
#include "engine/actions/SGFollow.h"

#include "engine/actions/SGActionCopy.h"
#include "engine/base/SGAssert.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"

namespace sg {

SGFollow::SGFollow() = default;

SGFollow::~SGFollow()
{
    SG_SAFE_RELEASE(m_pobFollowedNode);
}

SGFollow* SGFollow::create(SGNode* followedNode, const SGRect& rect)
{
    return sgCreate<SGFollow>(
        [&](SGFollow* follow) { return follow->initWithTarget(followedNode, rect); });
}

bool SGFollow::initWithTarget(SGNode* followedNode, const SGRect& rect)
{
    if (!SG_ASSERT(followedNode != nullptr, "follow: null followed node"))
        return false;
    // Retained before the old node is released, so passing the node already being followed cannot
    // destroy it.
    followedNode->retain();
    SG_SAFE_RELEASE(m_pobFollowedNode);
    m_pobFollowedNode = followedNode;

    // A zero rectangle means the target may move without limits.
    m_bBoundarySet = !rect.equals(SGRectZero);
    m_obWorldRect = rect;
    // Must come after the rectangle and its flag are stored, since fitWindow reads both.
    fitWindow(SGDirector::sharedDirector()->getWinSize());
    return true;
}

void SGFollow::fitWindow(const SGSize& winSize)
{
    // Cleared first because the code below only ever sets it to true, and this method runs again
    // after a resize.
    m_bBoundaryFullyCovered = false;
    m_obFullScreenSize = SGPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

    if (m_bBoundarySet) {
        const float x = m_obWorldRect.origin.x;
        const float y = m_obWorldRect.origin.y;
        const float w = m_obWorldRect.size.width;
        const float h = m_obWorldRect.size.height;
        // The limits are positions of the target, hence the negative signs. A world of 1000 by 800
        // at the origin in a window of 480 by 320 allows x from -520 to 0 and y from -480 to 0.
        m_fLeftBoundary = -((x + w) - m_obFullScreenSize.x);
        m_fRightBoundary = -x;
        m_fTopBoundary = -y;
        m_fBottomBoundary = -((y + h) - m_obFullScreenSize.y);

        // A world smaller than the window is held centred on that axis.
        if (m_fRightBoundary < m_fLeftBoundary) {
            // A world 400 wide at x = 0 in a window 480 wide gives left 80 and right 0, so both
            // become 40, leaving 40 on each side.
            m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
        }
        if (m_fTopBoundary < m_fBottomBoundary) {
            m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
        }
        if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary) {
            m_bBoundaryFullyCovered = true;
        }
    }
}

SGObject* SGFollow::copyWithZone(SGZone* zone)
{
    // The boundary state is copied as it is: the copy does not read the window size again.
    return sgCopyActionWithZone<SGFollow, SGAction>(this, zone, [this](SGFollow* copy) {
        // The copy's destructor releases the node, so the copy needs a reference of its own.
        m_pobFollowedNode->retain();
        SG_SAFE_RELEASE(copy->m_pobFollowedNode);
        copy->m_pobFollowedNode = m_pobFollowedNode;
        copy->m_bBoundarySet = m_bBoundarySet;
        copy->m_obWorldRect = m_obWorldRect;
        copy->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
        copy->m_obHalfScreenSize = m_obHalfScreenSize;
        copy->m_obFullScreenSize = m_obFullScreenSize;
        copy->m_fLeftBoundary = m_fLeftBoundary;
        copy->m_fRightBoundary = m_fRightBoundary;
        copy->m_fTopBoundary = m_fTopBoundary;
        copy->m_fBottomBoundary = m_fBottomBoundary;
    });
}

bool SGFollow::isDone()
{
    return !m_pobFollowedNode->isRunning();
}

void SGFollow::stop()
{
    SGAction::stop();
}

void SGFollow::step(float /*dt*/)
{
    if (!m_pTarget) {
        return;
    }
    const SGSize winSize = SGDirector::sharedDirector()->getWinSize();
    if (winSize.width != m_obFullScreenSize.x || winSize.height != m_obFullScreenSize.y) {
        fitWindow(winSize);
    }
    if (m_bBoundarySet) {
        if (m_bBoundaryFullyCovered) {
            return;
        }
        // With a window of 480 by 320 and the node at (600, 300), this is (240 - 600, 160 - 300) =
        // (-360, -140), which is then clamped on each axis.
        const SGPoint p = m_obHalfScreenSize - m_pobFollowedNode->getPosition();
        m_pTarget->setPosition(SGPoint(clampf(p.x, m_fLeftBoundary, m_fRightBoundary),
                                       clampf(p.y, m_fBottomBoundary, m_fTopBoundary)));
    } else {
        m_pTarget->setPosition(m_obHalfScreenSize - m_pobFollowedNode->getPosition());
    }
}

} // namespace sg
