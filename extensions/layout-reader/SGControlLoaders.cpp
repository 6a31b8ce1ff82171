/*
 * Turns the properties read from a layout into setter calls on GUI controls. A loader creates its
 * node and overrides one handler per kind of property; the handler compares the property name,
 * casts the node to the loader's own class and applies the value, or hands an unfamiliar name to
 * its base loader. The casts are unchecked, so a loader must only see nodes of the class it
 * creates. Slider, potentiometer, stepper and switch take their images in a single call, so their
 * loaders gather the frames per node in m_pending during parsing and build the sprites when
 * parsing ends.
 */
#include "extensions/layout-reader/SGControlLoaders.h"

#include <cstring>
#include <string>

#include "engine/base/SGString.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGControlPotentiometer.h"
#include "extensions/gui/SGControlSlider.h"
#include "extensions/gui/SGControlStepper.h"
#include "extensions/gui/SGControlSwitch.h"
#include "extensions/gui/SGEditBox.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/gui/SGScrollView.h"
#include "extensions/gui/SGTableView.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"

namespace sg {
namespace extension {

namespace {

// The match is exact and case-sensitive, and both strings must be non-null.
bool is(const char* propertyName, const char* name)
{
    return std::strcmp(propertyName, name) == 0;
}

// "title|2" and the like: the state the digit after the bar names (1 normal, 2
// highlighted, 3 disabled), or 0 when the name is not the base followed by one of them.
SGControlState stateOf(const char* propertyName, const char* base)
{
    // For "title|2" with base "title", n is 5: character 5 is the bar, 6 is the digit and 7 ends
    // the string. "titleTTF|1" with the same base fails at character 5, which is 'T'. The tests
    // run left to right and stop at the first failure, so nothing past the terminator is read.
    const std::size_t n = std::strlen(base);
    if (std::strncmp(propertyName, base, n) != 0 || propertyName[n] != '|' ||
        propertyName[n + 1] == '\0' || propertyName[n + 2] != '\0')
        return 0;
    // Callers use the result directly as a condition, with 0 meaning that the name is not theirs.
    // This works only as long as the state constants returned here are nonzero.
    switch (propertyName[n + 1]) {
    case '1':
        return SGControlStateNormal;
    case '2':
        return SGControlStateHighlighted;
    case '3':
        return SGControlStateDisabled;
    // A name such as "title|4" has the right shape but no known state, so it is treated like any
    // unfamiliar name and goes to the base loader.
    default:
        return 0;
    }
}

} // namespace

// Derived loaders try their own names first and pass the rest down to here, which is how a button
// also gets "enabled" and "selected".
void SGControlLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName,
                                            bool check, SGBReader* reader)
{
    if (is(propertyName, "enabled"))
        static_cast<SGControl*>(node)->setEnabled(check);
    else if (is(propertyName, "selected"))
        static_cast<SGControl*>(node)->setSelected(check);
    else
        SGNodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

void SGControlLoader::onHandlePropTypeBlockSGControl(SGNode* node, SGNode* parent,
                                                     const char* propertyName,
                                                     BlockSGControlData* block, SGBReader* reader)
{
    // Connects the control to the target and selector that the reader packed into the block, for
    // the events in its mask. The block is read without a null test, so it must exist whenever
    // this name is passed.
    if (is(propertyName, "sgControl"))
        static_cast<SGControl*>(node)->addTargetWithActionForControlEvents(
            block->mTarget, block->mSELSGControlHandler, SGControlEvent(block->mControlEvents));
    else
        SGNodeLoader::onHandlePropTypeBlockSGControl(node, parent, propertyName, block, reader);
}

// The button starts out bare. Its titles, fonts, colours and backgrounds come one state at a time
// through the handlers below, so a state the layout leaves out keeps what the button has by
// default.
SGNode* SGControlButtonLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlButton::create();
}

void SGControlButtonLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                                  const char* propertyName, bool check,
                                                  SGBReader* reader)
{
    if (is(propertyName, "zoomOnTouchDown"))
        static_cast<SGControlButton*>(node)->setZoomOnTouchDown(check);
    else
        SGControlLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

void SGControlButtonLoader::onHandlePropTypeString(SGNode* node, SGNode* parent,
                                                   const char* propertyName, const char* string,
                                                   SGBReader* reader)
{
    // The state is both the test and the argument: "title|3" sets the disabled title, while a
    // plain "title" yields 0 and goes to the base loader.
    if (SGControlState state = stateOf(propertyName, "title"))
        static_cast<SGControlButton*>(node)->setTitleForState(SGString::create(string), state);
    else
        SGControlLoader::onHandlePropTypeString(node, parent, propertyName, string, reader);
}

void SGControlButtonLoader::onHandlePropTypeFontTTF(SGNode* node, SGNode* parent,
                                                    const char* propertyName, const char* fontTTF,
                                                    SGBReader* reader)
{
    // The longer name "titleTTFSize|1" can't be taken for this one: after the eight characters of
    // "titleTTF" stateOf() expects the bar and finds 'S'.
    if (SGControlState state = stateOf(propertyName, "titleTTF"))
        static_cast<SGControlButton*>(node)->setTitleTTFForState(fontTTF, state);
    else
        SGControlLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
}

void SGControlButtonLoader::onHandlePropTypeFloatScale(SGNode* node, SGNode* parent,
                                                       const char* propertyName, float floatScale,
                                                       SGBReader* reader)
{
    // The size comes as a scaled float and not as a plain one, so it has to be handled here; the
    // same name sent as a plain float would not be recognised.
    if (SGControlState state = stateOf(propertyName, "titleTTFSize"))
        static_cast<SGControlButton*>(node)->setTitleTTFSizeForState(floatScale, state);
    else
        SGControlLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale, reader);
}

