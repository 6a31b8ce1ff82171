/*
 * Draws one layer of a tile map as a sprite batch, with one quad for each tile that is not empty.
 * m_pTiles holds the GIDs with their flip bits, row by row, and m_atlasIndexArray holds the cell
 * keys in ascending order, where an entry's position is its quad's index in the atlas. Every edit
 * must keep both arrays, the atlas and the child sprites' indices in step. Initialisation comes
 * first, then setupTiles builds the quads; sprites exist only for tiles requested through tileAt,
 * tagged with their key.
 */
#include "engine/tilemaps/SGTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

// Turns 12.7 into 12 and a negative or NaN size into 0; the upper limit keeps later integer casts
// in range.
float wholeTiles(float size)
{
    return std::floor(std::min(std::max(0.0f, size), 1e9f));
}

} // namespace

// m_uEndGID starts one above anything the flip mask can leave, which means no upper limit.
SGTMXLayer::SGTMXLayer()
    : m_pTiles(nullptr), m_pTileSet(nullptr), m_uLayerOrientation(0), m_pProperties(nullptr),
      m_cOpacity(255), m_uMinGID(0), m_uMaxGID(0), m_nVertexZvalue(0),
      m_bUseAutomaticVertexZ(false), m_pReusedTile(nullptr), m_fContentScaleFactor(1.0f),
      m_uEndGID(kSGFlippedMask + 1u)
{}

SGTMXLayer::~SGTMXLayer()
{
    SG_SAFE_RELEASE(m_pTileSet);
    SG_SAFE_RELEASE(m_pReusedTile);
    SG_SAFE_RELEASE(m_pProperties);
    // The layer owns the tile array it took from the layer info, unless releaseMap has freed it
    // already.
    delete[] m_pTiles;
}

SGTMXLayer* SGTMXLayer::create(SGTMXTilesetInfo* tilesetInfo, SGTMXLayerInfo* layerInfo,
                               SGTMXMapInfo* mapInfo)
{
    auto* layer = new SGTMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool SGTMXLayer::initWithTilesetInfo(SGTMXTilesetInfo* tilesetInfo, SGTMXLayerInfo* layerInfo,
                                     SGTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo)
        return false;
    // The tile array holds whole rows and columns: a fractional size would let
    // coordinates past its end pass the bounds test.
    SGSize size(wholeTiles(layerInfo->m_tLayerSize.width),
                wholeTiles(layerInfo->m_tLayerSize.height));
    float total = size.width * size.height;
    SGTexture2D* texture = nullptr;
    if (tilesetInfo)
        texture =
            SGTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
    // Without a texture there is nothing to cut the tiles from.
    if (!texture) {
        const char* image = tilesetInfo ? tilesetInfo->m_sSourceImage.c_str() : "";
        const char* map = mapInfo->mapName();
        if (tilesetInfo && *image)
            SGLog("SGTMXLayer: %s: layer \"%s\" is not drawn: the image %s of its tileset \"%s\" "
                  "%s",
                  map, layerInfo->m_sName.c_str(), image, tilesetInfo->m_sName.c_str(),
                  SGTextureCache::whyNoImage(image));
        else if (tilesetInfo)
            SGLog("SGTMXLayer: %s: layer \"%s\" is not drawn: its tileset \"%s\" names no usable "
                  "image",
                  map, layerInfo->m_sName.c_str(), tilesetInfo->m_sName.c_str());
        // Past this point tilesetInfo is not null, since a null one yields no texture;
        // leaveOutOtherTilesets relies on that.
        return false;
    }
    // A first guess at the number of quads, about a third of the cells: 20 x 10 cells give 200 *
    // 0.35 + 1 = 71.
    float capacity = total * 0.35f + 1.0f;
    // Written as a negated test so that NaN would also end up as 1.
    if (!(capacity >= 1.0f))
        capacity = 1.0f;
    // Limits what is reserved up front, however large the map.
    if (capacity > 65536.0f)
        capacity = 65536.0f;
    if (!SGSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(capacity)))
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // The pointer is taken over, not copied: edits write into this array, and the layer deletes
    // it.
    m_pTiles = layerInfo->m_pTiles;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(SGDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = SGDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);
    // Tile size and orientation must be set before calculateLayerOffset, which reads both.
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<std::uint32_t>(mapInfo->getOrientation());

    SGPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    setPosition(SGPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));
    m_atlasIndexArray.clear();
    setContentSize(SGSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    // Comes last because it needs the tileset, the layer size and the tile array set above.
    leaveOutOtherTilesets(mapInfo);
    return true;
}

