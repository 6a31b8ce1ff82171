/*
 * Draws text as a strip of equal cells cut from one character-map image. The init methods end in
 * the overload that takes a texture, which sizes the quad atlas for the text and then calls
 * setString. That makes room in the atlas, stores the text and has updateAtlasValues write one
 * quad per byte, so room must exist before any quad is written. Cell sizes are held in points and
 * turned back into pixels only to compute texture coordinates. The property-list form reads its
 * image name and cell sizes from the file first and rejects unusable ones.
 */
#include "engine/labels/SGLabelAtlas.h"

#include <cstring>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

SGLabelAtlas::SGLabelAtlas() = default;

SGLabelAtlas::~SGLabelAtlas() = default;

SGLabelAtlas* SGLabelAtlas::create(const char* string, const char* charMapFile,
                                   unsigned int itemWidth, unsigned int itemHeight,
                                   unsigned int startCharMap)
{
    return sgCreate<SGLabelAtlas>([&](SGLabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

SGLabelAtlas* SGLabelAtlas::create(const char* string, const char* fntFile)
{
    return sgCreate<SGLabelAtlas>(
        [&](SGLabelAtlas* label) { return label->initWithString(string, fntFile); });
}

bool SGLabelAtlas::initWithString(const char* string, const char* charMapFile,
                                  unsigned int itemWidth, unsigned int itemHeight,
                                  unsigned int startCharMap)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool SGLabelAtlas::initWithString(const char* string, SGTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    // The atlas is first sized for the bytes of the text; null counts as none, just as setString
    // takes it.
    const unsigned int length = string != nullptr ? unsigned(std::strlen(string)) : 0;
    if (!initWithTexture(texture, itemWidth, itemHeight, length)) {
        return false;
    }
    // Has to be set before setString, since the layout subtracts it from every byte to find the
    // cell.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

bool SGLabelAtlas::initWithString(const char* string, const char* fntFile)
{
    if (fntFile == nullptr) {
        return false;
    }
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    // The resolved path is kept because the image name below is looked up relative to it.
    const std::string path = files->fullPathForFilename(fntFile);

    SGDictionary* dict = SGDictionary::createWithContentsOfFile(path.c_str());
    if (dict == nullptr) {
        return false;
    }
    // A missing key reads as an empty string; every one of these is needed.
    auto entry = [dict](const char* key) {
        // The cast yields null for an entry that is not a string, so a wrongly typed value fails
        // the check below.
        return dynamic_cast<SGString*>(dict->objectForKey(key));
    };
    const SGString* textureFilename = entry("textureFilename");
    const SGString* width = entry("itemWidth");
    const SGString* height = entry("itemHeight");
    const SGString* firstChar = entry("firstChar");
    if (textureFilename == nullptr || width == nullptr || height == nullptr ||
        firstChar == nullptr) {
        return false;
    }

    const std::string textureFile =
        files->contentPathFromRelativeFile(textureFilename->getCString(), path);
    if (textureFile.empty()) {
        return false;
    }
    // Cells without size would make every character divide by zero; negative ones
    // have no unsigned size at all.
    const int widthInPixels = width->intValue();
    const int heightInPixels = height->intValue();
    if (widthInPixels <= 0 || heightInPixels <= 0) {
        return false;
    }
    const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    // Pixels become whole points, with the fraction dropped: 32 pixels at a scale factor of 2 give
    // 16 points.
    const auto itemWidth = static_cast<unsigned int>(float(widthInPixels) / scale);
    const auto itemHeight = static_cast<unsigned int>(float(heightInPixels) / scale);
    const unsigned int startChar = firstChar->uintValue();
    // Checked again after scaling, since a positive pixel size can still vanish: 1 pixel at a
    // scale factor of 2 is 0.5 points, which truncates to 0.
    if (itemWidth == 0 || itemHeight == 0) {
        return false;
    }

    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(textureFile.c_str());
    return initWithString(string, texture, itemWidth, itemHeight, startChar);
}

// Rewrites the quads for the whole of m_sString. The atlas must already have room for that many,
// which setString sees to; nothing here checks it.
void SGLabelAtlas::updateAtlasValues()
{
    const auto n = static_cast<unsigned int>(m_sString.size());
    SGTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    float cellWidth = float(m_uItemWidth);
    float cellHeight = float(m_uItemHeight);
    // Texture coordinates are fractions of the image's pixel size, so cells in points are scaled
    // up to match unless the label ignores the scale factor.
    if (!m_bIgnoreContentScaleFactor) {
        const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
        cellWidth *= scale;
        cellHeight *= scale;
    }
    // A cell wider than the map leaves no whole cell per row; one keeps the division sound.
    const unsigned int perRow = m_uItemsPerRow != 0 ? m_uItemsPerRow : 1;

    sgV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    const sgColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b,
                             m_cDisplayedOpacity};
    const auto w = float(m_uItemWidth);
    const auto h = float(m_uItemHeight);
    for (unsigned int i = 0; i < n; ++i) {
        // The unsigned subtraction wraps for bytes below the start character, and the remainder
        // brings the result into 0 to 255. With start 48, byte 51 gives cell 3 and byte 46 gives
        // cell 254.
        const unsigned int a = (static_cast<unsigned char>(m_sString[i]) - m_uMapStartChar) % 256u;
        // `row` is the cell's place across the map and `col` its place down: with 10 cells per
        // row, cell 23 gives row 3 and col 2.
        const unsigned int row = a % perRow;
        const unsigned int col = a / perRow;

        const float left = float(row) * cellWidth / textureWide;
        const float right = left + cellWidth / textureWide;
        const float top = float(col) * cellHeight / textureHigh;
        const float bottom = top + cellHeight / textureHigh;

        sgV3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};

        // Vertices stay in points, unlike the texture cells; character 3 with 16-point cells spans
        // x from 48 to 64.
        const float x = float(i) * w;
        quad.bl.vertices = {x, 0, 0};
        quad.br.vertices = {x + w, 0, 0};
        quad.tl.vertices = {x, h, 0};
        quad.tr.vertices = {x + w, h, 0};

        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    }
    if (n > 0) {
        m_pTextureAtlas->setDirty(true);
        // The atlas total is only ever raised here. After a shorter text the old quads stay behind
        // it, and m_uQuadsToDraw keeps them from being drawn.
        const unsigned int total = m_pTextureAtlas->getTotalQuads();
        if (n > total) {
            m_pTextureAtlas->increaseTotalQuadsWith(n - total);
        }
    }
}

void SGLabelAtlas::setString(const char* label)
{
    sgMarkFrameChanged();
    const std::string text = label != nullptr ? label : "";
    const auto length = static_cast<unsigned int>(text.size());
    // Room is made before the text is stored, because updateAtlasValues writes as many quads as
    // m_sString has bytes.
    if (length > m_pTextureAtlas->getTotalQuads() && !m_pTextureAtlas->resizeCapacity(length)) {
        // Out of memory: the atlas is empty now, so no quad may be written.
        SGLog("SGLabelAtlas: no room for %u characters", length);
        m_sString.clear();
        setContentSize(SGSize(0, float(m_uItemHeight)));
        m_uQuadsToDraw = 0;
        return;
    }
    m_sString = text;
    updateAtlasValues();

    setContentSize(SGSize(float(length * m_uItemWidth), float(m_uItemHeight)));
    // Limits drawing to the current text, which also makes an empty text draw nothing.
    m_uQuadsToDraw = length;
}

} // namespace sg
