/*
 * Draws a TGA image as a grid of textured quads, one for each pixel whose red byte is not zero.
 * Initialisation loads the image, counts those pixels, sizes the base node's atlas by the count,
 * then fills the quads and records in a dictionary which quad belongs to which "x,y" cell. A later
 * edit changes the pixel in memory and uses the dictionary to rewrite that one quad. Image and
 * dictionary live until releaseMap or destruction; after releaseMap the quads stay as they were,
 * but cells can no longer be read or changed.
 */
#include "engine/tilemaps/SGTileMapAtlas.h"

#include <cstdio>
#include <string>

#include "engine/base/SGInteger.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/scene/SGDirector.h"
#include "engine/tilemaps/SGTileMapLimits.h"

namespace sg {

SGTileMapAtlas::SGTileMapAtlas()
    : m_pTGAInfo(nullptr), m_pPosToAtlasIndex(nullptr), m_nItemsToRender(0)
{}

SGTileMapAtlas::~SGTileMapAtlas()
{
    // The node owns whatever image it holds at this point, including one handed over through
    // setTGAInfo.
    if (m_pTGAInfo)
        tgaDestroy(m_pTGAInfo);
    SG_SAFE_RELEASE(m_pPosToAtlasIndex);
}

SGTileMapAtlas* SGTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth,
                                       int tileHeight)
{
    auto* node = new SGTileMapAtlas();
    if (node->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        node->autorelease();
        return node;
    }
    // A failed init can leave an image loaded; dropping the creation reference lets the destructor
    // free it.
    node->release();
    return nullptr;
}

bool SGTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth,
                                      int tileHeight)
{
    loadTGAfile(mapFile);
    // Cells are read as 3 bytes each: any other image would be misread or overrun.
    if (!m_pTGAInfo || m_pTGAInfo->status != TGA_OK || !m_pTGAInfo->imageData)
        return false; // the reader names the file and the reason
    if (m_pTGAInfo->pixelDepth != 24) {
        SGLog("SGTileMapAtlas: %s is a %d-bit TGA image; a map's cells are read from 24-bit "
              "true colour only, refused",
              mapFile, int(m_pTGAInfo->pixelDepth));
        return false;
    }
    // The count has to be known before the base class is initialised, because it is passed on as
    // the number of quads.
    calculateItemsToRender();
    // The count stops at one past the limit, so a map with exactly kSGMaxMapTiles tiles passes and
    // any larger one is refused.
    if (static_cast<unsigned int>(m_nItemsToRender) > kSGMaxMapTiles) {
        SGLog("SGTileMapAtlas: %s places more than %u tiles, refused", mapFile, kSGMaxMapTiles);
        return false;
    }
    if (!SGAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth),
                                       static_cast<unsigned int>(tileHeight),
                                       static_cast<unsigned int>(m_nItemsToRender)))
        return false;
    // updateAtlasValues returns at once while this dictionary is null, so it must exist before the
    // call.
    m_pPosToAtlasIndex = new SGDictionary();
    updateAtlasValues();
    // The size covers the whole grid, empty cells included: 20 by 10 cells of 16 by 16 give 320 by
    // 160.
    setContentSize(
        SGSize(float(m_pTGAInfo->width * tileWidth), float(m_pTGAInfo->height * tileHeight)));
    return true;
}

void SGTileMapAtlas::loadTGAfile(const char* file)
{
    // With no file name the image pointer stays null after construction, and initWithTileFile then
    // refuses the map.
    if (!file)
        return;
    std::string path = SGFileUtils::sharedFileUtils()->fullPathForFilename(file);
    m_pTGAInfo = tgaLoad(path.c_str());
}

void SGTileMapAtlas::calculateItemsToRender()
{
    m_nItemsToRender = 0;
    const auto* cells = reinterpret_cast<const sgColor3B*>(m_pTGAInfo->imageData);
    // Counting stops just past the most a map may place.
    for (int x = 0; x < m_pTGAInfo->width; ++x)
        for (int y = 0; y < m_pTGAInfo->height; ++y)
            if (cells[x + y * m_pTGAInfo->width].r &&
                static_cast<unsigned int>(++m_nItemsToRender) > kSGMaxMapTiles)
                return;
}

long long SGTileMapAtlas::cellIndex(const SGPoint& pos) const
{
    // The tests are negated so that a NaN coordinate, which fails every comparison, also ends in
    // -1.
    if (!m_pTGAInfo || !m_pTGAInfo->imageData || !(pos.x >= 0.0f) || !(pos.y >= 0.0f) ||
        !(pos.x < m_pTGAInfo->width) || !(pos.y < m_pTGAInfo->height))
        return -1;
    // In a map 10 cells wide, position (3, 2) gives 10 * 2 + 3 = 23.
    return static_cast<long long>(float(m_pTGAInfo->width) * pos.y + pos.x);
}

sgColor3B SGTileMapAtlas::tileAt(const SGPoint& position)
{
    long long index = cellIndex(position);
    if (index < 0)
        return sgColor3B{0, 0, 0};
    return reinterpret_cast<const sgColor3B*>(m_pTGAInfo->imageData)[index];
}

