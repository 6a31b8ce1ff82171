/*
 * Supplies the loaders for layers, menus, sprites, labels, menu items and particle systems. Each
 * createSGNode makes an empty node, and the handlers then fill it in one property at a time by
 * matching the name and calling a setter of the node's class. Names that a loader does not claim
 * go to its base loader, so a property shared by several classes is handled once, further up. The
 * handlers hold no state of their own; node, value and reader all arrive as arguments. Objects
 * that could not be found arrive as null and leave the node's current value in place.
 */
#include "extensions/layout-reader/SGStandardLoaders.h"

#include <string>

#include "engine/labels/SGLabelBMFont.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayer.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/layers/SGLayerGradient.h"
#include "engine/menus/SGMenu.h"
#include "engine/menus/SGMenuItem.h"
#include "engine/menus/SGMenuItemSprite.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/sprites/SGSprite.h"

namespace sg {
namespace extension {

namespace {
// Compares the characters, not the pointers. The property name must not be null, because a
// std::string is built from it.
bool is(const char* propertyName, const char* name)
{
    return std::string(propertyName) == name;
}
} // namespace

// Layers.

SGNode* SGLayerLoader::createSGNode(SGNode*, SGBReader*)
{
    // The layer starts with its defaults, and properties absent from the layout keep them.
    return SGLayer::create();
}

void SGLayerLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName,
                                          bool check, SGBReader* reader)
{
    // The static_cast relies on the node coming from this loader's createSGNode or from that of a
    // derived loader, which must make some kind of SGLayer.
    if (is(propertyName, "isTouchEnabled"))
        static_cast<SGLayer*>(node)->setTouchEnabled(check);
    else if (is(propertyName, "isAccelerometerEnabled"))
        static_cast<SGLayer*>(node)->setAccelerometerEnabled(check);
    else if (is(propertyName, "isMouseEnabled") || is(propertyName, "isKeyboardEnabled"))
        return; // nothing on this platform takes them
    else
        SGNodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

// Only the node's class changes here; the properties are applied by the handlers that this loader
// inherits or overrides.
SGNode* SGLayerColorLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGLayerColor::create();
}

SGNode* SGLayerGradientLoader::createSGNode(SGNode*, SGBReader*)
{
    // The inherited layer handlers work on this node too, so "isTouchEnabled" on a gradient ends
    // up in SGLayerLoader.
    return SGLayerGradient::create();
}

void SGLayerGradientLoader::onHandlePropTypeColor3(SGNode* node, SGNode* parent,
                                                   const char* propertyName, sgColor3B color,
                                                   SGBReader* reader)
{
    // The value's type selects the handler before the name is looked at. "startColor" here is a
    // plain three-channel colour, while the particle loader receives the same name as a colour
    // with a variance.
    if (is(propertyName, "startColor"))
        static_cast<SGLayerGradient*>(node)->setStartColor(color);
    else if (is(propertyName, "endColor"))
        static_cast<SGLayerGradient*>(node)->setEndColor(color);
    else
        SGLayerLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
}

void SGLayerGradientLoader::onHandlePropTypeByte(SGNode* node, SGNode* parent,
                                                 const char* propertyName, unsigned char byte,
                                                 SGBReader* reader)
{
    // Opacity travels separately from the colour because sgColor3B has no alpha channel. Each end
    // of the gradient therefore takes two properties, for example "startColor" and "startOpacity".
    if (is(propertyName, "startOpacity"))
        static_cast<SGLayerGradient*>(node)->setStartOpacity(byte);
    else if (is(propertyName, "endOpacity"))
        static_cast<SGLayerGradient*>(node)->setEndOpacity(byte);
    else
        SGLayerLoader::onHandlePropTypeByte(node, parent, propertyName, byte, reader);
}

void SGLayerGradientLoader::onHandlePropTypePoint(SGNode* node, SGNode* parent,
                                                  const char* propertyName, SGPoint point,
                                                  SGBReader* reader)
{
    // The gradient's direction is passed on exactly as read; any normalising is left to the
    // setter.
    if (is(propertyName, "vector"))
        static_cast<SGLayerGradient*>(node)->setVector(point);
    else
        SGLayerLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
}

void SGLayerGradientLoader::onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent,
                                                      const char* propertyName,
                                                      sgBlendFunc blendFunc, SGBReader* reader)
{
    // The cast goes to SGLayerColor, so the node made by this loader has to derive from that class
    // as well.
    if (is(propertyName, "blendFunc"))
        static_cast<SGLayerColor*>(node)->setBlendFunc(blendFunc);
    else
        SGLayerLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

SGNode* SGMenuLoader::createSGNode(SGNode*, SGBReader*)
{
    // The menu is created empty. Its items are nodes with records and loaders of their own.
    return SGMenu::create();
}

// Sprites.

SGNode* SGSpriteLoader::createSGNode(SGNode*, SGBReader*)
{
    // Created without an image; the picture comes later through "displayFrame".
    return SGSprite::create();
}

void SGSpriteLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                 const char* propertyName,
                                                 SGSpriteFrame* spriteFrame, SGBReader* reader)
{
    // The null test sits inside the name test on purpose. A missing frame is still a known
    // property, so it must not reach the base and be treated as an unexpected one.
    if (is(propertyName, "displayFrame")) {
        if (spriteFrame)
            static_cast<SGSprite*>(node)->setDisplayFrame(spriteFrame);
    } else {
        SGNodeLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SGSpriteLoader::onHandlePropTypeFlip(SGNode* node, SGNode* parent, const char* propertyName,
                                          bool* flip, SGBReader* reader)
{
    // Index 0 is the horizontal flip and index 1 the vertical one: {true, false} mirrors the
    // sprite left to right only.
    if (is(propertyName, "flip")) {
        static_cast<SGSprite*>(node)->setFlipX(flip[0]);
        static_cast<SGSprite*>(node)->setFlipY(flip[1]);
    } else {
        SGNodeLoader::onHandlePropTypeFlip(node, parent, propertyName, flip, reader);
    }
}

// Labels.

SGNode* SGLabelBMFontLoader::createSGNode(SGNode*, SGBReader*)
{
    // Made without font or text. Both arrive as separate properties, so between the two calls the
    // label has one and not the other.
    return SGLabelBMFont::create();
}

void SGLabelBMFontLoader::onHandlePropTypeFntFile(SGNode* node, SGNode* parent,
                                                  const char* propertyName, const char* fntFile,
                                                  SGBReader* reader)
{
    // The font file has a property type of its own, distinct from the font name of a TTF label,
    // which is why the two label loaders override different handlers.
    if (is(propertyName, "fntFile"))
        static_cast<SGLabelBMFont*>(node)->setFntFile(fntFile);
    else
        SGNodeLoader::onHandlePropTypeFntFile(node, parent, propertyName, fntFile, reader);
}

void SGLabelBMFontLoader::onHandlePropTypeText(SGNode* node, SGNode* parent,
                                               const char* propertyName, const char* text,
                                               SGBReader* reader)
{
    // The label's text is a Text property even though it is named "string"; overriding
    // onHandlePropTypeString would not catch it.
    if (is(propertyName, "string"))
        static_cast<SGLabelBMFont*>(node)->setString(text);
    else
        SGNodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
}

SGNode* SGLabelTTFLoader::createSGNode(SGNode*, SGBReader*)
{
    // As with the bitmap font label, font, size, text and box are filled in afterwards, each by
    // its own property.
    return SGLabelTTF::create();
}

void SGLabelTTFLoader::onHandlePropTypeFontTTF(SGNode* node, SGNode* parent,
                                               const char* propertyName, const char* fontTTF,
                                               SGBReader* reader)
{
    // The name is handed over unchanged; turning it into a usable font is the label's task.
    if (is(propertyName, "fontName"))
        static_cast<SGLabelTTF*>(node)->setFontName(fontTTF);
    else
        SGNodeLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
}

void SGLabelTTFLoader::onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                                            const char* text, SGBReader* reader)
{
    if (is(propertyName, "string"))
        static_cast<SGLabelTTF*>(node)->setString(text);
    else
        SGNodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
}

void SGLabelTTFLoader::onHandlePropTypeFloatScale(SGNode* node, SGNode* parent,
                                                  const char* propertyName, float floatScale,
                                                  SGBReader* reader)
{
    // The size uses the float scale type and not the plain float type, so the value received here
    // is what parsePropTypeFloatScale made of the stored number. It is not scaled again.
    if (is(propertyName, "fontSize"))
        static_cast<SGLabelTTF*>(node)->setFontSize(floatScale);
    else
        SGNodeLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale, reader);
}

