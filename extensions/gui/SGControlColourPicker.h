#pragma once

// A colour-picking panel: a hue ring with a knob that travels round it, and a disc whose
// knob picks saturation (across) and brightness (up). All images come from one sprite
// sheet and draw from one batch node; the inner pickers are children of the panel only
// so that they receive touches.
#include "engine/base/SGRef.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControl.h"
#include "extensions/gui/SGControlUtils.h"

namespace sg {

class SGSpriteBatchNode;

namespace extension {

// The sheet the panel's images come from.
extern const char* const kSGColourPickerSheet;      // "extensions/SGControlColourPickerSpriteSheet.plist"
extern const char* const kSGColourPickerSheetImage; // "extensions/SGControlColourPickerSpriteSheet.png"

class SGControlHuePicker : public SGControl
{
public:
    SGControlHuePicker() = default;
    ~SGControlHuePicker() override;
    static SGControlHuePicker* create(SGNode* target, SGPoint pos);
    // The ring and the knob go to the target with the ring's bottom left at pos.
    virtual bool initWithTargetAndPos(SGNode* target, SGPoint pos);

    virtual float getHue() { return m_hue; }
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() { return m_huePercentage; }
    // Places the knob on the ring: hue 0 at the left, 90 at the bottom.
    virtual void setHuePercentage(float hueValueInPercent);
    virtual SGSprite* getBackground() { return m_background.get(); }
    virtual void setBackground(SGSprite* sprite) { m_background = sprite; }
    virtual SGSprite* getSlider() { return m_slider.get(); }
    virtual void setSlider(SGSprite* sprite) { m_slider = sprite; }
    virtual SGPoint getStartPos() { return m_startPos; }

    void setEnabled(bool enabled) override;
    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;

private:
    bool checkSliderPosition(SGPoint location);

    float m_hue = 0;
    float m_huePercentage = 0;
    SGRef<SGSprite> m_background;
    SGRef<SGSprite> m_slider;
    SGPoint m_startPos;
};

class SGControlSaturationBrightnessPicker : public SGControl
{
public:
    SGControlSaturationBrightnessPicker() = default;
    ~SGControlSaturationBrightnessPicker() override;
    static SGControlSaturationBrightnessPicker* create(SGNode* target, SGPoint pos);
    virtual bool initWithTargetAndPos(SGNode* target, SGPoint pos);

    virtual float getSaturation() { return m_saturation; }
    virtual float getBrightness() { return m_brightness; }
    virtual SGSprite* getBackground() { return m_background; }
    virtual SGSprite* getOverlay() { return m_overlay; }
    virtual SGSprite* getShadow() { return m_shadow; }
    virtual SGSprite* getSlider() { return m_slider; }
    virtual SGPoint getStartPos() { return m_startPos; }
    // The disc takes the colour of the hue at full saturation and brightness.
    virtual void updateWithHSV(HSV hsv);
    virtual void updateDraggerWithHSV(HSV hsv);

    void setEnabled(bool enabled) override;
    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;

private:
    void updateSliderPosition(SGPoint location);
    bool checkSliderPosition(SGPoint location);

    float m_saturation = 0;
    float m_brightness = 0;
    // Kept alive by the batch node.
    SGSprite* m_background = nullptr;
    SGSprite* m_overlay = nullptr;
    SGSprite* m_shadow = nullptr;
    SGSprite* m_slider = nullptr;
    SGPoint m_startPos;
    int boxPos = 0;
    int boxSize = 0;
};

class SGControlColourPicker : public SGControl
{
public:
    SGControlColourPicker() = default;
    ~SGControlColourPicker() override;
    // Null when the sheet cannot be loaded.
    static SGControlColourPicker* create();
    bool init() override;

    bool sgTouchBegan(SGTouch*, SGEvent*) override { return false; }
    // Sets the colour and moves both knobs to it.
    void setColor(const sgColor3B& colour) override;
    void setEnabled(bool enabled) override;
    HSV getHSV() const { return m_hsv; }

    virtual SGControlSaturationBrightnessPicker* getColourPicker() { return m_colourPicker; }
    virtual void setColourPicker(SGControlSaturationBrightnessPicker* picker)
    {
        m_colourPicker = picker;
    }
    virtual SGControlHuePicker* getHuePicker() { return m_huePicker; }
    virtual void setHuePicker(SGControlHuePicker* picker) { m_huePicker = picker; }
    virtual SGSprite* getBackground() { return m_background; }
    virtual void setBackground(SGSprite* sprite) { m_background = sprite; }

    void hueSliderValueChanged(SGObject* sender, SGControlEvent event);
    void colourSliderValueChanged(SGObject* sender, SGControlEvent event);

private:
    void showHSV();

    HSV m_hsv = {0, 0, 0};
    SGRef<SGControlSaturationBrightnessPicker> m_colourPicker;
    SGRef<SGControlHuePicker> m_huePicker;
    SGRef<SGSprite> m_background;
};

} // namespace extension
} // namespace sg
