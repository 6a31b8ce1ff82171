/*
 * Declares loaders that turn typed layout properties into setter calls on the nodes they create.
 * There is one handler for each kind of value, and an override takes the names it knows and passes
 * the others to its base class. Button properties go through SGControlLoader on the way to
 * SGNodeLoader, while the nine-slice sprite and scroll view loaders derive from SGNodeLoader
 * directly. A new property belongs in the handler for its value type, with the call to the base
 * kept for other names.
 */
#pragma once

// The layout loaders of the controls: the control base, the push button, the nine-slice
// sprite and the scroll view.
#include "extensions/layout-reader/SGNodeLoader.h"

namespace sg {
namespace extension {

// Abstract: the properties every control takes.
class SGControlLoader : public SGNodeLoader
{
protected:
    // Applies "enabled" and "selected", so subclasses that override this must call it for names
    // they do not take.
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    // Registers a target's handler for the control's events from a "sgControl" property.
    void onHandlePropTypeBlockSGControl(SGNode* node, SGNode* parent, const char* propertyName,
                                        BlockSGControlData* blockSGControlData,
                                        SGBReader* reader) override;
};

// Many of its properties exist once per button state and carry the state as a suffix, such as
// "titleColor|2" for the highlighted title colour.
class SGControlButtonLoader : public SGControlLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlButtonLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    // Sets the title text of one state.
    void onHandlePropTypeString(SGNode* node, SGNode* parent, const char* propertyName,
                                const char* string, SGBReader* reader) override;
    void onHandlePropTypeFontTTF(SGNode* node, SGNode* parent, const char* propertyName,
                                 const char* fontTTF, SGBReader* reader) override;
    // Sets the title's font size for one state, from a name such as "titleTTFSize|1".
    void onHandlePropTypeFloatScale(SGNode* node, SGNode* parent, const char* propertyName,
                                    float floatScale, SGBReader* reader) override;
    void onHandlePropTypePoint(SGNode* node, SGNode* parent, const char* propertyName,
                               SGPoint point, SGBReader* reader) override;
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    // Sets the background of one state; a null frame changes nothing.
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override;
};

// Does not derive from SGControlLoader, so control properties such as "enabled" get no special
// handling here.
class SGScale9SpriteLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGScale9SpriteLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override;
    void onHandlePropTypeByte(SGNode* node, SGNode* parent, const char* propertyName,
                              unsigned char byte, SGBReader* reader) override;
    // Absorbs "blendFunc" without changing the sprite.
    void onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent, const char* propertyName,
                                   sgBlendFunc blendFunc, SGBReader* reader) override;
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    // Uses the preferred size and drops the content size.
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
};

// Configures the view itself; what it scrolls is a separate node handed over by the nested layout
// handler.
class SGScrollViewLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGScrollViewLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // Maps the layout's content size to the view size.
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    // Installs the nested layout's root as the container, then refreshes the inset.
    void onHandlePropTypeSGBFile(SGNode* node, SGNode* parent, const char* propertyName,
                                 SGNode* sgbFileNode, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent, const char* propertyName,
                                        int integerLabeled, SGBReader* reader) override;
};

} // namespace extension
} // namespace sg
