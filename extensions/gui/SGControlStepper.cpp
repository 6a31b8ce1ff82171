/*
 * Steps a number down or up from touches on two adjoining buttons, once on release and repeatedly
 * while held. Pressing only marks the touched half and starts a timer; update() then steps in the
 * direction of that mark, and dragging off the control clears it and stops the timer. All changes
 * of the value end in setValueWithSendingEvent(), which wraps or clamps it, recolours the labels
 * and sends the event if asked. init() must set the range before setSprites(), since the label
 * colours depend on it.
 */
#include "extensions/gui/SGControlStepper.h"

#include "engine/base/SGLog.h"
#include "engine/scene/SGScheduler.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlUtils.h"

namespace sg {
namespace extension {

namespace {

const sgColor3B kLabelEnabled = {55, 55, 55};
const sgColor3B kLabelDisabled = {147, 147, 147};
const sgColor3B kPressed = {166, 166, 166};
const sgColor3B kWhite = {255, 255, 255};
const float kAutorepeatDelta = 0.15f;
// Counted in ticks: below this only each third tick steps, from here on each one does.
const int kAutorepeatIncreaseTreshold = 12;

} // namespace

SGControlStepper::~SGControlStepper()
{
    unscheduleAllSelectors();
}

SGControlStepper* SGControlStepper::create()
{
    return sgCreate<SGControlStepper>();
}

SGControlStepper* SGControlStepper::create(SGSprite* minusSprite, SGSprite* plusSprite)
{
    return sgCreate<SGControlStepper>(
        [&](SGControlStepper* s) { return s->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite); });
}

bool SGControlStepper::initWithMinusSpriteAndPlusSprite(SGSprite* minusSprite,
                                                        SGSprite* plusSprite)
{
    if (!minusSprite || !plusSprite) {
        SGLog("SGControlStepper: a minus and a plus sprite are both needed");
        return false;
    }
    if (!init())
        return false;
    setSprites(minusSprite, plusSprite);
    return true;
}

bool SGControlStepper::init()
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    m_bAutorepeat = true;
    m_bContinuous = true;
    m_dMinimumValue = 0;
    m_dMaximumValue = 100;
    m_dValue = 0;
    m_dStepValue = 1;
    m_bWraps = false;
    setIgnoreAnchorPointForPosition(false);
    return true;
}

void SGControlStepper::setSprites(SGSprite* minusSprite, SGSprite* plusSprite)
{
    if (!minusSprite || !plusSprite)
        return;
    // The labels are children of the buttons, so they leave together with them.
    for (SGSprite* old : {m_minusSprite.get(), m_plusSprite.get()}) {
        if (old && old->getParent() == this)
            removeChild(old, true);
    }
    const SGSize minus = minusSprite->getContentSize();
    const SGSize plus = plusSprite->getContentSize();
    m_minusSprite = minusSprite;
    minusSprite->setPosition(SGPoint(minus.width / 2, minus.height / 2));
    addChild(minusSprite);
    m_minusLabel = SGLabelTTF::create("-", "CourierNewPSMT", 40);
    if (m_minusLabel) {
        m_minusLabel->setPosition(SGPoint(minus.width / 2, minus.height / 2));
        minusSprite->addChild(m_minusLabel.get());
    }

    m_plusSprite = plusSprite;
    // The plus button starts where the minus button ends, and both centres share one height.
    // Widths of 40 and 50 put the centres at x 20 and 65.
    plusSprite->setPosition(SGPoint(minus.width + plus.width / 2, minus.height / 2));
    addChild(plusSprite);
    m_plusLabel = SGLabelTTF::create("+", "CourierNewPSMT", 40);
    if (m_plusLabel) {
        m_plusLabel->setPosition(SGPoint(plus.width / 2, plus.height / 2));
        plusSprite->addChild(m_plusLabel.get());
    }
    // The labels show which ends are reached.
    setValueWithSendingEvent(m_dValue, false);

    const SGRect bounds =
        SGControlUtils::SGRectUnion(minusSprite->boundingBox(), plusSprite->boundingBox());
    setContentSize(SGSize(minus.width + plus.width, bounds.size.height));
}

void SGControlStepper::setWraps(bool wraps)
{
    m_bWraps = wraps;
    // When wrapping, neither end stops the stepping, so both labels are set dark here once and
    // setValueWithSendingEvent() leaves them alone. Turning wrapping off recolours them through
    // the setValue() call below.
    if (wraps) {
        if (m_minusLabel)
            m_minusLabel->setColor(kLabelEnabled);
        if (m_plusLabel)
            m_plusLabel->setColor(kLabelEnabled);
    }
    setValue(m_dValue);
}

// The current value is checked against the new range and value-changed is sent even if it stays. A
// value now too low rises to the new minimum, or goes to the maximum when wrapping.
void SGControlStepper::setMinimumValue(double value)
{
    m_dMinimumValue = value;
    setValue(m_dValue);
}

