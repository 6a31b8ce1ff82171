/*
 * Implements a rotary control whose value is shown by a progress timer and by the rotation of a
 * thumb. A drag is turned into the change of angle about the timer's position since the last touch
 * point, and that change is added to the value. Touches, range changes and initialisation all go
 * through setValue, which clamps the value, redraws both parts and sends the value-changed event.
 * The sprites must be set before the control accepts touches.
 */
#include "extensions/gui/SGControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SGLog.h"
#include "engine/scene/SGTouch.h"

namespace sg {
namespace extension {

SGControlPotentiometer::~SGControlPotentiometer() = default;

SGControlPotentiometer* SGControlPotentiometer::create()
{
    return sgCreate<SGControlPotentiometer>();
}

SGControlPotentiometer* SGControlPotentiometer::create(const char* backgroundFile,
                                                       const char* progressFile,
                                                       const char* thumbFile)
{
    SGSprite* track = SGSprite::create(backgroundFile);
    SGSprite* thumb = SGSprite::create(thumbFile);
    SGSprite* progressSprite = SGSprite::create(progressFile);
    // A progress image that fails to load leaves the timer null, and the initialiser below then
    // refuses the whole set.
    SGProgressTimer* progress = progressSprite ? SGProgressTimer::create(progressSprite) : nullptr;
    return sgCreate<SGControlPotentiometer>([&](SGControlPotentiometer* p) {
        return p->initWithTrackSprite_ProgressTimer_ThumbSprite(track, progress, thumb);
    });
}

bool SGControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(
    SGSprite* trackSprite, SGProgressTimer* progressTimer, SGSprite* thumbSprite)
{
    if (!trackSprite || !progressTimer || !thumbSprite) {
        SGLog("SGControlPotentiometer: a track, progress timer and thumb are all needed");
        return false;
    }
    // The order matters: init sets the range that setValue divides by, and setSprites supplies the
    // parts that setValue then turns to their starting position.
    if (!init())
        return false;
    setSprites(trackSprite, progressTimer, thumbSprite);
    setValue(0);
    return true;
}

bool SGControlPotentiometer::init()
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    m_fMinimumValue = 0;
    m_fMaximumValue = 1;
    m_fValue = 0;
    return true;
}

void SGControlPotentiometer::setSprites(SGSprite* trackSprite, SGProgressTimer* progressTimer,
                                        SGSprite* thumbSprite)
{
    if (!trackSprite || !progressTimer || !thumbSprite)
        return;
    // Takes the previous parts out first, or they would stay on screen under the new ones. The
    // casts give the list a single element type.
    for (SGNode* old : {static_cast<SGNode*>(m_trackSprite.get()),
                        static_cast<SGNode*>(m_progressTimer.get()),
                        static_cast<SGNode*>(m_thumbSprite.get())}) {
        if (old && old->getParent() == this)
            removeChild(old, true);
    }
    m_trackSprite = trackSprite;
    m_progressTimer = progressTimer;
    m_thumbSprite = thumbSprite;
    // The thumb turns about the same point that touches are measured from.
    thumbSprite->setPosition(progressTimer->getPosition());
    // Repeats the dimming of setEnabled, since the sprites may be replaced while the control is
    // disabled.
    thumbSprite->setOpacity(isEnabled() ? 255 : 128);
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    setContentSize(trackSprite->getContentSize());
}

void SGControlPotentiometer::setValue(float value)
{
    m_fValue = std::min(m_fMaximumValue, std::max(m_fMinimumValue, value));
    const float range = m_fMaximumValue - m_fMinimumValue;
    // With a range of 10 to 30, a value of 15 gives 0.25, so the timer shows 25 percent and the
    // thumb turns 90 degrees. An empty range gives 0 instead of a division by zero.
    const float fraction = range != 0 ? (m_fValue - m_fMinimumValue) / range : 0;
    if (m_progressTimer)
        m_progressTimer->setPercentage(fraction * 100.0f);
    if (m_thumbSprite)
        m_thumbSprite->setRotation(fraction * 360.0f);
    // Sent on every call, even when clamping leaves the value unchanged.
    sendActionsForControlEvents(SGControlEventValueChanged);
}

void SGControlPotentiometer::setMinimumValue(float value)
{
    m_fMinimumValue = value;
    // Pushes the maximum up to keep the range open: a minimum of 5 with a maximum of 1 makes the
    // maximum 6.
    if (m_fMinimumValue >= m_fMaximumValue)
        m_fMaximumValue = m_fMinimumValue + 1;
    setValue(m_fMaximumValue);
}

void SGControlPotentiometer::setMaximumValue(float value)
{
    m_fMaximumValue = value;
    // The mirror case: a maximum of 0 with a minimum of 0 moves the minimum to -1.
    if (m_fMinimumValue >= m_fMaximumValue)
        m_fMinimumValue = m_fMaximumValue - 1;
    setValue(m_fMinimumValue);
}

void SGControlPotentiometer::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

bool SGControlPotentiometer::isTouchInside(SGTouch* touch)
{
    if (!m_progressTimer)
        return false;
    const float distance =
        distanceBetweenPointAndPoint(m_progressTimer->getPosition(), getTouchLocation(touch));
    const SGSize size = getContentSize();
    // The touch area is a circle, not the whole rectangle: a 100 by 80 control reacts within 40 of
    // the centre.
    return distance < std::min(size.width / 2, size.height / 2);
}

float SGControlPotentiometer::distanceBetweenPointAndPoint(SGPoint a, SGPoint b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float SGControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    SGPoint beginLineA, SGPoint endLineA, SGPoint beginLineB, SGPoint endLineB)
{
    const float a = endLineA.x - beginLineA.x;
    const float b = endLineA.y - beginLineA.y;
    const float c = endLineB.x - beginLineB.x;
    const float d = endLineB.y - beginLineB.y;
    // With x passed first, the angle is measured from the positive y axis towards positive x. Line
    // A along x and line B along y give 90 - 0 = 90 degrees.
    const float atanA = std::atan2(a, b);
    const float atanB = std::atan2(c, d);
    return float(double(atanA - atanB) * 180.0 / M_PI);
}

bool SGControlPotentiometer::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!m_thumbSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // The first move is measured from here, so touching the dial does not make the value jump.
    m_previousLocation = getTouchLocation(touch);
    setSelected(true);
    m_thumbSprite->setColor(sgColor3B{166, 166, 166});
    return true;
}

void SGControlPotentiometer::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (!m_thumbSprite)
        return;
    const SGPoint location = getTouchLocation(touch);
    const SGPoint centre = m_progressTimer->getPosition();
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
        centre, location, centre, m_previousLocation);
    // Takes the short way round where the angle wraps: moving from 170 to -170 degrees gives -340,
    // which becomes 20.
    if (angle > 180)
        angle -= 360;
    else if (angle < -180)
        angle += 360;
    setValue(m_fValue + angle / 360.0f * (m_fMaximumValue - m_fMinimumValue));
    // Updated even when the value was clamped, so turning back from an end takes effect at once.
    m_previousLocation = location;
}

void SGControlPotentiometer::sgTouchEnded(SGTouch*, SGEvent*)
{
    if (!m_thumbSprite)
        return;
    // Puts back plain white, which also replaces any tint the thumb had before the touch.
    m_thumbSprite->setColor(sgColor3B{255, 255, 255});
    setSelected(false);
}

} // namespace extension
} // namespace sg
