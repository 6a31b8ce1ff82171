#pragma once

// A minus and a plus button that step a value down or up within a range, optionally
// wrapping round, repeating while held.
#include "engine/base/SGRef.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControl.h"

namespace sg {
namespace extension {

typedef int SGControlStepperPart;
enum : SGControlStepperPart {
    kSGControlStepperPartMinus = 0,
    kSGControlStepperPartPlus = 1,
    kSGControlStepperPartNone = 2,
};

class SGControlStepper : public SGControl
{
public:
    SGControlStepper() = default;
    ~SGControlStepper() override;

    // Without buttons yet, for layouts that give them afterwards.
    static SGControlStepper* create();
    bool init() override;
    // Null when either sprite is missing.
    static SGControlStepper* create(SGSprite* minusSprite, SGSprite* plusSprite);
    virtual bool initWithMinusSpriteAndPlusSprite(SGSprite* minusSprite, SGSprite* plusSprite);

    // Replaces both buttons, each with a new label; nothing when one is missing.
    void setSprites(SGSprite* minusSprite, SGSprite* plusSprite);

    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double value);
    virtual void setMaximumValue(double value);
    virtual void setValue(double value);
    virtual double getValue() { return m_dValue; }
    virtual void setStepValue(double value) { m_dStepValue = value; }
    // Out of range wraps or clamps; the labels turn pale at an end reached.
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() { return m_bContinuous; }
    virtual SGSprite* getMinusSprite() { return m_minusSprite.get(); }
    virtual void setMinusSprite(SGSprite* sprite) { m_minusSprite = sprite; }
    virtual SGSprite* getPlusSprite() { return m_plusSprite.get(); }
    virtual void setPlusSprite(SGSprite* sprite) { m_plusSprite = sprite; }
    virtual SGLabelTTF* getMinusLabel() { return m_minusLabel.get(); }
    virtual void setMinusLabel(SGLabelTTF* label) { m_minusLabel = label; }
    virtual SGLabelTTF* getPlusLabel() { return m_plusLabel.get(); }
    virtual void setPlusLabel(SGLabelTTF* label) { m_plusLabel = label; }

    bool getWraps() const { return m_bWraps; }
    double getMinimumValue() const { return m_dMinimumValue; }
    double getMaximumValue() const { return m_dMaximumValue; }
    double getStepValue() const { return m_dStepValue; }
    SGControlStepperPart getTouchedPart() const { return m_eTouchedPart; }

    // The auto-repeat tick.
    void update(float dt) override;
    void startAutorepeat();
    void stopAutorepeat();

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;

private:
    void updateLayoutUsingTouchLocation(SGPoint location);

    SGRef<SGSprite> m_minusSprite;
    SGRef<SGSprite> m_plusSprite;
    SGRef<SGLabelTTF> m_minusLabel;
    SGRef<SGLabelTTF> m_plusLabel;
    double m_dValue = 0;
    bool m_bContinuous = false;
    bool m_bAutorepeat = false;
    bool m_bWraps = false;
    double m_dMinimumValue = 0;
    double m_dMaximumValue = 0;
    double m_dStepValue = 0;
    bool m_bTouchInsideFlag = false;
    SGControlStepperPart m_eTouchedPart = kSGControlStepperPartNone;
    int m_nAutorepeatCount = 0;
};

} // namespace extension
} // namespace sg
