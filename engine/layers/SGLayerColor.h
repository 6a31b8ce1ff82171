#pragma once

// A layer that fills its rectangle with one colour and opacity, drawn as a four-corner strip
// with a colour per corner.
#include "engine/layers/SGLayer.h"
#include "engine/textures/SGTextureProtocol.h"

namespace sg {

class SGLayerColor : public SGLayerRGBA, public SGBlendProtocol
{
public:
    SGLayerColor();
    ~SGLayerColor() override;

    // Transparent black over the whole window.
    static SGLayerColor* create();
    static SGLayerColor* create(const sgColor4B& color, float width, float height);
    // Window-sized; never null.
    static SGLayerColor* create(const sgColor4B& color);

    bool init() override;
    virtual bool initWithColor(const sgColor4B& color, float width, float height);
    virtual bool initWithColor(const sgColor4B& color);

    // Moves the far corners to the new width and height.
    void setContentSize(const SGSize& size) override;
    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    void setColor(const sgColor3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    sgBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(sgBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    void draw() override;

    // Corners in node space: bottom left, bottom right, top left, top right.
    const sgVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    // Same order.
    const sgColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    // Every corner takes the displayed colour and opacity.
    virtual void updateColor();

    sgVertex2F m_pSquareVertices[4] = {};
    sgColor4F m_pSquareColors[4] = {};
    sgBlendFunc m_tBlendFunc;
};

} // namespace sg
