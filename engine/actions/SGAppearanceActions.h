#pragma once

#include <cstdint>

#include "engine/actions/SGAction.h"
#include "engine/base/SGTypes.h"

namespace sg {

// Visibility, opacity and colour changes. Fades and tints act only on targets that have a
// colour and an opacity (the colour protocol); other targets are left alone.

// Hides and shows the node a number of times; the second half of each blink is visible.
// Stopping restores the visibility the node had at the start.
class SGBlink : public SGActionInterval
{
public:
    static SGBlink* create(float duration, unsigned int blinks);
    bool initWithDuration(float duration, unsigned int blinks);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void stop() override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = false;
};

// Opacity from 0 to 255.
class SGFadeIn : public SGActionInterval
{
public:
    static SGFadeIn* create(float duration);

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    SGActionInterval* reverse() override;
};

// Opacity from 255 to 0.
class SGFadeOut : public SGActionInterval
{
public:
    static SGFadeOut* create(float duration);

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    SGActionInterval* reverse() override;
};

// Opacity from the node's own to the given one.
class SGFadeTo : public SGActionInterval
{
public:
    static SGFadeTo* create(float duration, std::uint8_t opacity);
    bool initWithDuration(float duration, std::uint8_t opacity);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    std::uint8_t m_toOpacity = 0;
    std::uint8_t m_fromOpacity = 0;
};

// Colour from the node's own to the given one.
class SGTintTo : public SGActionInterval
{
public:
    static SGTintTo* create(float duration, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue);
    bool initWithDuration(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    sgColor3B m_to = {0, 0, 0};
    sgColor3B m_from = {0, 0, 0};
};

// Colour changed by signed amounts per channel; each channel stops at 0 and 255.
class SGTintBy : public SGActionInterval
{
public:
    static SGTintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                            std::int16_t deltaBlue);
    bool initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    std::int16_t m_deltaR = 0;
    std::int16_t m_deltaG = 0;
    std::int16_t m_deltaB = 0;
    std::int16_t m_fromR = 0;
    std::int16_t m_fromG = 0;
    std::int16_t m_fromB = 0;
};

} // namespace sg
