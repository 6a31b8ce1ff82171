/*
 * Declares loaders that turn the control records of a binary layout into nodes. A class makes its
 * node in createSGNode, then overrides the onHandle methods that SGNodeLoader::parseProperties
 * calls with decoded values, one property at a time and in record order. Value controls cannot
 * build their images that way, because several frames have to be known first.
 * SGControlImagesLoader therefore gathers frames, texts and numbers per node and leaves the
 * building to buildImages, which its subclasses supply.
 */
#pragma once

// The layout loaders of the controls: the control base, the push button, the nine-slice
// sprite and the scroll view.
#include "engine/base/SGRef.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/layout-reader/SGColorLoader.h"
#include "extensions/layout-reader/SGNodeLoader.h"

namespace sg {
namespace extension {

// Abstract: the properties every control takes.
class SGControlLoader : public SGNodeLoader
{
protected:
    // The SGNodeLoader version sets "visible" and "ignoreAnchorPointForPosition" and stores other
    // names as custom properties. A name that an override does not pass on loses that handling.
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    // parseProperties calls this only with a non-null block and deletes the block right after the
    // call, so the selector, target and events must be copied out here.
    void onHandlePropTypeBlockSGControl(SGNode* node, SGNode* parent, const char* propertyName,
                                        BlockSGControlData* blockSGControlData,
                                        SGBReader* reader) override;
};

// SGEditBoxLoader derives from this class and inherits its font, scale, point, size, sprite frame
// and check handlers, so a change to those reaches edit boxes too.
class SGControlButtonLoader : public SGControlLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlButtonLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    // The text belongs to a local string of parseProperties, so the pointer is good only during
    // the call.
    void onHandlePropTypeString(SGNode* node, SGNode* parent, const char* propertyName,
                                const char* string, SGBReader* reader) override;
    // Gets a resolved path when the name looks like a font file, and the family name unchanged
    // otherwise.
    void onHandlePropTypeFontTTF(SGNode* node, SGNode* parent, const char* propertyName,
                                 const char* fontTTF, SGBReader* reader) override;
    // The value already includes the resolution scale if the record asks for it, so it must not be
    // scaled again: 12 at scale 2 arrives as 24.
    void onHandlePropTypeFloatScale(SGNode* node, SGNode* parent, const char* propertyName,
                                    float floatScale, SGBReader* reader) override;
    void onHandlePropTypePoint(SGNode* node, SGNode* parent, const char* propertyName,
                               SGPoint point, SGBReader* reader) override;
    // The size has already been resolved against the parent's container size.
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    // The frame is null when the record names no file or the image cannot be found.
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override;
};

// Builds on SGColorLoader over SGNodeLoader rather than on SGControlLoader, so the control base's
// handlers play no part here.
class SGScale9SpriteLoader : public SGColorLoader<SGScale9Sprite, SGNodeLoader, false>
{
public:
    SG_LOADER_CREATE_FUNC(SGScale9SpriteLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    // The SGNodeLoader version stores a Float as a custom property, so a name handled here needs
    // no entry there.
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
};

class SGScrollViewLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGScrollViewLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName, SGSize size,
                              SGBReader* reader) override;
    // The node can be null: parseProperties calls the handler before it checks whether reading the
    // nested file failed.
    void onHandlePropTypeSGBFile(SGNode* node, SGNode* parent, const char* propertyName,
                                 SGNode* sgbFileNode, SGBReader* reader) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
    // The SGNodeLoader version merely logs the name, so a labeled integer that is not handled here
    // has no effect.
    void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent, const char* propertyName,
                                        int integerLabeled, SGBReader* reader) override;
};

} // namespace extension
} // namespace sg

#include <map>
#include <string>

