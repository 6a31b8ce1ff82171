/*
 * Maps a touch along a horizontal bar to a value and shows that value as a thumb position and a
 * progress width. A touch is brought into slider coordinates, held to the bar's width, turned into
 * a value within the allowed range and passed to setValue(), which clamps to the full range, lays
 * out the sprites and sends value-changed. The thumb's x is derived from m_value, and on release
 * the value is read back from it. Without sprites the value still works, while layout and touches
 * do nothing.
 */
#include "extensions/gui/SGControlSlider.h"

#include <algorithm>

#include "engine/base/SGLog.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlUtils.h"

namespace sg {
namespace extension {

SGControlSlider::~SGControlSlider() = default;

SGControlSlider* SGControlSlider::create()
{
    return sgCreate<SGControlSlider>();
}

// A sprite that fails to load is passed on as null and refused in initWithSprites(), so one check
// covers both ways of creating.
SGControlSlider* SGControlSlider::create(const char* bgFile, const char* progressFile,
                                         const char* thumbFile)
{
    SGSprite* background = SGSprite::create(bgFile);
    SGSprite* progress = SGSprite::create(progressFile);
    SGSprite* thumb = SGSprite::create(thumbFile);
    return create(background, progress, thumb);
}

SGControlSlider* SGControlSlider::create(SGSprite* backgroundSprite, SGSprite* progressSprite,
                                         SGSprite* thumbSprite)
{
    return sgCreate<SGControlSlider>([&](SGControlSlider* s) {
        return s->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    });
}

bool SGControlSlider::initWithSprites(SGSprite* backgroundSprite, SGSprite* progressSprite,
                                      SGSprite* thumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite) {
        SGLog("SGControlSlider: a background, progress and thumb sprite are all needed");
        return false;
    }
    // The range has to be in place before the sprites, because the layout and the clamping in
    // setValue() both use it.
    if (!init())
        return false;
    setSprites(backgroundSprite, progressSprite, thumbSprite);
    setValue(0);
    return true;
}

bool SGControlSlider::init()
{
    if (!SGControl::init())
        return false;
    setIgnoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    m_minimumValue = 0;
    m_maximumValue = 1;
    m_minimumAllowedValue = 0;
    m_maximumAllowedValue = 1;
    m_value = 0;
    return true;
}

void SGControlSlider::setSprites(SGSprite* backgroundSprite, SGSprite* progressSprite,
                                 SGSprite* thumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite)
        return;
    // A sprite that is passed in again is also taken off here, so addChild() below does not meet
    // one that already has a parent.
    for (SGSprite* old : {m_backgroundSprite.get(), m_progressSprite.get(), m_thumbSprite.get()}) {
        if (old && old->getParent() == this)
            removeChild(old, true);
    }
    m_backgroundSprite = backgroundSprite;
    m_progressSprite = progressSprite;
    m_thumbSprite = thumbSprite;