void SGControlButtonLoader::onHandlePropTypePoint(SGNode* node, SGNode* parent,
                                                  const char* propertyName, SGPoint point,
                                                  SGBReader* reader)
{
    if (is(propertyName, "labelAnchorPoint"))
        static_cast<SGControlButton*>(node)->setLabelAnchorPoint(point);
    else
        SGControlLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
}

void SGControlButtonLoader::onHandlePropTypeSize(SGNode* node, SGNode* parent,
                                                 const char* propertyName, SGSize size,
                                                 SGBReader* reader)
{
    // The key is compared letter for letter with the name in the layout, so changing its spelling
    // here would send the property to the base loader instead.
    if (is(propertyName, "preferedSize"))
        static_cast<SGControlButton*>(node)->setPreferredSize(size);
    else
        SGControlLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
}

void SGControlButtonLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                        const char* propertyName,
                                                        SGSpriteFrame* spriteFrame,
                                                        SGBReader* reader)
{
    if (SGControlState state = stateOf(propertyName, "backgroundSpriteFrame")) {
        // The name is ours even when the frame is null. The property then ends here, leaving the
        // button's background for that state as it was, and is not offered to the base loader.
        if (spriteFrame)
            static_cast<SGControlButton*>(node)->setBackgroundSpriteFrameForState(spriteFrame, state);
    } else {
        SGControlLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SGControlButtonLoader::onHandlePropTypeColor3(SGNode* node, SGNode* parent,
                                                   const char* propertyName, sgColor3B color,
                                                   SGBReader* reader)
{
    // Colours are kept per state like the titles: "titleColor|2" affects only the highlighted
    // title. Other colour names go down the chain.
    if (SGControlState state = stateOf(propertyName, "titleColor"))
        static_cast<SGControlButton*>(node)->setTitleColorForState(color, state);
    else
        SGControlLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
}

SGNode* SGScale9SpriteLoader::createSGNode(SGNode*, SGBReader*)
{
    // Created without an image; the frame, the insets and the preferred size follow as separate
    // properties.
    return SGScale9Sprite::create();
}

void SGScale9SpriteLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                       const char* propertyName,
                                                       SGSpriteFrame* spriteFrame,
                                                       SGBReader* reader)
{
    if (is(propertyName, "spriteFrame")) {
        // A null frame is dropped and the sprite keeps its present state. The test sits inside the
        // name check so that a null "spriteFrame" does not fall through to the base loader.
        if (spriteFrame)
            static_cast<SGScale9Sprite*>(node)->setSpriteFrame(spriteFrame);
    } else {
        SGNodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SGScale9SpriteLoader::onHandlePropTypeSize(SGNode* node, SGNode* parent,
                                                const char* propertyName, SGSize size,
                                                SGBReader* reader)
{
    // Returning at once also keeps the name away from SGNodeLoader, so a content size in the
    // layout can't compete with the preferred size set below.
    if (is(propertyName, "contentSize"))
        return; // the size follows the preferred size
    if (is(propertyName, "preferedSize"))
        static_cast<SGScale9Sprite*>(node)->setPreferredSize(size);
    else
        SGNodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
}

void SGScale9SpriteLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                                 const char* propertyName, float value,
                                                 SGBReader* reader)
{
    // The four insets are independent properties, so a layout may give just some of them; an edge
    // it doesn't mention keeps the sprite's own value.
    auto* sprite = static_cast<SGScale9Sprite*>(node);
    if (is(propertyName, "insetLeft"))
        sprite->setInsetLeft(value);
    else if (is(propertyName, "insetTop"))
        sprite->setInsetTop(value);
    else if (is(propertyName, "insetRight"))
        sprite->setInsetRight(value);
    else if (is(propertyName, "insetBottom"))
        sprite->setInsetBottom(value);
    else
        SGNodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

SGNode* SGScrollViewLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGScrollView::create();
}

void SGScrollViewLoader::onHandlePropTypeSize(SGNode* node, SGNode* parent,
                                              const char* propertyName, SGSize size,
                                              SGBReader* reader)
{
    // For a scroll view the layout's contentSize means the visible window, so it becomes the view
    // size. The name stops here and the node's ordinary size handling is not run for it.
    if (is(propertyName, "contentSize"))
        static_cast<SGScrollView*>(node)->setViewSize(size);
    else
        SGNodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
}

void SGScrollViewLoader::onHandlePropTypeSGBFile(SGNode* node, SGNode* parent,
                                                 const char* propertyName, SGNode* sgbFileNode,
                                                 SGBReader* reader)
{
    // The content of the view is a whole nested layout, already read into a node by the time it
    // gets here.
    if (is(propertyName, "container")) {
        auto* view = static_cast<SGScrollView*>(node);
        view->setContainer(sgbFileNode);
        // Comes after setContainer() so that the inset is worked out for the new container and not
        // for the one it replaced.
        view->updateInset();
    } else {
        SGNodeLoader::onHandlePropTypeSGBFile(node, parent, propertyName, sgbFileNode, reader);
    }
}

void SGScrollViewLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                               const char* propertyName, bool check,
                                               SGBReader* reader)
{
    if (is(propertyName, "clipsToBounds"))
        static_cast<SGScrollView*>(node)->setClippingToBounds(check);
    else if (is(propertyName, "bounces"))
        static_cast<SGScrollView*>(node)->setBounceable(check);
    else
        SGNodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

void SGScrollViewLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                               const char* propertyName, float value,
                                               SGBReader* reader)
{
    // Takes "scale" when it is sent as a plain float. No cast is needed, since setScale() is
    // called on the node itself.
    if (is(propertyName, "scale"))
        node->setScale(value);
    else
        SGNodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void SGScrollViewLoader::onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                        const char* propertyName,
                                                        int integerLabeled, SGBReader* reader)
{
    // The number from the layout is passed on unchanged, so the values stored in layouts have to
    // agree with those setDirection() takes.
    if (is(propertyName, "direction"))
        static_cast<SGScrollView*>(node)->setDirection(integerLabeled);
    else
        SGNodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled,
                                                     reader);
}

