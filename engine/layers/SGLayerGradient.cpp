/*
 * Blends a start and an end colour over the corners that the base colour layer draws. The setters
 * store one value and recompute the corner colours through updateColor, which projects each corner
 * onto the direction vector and mixes the two colours by the result. Drawing and corner positions
 * are inherited unchanged.
 */
#include "engine/layers/SGLayerGradient.h"

#include <cmath>

#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

template <typename... Args> SGLayerGradient* createGradient(Args&&... args)
{
    SGLayerGradient* layer = new SGLayerGradient();
    if (layer->initWithColor(args...)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

} // namespace

SGLayerGradient::SGLayerGradient() = default;

SGLayerGradient::~SGLayerGradient() = default;

SGLayerGradient* SGLayerGradient::create()
{
    SGLayerGradient* layer = new SGLayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SGLayerGradient* SGLayerGradient::create(const sgColor4B& start, const sgColor4B& end)
{
    return createGradient(start, end);
}

SGLayerGradient* SGLayerGradient::create(const sgColor4B& start, const sgColor4B& end,
                                         const SGPoint& vector)
{
    return createGradient(start, end, vector);
}

bool SGLayerGradient::init()
{
    return initWithColor(sgColor4B{0, 0, 0, 255}, sgColor4B{0, 0, 0, 255});
}

bool SGLayerGradient::initWithColor(const sgColor4B& start, const sgColor4B& end)
{
    return initWithColor(start, end, SGPoint(0, -1));
}

bool SGLayerGradient::initWithColor(const sgColor4B& start, const sgColor4B& end,
                                    const SGPoint& vector)
{
    // These fields must be set before the base set-up, which calls the updateColor override below
    // and so reads them.
    m_endColor = {end.r, end.g, end.b};
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = vector;
    m_bCompressedInterpolation = true;
    const SGSize& size = SGDirector::sharedDirector()->getWinSize();
    // The base gets opacity 255 because the start opacity is kept separately and multiplied by the
    // displayed one. Passing a start alpha of 128 here too would apply it twice, giving about 0.25
    // instead of 0.5.
    return SGLayerColor::initWithColor(sgColor4B{start.r, start.g, start.b, 255}, size.width,
                                       size.height);
}

void SGLayerGradient::setStartColor(const sgColor3B& color)
{
    // Recomputing is left to setColor, which ends in updateColor.
    setColor(color);
}

void SGLayerGradient::setEndColor(const sgColor3B& color)
{
    m_endColor = color;
    updateColor();
}

void SGLayerGradient::setStartOpacity(std::uint8_t opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

void SGLayerGradient::setEndOpacity(std::uint8_t opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

void SGLayerGradient::setVector(const SGPoint& vector)
{
    m_AlongVector = vector;
    updateColor();
}

void SGLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

void SGLayerGradient::updateColor()
{
    SGLayerColor::updateColor();

    const float h =
        std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    // A zero vector has no direction and would divide by zero below; the corners keep the plain
    // fill just written by the base.
    if (h == 0.0f)
        return;

    const float c = 1.4142135f;
    float ux = m_AlongVector.x / h;
    float uy = m_AlongVector.y / h;
    if (m_bCompressedInterpolation) {
        // Stretches the unit vector until |ux| + |uy| equals c, so that t spans 0 to 1. For (0,
        // -1), uy becomes -1.414 and t is 0, 0, 1, 1; uncompressed it would be about 0.15, 0.15,
        // 0.85, 0.85.
        const float scale = c / (std::fabs(ux) + std::fabs(uy));
        ux *= scale;
        uy *= scale;
    }

    const float f = m_cDisplayedOpacity / 255.0f;
    const sgColor4F S = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                         m_tDisplayedColor.b / 255.0f, m_cStartOpacity * f / 255.0f};
    const sgColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                         m_cEndOpacity * f / 255.0f};

    // Where each corner lies along the vector, from the end (0) to the start (1).
    const float twoC = 2.0f * c;
    const float t[4] = {(c + ux + uy) / twoC, (c - ux + uy) / twoC, (c + ux - uy) / twoC,
                        (c - ux - uy) / twoC};
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i] = {E.r + (S.r - E.r) * t[i], E.g + (S.g - E.g) * t[i],
                              E.b + (S.b - E.b) * t[i], E.a + (S.a - E.a) * t[i]};
    }
}

} // namespace sg
