/*
 * Draws a single-colour rectangle from two four-entry arrays, one of corners and one of corner
 * colours. Size changes go through setContentSize, which rewrites the corners, and colour or
 * opacity changes go through updateColor, which rewrites the colours; draw only reads the arrays.
 * updateColor is virtual, so a subclass can give the corners different colours while keeping the
 * same drawing.
 */
#include "engine/layers/SGLayerColor.h"

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"

namespace sg {

SGLayerColor::SGLayerColor() : m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

SGLayerColor::~SGLayerColor() = default;

SGLayerColor* SGLayerColor::create()
{
    SGLayerColor* layer = new SGLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SGLayerColor* SGLayerColor::create(const sgColor4B& color, float width, float height)
{
    SGLayerColor* layer = new SGLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SGLayerColor* SGLayerColor::create(const sgColor4B& color)
{
    SGLayerColor* layer = new SGLayerColor();
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

bool SGLayerColor::init()
{
    const SGSize& size = SGDirector::sharedDirector()->getWinSize();
    return initWithColor(sgColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool SGLayerColor::initWithColor(const sgColor4B& color, float width, float height)
{
    // The plain layer set-up: the cascade flags keep their constructor values.
    if (!SGLayer::init())
        return false;
    // updateColor does not multiply the colour by its opacity, so the blend has to multiply the
    // source by alpha. This replaces the constructor's factors and also any set through
    // setBlendFunc before init.
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_tDisplayedColor = m_tRealColor = {color.r, color.g, color.b};
    m_cDisplayedOpacity = m_cRealOpacity = color.a;
    // setContentSize writes only the coordinates that vary, so the ones that must stay 0 are set
    // here, before it runs. For 100 by 50 the corners become (0, 0), (100, 0), (0, 50) and (100,
    // 50).
    for (sgVertex2F& vertex : m_pSquareVertices)
        vertex = {0.0f, 0.0f};
    updateColor();
    setContentSize(SGSize(width, height));
    setShaderProgram(SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionColor));
    return true;
}

bool SGLayerColor::initWithColor(const sgColor4B& color)
{
    const SGSize& size = SGDirector::sharedDirector()->getWinSize();
    initWithColor(color, size.width, size.height);
    return true;
}

void SGLayerColor::setContentSize(const SGSize& size)
{
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3] = {size.width, size.height};
    SGLayerRGBA::setContentSize(size);
}

void SGLayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(SGSize(width, height));
}

void SGLayerColor::changeWidth(float width)
{
    setContentSize(SGSize(width, m_obContentSize.height));
}

void SGLayerColor::changeHeight(float height)
{
    setContentSize(SGSize(m_obContentSize.width, height));
}

void SGLayerColor::setColor(const sgColor3B& color)
{
    // The base call comes first because updateColor reads the displayed colour that it settles.
    SGLayerRGBA::setColor(color);
    updateColor();
}

void SGLayerColor::setOpacity(std::uint8_t opacity)
{
    SGLayerRGBA::setOpacity(opacity);
    updateColor();
}

void SGLayerColor::updateColor()
{
    sgMarkFrameChanged();
    const sgColor4F color = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                             m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    for (sgColor4F& corner : m_pSquareColors)
        corner = color;
}

void SGLayerColor::draw()
{
    SGGLProgram* program = getShaderProgram();
    if (!program)
        return;
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_Position | kSGVertexAttribFlag_Color);
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    sgGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The strip forms triangles from corners 0, 1, 2 and 1, 2, 3, which fill the rectangle only
    // because the corners run bottom left, bottom right, top left, top right.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_drawCount;
}

} // namespace sg
