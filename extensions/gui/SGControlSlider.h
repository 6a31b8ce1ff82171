#pragma once

// A horizontal slider: a bar, a progress bar grown from the left up to the thumb, and the
// thumb the user drags. Every setting of the value sends value-changed.
#include "engine/base/SGRef.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControl.h"

namespace sg {
namespace extension {

class SGControlSlider : public SGControl
{
public:
    SGControlSlider() = default;
    ~SGControlSlider() override;

    // Without images yet, for layouts that give them afterwards.
    static SGControlSlider* create();
    bool init() override;
    // Null when an image cannot be loaded.
    static SGControlSlider* create(const char* bgFile, const char* progressFile,
                                   const char* thumbFile);
    static SGControlSlider* create(SGSprite* backgroundSprite, SGSprite* progressSprite,
                                   SGSprite* thumbSprite);
    virtual bool initWithSprites(SGSprite* backgroundSprite, SGSprite* progressSprite,
                                 SGSprite* thumbSprite);

    virtual float getValue() { return m_value; }
    // Clamped into the range; sends value-changed even when nothing changed.
    virtual void setValue(float value);
    virtual float getMinimumValue() { return m_minimumValue; }
    // Also sets the lowest allowed value; a maximum not above it moves to it plus one.
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() { return m_maximumValue; }
    // Also sets the highest allowed value; a minimum not below it moves to it minus one.
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() { return m_minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() { return m_maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual SGSprite* getThumbSprite() { return m_thumbSprite.get(); }
    virtual void setThumbSprite(SGSprite* sprite) { m_thumbSprite = sprite; }
    virtual SGSprite* getProgressSprite() { return m_progressSprite.get(); }
    virtual void setProgressSprite(SGSprite* sprite) { m_progressSprite = sprite; }
    virtual SGSprite* getBackgroundSprite() { return m_backgroundSprite.get(); }
    virtual void setBackgroundSprite(SGSprite* sprite) { m_backgroundSprite = sprite; }

    // Replaces the three sprites and sizes the slider round them, as initialisation does;
    // nothing when one is missing.
    void setSprites(SGSprite* backgroundSprite, SGSprite* progressSprite, SGSprite* thumbSprite);

    void setEnabled(bool enabled) override;
    void needsLayout() override;
    bool isTouchInside(SGTouch* touch) override;

    // The value a touch at this point (slider coordinates) gives, within the allowed range.
    float valueForLocation(SGPoint location);
    SGPoint locationFromTouch(SGTouch* touch);

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;

private:
    void clampAllowedRange();

    float m_value = 0;
    float m_minimumValue = 0;
    float m_maximumValue = 0;
    float m_minimumAllowedValue = 0;
    float m_maximumAllowedValue = 0;
    SGRef<SGSprite> m_thumbSprite;
    SGRef<SGSprite> m_progressSprite;
    SGRef<SGSprite> m_backgroundSprite;
};

} // namespace extension
} // namespace sg
