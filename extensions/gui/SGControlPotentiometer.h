#pragma once

// A rotary knob: a track, a progress timer filled with the value and a thumb turned with
// it. Dragging round the centre turns it; one full turn covers the whole range.
#include "engine/base/SGRef.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControl.h"

namespace sg {
namespace extension {

class SGControlPotentiometer : public SGControl
{
public:
    SGControlPotentiometer() = default;
    ~SGControlPotentiometer() override;

    // Without images yet, for layouts that give them afterwards.
    static SGControlPotentiometer* create();
    bool init() override;
    // Null when an image cannot be loaded.
    static SGControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                          const char* thumbFile);
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(SGSprite* trackSprite,
                                                       SGProgressTimer* progressTimer,
                                                       SGSprite* thumbSprite);

    // Replaces the track, the progress timer and the thumb; nothing when one is missing.
    void setSprites(SGSprite* trackSprite, SGProgressTimer* progressTimer, SGSprite* thumbSprite);
    SGSprite* getTrackSprite() { return m_trackSprite.get(); }

    // Clamped into the range; sends value-changed even when nothing changed.
    void setValue(float value);
    float getValue() const { return m_fValue; }
    // The value jumps to the new maximum.
    void setMinimumValue(float value);
    float getMinimumValue() const { return m_fMinimumValue; }
    // The value jumps to the new minimum.
    void setMaximumValue(float value);
    float getMaximumValue() const { return m_fMaximumValue; }

    virtual SGSprite* getThumbSprite() { return m_thumbSprite.get(); }
    virtual void setThumbSprite(SGSprite* sprite) { m_thumbSprite = sprite; }
    virtual SGProgressTimer* getProgressTimer() { return m_progressTimer.get(); }
    virtual void setProgressTimer(SGProgressTimer* timer) { m_progressTimer = timer; }
    virtual SGPoint getPreviousLocation() { return m_previousLocation; }
    virtual void setPreviousLocation(SGPoint location) { m_previousLocation = location; }

    void setEnabled(bool enabled) override;
    // Strictly inside the circle of half the smaller side round the centre.
    bool isTouchInside(SGTouch* touch) override;

    static float distanceBetweenPointAndPoint(SGPoint a, SGPoint b);
    // Degrees from line B to line A, each measured from the y axis, clockwise.
    static float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
        SGPoint beginLineA, SGPoint endLineA, SGPoint beginLineB, SGPoint endLineB);

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;

private:
    SGRef<SGSprite> m_trackSprite;
    SGRef<SGSprite> m_thumbSprite;
    SGRef<SGProgressTimer> m_progressTimer;
    SGPoint m_previousLocation;
    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
};

} // namespace extension
} // namespace sg
