/*
 * Declares the loaders that build engine nodes from a layout delivered through an SGBReader. A
 * creatable loader overrides createSGNode to supply the node, and its property handlers take that
 * node with a property name and a value of one type. The node has to exist before a handler can be
 * given it, so creation comes first. Handling that a class does not override comes from its base,
 * which is how the layer and colour behaviour is shared.
 */
#pragma once

// The loaders of the engine's node classes: layers, sprites, labels, menus and particles.
#include "engine/labels/SGLabelBMFont.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/layout-reader/SGColorLoader.h"
#include "extensions/layout-reader/SGNodeLoader.h"

namespace sg {
namespace extension {

// The gradient and menu loaders derive from this class directly, so a change to its check handler
// reaches them as well.
class SGLayerLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGLayerLoader);

protected:
    // The result is typed as plain SGNode, and the handlers get it back in that form. A handler
    // that casts to a concrete class depends on what is created here, so the two have to change
    // together.
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
};

// The second template argument names the layer loader, which the sprite and label loaders leave to
// the template's default. This joins the colour handling to the layer handling without repeating
// either.
class SGLayerColorLoader : public SGColorLoader<SGLayerColor, SGLayerLoader>
{
public:
    SG_LOADER_CREATE_FUNC(SGLayerColorLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
};

// Built on the layer loader and not on SGColorLoader, so colour, byte and blend values are taken
// by its own overrides.
class SGLayerGradientLoader : public SGLayerLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGLayerGradientLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // A gradient has a start and an end colour, and both are of this type, so only propertyName
    // can tell which one is being set.
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override;
    void onHandlePropTypeByte(SGNode* node, SGNode* parent, const char* propertyName,
                              unsigned char byte, SGBReader* reader) override;
    void onHandlePropTypePoint(SGNode* node, SGNode* parent, const char* propertyName,
                               SGPoint point, SGBReader* reader) override;
    void onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent, const char* propertyName,
                                   sgBlendFunc blendFunc, SGBReader* reader) override;
};

class SGMenuLoader : public SGLayerLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGMenuLoader);

protected:
    // The node made here also passes through the check handler inherited from SGLayerLoader, so it
    // must be one that handler can treat as a layer.
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
};

class SGSpriteLoader : public SGColorLoader<SGSprite>
{
public:
    SG_LOADER_CREATE_FUNC(SGSpriteLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    // Flip comes as a pointer where a check comes as a plain bool. The signature gives no length,
    // so the reader and the implementation must agree on how many values stand behind it.
    void onHandlePropTypeFlip(SGNode* node, SGNode* parent, const char* propertyName, bool* flip,
                              SGBReader* reader) override;
};

class SGLabelBMFontLoader : public SGColorLoader<SGLabelBMFont>
{
public:
    SG_LOADER_CREATE_FUNC(SGLabelBMFontLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeFntFile(SGNode* node, SGNode* parent, const char* propertyName,
                                 const char* fntFile, SGBReader* reader) override;
    void onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                              const char* text, SGBReader* reader) override;
};

// The colour template is given SGSprite here, not a label class as in the bitmap-font loader, so
// the inherited colour handling works on a sprite and createSGNode has to return a node that fits.
class SGLabelTTFLoader : public SGColorLoader<SGSprite>
{
public:
    SG_LOADER_CREATE_FUNC(SGLabelTTFLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // Font, text, scale, labelled integer and size arrive through separate handlers, so no single
    // call sees the whole label.
    void onHandlePropTypeFontTTF(SGNode* node, SGNode* parent, const char* propertyName,
                                 const char* fontTTF, SGBReader* reader) override;
    void onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                              const char* text, SGBReader* reader) override;
    void onHandlePropTypeFloatScale(SGNode* node, SGNode* parent, const char* propertyName,
                                    float floatScale, SGBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent, const char* propertyName,
                                        int integerLabeled, SGBReader* reader) override;
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
};

// Abstract: the menu-item properties shared by the item classes.
class SGMenuItemLoader : public SGNodeLoader
{
protected:
    // This class neither overrides createSGNode nor has the create macro. A concrete item class
    // supplies both and inherits these two handlers unchanged.
    void onHandlePropTypeBlock(SGNode* node, SGNode* parent, const char* propertyName,
                               BlockData* blockData, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
};

class SGMenuItemImageLoader : public SGMenuItemLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGMenuItemImageLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // A menu item image can have a frame for each of its states, and propertyName is what
    // separates them.
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
};

class SGParticleSystemQuadLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGParticleSystemQuadLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent, const char* propertyName,
                                        int integerLabeled, SGBReader* reader) override;
    void onHandlePropTypePoint(SGNode* node, SGNode* parent, const char* propertyName,
                               SGPoint point, SGBReader* reader) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
    void onHandlePropTypeInteger(SGNode* node, SGNode* parent, const char* propertyName,
                                 int integer, SGBReader* reader) override;
    // Takes a pointer where onHandlePropTypeFloat takes one number, so the array length is an
    // agreement with the reader that the type does not enforce. The same holds for the colour
    // pointer below.
    void onHandlePropTypeFloatVar(SGNode* node, SGNode* parent, const char* propertyName,
                                  float* floatVar, SGBReader* reader) override;
    void onHandlePropTypeColor4FVar(SGNode* node, SGNode* parent, const char* propertyName,
                                    sgColor4F* colorVar, SGBReader* reader) override;
    void onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent, const char* propertyName,
                                   sgBlendFunc blendFunc, SGBReader* reader) override;
    void onHandlePropTypeTexture(SGNode* node, SGNode* parent, const char* propertyName,
                                 SGTexture2D* texture, SGBReader* reader) override;
};

} // namespace extension
} // namespace sg