void SGLabelTTFLoader::onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                      const char* propertyName, int integerLabeled,
                                                      SGBReader* reader)
{
    // Both alignments share this handler and are told apart by name alone. The setters take
    // unsigned numbers, so 0, 1 and 2 pass through the conversion unchanged.
    if (is(propertyName, "horizontalAlignment"))
        static_cast<SGLabelTTF*>(node)->setHorizontalAlignment(unsigned(integerLabeled));
    else if (is(propertyName, "verticalAlignment"))
        static_cast<SGLabelTTF*>(node)->setVerticalAlignment(unsigned(integerLabeled));
    else
        SGNodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled,
                                                     reader);
}

void SGLabelTTFLoader::onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName,
                                            SGSize size, SGBReader* reader)
{
    // "dimensions" is the box the text is laid out in and differs from "contentSize". The latter
    // goes on to the base, where sizes relative to the container are dealt with.
    if (is(propertyName, "dimensions"))
        static_cast<SGLabelTTF*>(node)->setDimensions(size);
    else
        SGNodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
}

// Menu items.

void SGMenuItemLoader::onHandlePropTypeBlock(SGNode* node, SGNode* parent,
                                             const char* propertyName, BlockData* blockData,
                                             SGBReader* reader)
{
    // Target and handler are set in one call, so the item never has a new target paired with an
    // old handler. Null block data leaves the item as it was created, and the name still counts as
    // handled.
    if (is(propertyName, "block")) {
        if (blockData)
            static_cast<SGMenuItem*>(node)->setTarget(blockData->mTarget,
                                                      blockData->mSELMenuHandler);
    } else {
        SGNodeLoader::onHandlePropTypeBlock(node, parent, propertyName, blockData, reader);
    }
}

