/*
 * Lets the user choose a colour as hue, saturation and brightness: a ring sets the hue, a disc the
 * other two, and a panel joins them. A touch on either is turned into a value, moves the knob and
 * sends a value-changed event to the panel, which merges the value into its stored HSV, recolours
 * itself and sends the event on. In the other direction, setting the panel's colour moves both
 * knobs without an event, so the two paths do not feed each other.
 */
#include "extensions/gui/SGControlColourPicker.h"

#include <cmath>
#include <cstdint>

#include "engine/base/SGLog.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/scene/SGTouch.h"

namespace sg {
namespace extension {

const char* const kSGColourPickerSheet = "extensions/SGControlColourPickerSpriteSheet.plist";
const char* const kSGColourPickerSheetImage = "extensions/SGControlColourPickerSpriteSheet.png";

namespace {

// The components must lie in 0 to 1, as nothing is clamped here. Fractions are cut off: 0.5 gives
// 127.5 and so 127.
sgColor3B toBytes(RGBA rgb)
{
    return sgColor3B{std::uint8_t(rgb.r * 255.0), std::uint8_t(rgb.g * 255.0), std::uint8_t(rgb.b * 255.0)};
}

// The knob is null until the initialiser has made it, so an earlier setEnabled changes no sprite.
void setKnobOpacity(SGSprite* knob, bool enabled)
{
    if (knob)
        knob->setOpacity(enabled ? 255 : 128);
}

} // namespace

// The hue ring.

SGControlHuePicker::~SGControlHuePicker()
{
    removeAllChildrenWithCleanup(true);
}

SGControlHuePicker* SGControlHuePicker::create(SGNode* target, SGPoint pos)
{
    return sgCreate<SGControlHuePicker>(
        [&](SGControlHuePicker* p) { return p->initWithTargetAndPos(target, pos); });
}

bool SGControlHuePicker::initWithTargetAndPos(SGNode* target, SGPoint pos)
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    // The background is anchored at its lower-left corner, so pos is that corner and the centre is
    // worked out from it later. The knob is anchored at its middle, so that it can be placed by
    // its centre.
    m_background = SGControlUtils::addSpriteToTargetWithPosAndAnchor("huePickerBackground.png",
                                                                     target, pos, SGPoint(0, 0));
    m_slider = SGControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos,
                                                                 SGPoint(0.5f, 0.5f));
    if (!m_background || !m_slider) {
        SGLog("SGControlHuePicker: the ring's images are missing");
        return false;
    }
    m_slider->setPosition(SGPoint(pos.x, pos.y + m_background->boundingBox().size.height * 0.5f));
    m_startPos = pos;
    m_hue = 0;
    m_huePercentage = 0;
    return true;
}

void SGControlHuePicker::setHue(float hueValue)
{
    m_hue = hueValue;
    setHuePercentage(m_hue / 360.0f);
}

// Takes a fraction of the circle, not 0 to 100: 0.25 means 90 degrees. The hue is stored before
// the sprites are checked, so it is kept even without images. No event is sent, which lets the
// panel call this from its own handler.
void SGControlHuePicker::setHuePercentage(float hueValueInPercent)
{
    m_huePercentage = hueValueInPercent;
    m_hue = m_huePercentage * 360.0f;
    if (!m_background || !m_slider)
        return;
    const SGRect box = m_background->boundingBox();
    const SGPoint centre(m_startPos.x + box.size.width * 0.5f,
                         m_startPos.y + box.size.height * 0.5f);
    // The knob's centre runs 15 units inside the edge of the box: a box 160 wide gives a radius of
    // 65.
    const float limit = box.size.width * 0.5f - 15.0f;
    // Hue 0 lies at the left of the ring, hence the 180 taken off: hue 90 becomes -90 degrees,
    // straight below the centre, and hue 180 points right. checkSliderPosition adds the 180 back.
    const float angle = (m_huePercentage * 360.0f - 180.0f) * 0.017453292f;
    m_slider->setPosition(
        SGPoint(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle)));
}

