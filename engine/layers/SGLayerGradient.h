#pragma once

// A colour layer whose corners run from a start colour to an end colour along a direction.
// The start colour is the layer's own colour; the start and end opacities are scaled by the
// layer's displayed opacity.
#include "engine/layers/SGLayerColor.h"

namespace sg {

class SGLayerGradient : public SGLayerColor
{
public:
    SGLayerGradient();
    ~SGLayerGradient() override;

    // Opaque black to opaque black, downwards.
    static SGLayerGradient* create();
    static SGLayerGradient* create(const sgColor4B& start, const sgColor4B& end);
    static SGLayerGradient* create(const sgColor4B& start, const sgColor4B& end,
                                   const SGPoint& vector);

    using SGLayerColor::initWithColor;
    bool init() override;
    // Downwards: the start colour along the top edge, the end colour along the bottom.
    virtual bool initWithColor(const sgColor4B& start, const sgColor4B& end);
    // Window-sized, with compressed interpolation.
    virtual bool initWithColor(const sgColor4B& start, const sgColor4B& end, const SGPoint& vector);

    virtual const sgColor3B& getStartColor() { return m_tRealColor; }
    virtual void setStartColor(const sgColor3B& color);
    virtual const sgColor3B& getEndColor() { return m_endColor; }
    virtual void setEndColor(const sgColor3B& color);
    virtual std::uint8_t getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(std::uint8_t opacity);
    virtual std::uint8_t getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(std::uint8_t opacity);
    // Points from the start colour towards the end colour; (0, 0) draws the plain colour.
    virtual const SGPoint& getVector() { return m_AlongVector; }
    virtual void setVector(const SGPoint& vector);
    // When on, the extreme corners reach the full start and end colours.
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation() { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;

    sgColor3B m_endColor = {0, 0, 0};
    std::uint8_t m_cStartOpacity = 0;
    std::uint8_t m_cEndOpacity = 0;
    SGPoint m_AlongVector;
    bool m_bCompressedInterpolation = false;
};

} // namespace sg