// Empties the cells whose GIDs belong to other tilesets, since the batch draws from one texture,
// and logs how many were lost to each. With first GIDs 1, 101 and 201 and a layer using 101,
// m_uEndGID becomes 201: GID 150 stays, while 250 is cleared and counted under the third tileset.
void SGTMXLayer::leaveOutOtherTilesets(SGTMXMapInfo* mapInfo)
{
    // The tilesets by first GID, those later in the file after earlier ones of the same
    // first GID: a GID is of the last tileset whose first GID is at or below it.
    std::vector<SGTMXTilesetInfo*> tilesets;
    if (SGArray* all = mapInfo->getTilesets()) {
        for (unsigned int i = 0; i < all->count(); ++i) {
            auto* tileset = dynamic_cast<SGTMXTilesetInfo*>(all->objectAtIndex(i));
            if (!tileset)
                break;
            tilesets.push_back(tileset);
        }
    }
    // Sorted as a copy, because the log message lists the tilesets in their original order.
    std::vector<SGTMXTilesetInfo*> byFirstGid = tilesets;
    std::stable_sort(byFirstGid.begin(), byFirstGid.end(),
                     [](const SGTMXTilesetInfo* a, const SGTMXTilesetInfo* b) {
                         return a->m_uFirstGid < b->m_uFirstGid;
                     });
    const std::uint32_t first = m_pTileSet->m_uFirstGid;
    m_uEndGID = kSGFlippedMask + 1u;
    for (const SGTMXTilesetInfo* tileset : byFirstGid) {
        // Strictly greater, so another tileset with the same first GID does not leave this layer
        // an empty range.
        if (tileset->m_uFirstGid > first) {
            m_uEndGID = std::min<std::uint32_t>(tileset->m_uFirstGid, m_uEndGID);
            break;
        }
    }
    if (!m_pTiles)
        return;

    std::map<const SGTMXTilesetInfo*, unsigned long long> leftOut; // null: of no tileset
    const auto total = static_cast<unsigned long long>(m_tLayerSize.width) *
                       static_cast<unsigned long long>(m_tLayerSize.height);
    for (unsigned long long i = 0; i < total; ++i) {
        const std::uint32_t raw = m_pTiles[i];
        if (raw == 0 || inTileset(raw))
            continue;
        const std::uint32_t gid = raw & kSGFlippedMask;
        // Finds the first tileset that starts above the GID, so the one before it is the owner. If
        // there is none before it, the GID lies below every first GID and is counted under null.
        auto after = std::upper_bound(
            byFirstGid.begin(), byFirstGid.end(), gid,
            [](std::uint32_t g, const SGTMXTilesetInfo* t) { return g < t->m_uFirstGid; });
        ++leftOut[after == byFirstGid.begin() ? nullptr : *(after - 1)];
        // Cleared before setupTiles runs, so no quad is ever built for it.
        m_pTiles[i] = 0;
    }
    if (leftOut.empty())
        return;
    std::string list;
    auto name = [&](const SGTMXTilesetInfo* tileset) {
        const unsigned long long count = leftOut[tileset];
        list += (list.empty() ? "" : ", ") + std::to_string(count) +
                (count == 1 ? " tile of " : " tiles of ") +
                (tileset ? "tileset \"" + tileset->m_sName + "\"" : std::string("no tileset"));
    };
    for (const SGTMXTilesetInfo* tileset : tilesets)
        if (leftOut.count(tileset))
            name(tileset);
    if (leftOut.count(nullptr))
        name(nullptr);
    const char* map = mapInfo->mapName();
    SGLog("SGTMXLayer: %s: layer \"%s\" is drawn from tileset \"%s\" only; left empty: %s", map,
          m_sLayerName.c_str(), m_pTileSet->m_sName.c_str(), list.c_str());
}

