/*
 * Declares a scene node that is filled from a parsed map and then asked for its parts. Loading
 * runs from an init method through buildWithMapInfo to parseLayer, which uses tilesetForLayer to
 * choose the one tileset a layer is drawn from. Layers live on as child nodes, while the other
 * containers are held by reference.
 */
#pragma once

#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/tilemaps/SGTMXLayer.h"
#include "engine/tilemaps/SGTMXObjectGroup.h"
#include "engine/tilemaps/SGTMXXMLParser.h"
#include "engine/scene/SGNode.h"

namespace sg {

// A tile map: one layer node per visible tile layer, plus the map's objects and properties.
class SGTMXTiledMap : public SGNode
{
public:
    SGTMXTiledMap();
    ~SGTMXTiledMap() override;

    static SGTMXTiledMap* create(const char* tmxFile);
    static SGTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);

    SGTMXLayer* layerNamed(const char* layerName);
    SGTMXObjectGroup* objectGroupNamed(const char* groupName);
    SGString* propertyNamed(const char* propertyName);
    SGDictionary* propertiesForGID(int gid);

    virtual const SGSize& getMapSize() const { return m_tMapSize; }
    // Stores the value only; layers already built are not changed.
    virtual void setMapSize(const SGSize& size) { m_tMapSize = size; }
    virtual const SGSize& getTileSize() const { return m_tTileSize; }
    virtual void setTileSize(const SGSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() const { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual SGArray* getObjectGroups() const { return m_pObjectGroups; }
    virtual void setObjectGroups(SGArray* groups);
    virtual SGDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(SGDictionary* properties);

private:
    // False, with nothing built, when the map places more tiles than allowed.
    bool buildWithMapInfo(SGTMXMapInfo* mapInfo);
    // Null when no layer node could be made; the caller then skips the layer without using up an
    // index.
    SGTMXLayer* parseLayer(SGTMXLayerInfo* layerInfo, SGTMXMapInfo* mapInfo);
    SGTMXTilesetInfo* tilesetForLayer(SGTMXLayerInfo* layerInfo, SGTMXMapInfo* mapInfo);

    // In tiles, while m_tTileSize is the size of one tile.
    SGSize m_tMapSize;
    SGSize m_tTileSize;
    int m_nMapOrientation;
    // This and the two dictionaries below are null until a map is built.
    SGArray* m_pObjectGroups;
    SGDictionary* m_pProperties;
    SGDictionary* m_pTileProperties;
};

} // namespace sg