void SGControlStepper::setMaximumValue(double value)
{
    m_dMaximumValue = value;
    setValue(m_dValue);
}

void SGControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

// Wrapping lands exactly on the opposite end and drops the overshoot: in 0..100, 98 plus a step of
// 7 gives 0 when wrapping and 100 when clamping.
void SGControlStepper::setValueWithSendingEvent(double value, bool send)
{
    if (value < m_dMinimumValue)
        value = m_bWraps ? m_dMaximumValue : m_dMinimumValue;
    else if (value > m_dMaximumValue)
        value = m_bWraps ? m_dMinimumValue : m_dMaximumValue;
    m_dValue = value;
    // Exact comparison works here because an out-of-range value was replaced by the limit itself.
    if (!m_bWraps) {
        if (m_minusLabel)
            m_minusLabel->setColor(value == m_dMinimumValue ? kLabelDisabled : kLabelEnabled);
        if (m_plusLabel)
            m_plusLabel->setColor(value == m_dMaximumValue ? kLabelDisabled : kLabelEnabled);
    }
    if (send)
        sendActionsForControlEvents(SGControlEventValueChanged);
}

// The minus button's width divides the two halves. A half whose end is already reached counts as
// no part, so it is not lit and update() has nothing to step. Needs both buttons.
void SGControlStepper::updateLayoutUsingTouchLocation(SGPoint location)
{
    const float minusWidth = m_minusSprite->getContentSize().width;
    if (location.x < minusWidth && m_dValue > m_dMinimumValue) {
        m_eTouchedPart = kSGControlStepperPartMinus;
        m_minusSprite->setColor(kPressed);
        m_plusSprite->setColor(kWhite);
    } else if (location.x >= minusWidth && m_dValue < m_dMaximumValue) {
        m_eTouchedPart = kSGControlStepperPartPlus;
        m_minusSprite->setColor(kWhite);
        m_plusSprite->setColor(kPressed);
    } else {
        m_eTouchedPart = kSGControlStepperPartNone;
        m_minusSprite->setColor(kWhite);
        m_plusSprite->setColor(kWhite);
    }
}

void SGControlStepper::startAutorepeat()
{
    // The first tick raises this to 0, a multiple of 3, so it steps. That tick waits three
    // intervals, 0.45 seconds, which lets a short tap step only on release.
    m_nAutorepeatCount = -1;
    schedule(sg_schedule_selector(SGControlStepper::update), kAutorepeatDelta, kSGRepeatForever,
             kAutorepeatDelta * 3);
}

void SGControlStepper::stopAutorepeat()
{
    unschedule(sg_schedule_selector(SGControlStepper::update));
}

void SGControlStepper::update(float)
{
    ++m_nAutorepeatCount;
    // Ticks 0, 3, 6 and 9 step, then 12, 13, 14 and so on: the pace goes from one step in 0.45
    // seconds to one in 0.15.
    if (m_nAutorepeatCount < kAutorepeatIncreaseTreshold && m_nAutorepeatCount % 3 != 0)
        return;
    if (m_eTouchedPart == kSGControlStepperPartPlus)
        setValueWithSendingEvent(m_dValue + m_dStepValue, m_bContinuous);
    else if (m_eTouchedPart == kSGControlStepperPartMinus)
        setValueWithSendingEvent(m_dValue - m_dStepValue, m_bContinuous);
}

bool SGControlStepper::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!m_minusSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    m_bTouchInsideFlag = true;
    if (m_bAutorepeat)
        startAutorepeat();
    return true;
}

void SGControlStepper::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (!m_minusSprite)
        return;
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Restarting only on re-entry matters, because a restart on each move would reset the
        // count and the repeat would never speed up. Coming back in begins at the slow pace again.
        if (!m_bTouchInsideFlag) {
            m_bTouchInsideFlag = true;
            if (m_bAutorepeat)
                startAutorepeat();
        }
    } else {
        m_bTouchInsideFlag = false;
        m_eTouchedPart = kSGControlStepperPartNone;
        m_minusSprite->setColor(kWhite);
        m_plusSprite->setColor(kWhite);
        if (m_bAutorepeat)
            stopAutorepeat();
    }
}

void SGControlStepper::sgTouchEnded(SGTouch* touch, SGEvent*)
{
    if (!m_minusSprite)
        return;
    m_minusSprite->setColor(kWhite);
    m_plusSprite->setColor(kWhite);
    if (m_bAutorepeat)
        stopAutorepeat();
    // The release adds one step to those of the repeat: a tap gives one, a hold with three repeats
    // gives four. Released outside, it adds none. The side comes from the touch itself, so at an
    // end the step is clamped or wrapped.
    if (isTouchInside(touch)) {
        const SGPoint location = getTouchLocation(touch);
        setValue(m_dValue +
                 (location.x < m_minusSprite->getContentSize().width ? -m_dStepValue : m_dStepValue));
    }
}

} // namespace extension
} // namespace sg
