#pragma once

// The Color3 "color", Byte "opacity" and BlendFunc "blendFunc" properties every coloured
// node class takes, for a loader of such a class to derive from. A class without a blend
// function (WithBlendFunc false) takes "blendFunc" and drops it.
#include <cstring>

#include "extensions/layout-reader/SGNodeLoader.h"

namespace sg {
namespace extension {

template <class Target, class Base = SGNodeLoader, bool WithBlendFunc = true>
class SGColorLoader : public Base
{
protected:
    void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                sgColor3B color, SGBReader* reader) override
    {
        if (std::strcmp(propertyName, "color") == 0)
            static_cast<Target*>(node)->setColor(color);
        else
            Base::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }

    void onHandlePropTypeByte(SGNode* node, SGNode* parent, const char* propertyName,
                              unsigned char byte, SGBReader* reader) override
    {
        if (std::strcmp(propertyName, "opacity") == 0)
            static_cast<Target*>(node)->setOpacity(byte);
        else
            Base::onHandlePropTypeByte(node, parent, propertyName, byte, reader);
    }

    void onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent, const char* propertyName,
                                   sgBlendFunc blendFunc, SGBReader* reader) override
    {
        if (std::strcmp(propertyName, "blendFunc") != 0) {
            Base::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
            return;
        }
        if constexpr (WithBlendFunc)
            static_cast<Target*>(node)->setBlendFunc(blendFunc);
    }
};

} // namespace extension
} // namespace sg
