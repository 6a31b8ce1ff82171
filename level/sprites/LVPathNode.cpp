/*
 * Carries a sprite from point to point by interpolating on elapsed time, and at the last point
 * stops, turns back or starts again. Each update works on one segment: it picks the end and the
 * heading, moves the sprite through transformPosition and transformRotation so that a body
 * follows, then advances the index and posts notifications. Posting comes last because an observer
 * may destroy the node, so that part works from local copies.
 */
#include "level/sprites/LVPathNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SGNotificationCenter.h"
#include "level/base/LVSettings.h"
#include "level/sprites/LVSprite.h"

using sg::SGPoint;

const char* const kLVPathMovementHasChangedPointNotification =
    "LVPathMovementHasChangedPointNotification";
const char* const kLVPathMovementHasEndedNotification = "LVPathMovementHasEndedNotification";

namespace {

std::uint64_t s_nextSerial = 1;

} // namespace

LVPathNode::LVPathNode(const std::vector<SGPoint>& points, LVSprite* sprite)
    : m_sprite(sprite), m_points(points), m_serial(s_nextSerial++)
{
    m_initialAngle = sprite ? sprite->getRotation() : 0.0f;
    if (!m_points.empty()) {
        m_previous = m_points.front();
    }
}

void LVPathNode::setSpeed(float seconds)
{
    m_speed = seconds;
    // Five points in 2 seconds make four segments of 0.5 each. Until this is called the segment
    // time keeps its default, whatever the number of points.
    m_segmentTime = seconds / (static_cast<float>(m_points.size()) - 1.0f);
}

void LVPathNode::setStartAtEndPoint(bool startAtEnd)
{
    m_startAtEnd = startAtEnd;
    if (startAtEnd) {
        std::reverse(m_points.begin(), m_points.end());
    }
}

void LVPathNode::restart()
{
    m_current = 0;
    m_elapsed = 0;
}

// theta is the angle off the vertical, 0 to 90, and the branches place it in its quadrant. From b
// (0,0) to a (10,10) theta is 45 and the result 225. Equal points give 180.
float LVPathNode::rotationBetween(const SGPoint& a, const SGPoint& b)
{
    const float dx = std::fabs(a.x - b.x);
    const float dy = std::fabs(a.y - b.y);
    const float theta = static_cast<float>(static_cast<double>(std::atan2(dx, dy) * 180.0f) / M_PI);
    if (a.y < b.y) {
        return b.x >= a.x ? theta : 360.0f - theta;
    }
    return a.x >= b.x ? 180.0f + theta : 180.0f - theta;
}

void LVPathNode::update(float dt)
{
    if (LVSettings::sharedInstance()->isLevelPaused() || !m_sprite || m_paused || m_points.empty()) {
        return;
    }
    const int count = static_cast<int>(m_points.size());
    const SGPoint start = m_points[m_current];
    const SGPoint before = m_current == 0 ? m_points[0] : m_points[m_current - 1];
    // Used only at the last point, where no next segment gives a heading.
    const float backAngle =
        m_current == 0 ? m_initialAngle + 270.0f : rotationBetween(start, before);

    SGPoint end;
    float angle;
    bool finished = false;
    bool ended = false;
    if (m_current + 1 < count) {
        end = m_points[m_current + 1];
        angle = rotationBetween(end, start);
    } else {
        end = start;
        angle = backAngle;
        if (m_cyclic) {
            if (!m_restartOtherEnd) {
                std::reverse(m_points.begin(), m_points.end());
            }
            if (m_flipX) {
                m_sprite->setFlipX(!m_sprite->isFlipX());
            }
            if (m_flipY) {
                m_sprite->setFlipY(!m_sprite->isFlipY());
            }
            // The step below raises this to 0, so the next update starts from the first point, and
            // a cyclic end posts both notifications. start and end are copies, so the reversal
            // above does not disturb this update.
            m_current = -1;
        }
        ended = true;
        finished = !m_cyclic;
    }

    if (m_orientation == 1) {
        angle += 90.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }

    // A zero time per segment (speed 0) reaches the segment's end at once instead of 0/0.
    float t = m_segmentTime > 0.0f ? static_cast<float>(m_elapsed) / m_segmentTime : 1.0f;
    t = std::min(t, 1.0f);
    const SGPoint position(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
    // Relative movement adds only the step since the last update, so whatever else moved the
    // sprite is kept.
    const SGPoint target =
        m_relative ? m_sprite->getPosition() + (position - m_previous) : position;
    m_sprite->transformPosition(target);
    m_previous = position;
    if (m_orientation != 0) {
        m_sprite->transformRotation(angle);
    }

    bool changedPoint = false;
    const double ex = static_cast<double>(m_previous.x) - end.x;
    const double ey = static_cast<double>(m_previous.y) - end.y;
    // The clock restarts on arrival and dt is added after: with 0.5 per segment and dt 0.25, the
    // next update is already halfway along the next segment. Time beyond the segment's end is
    // dropped, and two equal points are passed in a single update.
    if (std::sqrt(ex * ex + ey * ey) < 0.001 && m_current + 1 < count) {
        m_elapsed = 0;
        m_current += 1;
        changedPoint = true;
    }
    m_elapsed += dt;

    if (!ended && !changedPoint) {
        return;
    }
    // From here on this node may be gone: observers can stop or replace the movement, or
    // drop the sprite's last reference (kept alive here until the frame's pool drains).
    LVSprite* sprite = m_sprite;
    const std::uint64_t serial = m_serial;
    sprite->retain();
    sg::SGNotificationCenter* center = sg::SGNotificationCenter::sharedNotificationCenter();
    if (ended) {
        center->postNotification(kLVPathMovementHasEndedNotification, sprite);
    }
    if (changedPoint && sprite->pathNode() && sprite->pathNode()->serial() == serial) {
        center->postNotification(kLVPathMovementHasChangedPointNotification, sprite);
    }
    if (finished && sprite->pathNode() && sprite->pathNode()->serial() == serial) {
        sprite->stopPathMovement();
    }
    sprite->autorelease();
}