namespace sg {
namespace extension {

class SGNodeLoaderLibrary;

// Registers the loaders below under their class names ("SGControlSlider",
// "SGControlPotentiometer", "SGControlStepper", "SGControlSwitch", "SGTableView", "SGEditBox");
// the standard
// set does not hold them.
void registerValueControlLoaders(SGNodeLoaderLibrary* library);

// Gathers a node's sprite frames and texts while its properties are read and builds its
// images once all of them are known.
class SGControlImagesLoader : public SGControlLoader
{
public:
    // What one node has collected between its first property and the call of buildImages.
    struct Pending
    {
        // Held by reference, since the parser hands out frames without ownership and they have to
        // last until the images are built.
        std::map<std::string, SGRef<SGSpriteFrame>> frames;
        std::map<std::string, std::string> texts;
        // A map can tell a number the layout left out from one it set to 0.
        std::map<std::string, float> numbers;
    };

protected:
    // Overridden because the end of the base's loop is the first moment when no further property
    // can arrive. The base also returns early on a failed read, and then only part of the
    // properties has been delivered.
    void parseProperties(SGNode* node, SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent, const char* propertyName,
                                     SGSpriteFrame* spriteFrame, SGBReader* reader) override;
    // The frame names this class takes.
    virtual bool isFrameName(const char* propertyName) = 0;
    // Runs with the whole set at hand, so the order of the frames in the record does not matter.
    virtual void buildImages(SGNode* node, Pending& pending) = 0;
    Pending* pendingFor(SGNode* node);

private:
    // Keyed by node so that the values of different nodes stay apart. The keys are plain pointers
    // and do not keep a node alive.
    std::map<SGNode*, Pending> m_pending;
};

// "backgroundSpriteFrame", "progressSpriteFrame", "thumbSpriteFrame"; Float "minimumValue",
// "maximumValue", "minimumAllowedValue", "maximumAllowedValue", "value".
class SGControlSliderLoader : public SGControlImagesLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlSliderLoader);

protected:
    // The node has to exist before its properties are read, so no frame is known yet at this
    // point.
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    bool isFrameName(const char* propertyName) override;
    void buildImages(SGNode* node, Pending& pending) override;
    // Floats come one by one: a "value" of 80 may arrive before the "maximumValue" of 100 that
    // allows it. Pending has room for such numbers until all are known.
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
};

// "trackSpriteFrame", "progressSpriteFrame", "thumbSpriteFrame"; Float "minimumValue",
// "maximumValue", "value".
class SGControlPotentiometerLoader : public SGControlImagesLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlPotentiometerLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    bool isFrameName(const char* propertyName) override;
    void buildImages(SGNode* node, Pending& pending) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
};

// "minusSpriteFrame", "plusSpriteFrame"; Float "minimumValue", "maximumValue", "stepValue",
// "value"; Check "wraps".
class SGControlStepperLoader : public SGControlImagesLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlStepperLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    bool isFrameName(const char* propertyName) override;
    void buildImages(SGNode* node, Pending& pending) override;
    void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName, float value,
                               SGBReader* reader) override;
    // Pending has no map for flags, unlike frames, texts and numbers.
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
};

// "maskSpriteFrame", "onSpriteFrame", "offSpriteFrame", "thumbSpriteFrame"; Text "onLabel",
// "offLabel"; FontTTF "labelFontName"; FloatScale "labelFontSize"; Check "on".
class SGControlSwitchLoader : public SGControlImagesLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGControlSwitchLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    bool isFrameName(const char* propertyName) override;
    void buildImages(SGNode* node, Pending& pending) override;
    void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName, bool check,
                               SGBReader* reader) override;
    // Storing the text in Pending copies it into a std::string, which is needed because the
    // pointer does not outlive the call.
    void onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                              const char* text, SGBReader* reader) override;
    void onHandlePropTypeFontTTF(SGNode* node, SGNode* parent, const char* propertyName,
                                 const char* fontTTF, SGBReader* reader) override;
    void onHandlePropTypeFloatScale(SGNode* node, SGNode* parent, const char* propertyName,
                                    float floatScale, SGBReader* reader) override;
};

// A scroll view's properties, and IntegerLabeled "verticalFillOrder" (0 top-down, 1
// bottom-up). The owner gives the data source and reloads.
class SGTableViewLoader : public SGScrollViewLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGTableViewLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // Hides the scroll view's handler for the same type, so a scroll view's labeled integers work
    // on a table view only if they are passed on from here.
    void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent, const char* propertyName,
                                        int integerLabeled, SGBReader* reader) override;
};

// A push button's properties, and String "placeholder", Text "text", Color3 "fontColor",
// Integer "maxLength"; "preferedSize" also sizes the text field.
class SGEditBoxLoader : public SGControlButtonLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGEditBoxLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    // Replaces the button's String handler; a button's own String properties depend on being
    // passed on.
    void onHandlePropTypeString(SGNode* node, SGNode* parent, const char* propertyName,
                                const char* string, SGBReader* reader) override;
    void onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                              const char* text, SGBReader* reader) override;
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override;
    // Neither the button nor the control base overrides this one, so the version beneath is
    // SGNodeLoader's, which sets "tag" and stores other names as custom properties.
    void onHandlePropTypeInteger(SGNode* node, SGNode* parent, const char* propertyName,
                                 int integer, SGBReader* reader) override;
};

} // namespace extension
} // namespace sg
