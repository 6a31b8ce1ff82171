/*
 * Turns a parsed map into a tree of layer nodes. Both init methods get an SGTMXMapInfo, from a
 * file or from text, and hand it to buildWithMapInfo. That method first checks the tile total,
 * then takes over sizes, object groups and properties, and last adds a child node for each visible
 * layer that can be drawn. The lookups by name and GID work on these children and retained
 * containers, so they find nothing before a map is built.
 */
#include "engine/tilemaps/SGTMXTiledMap.h"

#include <algorithm>

#include "engine/base/SGLog.h"
#include "engine/tilemaps/SGTileMapLimits.h"

namespace sg {

namespace {

// The non-empty tiles of the layers that will get a node, stopping past the limit.
unsigned long long tilesToPlace(SGTMXMapInfo* mapInfo)
{
    unsigned long long placed = 0;
    SGArray* layers = mapInfo->getLayers();
    for (unsigned int i = 0; layers && i < layers->count(); ++i) {
        auto* layer = dynamic_cast<SGTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!layer)
            break;
        if (!layer->m_bVisible || !layer->m_pTiles)
            continue;
        // The clamp keeps the conversion defined: std::max with 0.0f as first argument gives 0 for
        // NaN and for negative sizes. With at most 1e9 on a side, w * h stays within 1e18 and fits
        // a long long.
        const auto w =
            static_cast<long long>(std::min(std::max(0.0f, layer->m_tLayerSize.width), 1e9f));
        const auto h =
            static_cast<long long>(std::min(std::max(0.0f, layer->m_tLayerSize.height), 1e9f));
        for (long long t = 0; t < w * h; ++t) {
            // The count goes up for nonzero GIDs alone, so the result is at most kSGMaxMapTiles +
            // 1, which is all the caller's comparison needs.
            if (layer->m_pTiles[t] != 0 && ++placed > kSGMaxMapTiles)
                return placed;
        }
    }
    return placed;
}

} // namespace

SGTMXTiledMap::SGTMXTiledMap()
    : m_tMapSize(0, 0), m_tTileSize(0, 0), m_nMapOrientation(0), m_pObjectGroups(nullptr),
      m_pProperties(nullptr), m_pTileProperties(nullptr)
{}

SGTMXTiledMap::~SGTMXTiledMap()
{
    SG_SAFE_RELEASE(m_pProperties);
    SG_SAFE_RELEASE(m_pObjectGroups);
    SG_SAFE_RELEASE(m_pTileProperties);
}

SGTMXTiledMap* SGTMXTiledMap::create(const char* tmxFile)
{
    auto* map = new SGTMXTiledMap();
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    map->release();
    return nullptr;
}

SGTMXTiledMap* SGTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath)
{
    auto* map = new SGTMXTiledMap();
    map->initWithXML(tmxString, resourcePath);
    map->autorelease();
    return map;
}

bool SGTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    // The size starts from zero because buildWithMapInfo can only enlarge it.
    setContentSize(SGSize(0, 0));
    SGTMXMapInfo* mapInfo = SGTMXMapInfo::formatWithTMXFile(tmxFile);
    if (!mapInfo)
        return false;
    return buildWithMapInfo(mapInfo);
}

bool SGTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath)
{
    setContentSize(SGSize(0, 0));
    SGTMXMapInfo* mapInfo = SGTMXMapInfo::formatWithXML(tmxString, resourcePath);
    if (!mapInfo)
        return false;
    return buildWithMapInfo(mapInfo);
}

