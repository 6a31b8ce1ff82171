/*
 * Interval actions that change a node's visibility, opacity or colour as progress runs from 0 to
 * 1. The fades and tints reach the target through the colour protocol and skip it when the cast
 * fails; blinking needs only the node itself. Actions that begin from the node's current state
 * read it in startWithTarget, so that must come before the first update. Opacity and colour values
 * are computed in float and pass through fadeValue, which brings them into the byte range.
 */
#include "engine/actions/SGAppearanceActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

namespace {

// The cast gives null both for a null target and for one without the colour protocol, so callers
// need just one test.
SGRGBAProtocol* colourOf(SGNode* target)
{
    return dynamic_cast<SGRGBAProtocol*>(target);
}

// Truncates within 0..255 and saturates outside it; a progress that is not a number (from
// durations a file made up) gives 0 instead of a conversion with no defined result.
std::uint8_t fadeValue(float value)
{
    // Written as a negated comparison because comparisons with NaN are false; testing value <= 0
    // would let NaN through to the cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The upper limit is tested before the cast, so the conversion sees only values between 0 and
    // 255. For example, 127.5 becomes 127.
    return value >= 255.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(value));
}

// Saturates instead of wrapping: a tint past black must not come back bright.
std::uint8_t tintChannel(std::int16_t from, std::int16_t delta, float t)
{
    // A channel at 200 with a delta of 100 reaches 300 at t = 1 and is held at 255.
    return fadeValue(from + delta * t);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGBlink

SGBlink* SGBlink::create(float duration, unsigned int blinks)
{
    return sgCreateAction<SGBlink>(duration, blinks);
}

bool SGBlink::initWithDuration(float duration, unsigned int blinks)
{
    SGActionInterval::initWithDuration(duration);
    m_nTimes = blinks;
    return true;
}

SGObject* SGBlink::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGBlink, SGActionInterval>(
        this, zone, [this](SGBlink* copy) { copy->initWithDuration(m_fDuration, m_nTimes); });
}

void SGBlink::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so each run restores the visibility the node had when
    // that run began.
    m_bOriginalState = target->isVisible();
}

void SGBlink::stop()
{
    if (m_pTarget) {
        m_pTarget->setVisible(m_bOriginalState);
    }
    SGActionInterval::stop();
}

void SGBlink::update(float t)
{
    // The final update leaves visibility to stop.
    if (!m_pTarget || isDone()) {
        return;
    }
    // Two blinks give a slice of 0.5. At t = 0.6 the remainder is 0.1, below 0.25, so the node is
    // hidden; at t = 0.8 it is 0.3 and the node is shown.
    const float slice = 1.0f / static_cast<float>(m_nTimes);
    const float m = fmodf(t, slice);
    m_pTarget->setVisible(m > slice * 0.5f);
}

SGActionInterval* SGBlink::reverse()
{
    // The reverse is the same blink again, with the hidden half of each slice still first.
    return SGBlink::create(m_fDuration, m_nTimes);
}

// ---------------------------------------------------------------------------------------------
// SGFadeIn

SGFadeIn* SGFadeIn::create(float duration)
{
    return sgCreateAction<SGFadeIn>(duration);
}

SGObject* SGFadeIn::copyWithZone(SGZone* zone)
{
    // There are no fields of its own to carry over, so the step that fills in the copy is empty.
    return sgCopyActionWithZone<SGFadeIn, SGActionInterval>(this, zone, [](SGFadeIn*) {});
}

void SGFadeIn::update(float t)
{
    if (SGRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Sets opacity from progress alone and ignores what the node had before: t = 0.5 gives
        // 127.
        rgba->setOpacity(fadeValue(255 * t));
    }
}

SGActionInterval* SGFadeIn::reverse()
{
    return SGFadeOut::create(m_fDuration);
}

// ---------------------------------------------------------------------------------------------
// SGFadeOut

SGFadeOut* SGFadeOut::create(float duration)
{
    return sgCreateAction<SGFadeOut>(duration);
}

SGObject* SGFadeOut::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFadeOut, SGActionInterval>(this, zone, [](SGFadeOut*) {});
}

