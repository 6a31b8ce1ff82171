#pragma once

// What the layout reader and its loaders share: the property types, the binding targets,
// the selector blocks and the three interfaces through which a layout meets its code.
#include "engine/actions/SGActionInstant.h"
#include "engine/menus/SGMenuItem.h"
#include "extensions/gui/SGControlEvents.h"

namespace sg {

class SGNode;
class SGObject;

namespace extension {

class SGBValue;
class SGNodeLoader;

enum SGBPropType {
    kSGBPropTypePosition = 0,
    kSGBPropTypeSize,
    kSGBPropTypePoint,
    kSGBPropTypePointLock,
    kSGBPropTypeScaleLock,
    kSGBPropTypeDegrees,
    kSGBPropTypeInteger,
    kSGBPropTypeFloat,
    kSGBPropTypeFloatVar,
    kSGBPropTypeCheck,
    kSGBPropTypeSpriteFrame,
    kSGBPropTypeTexture,
    kSGBPropTypeByte,
    kSGBPropTypeColor3,
    kSGBPropTypeColor4FVar,
    kSGBPropTypeFlip,
    kSGBPropTypeBlendFunc,
    kSGBPropTypeFntFile,
    kSGBPropTypeText,
    kSGBPropTypeFontTTF,
    kSGBPropTypeIntegerLabeled,
    kSGBPropTypeBlock,
    kSGBPropTypeAnimation,
    kSGBPropTypeSGBFile,
    kSGBPropTypeString,
    kSGBPropTypeBlockSGControl,
    kSGBPropTypeFloatScale,
    kSGBPropTypeFloatXY,
};
// The highest property type a file may name.
const int kSGBPropTypeLast = kSGBPropTypeFloatXY;

// Where a member or a selector is bound.
enum SGBTargetType {
    kSGBTargetTypeNone = 0,
    kSGBTargetTypeDocumentRoot = 1,
    kSGBTargetTypeOwner = 2,
};

enum SGBPositionType {
    kSGBPositionTypeRelativeBottomLeft = 0,
    kSGBPositionTypeRelativeTopLeft,
    kSGBPositionTypeRelativeTopRight,
    kSGBPositionTypeRelativeBottomRight,
    kSGBPositionTypePercent,
    kSGBPositionTypeMultiplyResolution,
};

enum SGBSizeType {
    kSGBSizeTypeAbsolute = 0,
    kSGBSizeTypePercent,
    kSGBSizeTypeRelativeContainer,
    kSGBSizeTypeHorizontalPercent,
    kSGBSizeTypeVerticalPercent,
    kSGBSizeTypeMultiplyResolution,
};

enum SGBScaleType {
    kSGBScaleTypeAbsolute = 0,
    kSGBScaleTypeMultiplyResolution,
};

// A resolved menu-item selector and its target.
struct BlockData
{
    SEL_MenuHandler mSELMenuHandler;
    SGObject* mTarget;
};

// A resolved control selector, its target and the events it is registered for.
struct BlockSGControlData
{
    SEL_SGControlHandler mSELSGControlHandler;
    SGObject* mTarget;
    int mControlEvents;
};

class SGBMemberVariableAssigner
{
public:
    virtual ~SGBMemberVariableAssigner() {}
    // True when the target took the node under that member name.
    virtual bool onAssignSGBMemberVariable(SGObject* target, const char* memberVariableName,
                                           SGNode* node) = 0;
    // True when the target took the custom property.
    virtual bool onAssignSGBCustomProperty(SGObject* target, const char* memberVariableName,
                                           SGBValue* value) = 0;
};

class SGBSelectorResolver
{
public:
    virtual ~SGBSelectorResolver() {}
    virtual SEL_MenuHandler onResolveSGBSGMenuItemSelector(SGObject* target,
                                                           const char* selectorName) = 0;
    virtual SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(SGObject* target,
                                                           const char* selectorName) = 0;
    virtual SEL_SGControlHandler onResolveSGBSGControlSelector(SGObject* target,
                                                               const char* selectorName) = 0;
};

class SGNodeLoaderListener
{
public:
    virtual ~SGNodeLoaderListener() {}
    // After the node and its whole subtree are read.
    virtual void onNodeLoaded(SGNode* node, SGNodeLoader* nodeLoader) = 0;
};

} // namespace extension
} // namespace sg
