#pragma once

// An on/off switch: a strip of an "on" and an "off" image with a thumb at the seam, slid
// behind a mask. A tap toggles it, a drag moves the strip and the release snaps it to the
// nearer side.
#include "engine/actions/SGActionTween.h"
#include "engine/base/SGRef.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControl.h"

namespace sg {

class SGLabelTTF;
class SGRenderTexture;
class SGTexture2D;

namespace extension {

// The face of the switch: the strip composited off screen, drawn with the mask's alpha.
class SGControlSwitchSprite : public SGSprite, public SGActionTweenDelegate
{
public:
    SGControlSwitchSprite() = default;
    ~SGControlSwitchSprite() override;

    bool initWithMaskSprite(SGSprite* maskSprite, SGSprite* onSprite, SGSprite* offSprite,
                            SGSprite* thumbSprite, SGLabelTTF* onLabel, SGLabelTTF* offLabel);
    void draw() override;
    // Re-composites the strip at the current slider position.
    void needsLayout();
    // Clamped between the off and on positions.
    void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return m_fSliderXPosition; }

    void updateTweenAction(float value, const char* key) override;

    virtual float getOnPosition() { return m_fOnPosition; }
    virtual void setOnPosition(float value) { m_fOnPosition = value; }
    virtual float getOffPosition() { return m_fOffPosition; }
    virtual void setOffPosition(float value) { m_fOffPosition = value; }
    virtual SGTexture2D* getMaskTexture() { return m_maskTexture.get(); }
    virtual void setMaskTexture(SGTexture2D* texture);
    virtual unsigned int getTextureLocation() { return m_uTextureLocation; }
    virtual void setTextureLocation(unsigned int location) { m_uTextureLocation = location; }
    virtual unsigned int getMaskLocation() { return m_uMaskLocation; }
    virtual void setMaskLocation(unsigned int location) { m_uMaskLocation = location; }
    virtual SGSprite* getOnSprite() { return m_onSprite.get(); }
    virtual void setOnSprite(SGSprite* sprite) { m_onSprite = sprite; }
    virtual SGSprite* getOffSprite() { return m_offSprite.get(); }
    virtual void setOffSprite(SGSprite* sprite) { m_offSprite = sprite; }
    virtual SGSprite* getThumbSprite() { return m_thumbSprite.get(); }
    virtual void setThumbSprite(SGSprite* sprite) { m_thumbSprite = sprite; }
    virtual SGLabelTTF* getOnLabel() { return m_onLabel.get(); }
    virtual void setOnLabel(SGLabelTTF* label);
    virtual SGLabelTTF* getOffLabel() { return m_offLabel.get(); }
    virtual void setOffLabel(SGLabelTTF* label);

    float getThumbWidth() const;

private:
    float m_fSliderXPosition = 0;
    float m_fOnPosition = 0;
    float m_fOffPosition = 0;
    SGRef<SGTexture2D> m_maskTexture;
    unsigned int m_uTextureLocation = 0;
    unsigned int m_uMaskLocation = 0;
    SGRef<SGSprite> m_onSprite;
    SGRef<SGSprite> m_offSprite;
    SGRef<SGSprite> m_thumbSprite;
    SGRef<SGLabelTTF> m_onLabel;
    SGRef<SGLabelTTF> m_offLabel;
    // Reused for every composite while the mask keeps its size.
    SGRef<SGRenderTexture> m_composite;
};

class SGControlSwitch : public SGControl
{
public:
    SGControlSwitch() = default;

    // Without a face, for layouts that give the images afterwards.
    static SGControlSwitch* create();
    // Null when a sprite is missing or the face cannot be made.
    static SGControlSwitch* create(SGSprite* maskSprite, SGSprite* onSprite, SGSprite* offSprite,
                                   SGSprite* thumbSprite, SGLabelTTF* onLabel = nullptr,
                                   SGLabelTTF* offLabel = nullptr);
    // A switch without a face yet: on, drawing nothing and taking no touches.
    bool init() override;
    bool initWithMaskSprite(SGSprite* maskSprite, SGSprite* onSprite, SGSprite* offSprite,
                            SGSprite* thumbSprite, SGLabelTTF* onLabel = nullptr,
                            SGLabelTTF* offLabel = nullptr);
    // Makes (or remakes) the face; false, the switch unchanged, when it cannot be made.
    bool setFace(SGSprite* maskSprite, SGSprite* onSprite, SGSprite* offSprite,
                 SGSprite* thumbSprite, SGLabelTTF* onLabel = nullptr,
                 SGLabelTTF* offLabel = nullptr);

    // Sends value-changed every time, changed or not.
    void setOn(bool on, bool animated = false);
    bool isOn() const { return m_bOn; }
    bool hasMoved() const { return m_bMoved; }
    void setEnabled(bool enabled) override;
    SGControlSwitchSprite* getSwitchSprite() { return m_pSwitchSprite; }

    SGPoint locationFromTouch(SGTouch* touch);
    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;

private:
    void finishTouch(SGTouch* touch);

    SGRef<SGControlSwitchSprite> m_pSwitchSprite;
    float m_fInitialTouchXPosition = 0;
    bool m_bMoved = false;
    bool m_bOn = false;
};

} // namespace extension
} // namespace sg