void SGFadeOut::update(float t)
{
    if (SGRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Runs down from 255, so t = 0.25 gives 191.25, stored as 191.
        rgba->setOpacity(fadeValue(255 * (1 - t)));
    }
}

SGActionInterval* SGFadeOut::reverse()
{
    return SGFadeIn::create(m_fDuration);
}

// ---------------------------------------------------------------------------------------------
// SGFadeTo

SGFadeTo* SGFadeTo::create(float duration, std::uint8_t opacity)
{
    return sgCreateAction<SGFadeTo>(duration, opacity);
}

bool SGFadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    SGActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

SGObject* SGFadeTo::copyWithZone(SGZone* zone)
{
    // Only the end opacity is handed on; the copy reads its own starting opacity when it is
    // started.
    return sgCopyActionWithZone<SGFadeTo, SGActionInterval>(
        this, zone, [this](SGFadeTo* copy) { copy->initWithDuration(m_fDuration, m_toOpacity); });
}

void SGFadeTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    if (SGRGBAProtocol* rgba = colourOf(target)) {
        // Taken when the action starts, so changes made to the node after creation count, and a
        // second run begins from wherever the node is then.
        m_fromOpacity = rgba->getOpacity();
    }
}

void SGFadeTo::update(float t)
{
    if (SGRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // The difference is signed, which lets the same formula fade either way: from 200 to 50 it
        // is -150, and t = 0.5 gives 125.
        const int difference = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
        rgba->setOpacity(fadeValue(m_fromOpacity + difference * t));
    }
}

// ---------------------------------------------------------------------------------------------
// SGTintTo

SGTintTo* SGTintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return sgCreateAction<SGTintTo>(duration, red, green, blue);
}

bool SGTintTo::initWithDuration(float duration, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue)
{
    SGActionInterval::initWithDuration(duration);
    m_to = {red, green, blue};
    return true;
}

SGObject* SGTintTo::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTintTo, SGActionInterval>(this, zone, [this](SGTintTo* copy) {
        copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    });
}

void SGTintTo::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    if (SGRGBAProtocol* rgba = colourOf(target)) {
        m_from = rgba->getColor();
    }
}

void SGTintTo::update(float t)
{
    if (SGRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Each channel moves on its own from its start to its end value; from 100 to 50, t = 0.5
        // gives 75.
        auto channel = [t](std::uint8_t from, std::uint8_t to) {
            return fadeValue(from + (static_cast<int>(to) - static_cast<int>(from)) * t);
        };
        rgba->setColor(
            {channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)});
    }
}

// ---------------------------------------------------------------------------------------------
// SGTintBy

SGTintBy* SGTintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                           std::int16_t deltaBlue)
{
    return sgCreateAction<SGTintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool SGTintBy::initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                                std::int16_t deltaBlue)
{
    SGActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

SGObject* SGTintBy::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTintBy, SGActionInterval>(this, zone, [this](SGTintBy* copy) {
        copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    });
}

void SGTintBy::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    if (SGRGBAProtocol* rgba = colourOf(target)) {
        const sgColor3B color = rgba->getColor();
        // The starting channels are widened to signed 16 bits, the type tintChannel takes.
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void SGTintBy::update(float t)
{
    if (SGRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Computed from the saved starting colour and not from the node's current one, so
        // truncation does not build up from update to update.
        rgba->setColor({tintChannel(m_fromR, m_deltaR, t), tintChannel(m_fromG, m_deltaG, t),
                        tintChannel(m_fromB, m_deltaB, t)});
    }
}

SGActionInterval* SGTintBy::reverse()
{
    // Negates the amounts, which does not undo a channel that hit a limit: 200 plus 100 stops at
    // 255, and the reverse then takes it to 155. The casts are there because unary minus yields an
    // int.
    return SGTintBy::create(m_fDuration, static_cast<std::int16_t>(-m_deltaR),
                            static_cast<std::int16_t>(-m_deltaG),
                            static_cast<std::int16_t>(-m_deltaB));
}

} // namespace sg