// Call this before reading a layout that uses these classes. The strings are the class names a
// layout refers to, so they must match it exactly. The button, scale-9 sprite and scroll view
// loaders are not registered by this function.
void registerValueControlLoaders(SGNodeLoaderLibrary* library)
{
    library->registerSGNodeLoader("SGControlSlider", SGControlSliderLoader::loader());
    library->registerSGNodeLoader("SGControlPotentiometer", SGControlPotentiometerLoader::loader());
    library->registerSGNodeLoader("SGControlStepper", SGControlStepperLoader::loader());
    library->registerSGNodeLoader("SGControlSwitch", SGControlSwitchLoader::loader());
    library->registerSGNodeLoader("SGTableView", SGTableViewLoader::loader());
    library->registerSGNodeLoader("SGEditBox", SGEditBoxLoader::loader());
}

void SGControlImagesLoader::parseProperties(SGNode* node, SGNode* parent, SGBReader* reader)
{
    // A nested layout read while the properties are parsed may use this loader too.
    m_pending[node] = Pending();
    // The base parse calls back into the handlers of the concrete loader, which apply plain values
    // at once and put images and label data into the entry opened above. With a slider in a layout
    // nested inside another slider, two entries are open at once, told apart by their node.
    SGControlLoader::parseProperties(node, parent, reader);
    // Looked up afresh instead of holding on to a position from before the parse, because nested
    // layouts may have added and removed entries in the meantime.
    auto found = m_pending.find(node);
    // The entry can be gone if the same node was parsed again within this parse. That inner call
    // has then built the images already.
    if (found == m_pending.end())
        return;
    // The data is copied out and the entry erased before building, so buildImages() works on its
    // own copy. No entry stays behind to be mistaken for that of a later node at the same address.
    Pending pending = found->second;
    m_pending.erase(found);
    // Runs even when no frame was collected, so an implementation has to cope with an empty
    // Pending.
    buildImages(node, pending);
}

void SGControlImagesLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                        const char* propertyName,
                                                        SGSpriteFrame* spriteFrame,
                                                        SGBReader* reader)
{
    // The concrete loader decides which names are its images. Those are only recorded here; a
    // frame under another name takes the usual route through the base loader at once.
    if (!isFrameName(propertyName)) {
        SGControlLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame,
                                                     reader);
        return;
    }
    // Outside parseProperties() the node has no entry, and a frame that arrives then is dropped.
    Pending* pending = pendingFor(node);
    // A null frame leaves no entry under its name, so it later counts as not given. If a name
    // comes twice, the last non-null frame wins.
    if (pending && spriteFrame)
        pending->frames[propertyName] = spriteFrame;
}

// The result points into m_pending and dies when parseProperties() erases the entry, so use it at
// once and don't store it. Null means the node is not being parsed by this loader.
SGControlImagesLoader::Pending* SGControlImagesLoader::pendingFor(SGNode* node)
{
    auto found = m_pending.find(node);
    return found == m_pending.end() ? nullptr : &found->second;
}

namespace {

// A new sprite of the named frame, or null when the layout gave none.
SGSprite* spriteOf(SGControlImagesLoader::Pending& pending, const char* name)
{
    // Uses find() because operator[] would add an empty entry for a missing name. Each successful
    // call makes a separate sprite, even for the same frame.
    auto found = pending.frames.find(name);
    return found == pending.frames.end() ? nullptr : SGSprite::createWithSpriteFrame(found->second);
}

} // namespace

SGNode* SGControlSliderLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlSlider::create();
}