void SGControlHuePicker::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    setKnobOpacity(m_slider.get(), enabled);
}

bool SGControlHuePicker::checkSliderPosition(SGPoint location)
{
    // The band is measured from the fixed point (-10, 0), with both bounds excluded: (60, 0) is 70
    // away and passes, (0, 0) is 10 away and fails. These numbers do not follow the size of the
    // image.
    const double distance =
        std::sqrt(std::pow(double(location.x) + 10.0, 2) + std::pow(double(location.y), 2));
    if (!(59.0 < distance && distance < 80.0))
        return false;
    const SGRect box = m_background->boundingBox();
    const SGPoint centre(m_startPos.x + box.size.width * 0.5f,
                         m_startPos.y + box.size.height * 0.5f);
    // atan2 answers -180 to 180 degrees, shifted here to 0 to 360. Only the direction from the
    // centre counts, and setHue then puts the knob back on its own radius.
    const float angleDeg =
        std::atan2(location.y - centre.y, location.x - centre.x) * 57.29578f + 180.0f;
    setHue(angleDeg);
    sendActionsForControlEvents(SGControlEventValueChanged);
    return true;
}

bool SGControlHuePicker::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    // checkSliderPosition uses the background without a check, so a ring without one declines the
    // touch here.
    if (!isEnabled() || !isVisible() || !m_background)
        return false;
    return checkSliderPosition(getTouchLocation(touch));
}

void SGControlHuePicker::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    // The result is dropped: a finger that strays off the band leaves the hue as it is, and the
    // drag goes on when it returns.
    if (m_background)
        checkSliderPosition(getTouchLocation(touch));
}

// The saturation and brightness disc.

SGControlSaturationBrightnessPicker::~SGControlSaturationBrightnessPicker()
{
    removeAllChildrenWithCleanup(true);
    m_background = m_overlay = m_shadow = m_slider = nullptr;
}

SGControlSaturationBrightnessPicker* SGControlSaturationBrightnessPicker::create(SGNode* target,
                                                                               SGPoint pos)
{
    return sgCreate<SGControlSaturationBrightnessPicker>(
        [&](SGControlSaturationBrightnessPicker* p) { return p->initWithTargetAndPos(target, pos); });
}

bool SGControlSaturationBrightnessPicker::initWithTargetAndPos(SGNode* target, SGPoint pos)
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    m_background = SGControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerBackground.png",
                                                                     target, pos, SGPoint(0, 0));
    m_overlay = SGControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerOverlay.png", target,
                                                                  pos, SGPoint(0, 0));
    m_shadow = SGControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerShadow.png", target,
                                                                 pos, SGPoint(0, 0));
    m_slider = SGControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos,
                                                                 SGPoint(0.5f, 0.5f));
    if (!m_background || !m_overlay || !m_shadow || !m_slider) {
        SGLog("SGControlSaturationBrightnessPicker: the disc's images are missing");
        return false;
    }
    m_startPos = pos;
    // Saturation and brightness are read from a square that starts 35 units in from the lower-left
    // corner. Its side is half the image's width, cut to a whole number: 201 gives 100.
    boxPos = 35;
    boxSize = int(m_background->getContentSize().width / 2);
    return true;
}

// Tints the disc with the pure hue. The saturation and brightness passed in are ignored, and the
// knob stays where it is.
void SGControlSaturationBrightnessPicker::updateWithHSV(HSV hsv)
{
    if (m_background)
        m_background->setColor(toBytes(SGControlUtils::RGBfromHSV(HSV{hsv.h, 1, 1})));
}

// Saturation grows to the left and brightness upwards. With the start at (28, 28) and a side of
// 100, a saturation of 0.25 and a brightness of 0.5 give the point (138, 113).
void SGControlSaturationBrightnessPicker::updateDraggerWithHSV(HSV hsv)
{
    updateSliderPosition(SGPoint(float(m_startPos.x + boxPos + boxSize * (1 - hsv.s)),
                                 float(m_startPos.y + boxPos + boxSize * hsv.v)));
}