void SGTileMapAtlas::setTile(const sgColor3B& tile, const SGPoint& position)
{
    long long index = cellIndex(position);
    if (index < 0 || !m_pPosToAtlasIndex)
        return;
    auto* cells = reinterpret_cast<sgColor3B*>(m_pTGAInfo->imageData);
    // A cell that is empty has no quad set aside for it, so it cannot be filled later; a change
    // applies to filled cells.
    if (cells[index].r == 0)
        return;
    cells[index] = tile;
    char key[64];
    // The key must read exactly as updateAtlasValues wrote it, such as "3,2", or the quad is not
    // found and the picture keeps the old tile.
    std::snprintf(key, sizeof key, "%ld,%ld", long(position.x), long(position.y));
    auto* quad = dynamic_cast<SGInteger*>(m_pPosToAtlasIndex->objectForKey(std::string(key)));
    if (quad)
        updateAtlasValueAt(position, tile, static_cast<unsigned int>(quad->getValue()));
}

void SGTileMapAtlas::releaseMap()
{
    if (m_pTGAInfo)
        tgaDestroy(m_pTGAInfo);
    // Nulling both pointers keeps the destructor, or a second call, from freeing them again, and
    // it is what the other methods test for.
    m_pTGAInfo = nullptr;
    SG_SAFE_RELEASE(m_pPosToAtlasIndex);
    m_pPosToAtlasIndex = nullptr;
}

// Rewrites one quad completely: which tile it shows, where it stands and its colour. The red byte
// picks the tile; green and blue play no part.
void SGTileMapAtlas::updateAtlasValueAt(const SGPoint& pos, const sgColor3B& value,
                                        unsigned int index)
{
    SGTextureAtlas* atlas = getTextureAtlas();
    // An index beyond the atlas's capacity is dropped, since the write below would land outside
    // the quad array.
    if (!atlas || index >= atlas->getCapacity())
        return;
    sgV3F_C4B_T2F_Quad* quad = &atlas->getQuads()[index];
    const auto x = static_cast<unsigned int>(pos.x);
    const auto y = static_cast<unsigned int>(pos.y);
    // Stands in for a zero row length, which would otherwise divide by zero just below.
    const unsigned int perRow = m_uItemsPerRow ? m_uItemsPerRow : 1;
    // Tiles are numbered along the rows of the texture: with 8 per row, red 19 is column 3 of row
    // 2.
    const unsigned int column = value.r % perRow;
    const unsigned int row = value.r / perRow;

    // Texture sizes are in pixels, so the item size is scaled to match; the vertices further down
    // use the unscaled size. A 16-wide item at scale 2 covers 32 pixels, so in a 256-pixel texture
    // column 3 runs from 0.375 to 0.5.
    const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    const float itemW = float(m_uItemWidth) * scale;
    const float itemH = float(m_uItemHeight) * scale;
    SGTexture2D* texture = atlas->getTexture();
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());

    const float left = float(column) * itemW / texW;
    const float right = left + itemW / texW;
    const float top = float(row) * itemH / texH;
    const float bottom = top + itemH / texH;

    // Texture rows count downwards while vertex y grows upwards, so the top corners take the
    // smaller texture coordinate and the larger y.
    quad->tl.texCoords = {left, top};
    quad->tr.texCoords = {right, top};
    quad->bl.texCoords = {left, bottom};
    quad->br.texCoords = {right, bottom};

    const unsigned int iw = m_uItemWidth, ih = m_uItemHeight;
    quad->bl.vertices = {float(x * iw), float(y * ih), 0.0f};
    quad->br.vertices = {float(x * iw + iw), float(y * ih), 0.0f};
    quad->tl.vertices = {float(x * iw), float(y * ih + ih), 0.0f};
    quad->tr.vertices = {float(x * iw + iw), float(y * ih + ih), 0.0f};

    const sgColor3B& c = getDisplayedColor();
    const sgColor4B color = {c.r, c.g, c.b, getDisplayedOpacity()};
    quad->tl.colors = quad->tr.colors = quad->bl.colors = quad->br.colors = color;

    atlas->setDirty(true);
    // The drawn total grows just far enough to include this quad. Filling index 4 when 4 are drawn
    // adds one; rewriting an earlier quad adds none.
    unsigned int total = atlas->getTotalQuads();
    if (index + 1 > total)
        atlas->increaseTotalQuadsWith(index + 1 - total);
}

void SGTileMapAtlas::updateAtlasValues()
{
    if (!m_pTGAInfo || !m_pTGAInfo->imageData || !m_pPosToAtlasIndex)
        return;
    int total = 0;
    const auto* cells = reinterpret_cast<const sgColor3B*>(m_pTGAInfo->imageData);
    // Quads are numbered column by column: if (0,0), (0,1) and (1,1) are filled, they get quads 0,
    // 1 and 2.
    for (int x = 0; x < m_pTGAInfo->width; ++x) {
        for (int y = 0; y < m_pTGAInfo->height; ++y) {
            // Keeps the quads within the counted number, even if the image now holds more filled
            // cells than when it was counted.
            if (total >= m_nItemsToRender)
                continue;
            sgColor3B value = cells[x + y * m_pTGAInfo->width];
            if (value.r == 0)
                continue;
            updateAtlasValueAt(SGPoint(float(x), float(y)), value,
                               static_cast<unsigned int>(total));
            char key[32];
            std::snprintf(key, sizeof key, "%d,%d", x, y);
            m_pPosToAtlasIndex->setObject(SGInteger::create(total), std::string(key));
            ++total;
        }
    }
}

} // namespace sg