void SGTMXTiledMap::setObjectGroups(SGArray* groups)
{
    SG_SAFE_RETAIN(groups);
    SG_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void SGTMXTiledMap::setProperties(SGDictionary* properties)
{
    SG_SAFE_RETAIN(properties);
    SG_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Walks the tilesets from last to first and takes the first one whose first GID is not above some
// tile of the layer. With first GIDs 1 and 101, a layer holding 5 and 150 gets the second tileset,
// and one holding GIDs up to 100 gets the first. This relies on the tilesets standing in ascending
// order of first GID.
SGTMXTilesetInfo* SGTMXTiledMap::tilesetForLayer(SGTMXLayerInfo* layerInfo, SGTMXMapInfo* mapInfo)
{
    SGArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || !layerInfo->m_pTiles)
        return nullptr;
    // The reader only stores tiles when all width x height of them are there.
    const auto w =
        static_cast<long long>(std::min(std::max(0.0f, layerInfo->m_tLayerSize.width), 1e9f));
    const auto h =
        static_cast<long long>(std::min(std::max(0.0f, layerInfo->m_tLayerSize.height), 1e9f));
    for (unsigned int i = tilesets->count(); i-- > 0;) {
        auto* tileset = dynamic_cast<SGTMXTilesetInfo*>(tilesets->objectAtIndex(i));
        if (!tileset)
            break;
        for (long long y = 0; y < h; ++y) {
            for (long long x = 0; x < w; ++x) {
                // Empty tiles are skipped, as GID 0 names no tile. The masked GID is compared, so
                // bits outside the mask cannot make it look larger than it is.
                std::uint32_t gid = layerInfo->m_pTiles[x + w * y];
                if (gid != 0 && (gid & kSGFlippedMask) >= tileset->m_uFirstGid)
                    return tileset;
            }
        }
    }
    return nullptr;
}

// The array of tiles changes hands only after create succeeds. When it returns null, m_bOwnTiles
// stays set and the layer info's destructor still deletes the array.
SGTMXLayer* SGTMXTiledMap::parseLayer(SGTMXLayerInfo* layerInfo, SGTMXMapInfo* mapInfo)
{
    SGTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    SGTMXLayer* layer = SGTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    // The layer node frees the tiles from now on.
    layerInfo->m_bOwnTiles = false;
    layer->setupTiles();
    return layer;
}

bool SGTMXTiledMap::buildWithMapInfo(SGTMXMapInfo* mapInfo)
{
    // Checked before any member is set or child added, so a refused map leaves this node without
    // content.
    if (tilesToPlace(mapInfo) > kSGMaxMapTiles) {
        SGLog("SGTMXTiledMap: the map places more than %u tiles, refused", kSGMaxMapTiles);
        return false;
    }
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    // Tile properties have no setter, so the retain before release is written out here.
    SG_SAFE_RETAIN(mapInfo->getTileProperties());
    SG_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = mapInfo->getTileProperties();

    int index = 0;
    SGArray* layers = mapInfo->getLayers();
    for (unsigned int i = 0; layers && i < layers->count(); ++i) {
        auto* layerInfo = dynamic_cast<SGTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!layerInfo)
            break;
        if (!layerInfo->m_bVisible)
            continue;
        // Layers without tiles, tileset or tileset image have nothing to draw: no node.
        SGTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        // The index serves as z order and tag, and counts only layers that got a node: if the
        // second of three layers is hidden, the third gets 1, not 2.
        SGNode::addChild(layer, index, index);
        ++index;
        const SGSize& layerSize = layer->getContentSize();
        const SGSize& current = getContentSize();
        // Width and height grow separately: layers of 320 x 100 and 200 x 240 give 320 x 240.
        setContentSize(SGSize(std::max(current.width, layerSize.width),
                              std::max(current.height, layerSize.height)));
    }
    return true;
}

SGTMXLayer* SGTMXTiledMap::layerNamed(const char* layerName)
{
    SGArray* children = getChildren();
    if (!children || !layerName)
        return nullptr;
    for (unsigned int i = 0; i < children->count(); ++i) {
        SGObject* child = children->objectAtIndex(i);
        if (!child)
            break;
        // Children that are not tile layers are passed over.
        auto* layer = dynamic_cast<SGTMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName)
            return layer;
    }
    return nullptr;
}

SGTMXObjectGroup* SGTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (!m_pObjectGroups || !groupName)
        return nullptr;
    for (unsigned int i = 0; i < m_pObjectGroups->count(); ++i) {
        auto* group = dynamic_cast<SGTMXObjectGroup*>(m_pObjectGroups->objectAtIndex(i));
        if (group && group->getGroupName() == groupName)
            return group;
    }
    return nullptr;
}

SGString* SGTMXTiledMap::propertyNamed(const char* propertyName)
{
    if (!m_pProperties || !propertyName)
        return nullptr;
    return dynamic_cast<SGString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

SGDictionary* SGTMXTiledMap::propertiesForGID(int gid)
{
    if (!m_pTileProperties)
        return nullptr;
    // The parser stores the key as first GID plus tile id, for example 101 + 4 = 105. The GID is
    // looked up as given, with no mask applied.
    return dynamic_cast<SGDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(gid)));
}

} // namespace sg