void SGControlSaturationBrightnessPicker::updateSliderPosition(SGPoint location)
{
    // A side of 0 is refused as well, because the values below are divided by it.
    if (!m_background || boxSize <= 0)
        return;
    const SGRect box = m_background->boundingBox();
    const SGPoint centre(m_startPos.x + box.size.width * 0.5f,
                         m_startPos.y + box.size.height * 0.5f);
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float limit = box.size.width * 0.5f;
    // A point beyond the circle is pulled back to the rim along its own direction from the centre.
    if (distance > limit) {
        const float angle = std::atan2(dy, dx);
        location = SGPoint(std::cos(angle) * limit + centre.x, std::sin(angle) * limit + centre.y);
    }
    // The knob is placed before the limits of the square are applied, so it can travel over the
    // whole disc while the values rest at their ends.
    m_slider->setPosition(location);

    const float left = m_startPos.x + float(boxPos);
    const float bottom = m_startPos.y + float(boxPos);
    // To the right the limit is one unit short of the side, so with a side of 100 the saturation
    // goes down to 0.01, while the brightness covers 0 to 1.
    if (location.x < left)
        location.x = left;
    else if (location.x > left + float(boxSize) - 1)
        location.x = left + float(boxSize) - 1;
    if (location.y < bottom)
        location.y = bottom;
    else if (location.y > bottom + float(boxSize))
        location.y = bottom + float(boxSize);
    // This reverses updateDraggerWithHSV: (138, 113) lies 75 right of and 50 above the corner (63,
    // 63), which gives 0.25 and 0.5 again.
    m_saturation = 1.0f - std::fabs((left - location.x) / float(boxSize));
    m_brightness = std::fabs((bottom - location.y) / float(boxSize));
}

// A point outside the circle is refused, so a drag out there leaves the knob at its last place.
// The rim itself counts as inside.
bool SGControlSaturationBrightnessPicker::checkSliderPosition(SGPoint location)
{
    const SGRect box = m_background->boundingBox();
    const SGPoint centre(m_startPos.x + box.size.width * 0.5f,
                         m_startPos.y + box.size.height * 0.5f);
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    if (std::sqrt(dx * dx + dy * dy) > box.size.width * 0.5f)
        return false;
    updateSliderPosition(location);
    sendActionsForControlEvents(SGControlEventValueChanged);
    return true;
}

void SGControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    setKnobOpacity(m_slider, enabled);
}

bool SGControlSaturationBrightnessPicker::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!isEnabled() || !isVisible() || !m_background)
        return false;
    return checkSliderPosition(getTouchLocation(touch));
}

void SGControlSaturationBrightnessPicker::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (m_background)
        checkSliderPosition(getTouchLocation(touch));
}

// The panel.

SGControlColourPicker::~SGControlColourPicker()
{
    // Gives back the references it took, not only the places in the tree.
    if (m_background) {
        m_background->removeFromParentAndCleanup(true);
        m_background.reset();
    }
    // Either picker is still null when init stopped before making them.
    if (m_huePicker) {
        m_huePicker->removeFromParentAndCleanup(true);
        m_huePicker.reset();
    }
    if (m_colourPicker) {
        m_colourPicker->removeFromParentAndCleanup(true);
        m_colourPicker.reset();
    }
}

SGControlColourPicker* SGControlColourPicker::create()
{
    return sgCreate<SGControlColourPicker>();
}

