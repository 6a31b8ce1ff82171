/*
 * Applies properties read from a layout to buttons, nine-slice sprites and scroll views. For each
 * node a loader's createSGNode makes a default object, and the typed handlers then set its
 * properties one at a time, choosing the setter by the property's name. A name a handler does not
 * know goes to the same handler of its base class, so a button property can pass through the
 * control loader before it reaches SGNodeLoader. The handlers cast the node without a check, so a
 * loader must be given nodes of the type its own createSGNode makes. The loaders keep no state
 * between calls.
 */
#include "extensions/gui/SGControlLoaders.h"

#include <cstring>
#include <string>

#include "engine/base/SGString.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/gui/SGScrollView.h"

namespace sg {
namespace extension {

namespace {

// Matches the whole name and its case, so "title|1" does not match "title"; strcmp gives 0 for
// equal strings.
bool is(const char* propertyName, const char* name)
{
    return std::strcmp(propertyName, name) == 0;
}

// "title|2" and the like: the state the digit after the bar names (1 normal, 2
// highlighted, 3 disabled), or 0 when the name is not the base followed by one of them.
SGControlState stateOf(const char* propertyName, const char* base)
{
    // The base length is also the index where the bar must stand. With the base "title", n is 5,
    // so "titleTTF|1" has a T at that place and is refused, which keeps properties that share a
    // prefix apart.
    const std::size_t n = std::strlen(base);
    if (std::strncmp(propertyName, base, n) != 0 || propertyName[n] != '|' ||
        propertyName[n + 2] != '\0')
        return 0;
    // For "title|3" the character at n + 1 is 3, which gives the disabled state. "title|4" passes
    // the shape test above but ends in the default branch and gives 0.
    switch (propertyName[n + 1]) {
    case '1':
        return SGControlStateNormal;
    case '2':
        return SGControlStateHighlighted;
    case '3':
        return SGControlStateDisabled;
    default:
        return 0;
    }
}

} // namespace

// Handles the two switches common to controls. setEnabled is virtual, so a control that also
// restyles its parts when disabled does so when loaded from a layout.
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
    // Connects the control to the target and handler that the reader has put in the block. The
    // event number is cast to the mask type as it stands, so one property can register the handler
    // for several event bits.
    if (is(propertyName, "sgControl"))
        static_cast<SGControl*>(node)->addTargetWithActionForControlEvents(
            block->mTarget, block->mSELSGControlHandler, SGControlEvent(block->mControlEvents));
    else
        SGNodeLoader::onHandlePropTypeBlockSGControl(node, parent, propertyName, block, reader);
}

// Makes a bare button and leaves the parent unused: the node is returned, not attached here.
// Titles, fonts and backgrounds come later through the handlers.
SGNode* SGControlButtonLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGControlButton::create();
}

// Tries the button's own switch first; "enabled" and "selected" are then picked up by
// SGControlLoader.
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
    // The declaration in the condition serves as both test and value: a state of 0 means the name
    // did not match, and the property goes to the base. This works as long as the real state
    // constants are not 0. "title|2" therefore sets the highlighted title, while a plain "title"
    // is passed on.
    if (SGControlState state = stateOf(propertyName, "title"))
        static_cast<SGControlButton*>(node)->setTitleForState(SGString::create(string), state);
    else
        SGControlLoader::onHandlePropTypeString(node, parent, propertyName, string, reader);
}

void SGControlButtonLoader::onHandlePropTypeFontTTF(SGNode* node, SGNode* parent,
                                                    const char* propertyName, const char* fontTTF,
                                                    SGBReader* reader)
{
    // The base here is "titleTTF", so "titleTTFSize|1" does not match: an S stands where the bar
    // should be. The size has its own handler below.
    if (SGControlState state = stateOf(propertyName, "titleTTF"))
        static_cast<SGControlButton*>(node)->setTitleTTFForState(fontTTF, state);
    else
        SGControlLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
}

void SGControlButtonLoader::onHandlePropTypeFloatScale(SGNode* node, SGNode* parent,
                                                       const char* propertyName, float floatScale,
                                                       SGBReader* reader)
{
    // The number becomes the font size of that state as received; no scaling is applied here.
    if (SGControlState state = stateOf(propertyName, "titleTTFSize"))
        static_cast<SGControlButton*>(node)->setTitleTTFSizeForState(floatScale, state);
    else
        SGControlLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale, reader);
}

