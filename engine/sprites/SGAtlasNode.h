#pragma once

// A coloured node that draws a texture atlas whose texture is a grid of equal cells. The
// quads' vertex colours are not drawn: the node's displayed colour and opacity reach the
// program as one colour uniform. Subclasses fill the quads in updateAtlasValues.
#include <cstdint>

#include "engine/base/SGTypes.h"
#include "engine/textures/SGTextureProtocol.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

class SGTexture2D;
class SGTextureAtlas;

class SGAtlasNode : public SGNodeRGBA, public SGTextureProtocol
{
public:
    SGAtlasNode();
    ~SGAtlasNode() override;

    // Autoreleased; null when the tile image cannot be had.
    static SGAtlasNode* create(const char* tileFile, unsigned int tileWidth,
                               unsigned int tileHeight, unsigned int itemsToRender);

    bool initWithTileFile(const char* tileFile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    // Tile sizes in points; itemsToRender is the atlas's first capacity. False without texture.
    bool initWithTexture(SGTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    // Takes cell sizes in pixels; set before initialisation.
    void setIgnoreContentScaleFactor(bool ignore) { m_bIgnoreContentScaleFactor = ignore; }

    void draw() override;

    void setOpacity(std::uint8_t opacity) override;
    // The colour as set, before premultiplication by the opacity.
    const sgColor3B& getColor() override;
    void setColor(const sgColor3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    virtual SGTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(SGTextureAtlas* textureAtlas);
    sgBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(sgBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }
    virtual void updateAtlasValues() {}
    SGTexture2D* getTexture() override;
    void setTexture(SGTexture2D* texture) override;

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow = 0;
    unsigned int m_uItemsPerColumn = 0;
    unsigned int m_uItemWidth = 0;
    unsigned int m_uItemHeight = 0;
    sgColor3B m_tColorUnmodified = sgWHITE;
    SGTextureAtlas* m_pTextureAtlas = nullptr;
    bool m_bIsOpacityModifyRGB = false;
    sgBlendFunc m_tBlendFunc = {1, 0x0303};
    unsigned int m_uQuadsToDraw = 0;
    int m_nUniformColor = 0;
    bool m_bIgnoreContentScaleFactor = false;
};

} // namespace sg
