/*
 * Draws the quads of one texture atlas with a single colour uniform. Initialisation builds the
 * atlas around the texture, takes the blend function and colour mode from the texture's alpha
 * format, works out how many cells fit and looks up the uniform; draw then relies on these. The
 * colour is kept twice, as set and, in the premultiplied mode, scaled by the opacity. The public
 * setters for colour, opacity and mode therefore end in setColor, which derives the second from
 * the first.
 */
#include "engine/sprites/SGAtlasNode.h"

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"

namespace sg {

SGAtlasNode::SGAtlasNode() = default;

SGAtlasNode::~SGAtlasNode()
{
    SG_SAFE_RELEASE(m_pTextureAtlas);
}

SGAtlasNode* SGAtlasNode::create(const char* tileFile, unsigned int tileWidth,
                                 unsigned int tileHeight, unsigned int itemsToRender)
{
    // The reference from new goes to the autorelease pool on success and is released at once on
    // failure.
    auto* node = new SGAtlasNode();
    if (node->initWithTileFile(tileFile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool SGAtlasNode::initWithTileFile(const char* tileFile, unsigned int tileWidth,
                                   unsigned int tileHeight, unsigned int itemsToRender)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(tileFile);
    // A null texture is not tested here, since initWithTexture answers it with false.
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool SGAtlasNode::initWithTexture(SGTexture2D* texture, unsigned int tileWidth,
                                  unsigned int tileHeight, unsigned int itemsToRender)
{
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = sgWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    // The atlas itself accepts no texture; a node without one could never draw.
    if (texture == nullptr) {
        return false;
    }
    auto* atlas = new SGTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    // The setter retains the atlas, so the release below leaves the node holding it. The three
    // calls that follow read the texture through m_pTextureAtlas and need it set first.
    setTextureAtlas(atlas);
    atlas->release();

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();

    m_uQuadsToDraw = itemsToRender;

    SGGLProgram* program =
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTexture_uColor);
    setShaderProgram(program);
    m_nUniformColor = glGetUniformLocation(program->getProgram(), "u_color");
    return true;
}

// The casts drop a partly covered cell: a 100 x 64 texture with 32 x 32 cells gives 3 per row and
// 2 per column. The texture size is taken in points or pixels to match the unit of the cell size.
void SGAtlasNode::calculateMaxItems()
{
    SGTexture2D* texture = m_pTextureAtlas->getTexture();
    SGSize size =
        m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // A zero cell size would divide by zero: no whole cell fits.
    m_uItemsPerColumn =
        m_uItemHeight == 0 ? 0 : static_cast<unsigned int>(size.height / float(m_uItemHeight));
    m_uItemsPerRow =
        m_uItemWidth == 0 ? 0 : static_cast<unsigned int>(size.width / float(m_uItemWidth));
}

void SGAtlasNode::draw()
{
    if (m_pTextureAtlas == nullptr) {
        return;
    }
    SGGLProgram* program = getShaderProgram();
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    const float color[4] = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                            m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    program->setUniformLocationWith4fv(m_nUniformColor, color, 1);

    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

const sgColor3B& SGAtlasNode::getColor()
{
    if (m_bIsOpacityModifyRGB) {
        return m_tColorUnmodified;
    }
    return SGNodeRGBA::getColor();
}

void SGAtlasNode::setColor(const sgColor3B& color)
{
    sgColor3B c = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // Integer scaling rounds down: a red of 200 at opacity 128 becomes 200 * 128 / 255 = 100.
        // The unscaled colour is kept because it cannot be recovered from the result; at opacity 0
        // the channels are all 0.
        const unsigned int opacity = m_cDisplayedOpacity;
        c.r = static_cast<std::uint8_t>(c.r * opacity / 255);
        c.g = static_cast<std::uint8_t>(c.g * opacity / 255);
        c.b = static_cast<std::uint8_t>(c.b * opacity / 255);
    }
    SGNodeRGBA::setColor(c);
}

void SGAtlasNode::setOpacity(std::uint8_t opacity)
{
    // The base call comes first because setColor scales by m_cDisplayedOpacity, which must already
    // reflect the new value.
    SGNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB) {
        setColor(m_tColorUnmodified);
    }
}

void SGAtlasNode::setOpacityModifyRGB(bool modify)
{
    // Copied before the flag changes, since the flag decides which of the two colours getColor
    // returns.
    const sgColor3B color = getColor();
    m_bIsOpacityModifyRGB = modify;
    setColor(color);
}

void SGAtlasNode::setTextureAtlas(SGTextureAtlas* textureAtlas)
{
    // Retaining first keeps the atlas alive when the same one is set again, as there is no
    // equality test.
    SG_SAFE_RETAIN(textureAtlas);
    SG_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

SGTexture2D* SGAtlasNode::getTexture()
{
    return m_pTextureAtlas != nullptr ? m_pTextureAtlas->getTexture() : nullptr;
}

void SGAtlasNode::setTexture(SGTexture2D* texture)
{
    if (m_pTextureAtlas == nullptr) {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void SGAtlasNode::updateBlendFunc()
{
    SGTexture2D* texture = getTexture();
    // Texels without premultiplied alpha need GL_SRC_ALPHA, so that blending multiplies the colour
    // by alpha.
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void SGAtlasNode::updateOpacityModifyRGB()
{
    SGTexture2D* texture = getTexture();
    m_bIsOpacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

} // namespace sg