bool SGControlSliderLoader::isFrameName(const char* name)
{
    // These names must be the same ones buildImages() looks up. A name listed only here would be
    // collected and never used; one used only there would never be found.
    return is(name, "backgroundSpriteFrame") || is(name, "progressSpriteFrame") ||
           is(name, "thumbSpriteFrame");
}

void SGControlSliderLoader::buildImages(SGNode* node, Pending& pending)
{
    auto* slider = static_cast<SGControlSlider*>(node);
    // A frame the layout left out is passed as null, so setSprites() must accept missing images.
    // The order is background, progress, thumb.
    slider->setSprites(spriteOf(pending, "backgroundSpriteFrame"),
                       spriteOf(pending, "progressSpriteFrame"), spriteOf(pending, "thumbSpriteFrame"));
}

void SGControlSliderLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                                  const char* propertyName, float value,
                                                  SGBReader* reader)
{
    // Numbers go to the slider immediately, in the order of the layout, while the images wait for
    // buildImages(). The range and value are therefore already set when the sprites arrive.
    auto* slider = static_cast<SGControlSlider*>(node);
    if (is(propertyName, "minimumValue"))
        slider->setMinimumValue(value);
    else if (is(propertyName, "maximumValue"))
        slider->setMaximumValue(value);
    else if (is(propertyName, "minimumAllowedValue"))
        slider->setMinimumAllowedValue(value);
    else if (is(propertyName, "maximumAllowedValue"))
        slider->setMaximumAllowedValue(value);
    else if (is(propertyName, "value"))
        slider->setValue(value);
    else
        SGControlImagesLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

SGNode* SGControlPotentiometerLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlPotentiometer::create();
}

bool SGControlPotentiometerLoader::isFrameName(const char* name)
{
    // The first image is called "trackSpriteFrame" here, where the slider has
    // "backgroundSpriteFrame"; the other two names are shared.
    return is(name, "trackSpriteFrame") || is(name, "progressSpriteFrame") ||
           is(name, "thumbSpriteFrame");
}

void SGControlPotentiometerLoader::buildImages(SGNode* node, Pending& pending)
{
    auto* knob = static_cast<SGControlPotentiometer*>(node);
    // Kept in a variable because it is tested before use: the progress image is wrapped in a
    // progress timer, and without a frame null is passed instead of a timer around no sprite.
    SGSprite* progress = spriteOf(pending, "progressSpriteFrame");
    knob->setSprites(spriteOf(pending, "trackSpriteFrame"),
                     progress ? SGProgressTimer::create(progress) : nullptr,
                     spriteOf(pending, "thumbSpriteFrame"));
    // The value was set during parsing, before the images existed. Setting the same value again
    // lets the knob apply it to the new ones.
    knob->setValue(knob->getValue());
}

void SGControlPotentiometerLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                                         const char* propertyName, float value,
                                                         SGBReader* reader)
{
    // Applied at once in layout order, like the slider's numbers; buildImages() relies on the
    // value being in the knob by the time it reads it back.
    auto* knob = static_cast<SGControlPotentiometer*>(node);
    if (is(propertyName, "minimumValue"))
        knob->setMinimumValue(value);
    else if (is(propertyName, "maximumValue"))
        knob->setMaximumValue(value);
    else if (is(propertyName, "value"))
        knob->setValue(value);
    else
        SGControlImagesLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

SGNode* SGControlStepperLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlStepper::create();
}

bool SGControlStepperLoader::isFrameName(const char* name)
{
    // Only two images are collected; another frame name goes to the base loader.
    return is(name, "minusSpriteFrame") || is(name, "plusSpriteFrame");
}

void SGControlStepperLoader::buildImages(SGNode* node, Pending& pending)
{
    // Either sprite may be null when the layout gives just one of the two, and the call is made
    // even with neither.
    static_cast<SGControlStepper*>(node)->setSprites(spriteOf(pending, "minusSpriteFrame"),
                                                     spriteOf(pending, "plusSpriteFrame"));
}

void SGControlStepperLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                                   const char* propertyName, float value,
                                                   SGBReader* reader)
{
    // The range, step and value are set in whatever order the layout lists them; nothing here
    // sorts them or waits for the range before setting the value.
    auto* stepper = static_cast<SGControlStepper*>(node);
    if (is(propertyName, "minimumValue"))
        stepper->setMinimumValue(value);
    else if (is(propertyName, "maximumValue"))
        stepper->setMaximumValue(value);
    else if (is(propertyName, "stepValue"))
        stepper->setStepValue(value);
    else if (is(propertyName, "value"))
        stepper->setValue(value);
    else
        SGControlImagesLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void SGControlStepperLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                                   const char* propertyName, bool check,
                                                   SGBReader* reader)
{
    if (is(propertyName, "wraps"))
        static_cast<SGControlStepper*>(node)->setWraps(check);
    else
        SGControlImagesLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

SGNode* SGControlSwitchLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlSwitch::create();
}

bool SGControlSwitchLoader::isFrameName(const char* name)
{
    // Four frames are collected, and buildImages() needs the full set before it gives the switch a
    // face.
    return is(name, "maskSpriteFrame") || is(name, "onSpriteFrame") || is(name, "offSpriteFrame") ||
           is(name, "thumbSpriteFrame");
}

void SGControlSwitchLoader::buildImages(SGNode* node, Pending& pending)
{
    // Makes the label for one side, or null when the layout has no text under that name. With
    // "onLabel" as "ON", a "labelFontSize" of 20 and no "offLabel", the on side gets a label of
    // size 20 and the off side gets null.
    auto label = [&](const char* name) -> SGLabelTTF* {
        auto text = pending.texts.find(name);
        if (text == pending.texts.end())
            return nullptr;
        // Both labels share one font and size. They are looked up now, after parsing, so it
        // doesn't matter whether the layout lists them before or after the texts.
        auto font = pending.texts.find("labelFontName");
        auto size = pending.numbers.find("labelFontSize");
        // Without a size in the layout the labels use 16.
        return SGLabelTTF::create(text->second.c_str(),
                                  font == pending.texts.end() ? "" : font->second.c_str(),
                                  size == pending.numbers.end() ? 16.0f : size->second);
    };
    SGSprite* mask = spriteOf(pending, "maskSpriteFrame");
    SGSprite* on = spriteOf(pending, "onSpriteFrame");
    SGSprite* off = spriteOf(pending, "offSpriteFrame");
    SGSprite* thumb = spriteOf(pending, "thumbSpriteFrame");
    // The four images are required together, the labels are optional. If an image is missing,
    // setFace() is not called, no label is made and the switch stays as it was created.
    if (mask && on && off && thumb)
        static_cast<SGControlSwitch*>(node)->setFace(mask, on, off, thumb, label("onLabel"),
                                                     label("offLabel"));
}

void SGControlSwitchLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                                  const char* propertyName, bool check,
                                                  SGBReader* reader)
{
    // The state is set during parsing, so the switch is already on or off when setFace() runs
    // later.
    if (is(propertyName, "on"))
        static_cast<SGControlSwitch*>(node)->setOn(check);
    else
        SGControlImagesLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

void SGControlSwitchLoader::onHandlePropTypeText(SGNode* node, SGNode* parent,
                                                 const char* propertyName, const char* text,
                                                 SGBReader* reader)
{
    Pending* pending = pendingFor(node);
    // The text is held back because a label also needs the font and size, which may come later. A
    // null text is stored as an empty string and still produces a label, unlike a text that is
    // never given. With no open entry the name goes to the base loader.
    if (pending && (is(propertyName, "onLabel") || is(propertyName, "offLabel")))
        pending->texts[propertyName] = text ? text : "";
    else
        SGControlImagesLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
}

void SGControlSwitchLoader::onHandlePropTypeFontTTF(SGNode* node, SGNode* parent,
                                                    const char* propertyName, const char* fontTTF,
                                                    SGBReader* reader)
{
    Pending* pending = pendingFor(node);
    // Stored in the same map as the two label texts; the property names are the keys, so they
    // don't collide.
    if (pending && is(propertyName, "labelFontName"))
        pending->texts[propertyName] = fontTTF ? fontTTF : "";
    else
        SGControlImagesLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
}

void SGControlSwitchLoader::onHandlePropTypeFloatScale(SGNode* node, SGNode* parent,
                                                       const char* propertyName, float floatScale,
                                                       SGBReader* reader)
{
    Pending* pending = pendingFor(node);
    // Sizes go into their own map of numbers, from which buildImages() takes this one for both
    // labels.
    if (pending && is(propertyName, "labelFontSize"))
        pending->numbers[propertyName] = floatScale;
    else
        SGControlImagesLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale,
                                                          reader);
}

SGNode* SGTableViewLoader::createSGNode(SGNode*, SGBReader*)
{
    // The size is only a starting point: a contentSize in the layout reaches the scroll view
    // loader, which sets the view size from it.
    return SGTableView::create(nullptr, SGSize(200, 200));
}

void SGTableViewLoader::onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                       const char* propertyName,
                                                       int integerLabeled, SGBReader* reader)
{
    // Only the fill order is special to the table. Direction and other labelled integers go on to
    // the scroll view loader.
    if (is(propertyName, "verticalFillOrder"))
        static_cast<SGTableView*>(node)->setVerticalFillOrder(integerLabeled);
    else
        SGScrollViewLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName,
                                                           integerLabeled, reader);
}

SGNode* SGEditBoxLoader::createSGNode(SGNode*, SGBReader*)
{
    // Starts at 100 by 30 with a background sprite that has no frame yet. Names not handled below
    // go to the button loader, which casts the node to SGControlButton, so the edit box has to be
    // one.
    return SGEditBox::create(SGSize(100, 30), SGScale9Sprite::create());
}

void SGEditBoxLoader::onHandlePropTypeString(SGNode* node, SGNode* parent,
                                             const char* propertyName, const char* string,
                                             SGBReader* reader)
{
    // The placeholder is matched only as a string property and "text" below only as a text
    // property. Either name sent as the other kind goes on to the button loader.
    if (is(propertyName, "placeholder"))
        static_cast<SGEditBox*>(node)->setPlaceHolder(string);
    else
        SGControlButtonLoader::onHandlePropTypeString(node, parent, propertyName, string, reader);
}

void SGEditBoxLoader::onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                                           const char* text, SGBReader* reader)
{
    if (is(propertyName, "text"))
        static_cast<SGEditBox*>(node)->setText(text);
    else
        SGControlButtonLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
}

void SGEditBoxLoader::onHandlePropTypeColor3(SGNode* node, SGNode* parent,
                                             const char* propertyName, sgColor3B color,
                                             SGBReader* reader)
{
    // A single colour for the typed text, with no state suffix. Names such as "titleColor|1" still
    // reach the button loader.
    if (is(propertyName, "fontColor"))
        static_cast<SGEditBox*>(node)->setFontColor(color);
    else
        SGControlButtonLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
}

void SGEditBoxLoader::onHandlePropTypeInteger(SGNode* node, SGNode* parent,
                                              const char* propertyName, int integer,
                                              SGBReader* reader)
{
    // The limit is handed over as read, including zero or a negative number, so its meaning is up
    // to setMaxLength().
    if (is(propertyName, "maxLength"))
        static_cast<SGEditBox*>(node)->setMaxLength(integer);
    else
        SGControlButtonLoader::onHandlePropTypeInteger(node, parent, propertyName, integer, reader);
}

} // namespace extension
} // namespace sg