bool SGControlColourPicker::init()
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    // The sheet's frames are loaded before the sprites below are asked for by name.
    SGSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSGColourPickerSheet);
    SGSpriteBatchNode* batch = SGSpriteBatchNode::create(kSGColourPickerSheetImage, 29);
    if (!batch) {
        SGLog("SGControlColourPicker: the sheet %s cannot be loaded", kSGColourPickerSheetImage);
        return false;
    }
    addChild(batch);
    m_hsv = HSV{0, 0, 0};

    SGSprite* background = SGControlUtils::addSpriteToTargetWithPosAndAnchor(
        "menuColourPanelBackground.png", batch, SGPoint(0, 0), SGPoint(0.5f, 0.5f));
    if (!background) {
        SGLog("SGControlColourPicker: the panel's images are missing");
        return false;
    }
    setBackground(background);
    const SGSize size = background->getContentSize();
    // The background is centred on the origin, so this is its lower-left corner: a size of 200 by
    // 160 gives (-100, -80). Both pickers are placed from it.
    const SGPoint z = background->getPosition() - SGPoint(size.width / 2, size.height / 2);

    auto* hue = new SGControlHuePicker();
    auto* colour = new SGControlSaturationBrightnessPicker();
    const bool made = hue->initWithTargetAndPos(batch, SGPoint(z.x + 8, z.y + 8)) &&
                      colour->initWithTargetAndPos(batch, SGPoint(z.x + 28, z.y + 28));
    // Both are adopted before the result is looked at, so after a failure the members still own
    // them and the destructor lets them go.
    m_huePicker.adopt(hue);
    m_colourPicker.adopt(colour);
    if (!made)
        return false;

    hue->addTargetWithActionForControlEvents(
        this, sgcontrol_selector(SGControlColourPicker::hueSliderValueChanged),
        SGControlEventValueChanged);
    colour->addTargetWithActionForControlEvents(
        this, sgcontrol_selector(SGControlColourPicker::colourSliderValueChanged),
        SGControlEventValueChanged);

    // These calls send no events, so the handlers registered above do not run during init.
    hue->setHue(float(m_hsv.h));
    colour->updateWithHSV(m_hsv);
    colour->updateDraggerWithHSV(m_hsv);
    // The pickers' sprites were added to the batch; the controls themselves join the panel here.
    addChild(hue);
    addChild(colour);
    setContentSize(background->getContentSize());
    return true;
}

void SGControlColourPicker::showHSV()
{
    // Calls the layer's setColor and not the panel's own, which would turn the rounded bytes back
    // into HSV and move the knobs during a drag.
    SGLayerRGBA::setColor(toBytes(SGControlUtils::RGBfromHSV(m_hsv)));
}

void SGControlColourPicker::setColor(const sgColor3B& colour)
{
    SGLayerRGBA::setColor(colour);
    // The old hue is saved because the next line overwrites it, and a negative result calls for it
    // again.
    const double hue = m_hsv.h;
    m_hsv = SGControlUtils::HSVfromRGB(RGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1});
    // A colour without a hue (grey, white, black) leaves the ring where it was.
    if (m_hsv.h < 0)
        m_hsv.h = hue;
    if (m_huePicker)
        m_huePicker->setHue(float(m_hsv.h));
    if (m_colourPicker) {
        m_colourPicker->updateWithHSV(m_hsv);
        m_colourPicker->updateDraggerWithHSV(m_hsv);
    }
}

void SGControlColourPicker::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    // The pickers check their own enabled flag when touched, so each has to follow the panel's.
    if (m_huePicker)
        m_huePicker->setEnabled(enabled);
    if (m_colourPicker)
        m_colourPicker->setEnabled(enabled);
}

void SGControlColourPicker::hueSliderValueChanged(SGObject* sender, SGControlEvent)
{
    m_hsv.h = static_cast<SGControlHuePicker*>(sender)->getHue();
    showHSV();
    sendActionsForControlEvents(SGControlEventValueChanged);
    // A handler may have set another colour while the event was sent, so the ring and the tint are
    // brought in line with the stored hue. Neither call sends an event, so this does not loop.
    m_huePicker->setHue(float(m_hsv.h));
    m_colourPicker->updateWithHSV(m_hsv);
}

// The hue stays as it was, and the disc has already moved its own knob, so nothing is passed back
// to either picker.
void SGControlColourPicker::colourSliderValueChanged(SGObject* sender, SGControlEvent)
{
    auto* picker = static_cast<SGControlSaturationBrightnessPicker*>(sender);
    m_hsv.s = picker->getSaturation();
    m_hsv.v = picker->getBrightness();
    showHSV();
    sendActionsForControlEvents(SGControlEventValueChanged);
}

} // namespace extension
} // namespace sg
