#pragma once

// One movement of a level sprite along the points of a path: a fixed time per segment, the
// sprite (and its body) moved every update, optionally turned along the segment, and at the
// end stopped, run back or restarted. Owned by the sprite, which advances it from its update.
#include <cstdint>
#include <vector>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

class LVSprite;

extern const char* const kLVPathMovementHasChangedPointNotification;
extern const char* const kLVPathMovementHasEndedNotification;

class LVPathNode : public sg::SGObject
{
public:
    LVPathNode(const std::vector<sg::SGPoint>& points, LVSprite* sprite);

    // Notifications are posted once the node has moved the sprite; an observer may stop or
    // replace the movement (destroying this node) from inside them.
    void update(float dt) override;

    // Seconds for the whole path; every segment takes the same share.
    void setSpeed(float seconds);
    float speed() const { return m_speed; }
    float segmentTime() const { return m_segmentTime; }
    // True reverses the points in place (again on every call with true).
    void setStartAtEndPoint(bool startAtEnd);
    bool startAtEndPoint() const { return m_startAtEnd; }
    // Back to the first point of the current order; the previous position stays.
    void restart();

    // The angle in degrees of the move from b to a: up 180, right 270, down 0, left 90.
    static float rotationBetween(const sg::SGPoint& a, const sg::SGPoint& b);

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isCyclic() const { return m_cyclic; }
    void setCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool restartsAtOtherEnd() const { return m_restartOtherEnd; }
    void setRestartsAtOtherEnd(bool restart) { m_restartOtherEnd = restart; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    bool flipXAtEnd() const { return m_flipX; }
    void setFlipXAtEnd(bool flip) { m_flipX = flip; }
    bool flipYAtEnd() const { return m_flipY; }
    void setFlipYAtEnd(bool flip) { m_flipY = flip; }
    bool isRelative() const { return m_relative; }
    void setRelative(bool relative) { m_relative = relative; }

    const std::vector<sg::SGPoint>& points() const { return m_points; }
    int currentPoint() const { return m_current; }
    // Distinguishes this node from a later one at the same address.
    std::uint64_t serial() const { return m_serial; }

private:
    LVSprite* m_sprite;
    std::vector<sg::SGPoint> m_points;
    float m_speed = 2.2f;
    float m_segmentTime = 0.01f;
    bool m_startAtEnd = false;
    bool m_cyclic = false;
    bool m_restartOtherEnd = false;
    int m_orientation = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    int m_current = 0;
    double m_elapsed = 0;
    bool m_paused = false;
    float m_initialAngle = 0;
    sg::SGPoint m_previous;
    bool m_relative = false;
    std::uint64_t m_serial;
};
