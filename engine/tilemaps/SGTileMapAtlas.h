#pragma once

#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/sprites/SGAtlasNode.h"
#include "engine/textures/SGTGALoader.h"

namespace sg {

// A tile map read from a 24-bit TGA image: each pixel is a cell whose red byte names the tile.
class SGTileMapAtlas : public SGAtlasNode
{
public:
    SGTileMapAtlas();
    ~SGTileMapAtlas() override;

    static SGTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth,
                                  int tileHeight);
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // Cells outside the map, or asked after releaseMap, read as (0, 0, 0).
    sgColor3B tileAt(const SGPoint& position);
    void setTile(const sgColor3B& tile, const SGPoint& position);
    void releaseMap();

    void updateAtlasValues() override;
    virtual sImageTGA* getTGAInfo() { return m_pTGAInfo; }
    virtual void setTGAInfo(sImageTGA* info) { m_pTGAInfo = info; }

    SGDictionary* getPositionToAtlasIndex() { return m_pPosToAtlasIndex; }
    int getItemsToRender() const { return m_nItemsToRender; }

private:
    void loadTGAfile(const char* file);
    void calculateItemsToRender();
    void updateAtlasValueAt(const SGPoint& pos, const sgColor3B& value, unsigned int index);
    // The cell index of an in-map position, or -1.
    long long cellIndex(const SGPoint& pos) const;

    sImageTGA* m_pTGAInfo;
    SGDictionary* m_pPosToAtlasIndex;
    int m_nItemsToRender;
};

} // namespace sg
