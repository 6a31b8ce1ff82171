#pragma once

#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"

namespace sg {

// Keeps a followed node at the centre of the window by moving the target (normally the layer
// holding it), optionally never showing anything outside a world rectangle. Runs until the
// followed node stops running; holds the followed node alive meanwhile.
class SGFollow : public SGAction
{
public:
    SGFollow();
    ~SGFollow() override;

    // A zero rectangle means no boundary. The followed node must not be null.
    static SGFollow* create(SGNode* followedNode, const SGRect& rect = SGRectZero);
    // Reads the window size here, and again whenever a step finds it changed (a resized
    // window), so the followed node stays centred and the boundary fits the new window.
    bool initWithTarget(SGNode* followedNode, const SGRect& rect = SGRectZero);

    SGObject* copyWithZone(SGZone* zone) override;
    bool isDone() override;
    void stop() override;
    void step(float dt) override;

protected:
    // The screen sizes and the boundary for a window of that size.
    void fitWindow(const SGSize& winSize);

    SGNode* m_pobFollowedNode = nullptr;
    SGRect m_obWorldRect;
    bool m_bBoundarySet = false;
    // The world fits inside the window on both axes: the target never moves.
    bool m_bBoundaryFullyCovered = false;
    SGPoint m_obHalfScreenSize;
    SGPoint m_obFullScreenSize;
    // Limits of the target's position: x in [left, right], y in [bottom, top].
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    float m_fTopBoundary = 0.0f;
    float m_fBottomBoundary = 0.0f;
};

} // namespace sg