// Takes the label's anchor and leaves other points, such as the node's own position, to the base
// classes.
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
    // The name is compared exactly as spelt here, with a single r. With the spelling changed,
    // layouts that use this name would no longer match and their size would go to the base handler
    // instead.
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
        // A null frame leaves the state's background as it was. The property still counts as
        // handled, so it is not passed to the base, which would see a name that belongs to the
        // button.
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
    // Each state has its own colour, so a layout that names only "titleColor|1" leaves the
    // highlighted and disabled colours untouched here.
    if (SGControlState state = stateOf(propertyName, "titleColor"))
        static_cast<SGControlButton*>(node)->setTitleColorForState(color, state);
    else
        SGControlLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
}

// Makes an empty nine-slice sprite; its image, insets and size arrive as separate properties.
SGNode* SGScale9SpriteLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGScale9Sprite::create();
}

void SGScale9SpriteLoader::onHandlePropTypeColor3(SGNode* node, SGNode* parent,
                                                  const char* propertyName, sgColor3B color,
                                                  SGBReader* reader)
{
    // The colour is set through the nine-slice type, as opacity is in the next handler; other
    // colour names go to the node loader.
    if (is(propertyName, "color"))
        static_cast<SGScale9Sprite*>(node)->setColor(color);
    else
        SGNodeLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
}

void SGScale9SpriteLoader::onHandlePropTypeByte(SGNode* node, SGNode* parent,
                                                const char* propertyName, unsigned char byte,
                                                SGBReader* reader)
{
    if (is(propertyName, "opacity"))
        static_cast<SGScale9Sprite*>(node)->setOpacity(byte);
    else
        SGNodeLoader::onHandlePropTypeByte(node, parent, propertyName, byte, reader);
}

// Takes "blendFunc" without acting on it, so the sprite's blending is unchanged and the base
// handler does not see the property. Other blend properties are passed on.
void SGScale9SpriteLoader::onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent,
                                                     const char* propertyName,
                                                     sgBlendFunc blendFunc, SGBReader* reader)
{
    if (!is(propertyName, "blendFunc"))
        SGNodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void SGScale9SpriteLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                       const char* propertyName,
                                                       SGSpriteFrame* spriteFrame,
                                                       SGBReader* reader)
{
    if (is(propertyName, "spriteFrame")) {
        // A null frame leaves the current image in place, and the property is not offered to the
        // base.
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
    // The early return keeps this property from the base handler at the end of the chain, where
    // other unknown sizes go.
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
    // The cast is made once, before the name is known, because four of the branches use it.
    auto* sprite = static_cast<SGScale9Sprite*>(node);
    // Each inset arrives as a property of its own and is set by itself, so a layout may give some
    // of the four and leave the rest at their defaults.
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

// Makes a scroll view without using the parent; the "container" property later replaces what it
// scrolls.
SGNode* SGScrollViewLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGScrollView::create();
}

void SGScrollViewLoader::onHandlePropTypeSize(SGNode* node, SGNode* parent,
                                              const char* propertyName, SGSize size,
                                              SGBReader* reader)
{
    // The layout's content size is used as the size of the view, not of the content inside it. The
    // content comes as a node of its own through the "container" property.
    if (is(propertyName, "contentSize"))
        static_cast<SGScrollView*>(node)->setViewSize(size);
    else
        SGNodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
}

void SGScrollViewLoader::onHandlePropTypeSGBFile(SGNode* node, SGNode* parent,
                                                 const char* propertyName, SGNode* sgbFileNode,
                                                 SGBReader* reader)
{
    // The node built from a nested layout becomes the scrolled content.
    if (is(propertyName, "container")) {
        auto* view = static_cast<SGScrollView*>(node);
        view->setContainer(sgbFileNode);
        // Must follow setContainer, so that the inset is worked out with the new container in
        // place.
        view->updateInset();
    } else {
        SGNodeLoader::onHandlePropTypeSGBFile(node, parent, propertyName, sgbFileNode, reader);
    }
}

void SGScrollViewLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                               const char* propertyName, bool check,
                                               SGBReader* reader)
{
    // Both switches go to setters whose names differ from the layout's: "clipsToBounds" to
    // setClippingToBounds and "bounces" to setBounceable.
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
    // Goes through the node interface, so no cast is needed. It is handled here because the scale
    // arrives as a plain float in this handler.
    if (is(propertyName, "scale"))
        node->setScale(value);
    else
        SGNodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void SGScrollViewLoader::onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                        const char* propertyName,
                                                        int integerLabeled, SGBReader* reader)
{
    // The integer is passed on without a range check, so the layout's numbers must agree with the
    // direction values the scroll view uses.
    if (is(propertyName, "direction"))
        static_cast<SGScrollView*>(node)->setDirection(integerLabeled);
    else
        SGNodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled,
                                                     reader);
}

} // namespace extension
} // namespace sg