// Flip bits are ignored. The range is half open, from the tileset's first GID up to but not
// including m_uEndGID.
bool SGTMXLayer::inTileset(std::uint32_t gid) const
{
    const std::uint32_t id = gid & kSGFlippedMask;
    return m_pTileSet && id >= m_pTileSet->m_uFirstGid && id < m_uEndGID;
}

void SGTMXLayer::setTileSet(SGTMXTilesetInfo* tileset)
{
    // Retained before the old one is released, so setting the same tileset again cannot destroy
    // it.
    SG_SAFE_RETAIN(tileset);
    SG_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

void SGTMXLayer::setProperties(SGDictionary* properties)
{
    // Retain first, for the same reason as in setTileSet.
    SG_SAFE_RETAIN(properties);
    SG_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Frees the tile data but leaves the quads, so the layer still draws. From then on keyFor returns
// -1, and tileAt, tileGIDAt, setTileGID and removeTileAt treat every cell as absent.
void SGTMXLayer::releaseMap()
{
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_atlasIndexArray.clear();
    m_atlasIndexArray.shrink_to_fit();
}

// Gives pixels, which the caller divides by the content scale. Map rows run downwards and node
// coordinates upwards, hence the minus signs: an orthogonal offset of (2, 1) with 32 x 32 tiles
// gives (64, -32), and an isometric (1, 0) with 64 x 32 tiles gives (32, -16). Other orientations
// ignore the offset.
SGPoint SGTMXLayer::calculateLayerOffset(const SGPoint& pos)
{
    const float tw = m_tMapTileSize.width, th = m_tMapTileSize.height;
    switch (m_uLayerOrientation) {
    case SGTMXOrientationOrtho:
        return SGPoint(pos.x * tw, -pos.y * th);
    case SGTMXOrientationIso:
        return SGPoint(tw / 2 * (pos.x - pos.y), th / 2 * (-pos.x - pos.y));
    default:
        return SGPoint(0, 0);
    }
}

// Reads the depth settings. "automatic" makes vertexZForPos work out a depth per tile and switches
// to the alpha test shader; other text is read as one integer depth for the whole layer. It must
// run before any quad is built, because setupTileSprite uses the result.
void SGTMXLayer::parseInternalProperties()
{
    SGString* vertexZ = propertyNamed("sg_vertexz");
    if (!vertexZ)
        return;
    if (vertexZ->compare("automatic") == 0) {
        m_bUseAutomaticVertexZ = true;
        SGString* alphaFunc = propertyNamed("sg_alpha_func");
        float alphaReference = alphaFunc ? alphaFunc->floatValue() : 0.0f;
        SGGLProgram* program = SGShaderCache::sharedShaderCache()->programForKey(
            kSGShader_PositionTextureColorAlphaTest);
        if (program) {
            setShaderProgram(program);
            // A uniform is written to the program in use, so this has to come before the value is
            // set.
            program->use();
            GLint location = glGetUniformLocation(program->getProgram(), kSGUniformAlphaTestValue);
            program->setUniformLocationWith1f(location, alphaReference);
        }
    } else {
        m_nVertexZvalue = vertexZ->intValue();
    }
}

// Builds the starting quads and is meant to run once after init, as it only appends. Going row by
// row visits the keys in ascending order, which keeps m_atlasIndexArray sorted without searching.
void SGTMXLayer::setupTiles()
{
    if (m_pTileSet && getTexture()) {
        // The tileset gets the texture's real pixel size before its first rectForGID call below.
        m_pTileSet->m_tImageSize = getTexture()->getContentSizeInPixels();
        getTexture()->setAliasTexParameters();
    }
    parseInternalProperties();
    if (!m_pTiles)
        return;
    const auto w = static_cast<unsigned int>(std::min(std::max(0.0f, m_tLayerSize.width), 1e9f));
    const auto h = static_cast<unsigned int>(std::min(std::max(0.0f, m_tLayerSize.height), 1e9f));
    for (unsigned int y = 0; y < h; ++y) {
        for (unsigned int x = 0; x < w; ++x) {
            std::uint32_t gid = m_pTiles[x + w * y];
            if (gid != 0) {
                appendTileForGID(gid, SGPoint(float(x), float(y)));
                m_uMinGID = std::min(gid, m_uMinGID);
                m_uMaxGID = std::max(gid, m_uMaxGID);
            }
        }
    }
}

// rectForGID works in pixels and sprites in points: at a content scale of 2, a 64 pixel tile
// becomes 32 points wide.
SGRect SGTMXLayer::tileRectInPoints(std::uint32_t gid)
{
    SGRect rect = m_pTileSet ? m_pTileSet->rectForGID(gid) : SGRect();
    const float s = m_fContentScaleFactor;
    return SGRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

// One sprite serves as the mould for quads that need no sprite of their own. It is overwritten by
// the next call, so callers must put its quad into the atlas straight away and never hand it out.
SGSprite* SGTMXLayer::reusedTileWithRect(const SGRect& rect)
{
    if (!m_pReusedTile) {
        m_pReusedTile = new SGSprite();
        m_pReusedTile->initWithTexture(getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

// Sets position, depth, opacity, flips and rotation afresh each time, because the reused sprite
// still carries those of the previous tile.
void SGTMXLayer::setupTileSprite(SGSprite* sprite, const SGPoint& pos, std::uint32_t gid)
{
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ(float(vertexZForPos(pos)));
    sprite->setAnchorPoint(SGPoint(0, 0));
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(SGPoint(0, 0));

    // A diagonal flip swaps the axes, done here as a quarter turn plus, in two of the four cases,
    // a mirror. The turn is about the centre, so the anchor moves there and the half sizes swap: a
    // 32 x 64 tile at (0, 0) covers 64 x 32 once turned, with its centre at (32, 16).
    if (gid & kSGTMXTileDiagonalFlag) {
        sprite->setAnchorPoint(SGPoint(0.5f, 0.5f));
        SGPoint at = positionAt(pos);
        sprite->setPosition(SGPoint(at.x + sprite->getContentSize().height / 2,
                                    at.y + sprite->getContentSize().width / 2));
        std::uint32_t flags = gid & (kSGTMXTileHorizontalFlag | kSGTMXTileVerticalFlag);
        if (flags == kSGTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flags == kSGTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flags == (kSGTMXTileHorizontalFlag | kSGTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kSGTMXTileHorizontalFlag)
            sprite->setFlipX(true);
        if (gid & kSGTMXTileVerticalFlag)
            sprite->setFlipY(true);
    }
}

// Maps a coordinate to its cell key, which serves as index into m_pTiles, entry in
// m_atlasIndexArray and child tag. In a layer 10 wide, (3.9, 2) gives 3 + 2 * 10 = 23. Returns -1
// outside the layer or once the tile array is gone, so callers must test for that before indexing.
long long SGTMXLayer::keyFor(const SGPoint& pos) const
{
    // The negated comparisons also turn away NaN, which would pass a plain "less than zero" test.
    if (!m_pTiles || !(pos.x >= 0.0f) || !(pos.y >= 0.0f))
        return -1;
    // Whole columns and rows, as the tile array holds them; a coordinate names the
    // tile it falls in.
    const auto w = static_cast<long long>(wholeTiles(m_tLayerSize.width));
    const auto h = static_cast<long long>(wholeTiles(m_tLayerSize.height));
    // Limited before the cast, because converting a float that is out of range is undefined.
    const auto x = static_cast<long long>(std::min(pos.x, 1e9f));
    const auto y = static_cast<long long>(std::min(pos.y, 1e9f));
    if (x >= w || y >= h)
        return -1;
    return x + y * w;
}

// Adds a quad at the end without looking for its place, so it may only be used for a cell whose
// key is above all those already stored, as in setupTiles.
void SGTMXLayer::appendTileForGID(std::uint32_t gid, const SGPoint& pos)
{
    SGRect rect = tileRectInPoints(gid);
    auto z = static_cast<unsigned int>(keyFor(pos));
    SGSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    auto index = static_cast<unsigned int>(m_atlasIndexArray.size());
    insertQuadFromSprite(tile, index);
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
}

// Finds the quad index of a cell by binary search, which depends on the array being sorted. With
// keys {2, 5, 9}, 5 gives 1 and 6 gives -1, as that cell has no quad.
long long SGTMXLayer::atlasIndexForExistantZ(unsigned int z) const
{
    auto it = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    if (it == m_atlasIndexArray.end() || *it != z)
        return -1;
    return it - m_atlasIndexArray.begin();
}

// Finds where a new key belongs: with {2, 5, 9}, 6 gives 2, and 10 gives 3, the end.
unsigned int SGTMXLayer::atlasIndexForNewZ(unsigned int z) const
{
    unsigned int i = 0;
    for (; i < m_atlasIndexArray.size(); ++i)
        if (m_atlasIndexArray[i] > z)
            break;
    return i;
}

// Makes a sprite for a tile on first request and attaches it to the quad already in the atlas.
// Later calls find the same sprite by its tag. Returns null outside the layer and for empty cells.
SGSprite* SGTMXLayer::tileAt(const SGPoint& pos)
{
    long long key = keyFor(pos);
    if (key < 0)
        return nullptr;
    std::uint32_t gid = m_pTiles[key] & kSGFlippedMask;
    if (gid == 0)
        return nullptr;
    int tag = static_cast<int>(key);
    if (auto* existing = dynamic_cast<SGSprite*>(getChildByTag(tag)))
        return existing;
    long long index = atlasIndexForExistantZ(static_cast<unsigned int>(key));
    // A cell can hold a GID and still have no quad, for example before setupTiles has run.
    if (index < 0)
        return nullptr;
    SGRect rect = tileRectInPoints(gid);
    auto* tile = new SGSprite();
    tile->initWithTexture(getTexture(), rect);
    tile->setBatchNode(this);
    tile->setPosition(positionAt(pos));
    tile->setVertexZ(float(vertexZForPos(pos)));
    tile->setAnchorPoint(SGPoint(0, 0));
    tile->setOpacity(m_cOpacity);
    // The quad already exists, so the sprite only takes over its index and no other quad moves.
    addSpriteWithoutQuad(tile, static_cast<unsigned int>(index), tag);
    // Gives up the reference from creation; the caller gets a pointer it does not own.
    tile->release();
    return tile;
}

std::uint32_t SGTMXLayer::tileGIDAt(const SGPoint& pos)
{
    return tileGIDAt(pos, nullptr);
}

// Splits the stored value into GID and flip bits; both are 0 outside the layer.
std::uint32_t SGTMXLayer::tileGIDAt(const SGPoint& pos, std::uint32_t* flags)
{
    long long key = keyFor(pos);
    std::uint32_t raw = key < 0 ? 0 : m_pTiles[key];
    if (flags)
        *flags = raw & kSGFlippedAllFlags;
    return raw & kSGFlippedMask;
}

void SGTMXLayer::setTileGID(std::uint32_t gid, const SGPoint& pos)
{
    setTileGID(gid, pos, 0);
}

// Chooses the edit by the state of the cell: GID 0 removes the tile, an empty cell gets a new
// quad, a tile with its own sprite is changed through that sprite, and any other has its quad
// rewritten in place. Calls outside the layer, or that change nothing, are ignored.
void SGTMXLayer::setTileGID(std::uint32_t gid, const SGPoint& pos, std::uint32_t flags)
{
    long long key = keyFor(pos);
    if (key < 0)
        return;
    std::uint32_t raw = m_pTiles[key];
    std::uint32_t currentGID = raw & kSGFlippedMask;
    std::uint32_t currentFlags = raw & kSGFlippedAllFlags;
    if (currentGID == gid && currentFlags == flags)
        return;
    // Handled before the tileset test, since 0 stands for an empty cell and not for a tile of any
    // set.
    if (gid == 0) {
        removeTileAt(pos);
        return;
    }
    // The layer cuts its tiles from its own tileset's image only.
    if (!inTileset(gid)) {
        SGLog("SGTMXLayer: layer \"%s\": GID %u is not of its tileset \"%s\", not set",
              m_sLayerName.c_str(), gid & kSGFlippedMask,
              m_pTileSet ? m_pTileSet->m_sName.c_str() : "");
        return;
    }
    std::uint32_t value = gid | flags;
    if (currentGID == 0) {
        insertTileForGID(value, pos);
        return;
    }
    if (auto* sprite = dynamic_cast<SGSprite*>(getChildByTag(static_cast<int>(key)))) {
        SGRect rect = tileRectInPoints(gid);
        sprite->setTextureRect(rect, false, rect.size);
        if (flags != 0)
            setupTileSprite(sprite, pos, value);
        m_pTiles[key] = value;
    } else {
        updateTileForGID(value, pos);
    }
}

// Fills an empty cell by opening a gap in both the atlas and the key array. With keys {2, 5, 9},
// key 6 goes in at index 2 and gives {2, 5, 6, 9}, so the quad of key 9 moves from 2 to 3.
void SGTMXLayer::insertTileForGID(std::uint32_t gid, const SGPoint& pos)
{
    SGRect rect = tileRectInPoints(gid);
    auto z = static_cast<unsigned int>(keyFor(pos));
    SGSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    unsigned int index = atlasIndexForNewZ(z);
    insertQuadFromSprite(tile, index);
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
    // Sprites remember their quad index, so those at or behind the gap must move up too, or they
    // would write into a neighbour's quad.
    if (SGArray* children = getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* child = dynamic_cast<SGSprite*>(children->objectAtIndex(i));
            if (child && child->getAtlasIndex() >= index)
                child->setAtlasIndex(child->getAtlasIndex() + 1);
        }
    }
    m_pTiles[z] = gid;
}

void SGTMXLayer::updateTileForGID(std::uint32_t gid, const SGPoint& pos)
{
    auto z = static_cast<unsigned int>(keyFor(pos));
    long long index = atlasIndexForExistantZ(z);
    if (index < 0)
        return;
    SGRect rect = tileRectInPoints(gid);
    SGSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    // Pointing the reused sprite at the existing slot lets updateTransform rewrite that quad, so
    // no index shifts.
    tile->setAtlasIndex(static_cast<unsigned int>(index));
    tile->setDirty(true);
    tile->updateTransform();
    m_pTiles[z] = gid;
}

void SGTMXLayer::removeTileAt(const SGPoint& pos)
{
    long long key = keyFor(pos);
    if (key < 0 || (m_pTiles[key] & kSGFlippedMask) == 0)
        return;
    long long found = atlasIndexForExistantZ(static_cast<unsigned int>(key));
    // Cleared even when no quad is found, so the tile data reads as empty either way.
    m_pTiles[key] = 0;
    if (found < 0)
        return;
    auto index = static_cast<unsigned int>(found);
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    if (auto* sprite = getChildByTag(static_cast<int>(key))) {
        // Calls the base class directly: this class's own removeChild would erase a second entry
        // from m_atlasIndexArray, belonging to another tile.
        SGSpriteBatchNode::removeChild(sprite, true);
        return;
    }
    // Without a sprite, the quad is removed here and the sprites behind it move down by one:
    // taking key 6 out of {2, 5, 6, 9} moves the quad of key 9 from 3 back to 2.
    getTextureAtlas()->removeQuadAtIndex(index);
    if (SGArray* children = getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* child = dynamic_cast<SGSprite*>(children->objectAtIndex(i));
            if (child && child->getAtlasIndex() >= index)
                child->setAtlasIndex(child->getAtlasIndex() - 1);
        }
    }
}

// Does nothing, because each child has to match a cell's key and quad; sprites join through
// tileAt.
void SGTMXLayer::addChild(SGNode*, int, int) {}

// Removes a tile by its sprite, going from quad index back to cell key. The index is read and the
// arrays updated before the base class takes the sprite out. Nodes that are not sprites are
// ignored.
void SGTMXLayer::removeChild(SGNode* node, bool cleanup)
{
    auto* sprite = dynamic_cast<SGSprite*>(node);
    if (!sprite)
        return;
    unsigned int index = sprite->getAtlasIndex();
    if (index < m_atlasIndexArray.size()) {
        unsigned int key = m_atlasIndexArray[index];
        if (m_pTiles)
            m_pTiles[key] = 0;
        m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    }
    SGSpriteBatchNode::removeChild(sprite, cleanup);
}

// The helpers below work in pixels; this turns their result into points. An unknown orientation
// puts every tile at the origin.
SGPoint SGTMXLayer::positionAt(const SGPoint& pos)
{
    SGPoint ret;
    switch (m_uLayerOrientation) {
    case SGTMXOrientationOrtho:
        ret = positionForOrthoAt(pos);
        break;
    case SGTMXOrientationIso:
        ret = positionForIsoAt(pos);
        break;
    case SGTMXOrientationHex:
        ret = positionForHexAt(pos);
        break;
    default:
        ret = SGPoint(0, 0);
    }
    return SGPoint(ret.x / m_fContentScaleFactor, ret.y / m_fContentScaleFactor);
}

// Row 0 is at the top while y grows upwards: with 10 rows of 32 x 32 tiles, (2, 0) lands at (64,
// 288).
SGPoint SGTMXLayer::positionForOrthoAt(const SGPoint& pos)
{
    return SGPoint(pos.x * m_tMapTileSize.width,
                   (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height);
}

// In a 10 x 10 layer of 64 x 32 tiles, (0, 0) lands at (288, 288), the top corner, and (9, 9) at
// (288, 0), the bottom one.
SGPoint SGTMXLayer::positionForIsoAt(const SGPoint& pos)
{
    return SGPoint(m_tMapTileSize.width / 2 * (m_tLayerSize.width + pos.x - pos.y - 1),
                   m_tMapTileSize.height / 2 * ((m_tLayerSize.height * 2 - pos.x - pos.y) - 2));
}

// Columns are three quarters of a tile apart and odd ones sit half a tile lower: with 10 rows of
// 32 x 32 tiles, (1, 0) lands at (24, 272).
SGPoint SGTMXLayer::positionForHexAt(const SGPoint& pos)
{
    float diffY = (static_cast<int>(pos.x) % 2 == 1) ? -m_tMapTileSize.height / 2 : 0.0f;
    return SGPoint(pos.x * m_tMapTileSize.width * 3 / 4,
                   (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height + diffY);
}

// In automatic mode tiles lower on the screen get a higher depth. With 10 x 10 cells, isometric
// depths run from -20 at (0, 0) to -2 at (9, 9), and orthogonal ones from -10 in the top row to -1
// in the bottom row.
int SGTMXLayer::vertexZForPos(const SGPoint& pos)
{
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    switch (m_uLayerOrientation) {
    case SGTMXOrientationIso: {
        auto maxVal = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
        return static_cast<int>(-(float(maxVal) - (pos.x + pos.y)));
    }
    case SGTMXOrientationOrtho:
        return static_cast<int>(-(m_tLayerSize.height - pos.y));
    default:
        return 0;
    }
}

// Gives null for a missing property and for one that is not a string, so callers treat both as not
// set.
SGString* SGTMXLayer::propertyNamed(const char* propertyName)
{
    if (!m_pProperties || !propertyName)
        return nullptr;
    return dynamic_cast<SGString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

} // namespace sg