void SGMenuItemLoader::onHandlePropTypeCheck(SGNode* node, SGNode* parent,
                                             const char* propertyName, bool check,
                                             SGBReader* reader)
{
    // Handled here and not in the image item's loader, so that each loader derived from this one
    // gets it.
    if (is(propertyName, "isEnabled"))
        static_cast<SGMenuItem*>(node)->setEnabled(check);
    else
        SGNodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

SGNode* SGMenuItemImageLoader::createSGNode(SGNode*, SGBReader*)
{
    // Created with no images. The three sprite frame properties fill them in, and an item whose
    // layout omits one keeps what it was created with.
    return SGMenuItemImage::create();
}

void SGMenuItemImageLoader::onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                        const char* propertyName,
                                                        SGSpriteFrame* spriteFrame,
                                                        SGBReader* reader)
{
    // Cast before the names are compared, which costs nothing and changes nothing: for a name that
    // is passed on, the original node pointer is used.
    auto* item = static_cast<SGMenuItemImage*>(node);
    // Each state is set independently. If the normal frame is found and the disabled one is null,
    // the item gets the first and keeps its current disabled image.
    if (is(propertyName, "normalSpriteFrame")) {
        if (spriteFrame)
            item->setNormalSpriteFrame(spriteFrame);
    } else if (is(propertyName, "selectedSpriteFrame")) {
        if (spriteFrame)
            item->setSelectedSpriteFrame(spriteFrame);
    } else if (is(propertyName, "disabledSpriteFrame")) {
        if (spriteFrame)
            item->setDisabledSpriteFrame(spriteFrame);
    } else {
        // Goes through SGMenuItemLoader and not directly to SGNodeLoader, so a sprite frame
        // property added to menu items in general would be found here too.
        SGMenuItemLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame,
                                                      reader);
    }
}

// Particles.

SGNode* SGParticleSystemQuadLoader::createSGNode(SGNode*, SGBReader*)
{
    // The system starts unconfigured. Its settings are spread over several property types, so the
    // handlers below have to be read together to see the whole emitter.
    return SGParticleSystemQuad::create();
}

void SGParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                                const char* propertyName,
                                                                int integerLabeled,
                                                                SGBReader* reader)
{
    // The mode is passed on as the number stored in the layout, with no range check at this point.
    if (is(propertyName, "emitterMode"))
        static_cast<SGParticleSystemQuad*>(node)->setEmitterMode(integerLabeled);
    else
        SGNodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled,
                                                     reader);
}

void SGParticleSystemQuadLoader::onHandlePropTypePoint(SGNode* node, SGNode* parent,
                                                       const char* propertyName, SGPoint point,
                                                       SGBReader* reader)
{
    auto* particles = static_cast<SGParticleSystemQuad*>(node);
    // "posVar" is a point with no base value beside it, unlike the pairs handled in the FloatVar
    // handler. "position" is not claimed here; it has a property type and handler of its own.
    if (is(propertyName, "posVar"))
        particles->setPosVar(point);
    else if (is(propertyName, "gravity"))
        particles->setGravity(point);
    else
        SGNodeLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
}

