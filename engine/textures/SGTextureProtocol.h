#pragma once

// The blend-and-texture interface of nodes that draw a texture (sprites, batches, labels,
// particles): a blend pair and the texture drawn.
#include "engine/base/SGTypes.h"

namespace sg {

class SGTexture2D;

class SGBlendProtocol
{
public:
    virtual void setBlendFunc(sgBlendFunc blendFunc) = 0;
    virtual sgBlendFunc getBlendFunc() = 0;

protected:
    ~SGBlendProtocol() = default;
};

class SGTextureProtocol : public SGBlendProtocol
{
public:
    virtual SGTexture2D* getTexture() = 0;
    virtual void setTexture(SGTexture2D* texture) = 0;

protected:
    ~SGTextureProtocol() = default;
};

} // namespace sg