    // The sprites count as they stand before they are placed.
    const SGRect bounds =
        SGControlUtils::SGRectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(bounds.size);
    const SGSize size = getContentSize();
    backgroundSprite->setAnchorPoint(SGPoint(0.5f, 0.5f));
    backgroundSprite->setPosition(SGPoint(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    // Anchored at its left edge, the progress bar grows to the right as its width changes.
    progressSprite->setAnchorPoint(SGPoint(0, 0.5f));
    progressSprite->setPosition(SGPoint(0, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(SGPoint(0, size.height / 2));
    thumbSprite->setOpacity(isEnabled() ? 255 : 128);
    addChild(thumbSprite);
    needsLayout();
}

void SGControlSlider::setValue(float value)
{
    m_value = std::min(m_maximumValue, std::max(m_minimumValue, value));
    needsLayout();
    sendActionsForControlEvents(SGControlEventValueChanged);
}

// A raised minimum can push the whole range: from 0..1, a minimum of 5 gives 5..6, the allowed
// range follows to 5..6 and a value of 0 becomes 5.
void SGControlSlider::setMinimumValue(float value)
{
    m_minimumValue = value;
    m_minimumAllowedValue = value;
    if (m_minimumValue >= m_maximumValue)
        m_maximumValue = m_minimumValue + 1;
    clampAllowedRange();
    setValue(m_value);
}

// From 0..1, a maximum of -2 gives -3..-2, the allowed range becomes the same and a value of 0
// drops to -2.
void SGControlSlider::setMaximumValue(float value)
{
    m_maximumValue = value;
    m_maximumAllowedValue = value;
    if (m_minimumValue >= m_maximumValue)
        m_minimumValue = m_maximumValue - 1;
    clampAllowedRange();
    setValue(m_value);
}

void SGControlSlider::clampAllowedRange()
{
    // An allowed end left behind by a moved range would put touches outside it; it goes to
    // its own end of the range, so the allowed range never collapses onto the other end.
    if (m_minimumAllowedValue < m_minimumValue || m_minimumAllowedValue > m_maximumValue)
        m_minimumAllowedValue = m_minimumValue;
    if (m_maximumAllowedValue < m_minimumValue || m_maximumAllowedValue > m_maximumValue)
        m_maximumAllowedValue = m_maximumValue;
}

void SGControlSlider::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

void SGControlSlider::needsLayout()
{
    if (!m_thumbSprite || !m_progressSprite || !m_backgroundSprite)
        return;
    // With a range of 0..10, a value of 2.5 and a bar 200 wide, the fraction is 0.25 and the thumb
    // goes to x 50. An empty range counts as fraction 0 to avoid dividing by zero.
    const float range = m_maximumValue - m_minimumValue;
    const float fraction = range != 0 ? (m_value - m_minimumValue) / range : 0;
    SGPoint position = m_thumbSprite->getPosition();
    position.x = fraction * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPosition(position);

    // Cutting the texture rectangle to the thumb's x uncovers the image instead of squeezing it as
    // scaling would.
    SGRect rect = m_progressSprite->getTextureRect();
    rect.size.width = position.x;
    m_progressSprite->setTextureRect(rect, m_progressSprite->isTextureRectRotated(), rect.size);
}

bool SGControlSlider::isTouchInside(SGTouch* touch)
{
    SGPoint location = touch->getLocation();
    if (getParent())
        location = getParent()->convertToNodeSpace(location);
    // The box is in the parent's coordinates, like the converted touch. It is widened by half a
    // thumb on each side because the thumb's centre reaches the very ends of the bar: 100..300
    // with a thumb 30 wide accepts 85..315.
    SGRect box = boundingBox();
    const float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0;
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

// The inverse of the layout: x 50 on a bar 200 wide with range 0..10 gives 2.5, or 4 when the
// allowed range is 4..8. Needs the background sprite in place.
float SGControlSlider::valueForLocation(SGPoint location)
{
    const float width = m_backgroundSprite->getContentSize().width;
    const float v =
        m_minimumValue + (width > 0 ? location.x / width : 0) * (m_maximumValue - m_minimumValue);
    return std::max(m_minimumAllowedValue, std::min(m_maximumAllowedValue, v));
}

SGPoint SGControlSlider::locationFromTouch(SGTouch* touch)
{
    SGPoint location = convertToNodeSpace(touch->getLocation());
    const float width = m_backgroundSprite->getContentSize().width;
    location.x = std::min(width, std::max(0.0f, location.x));
    return location;
}

bool SGControlSlider::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!m_thumbSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    const SGPoint location = locationFromTouch(touch);
    setSelected(true);
    m_thumbSprite->setColor(sgColor3B{166, 166, 166});
    // The value jumps to the touched point at once, without waiting for a drag.
    setValue(valueForLocation(location));
    return true;
}

void SGControlSlider::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (!m_thumbSprite)
        return;
    setValue(valueForLocation(locationFromTouch(touch)));
}

void SGControlSlider::sgTouchEnded(SGTouch*, SGEvent*)
{
    if (!m_thumbSprite)
        return;
    // The thumb already stands where the last touch put it, so its position gives the final value,
    // sent once more while the slider still counts as selected.
    if (isSelected())
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    m_thumbSprite->setColor(sgColor3B{255, 255, 255});
    setSelected(false);
}

} // namespace extension
} // namespace sg