void SGParticleSystemQuadLoader::onHandlePropTypeFloat(SGNode* node, SGNode* parent,
                                                       const char* propertyName, float value,
                                                       SGBReader* reader)
{
    auto* particles = static_cast<SGParticleSystemQuad*>(node);
    // Single numbers without a variance. Values such as "life" and "speed" come with one and take
    // the FloatVar route instead.
    if (is(propertyName, "emissionRate"))
        particles->setEmissionRate(value);
    else if (is(propertyName, "duration"))
        particles->setDuration(value);
    else
        SGNodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void SGParticleSystemQuadLoader::onHandlePropTypeInteger(SGNode* node, SGNode* parent,
                                                         const char* propertyName, int integer,
                                                         SGBReader* reader)
{
    // The name is claimed before the number is tested, so a count of 0 is ignored here and does
    // not reach the base. With the test passed, the conversion to unsigned cannot change the
    // value: 150 stays 150.
    if (is(propertyName, "totalParticles")) {
        // A count below one leaves the emitter as it is: there is no sound emitter of none.
        if (integer > 0)
            static_cast<SGParticleSystemQuad*>(node)->setTotalParticles(unsigned(integer));
    } else {
        SGNodeLoader::onHandlePropTypeInteger(node, parent, propertyName, integer, reader);
    }
}

void SGParticleSystemQuadLoader::onHandlePropTypeFloatVar(SGNode* node, SGNode* parent,
                                                          const char* propertyName,
                                                          float* floatVar, SGBReader* reader)
{
    auto* p = static_cast<SGParticleSystemQuad*>(node);
    // Both elements are read before the name is known, so the pointer must refer to two floats
    // even for a name that is passed on to the base.
    const float v = floatVar[0];
    const float var = floatVar[1];
    // Converted once, because the chain below may compare it with twelve names; is() would build a
    // new string for each comparison.
    const std::string name = propertyName;
    // Each branch sets the base value and its variance together. For "life" with {2.0, 0.5} this
    // calls setLife(2.0) and setLifeVar(0.5). A new branch must keep that order of elements, since
    // swapping them would still compile.
    if (name == "life") {
        p->setLife(v);
        p->setLifeVar(var);
    } else if (name == "startSize") {
        p->setStartSize(v);
        p->setStartSizeVar(var);
    } else if (name == "endSize") {
        p->setEndSize(v);
        p->setEndSizeVar(var);
    } else if (name == "startSpin") {
        p->setStartSpin(v);
        p->setStartSpinVar(var);
    } else if (name == "endSpin") {
        p->setEndSpin(v);
        p->setEndSpinVar(var);
    } else if (name == "angle") {
        p->setAngle(v);
        p->setAngleVar(var);
    } else if (name == "speed") {
        p->setSpeed(v);
        p->setSpeedVar(var);
    } else if (name == "tangentialAccel") {
        p->setTangentialAccel(v);
        p->setTangentialAccelVar(var);
    } else if (name == "radialAccel") {
        p->setRadialAccel(v);
        p->setRadialAccelVar(var);
    } else if (name == "startRadius") {
        p->setStartRadius(v);
        p->setStartRadiusVar(var);
    } else if (name == "endRadius") {
        p->setEndRadius(v);
        p->setEndRadiusVar(var);
    } else if (name == "rotatePerSecond") {
        p->setRotatePerSecond(v);
        p->setRotatePerSecondVar(var);
    } else {
        // The original array is passed on, not the two copies, so the base sees the value in the
        // same form as this handler did.
        SGNodeLoader::onHandlePropTypeFloatVar(node, parent, propertyName, floatVar, reader);
    }
}

void SGParticleSystemQuadLoader::onHandlePropTypeColor4FVar(SGNode* node, SGNode* parent,
                                                            const char* propertyName,
                                                            sgColor4F* colorVar, SGBReader* reader)
{
    auto* p = static_cast<SGParticleSystemQuad*>(node);
    // Element 0 is the colour and element 1 its variance, both in floating point with alpha
    // included. No separate opacity property is needed here, unlike for the gradient layer.
    if (is(propertyName, "startColor")) {
        p->setStartColor(colorVar[0]);
        p->setStartColorVar(colorVar[1]);
    } else if (is(propertyName, "endColor")) {
        p->setEndColor(colorVar[0]);
        p->setEndColorVar(colorVar[1]);
    } else {
        SGNodeLoader::onHandlePropTypeColor4FVar(node, parent, propertyName, colorVar, reader);
    }
}

void SGParticleSystemQuadLoader::onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent,
                                                           const char* propertyName,
                                                           sgBlendFunc blendFunc, SGBReader* reader)
{
    // The same name and value type as for the gradient layer, but the setter belongs to another
    // class, so this loader needs its own override.
    if (is(propertyName, "blendFunc"))
        static_cast<SGParticleSystemQuad*>(node)->setBlendFunc(blendFunc);
    else
        SGNodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void SGParticleSystemQuadLoader::onHandlePropTypeTexture(SGNode* node, SGNode* parent,
                                                         const char* propertyName,
                                                         SGTexture2D* texture, SGBReader* reader)
{
    if (is(propertyName, "texture")) {
        // A texture that was not found leaves the system with the one it has. As with sprite
        // frames, the name is still treated as known.
        if (texture)
            static_cast<SGParticleSystemQuad*>(node)->setTexture(texture);
    } else {
        SGNodeLoader::onHandlePropTypeTexture(node, parent, propertyName, texture, reader);
    }
}

} // namespace extension
} // namespace sg
