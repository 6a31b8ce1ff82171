#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGString.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/tilemaps/SGTMXXMLParser.h"

namespace sg {

// One tile layer drawn as a sprite batch: one quad per non-empty tile, kept in row order.
// All of its tiles come from one tileset's image: a tile of another tileset is left empty
// (its GID reads as 0), and a GID of another tileset is not set.
class SGTMXLayer : public SGSpriteBatchNode
{
public:
    SGTMXLayer();
    ~SGTMXLayer() override;

    static SGTMXLayer* create(SGTMXTilesetInfo* tilesetInfo, SGTMXLayerInfo* layerInfo,
                              SGTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(SGTMXTilesetInfo* tilesetInfo, SGTMXLayerInfo* layerInfo,
                             SGTMXMapInfo* mapInfo);

    void releaseMap();
    void setupTiles();

    // Coordinates outside the layer, or asked after releaseMap, read as empty tiles.
    SGSprite* tileAt(const SGPoint& tileCoordinate);
    std::uint32_t tileGIDAt(const SGPoint& tileCoordinate);
    std::uint32_t tileGIDAt(const SGPoint& tileCoordinate, std::uint32_t* flags);
    void setTileGID(std::uint32_t gid, const SGPoint& tileCoordinate);
    void setTileGID(std::uint32_t gid, const SGPoint& tileCoordinate, std::uint32_t flags);
    void removeTileAt(const SGPoint& tileCoordinate);
    SGPoint positionAt(const SGPoint& tileCoordinate);
    SGString* propertyNamed(const char* propertyName);

    using SGSpriteBatchNode::addChild;
    void addChild(SGNode* child, int zOrder, int tag) override;
    using SGSpriteBatchNode::removeChild;
    void removeChild(SGNode* child, bool cleanup) override;

    virtual const SGSize& getLayerSize() const { return m_tLayerSize; }
    virtual void setLayerSize(const SGSize& size) { m_tLayerSize = size; }
    virtual const SGSize& getMapTileSize() const { return m_tMapTileSize; }
    virtual void setMapTileSize(const SGSize& size) { m_tMapTileSize = size; }
    virtual std::uint32_t* getTiles() const { return m_pTiles; }
    // Takes ownership of the array (width x height GIDs).
    virtual void setTiles(std::uint32_t* tiles) { m_pTiles = tiles; }
    virtual SGTMXTilesetInfo* getTileSet() const { return m_pTileSet; }
    virtual void setTileSet(SGTMXTilesetInfo* tileset);
    virtual std::uint32_t getLayerOrientation() const { return m_uLayerOrientation; }
    virtual void setLayerOrientation(std::uint32_t orientation)
    {
        m_uLayerOrientation = orientation;
    }
    virtual SGDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(SGDictionary* properties);

    const std::string& getLayerName() const { return m_sLayerName; }
    void setLayerName(const std::string& name) { m_sLayerName = name; }
    std::uint32_t getMinGID() const { return m_uMinGID; }
    std::uint32_t getMaxGID() const { return m_uMaxGID; }
    const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }

private:
    SGPoint calculateLayerOffset(const SGPoint& offset);
    SGPoint positionForOrthoAt(const SGPoint& pos);
    SGPoint positionForIsoAt(const SGPoint& pos);
    SGPoint positionForHexAt(const SGPoint& pos);
    int vertexZForPos(const SGPoint& pos);
    void parseInternalProperties();
    SGSprite* reusedTileWithRect(const SGRect& rect);
    void setupTileSprite(SGSprite* sprite, const SGPoint& pos, std::uint32_t gid);
    void appendTileForGID(std::uint32_t gid, const SGPoint& pos);
    void insertTileForGID(std::uint32_t gid, const SGPoint& pos);
    void updateTileForGID(std::uint32_t gid, const SGPoint& pos);
    // Empties the tiles that are not of the layer's tileset and names them in one line.
    void leaveOutOtherTilesets(SGTMXMapInfo* mapInfo);
    bool inTileset(std::uint32_t gid) const;
    SGRect tileRectInPoints(std::uint32_t gid);
    // The position key of an in-layer coordinate, or -1 when there is no such tile.
    long long keyFor(const SGPoint& pos) const;
    // The atlas index of a present key, or -1.
    long long atlasIndexForExistantZ(unsigned int z) const;
    unsigned int atlasIndexForNewZ(unsigned int z) const;

    SGSize m_tLayerSize;
    SGSize m_tMapTileSize;
    std::uint32_t* m_pTiles;
    SGTMXTilesetInfo* m_pTileSet;
    std::uint32_t m_uLayerOrientation;
    SGDictionary* m_pProperties;
    std::string m_sLayerName;
    std::uint8_t m_cOpacity;
    std::uint32_t m_uMinGID;
    std::uint32_t m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    SGSprite* m_pReusedTile;
    std::vector<unsigned int> m_atlasIndexArray; // position keys, ascending, one per quad
    float m_fContentScaleFactor;
    // The tileset's GIDs run from its first GID up to, not including, this one: the
    // next tileset's first GID.
    std::uint32_t m_uEndGID;
};

} // namespace sg
