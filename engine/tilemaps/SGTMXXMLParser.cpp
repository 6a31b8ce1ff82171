/*
 * Reads a TMX map, from a file or from text, into an SGTMXMapInfo. The SAX parser calls
 * startElement, textHandler and endElement; a stack of open elements tells where an element
 * belongs, and new data goes to the tileset, layer, group or object added last. Layer text is
 * collected between startData and endData, then decoded by decodeLayerData. Tileset files are
 * parsed by a nested call on the same object, so their tilesets join the map's own and the state
 * they touch is saved and restored around the call. Content that is recognised but not read is
 * gathered and logged after parsing.
 */
#include "engine/tilemaps/SGTMXXMLParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "engine/base/SGBase64.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/ZipUtils.h"
#include "engine/tilemaps/SGTMXObjectGroup.h"

namespace sg {

namespace {

// External tileset files may name further files; a file naming itself must not recurse forever.
const int kMaxExternalDepth = 8;
// More tilesets than any real map has; the rest of a map's tilesets are ignored.
const unsigned int kMaxTilesets = 256;

using AttributeMap = std::map<std::string, std::string>;

// Returns a reference, so a key that is not there needs a string that outlives the call: the
// static empty one. Callers therefore cannot tell an absent attribute from an empty one. A found
// value lives only as long as the map passed in.
const std::string& valueForKey(const char* key, const AttributeMap& attributes)
{
    static const std::string empty;
    auto it = attributes.find(key);
    return it == attributes.end() ? empty : it->second;
}

// Leading decimal digits as an int, 0 when none; out-of-range text saturates.
int toInt(const std::string& text)
{
    errno = 0;
    // Where long has 64 bits, "3000000000" arrives whole and is cut to 2147483647 below; where it
    // has 32 bits, strtol saturates by itself. Text after the digits is ignored, so "12px" gives
    // 12.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(const std::string& text)
{
    // Text that is no number gives 0. The C library also accepts "nan" and "inf" here, which is
    // why sizes and offsets become integers through cutToInt and not by a plain cast.
    return static_cast<float>(std::atof(text.c_str()));
}

// Truncation towards zero that stays defined for NaN and values beyond int.
int cutToInt(double value)
{
    // NaN compares false with everything, so it would pass both range tests below and reach the
    // cast; it needs its own test first.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

SGString* decimalText(long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the buffer has room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return SGString::create(buffer);
}

// In a document read from front to back, the entry added last is the one being read. An empty
// array and a last entry of another type both give null, so callers have one result to test.
template <typename T> T* lastOf(SGArray* array)
{
    if (!array || array->count() == 0)
        return nullptr;
    return dynamic_cast<T*>(array->lastObject());
}

} // namespace

// ---------------------------------------------------------------------------

SGTMXLayerInfo::SGTMXLayerInfo()
    : m_pProperties(new SGDictionary()), m_tLayerSize(0.0f, 0.0f), m_pTiles(nullptr),
      m_bVisible(true), m_cOpacity(255), m_bOwnTiles(true), m_uMinGID(100000), m_uMaxGID(0),
      m_tOffset(0.0f, 0.0f)
{}

SGTMXLayerInfo::~SGTMXLayerInfo()
{
    SG_SAFE_RELEASE(m_pProperties);
    // SGTMXTiledMap clears the flag once a layer node has the array; deleting it here as well
    // would free it twice.
    if (m_bOwnTiles)
        delete[] m_pTiles;
    m_pTiles = nullptr;
}

void SGTMXLayerInfo::setProperties(SGDictionary* properties)
{
    SG_SAFE_RETAIN(properties);
    SG_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// ---------------------------------------------------------------------------

SGTMXTilesetInfo::SGTMXTilesetInfo()
    : m_uFirstGid(0), m_tTileSize(0.0f, 0.0f), m_uSpacing(0), m_uMargin(0), m_tImageSize(0.0f, 0.0f)
{}

// Finds a tile's place in the image by counting columns. With 32 x 32 tiles, spacing 2, margin 1
// and an image 136 wide, there are (136 - 2 + 2) / 34 = 4 columns. For first GID 101, GID 106 has
// id 5, so column 1, row 1, and its origin is (35, 35). The masked GID must not be below the first
// GID, because the unsigned subtraction would wrap to a huge id.
SGRect SGTMXTilesetInfo::rectForGID(std::uint32_t gid) const
{
    SGRect rect;
    rect.size = m_tTileSize;
    std::uint32_t id = (gid & kSGFlippedMask) - m_uFirstGid;
    // One spacing is added because the last tile of a row has none after it.
    double columnsReal =
        (double(m_tImageSize.width) - 2.0 * double(m_uMargin) + double(m_uSpacing)) /
        (double(m_tTileSize.width) + double(m_uSpacing));
    std::uint32_t columns = 0;
    // The range test also turns away NaN and infinity, which a zero tile width plus zero spacing
    // would give. The count then becomes 1, so the modulo and division below never have a zero
    // divisor.
    if (columnsReal >= 1.0 && columnsReal < 4294967295.0)
        columns = static_cast<std::uint32_t>(columnsReal);
    // An image narrower than one tile still has its first column.
    if (columns == 0)
        columns = 1;
    rect.origin.x =
        float(id % columns) * (m_tTileSize.width + float(m_uSpacing)) + float(m_uMargin);
    rect.origin.y =
        float(id / columns) * (m_tTileSize.height + float(m_uSpacing)) + float(m_uMargin);
    return rect;
}

// ---------------------------------------------------------------------------

SGTMXMapInfo::SGTMXMapInfo()
    : m_nOrientation(SGTMXOrientationOrtho), m_tMapSize(0.0f, 0.0f), m_tTileSize(0.0f, 0.0f),
      m_pLayers(nullptr), m_pTilesets(nullptr), m_pObjectGroups(nullptr), m_nParentElement(0),
      m_uParentGID(0), m_nLayerAttribs(SGTMXLayerAttribNone), m_bStoringCharacters(false),
      m_pProperties(nullptr), m_pTileProperties(nullptr), m_uCurrentFirstGID(0), m_nExternalDepth(0)
{}

SGTMXMapInfo::~SGTMXMapInfo()
{
    SG_SAFE_RELEASE(m_pTilesets);
    SG_SAFE_RELEASE(m_pLayers);
    SG_SAFE_RELEASE(m_pProperties);
    SG_SAFE_RELEASE(m_pTileProperties);
    SG_SAFE_RELEASE(m_pObjectGroups);
}

SGTMXMapInfo* SGTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    // The new object's single reference either goes to the autorelease pool or is dropped here on
    // failure, which destroys it. A caller that wants to keep the result must retain it.
    auto* info = new SGTMXMapInfo();
    if (info->initWithTMXFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    info->release();
    return nullptr;
}

SGTMXMapInfo* SGTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath)
{
    auto* info = new SGTMXMapInfo();
    if (info->initWithXML(tmxString, resourcePath)) {
        info->autorelease();
        return info;
    }
    info->release();
    return nullptr;
}

void SGTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath)
{
    // startElement adds to these containers without testing them for null, so they have to be in
    // place before parsing starts.
    setTilesets(SGArray::create());
    setLayers(SGArray::create());
    // Callers give either a file name or a resource path. relativeBase prefers the folder of the
    // file and falls back to the path.
    if (tmxFileName)
        m_sTMXFileName = SGFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    if (resourcePath)
        m_sResources = resourcePath;
    setObjectGroups(SGArray::createWithCapacity(4));
    setProperties(SGDictionary::create());
    setTileProperties(SGDictionary::create());
    m_sCurrentString = "";
    m_bStoringCharacters = false;
    m_nLayerAttribs = SGTMXLayerAttribNone;
    m_nParentElement = SGTMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_uTilesetsSeen = 0;
    m_ullTileBytes = 0;
    m_externalFilesRead.clear();
    m_sTilesetFile.clear();
    m_bInData = false;
    m_bDataHasChunks = false;
    m_openElements.clear();
    m_perTileImageTilesets.clear();
    m_unread.clear();
    m_growingUnread.clear();
    m_sParseError.clear();
    m_tileObjectGroups.clear();
}

bool SGTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile)
        return false;
    internalInit(tmxFile, nullptr);
    bool parsed = parseXMLFile(m_sTMXFileName.c_str());
    // With an empty full path, mapName would say "map from text", so the name given by the caller
    // is logged instead.
    if (!parsed)
        SGLog("SGTMXMapInfo: %s: refused: %s", m_sTMXFileName.empty() ? tmxFile : mapName(),
              m_sParseError.c_str());
    // Runs after a refused parse too, and must come last because the counted entries are complete
    // only then.
    logUnread();
    return parsed;
}

bool SGTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath)
{
    internalInit(nullptr, resourcePath);
    bool parsed = parseXMLString(tmxString);
    if (!parsed)
        SGLog("SGTMXMapInfo: %s: refused: %s", mapName(), m_sParseError.c_str());
    logUnread();
    return parsed;
}

bool SGTMXMapInfo::parseXMLString(const char* xmlString)
{
    if (!xmlString || !*xmlString) {
        m_sParseError = "no text";
        return false;
    }
    SGSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    const bool parsed = parser.parse(xmlString, std::strlen(xmlString));
    m_sParseError = parser.error();
    return parsed;
}

bool SGTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (!xmlFilename) {
        m_sParseError = "no file name";
        return false;
    }
    // The parser is local to the call, so a tileset file can be parsed while the map's own parse
    // is still under way further up the stack.
    SGSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    const bool parsed =
        parser.parse(SGFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename));
    // A nested parse writes this member too. The outer parse overwrites it when it ends, so the
    // text belongs to whichever file finished last and must be logged before another parse ends.
    m_sParseError = parser.error();
    return parsed;
}

void SGTMXMapInfo::setLayers(SGArray* layers)
{
    // As in the setters below, retaining first keeps the object alive when it is the one already
    // held.
    SG_SAFE_RETAIN(layers);
    SG_SAFE_RELEASE(m_pLayers);
    m_pLayers = layers;
}

void SGTMXMapInfo::setTilesets(SGArray* tilesets)
{
    SG_SAFE_RETAIN(tilesets);
    SG_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = tilesets;
}

void SGTMXMapInfo::setObjectGroups(SGArray* groups)
{
    SG_SAFE_RETAIN(groups);
    SG_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void SGTMXMapInfo::setProperties(SGDictionary* properties)
{
    SG_SAFE_RETAIN(properties);
    SG_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void SGTMXMapInfo::setTileProperties(SGDictionary* tileProperties)
{
    SG_SAFE_RETAIN(tileProperties);
    SG_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = tileProperties;
}

// Gives the folder that relative names start from, with its slash, so that a name can be appended
// directly. Inside a tileset file that file's folder counts: "maps/sets/a.tsx" gives "maps/sets/".
// Otherwise it is the map file's folder, then the resource path.
std::string SGTMXMapInfo::relativeBase() const
{
    if (!m_sTilesetFile.empty()) {
        std::size_t slash = m_sTilesetFile.rfind('/');
        return slash == std::string::npos ? std::string() : m_sTilesetFile.substr(0, slash + 1);
    }
    std::size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos)
        return m_sTMXFileName.substr(0, slash + 1);
    if (m_sResources.empty())
        return std::string();
    return m_sResources + "/";
}

void SGTMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    if (!name)
        return;
    AttributeMap attributes;
    if (atts) {
        // Names and values alternate and a null ends them. A name without a value counts as empty
        // and ends the loop, since a step of two would jump over the closing null.
        for (int i = 0; atts[i]; i += 2) {
            const char* value = atts[i + 1] ? atts[i + 1] : "";
            // emplace keeps the first value if a name comes twice.
            attributes.emplace(atts[i], value);
            if (!atts[i + 1])
                break;
        }
    }
    const std::string element = name;
    // The element this one is a child of, before it is itself counted as open.
    const OpenElement* parent = m_openElements.empty() ? nullptr : &m_openElements.back();
    const OpenElement* grandparent =
        m_openElements.size() < 2 ? nullptr : &m_openElements[m_openElements.size() - 2];
    // What is needed of the parent and grandparent is copied out here. The push_back below may
    // move the vector's storage, after which both pointers would dangle.
    SGTMXTilesetInfo* parentTileset = parent ? parent->tileset : nullptr;
    // Set only for a direct child of a tile inside a tileset. The tiles of a layer's data have a
    // grandparent without a tileset, so they give null.
    SGTMXTilesetInfo* tileOfTileset =
        parent && parent->name == "tile" && grandparent ? grandparent->tileset : nullptr;
    const bool inObject = parent && parent->name == "object" && parent->made;
    // Pushed before any branch can return early, so that the pop in endElement always finds its
    // match. The tileset and the made flag are filled in later, by the branches that succeed.
    m_openElements.push_back({element, nullptr, valueForKey("name", attributes), false});

    if (element == "map") {
        // Another orientation is noted as not read and leaves the default, orthogonal, in place.
        const std::string& orientation = valueForKey("orientation", attributes);
        if (orientation == "orthogonal")
            m_nOrientation = SGTMXOrientationOrtho;
        else if (orientation == "isometric")
            m_nOrientation = SGTMXOrientationIso;
        else if (orientation == "hexagonal")
            m_nOrientation = SGTMXOrientationHex;
        else if (!orientation.empty())
            m_unread.push_back("orientation \"" + orientation + "\"");
        m_tMapSize = SGSize(toFloat(valueForKey("width", attributes)),
                            toFloat(valueForKey("height", attributes)));
        m_tTileSize = SGSize(toFloat(valueForKey("tilewidth", attributes)),
                             toFloat(valueForKey("tileheight", attributes)));
        // Comes after the tile size is set, because the side length is compared with half the tile
        // width.
        if (m_nOrientation == SGTMXOrientationHex)
            noteHexagonGeometry(valueForKey("staggeraxis", attributes),
                                valueForKey("staggerindex", attributes),
                                valueForKey("hexsidelength", attributes));
        m_nParentElement = SGTMXPropertyMap;
    } else if (element == "tileset") {
        const std::string& source = valueForKey("source", attributes);
        // Every tileset, in the map or in the files it names, counts towards the limit.
        if (++m_uTilesetsSeen > kMaxTilesets) {
            // Equality, not greater-than, so the message appears once however many tilesets
            // follow.
            if (m_uTilesetsSeen == kMaxTilesets + 1)
                SGLog("SGTMXMapInfo: more than %u tilesets, the rest are ignored", kMaxTilesets);
            return;
        }
        if (!source.empty()) {
            if (m_nExternalDepth >= kMaxExternalDepth)
                return;
            SGFileUtils* files = SGFileUtils::sharedFileUtils();
            // The name is resolved against the file that refers to it, so this has to happen
            // before m_sTilesetFile changes below.
            std::string name = files->contentPathFromRelativeFile(source, relativeBase());
            if (name.empty())
                return;
            std::string path = files->fullPathForFilename(name);
            // One read per file and map: a file naming itself, or named again and
            // again, costs one read only.
            if (!m_externalFilesRead.insert(path).second) {
                SGLog("SGTMXMapInfo: tileset file %s was read already, ignored", path.c_str());
                return;
            }
            // A tileset file does not know its place in the map's numbering; the element naming it
            // does. The first GID waits here until the tileset element inside that file picks it
            // up.
            m_uCurrentFirstGID =
                static_cast<std::uint32_t>(toInt(valueForKey("firstgid", attributes)));
            ++m_nExternalDepth;
            // Kept on the call stack, so files nested several deep each get their own base folder
            // back.
            const std::string outerFile = m_sTilesetFile;
            m_sTilesetFile = name;
            // A tileset file that stops half-way leaves its open elements behind.
            const std::size_t openBefore = m_openElements.size();
            // A refused file does not refuse the map. The failure is logged, tilesets added before
            // it stay in the list, and the map's parse goes on.
            if (!parseXMLFile(path.c_str()))
                SGLog("SGTMXMapInfo: %s: tileset file %s refused: %s", mapName(), path.c_str(),
                      m_sParseError.c_str());
            m_openElements.resize(openBefore);
            m_sTilesetFile = outerFile;
            --m_nExternalDepth;
        } else {
            auto* tileset = new SGTMXTilesetInfo();
            tileset->m_sName = valueForKey("name", attributes);
            // Nonzero means the tileset comes from a file and the naming element gave its first
            // GID. It is cleared at once so that the next tileset reads its own attribute.
            if (m_uCurrentFirstGID != 0) {
                tileset->m_uFirstGid = m_uCurrentFirstGID;
                m_uCurrentFirstGID = 0;
            } else {
                tileset->m_uFirstGid =
                    static_cast<std::uint32_t>(toInt(valueForKey("firstgid", attributes)));
            }
            tileset->m_uSpacing =
                static_cast<std::uint32_t>(toInt(valueForKey("spacing", attributes)));
            tileset->m_uMargin =
                static_cast<std::uint32_t>(toInt(valueForKey("margin", attributes)));
            tileset->m_tTileSize = SGSize(toFloat(valueForKey("tilewidth", attributes)),
                                          toFloat(valueForKey("tileheight", attributes)));
            m_pTilesets->addObject(tileset);
            tileset->release();
            // A plain pointer: the array keeps the tileset alive, as the reference from new was
            // given up above. Children such as the image find their tileset through it.
            m_openElements.back().tileset = tileset;
        }
    } else if (element == "tile") {
        // Tiles of a layer written as XML name no tileset tile.
        if (m_bInData)
            return;
        // Tile ids count from the first GID of the tileset added last.
        auto* tileset = lastOf<SGTMXTilesetInfo>(m_pTilesets);
        if (!tileset) {
            // No tileset to count from: the tile's properties have nowhere to go.
            m_nParentElement = SGTMXPropertyNone;
            return;
        }
        // With first GID 101, tile id 4 gets the key 105, the same number a layer uses for that
        // tile. propertyTarget reads this member when the tile's properties arrive.
        m_uParentGID =
            tileset->m_uFirstGid + static_cast<std::uint32_t>(toInt(valueForKey("id", attributes)));
        m_pTileProperties->setObject(SGDictionary::create(), static_cast<intptr_t>(m_uParentGID));
        m_nParentElement = SGTMXPropertyTile;
        // Tells propertyTarget that m_uParentGID and the dictionary stored under it belong to this
        // tile.
        m_openElements.back().made = true;
    } else if (element == "layer") {
        auto* layer = new SGTMXLayerInfo();
        layer->m_sName = valueForKey("name", attributes);
        layer->m_tLayerSize = SGSize(toFloat(valueForKey("width", attributes)),
                                     toFloat(valueForKey("height", attributes)));
        // Only the exact text "0" hides a layer; without the attribute it is visible.
        layer->m_bVisible = valueForKey("visible", attributes) != "0";
        // The attribute is a fraction: "0.5" gives 127.5, cut to 127. Without it the layer is
        // fully opaque.
        const std::string& opacity = valueForKey("opacity", attributes);
        if (opacity.empty())
            layer->m_cOpacity = 255;
        else
            layer->m_cOpacity =
                static_cast<std::uint8_t>(cutToInt(255.0 * std::atof(opacity.c_str())));
        layer->m_tOffset =
            SGPoint(toFloat(valueForKey("x", attributes)), toFloat(valueForKey("y", attributes)));
        m_pLayers->addObject(layer);
        layer->release();
        m_nParentElement = SGTMXPropertyLayer;
    } else if (element == "objectgroup") {
        auto* group = new SGTMXObjectGroup();
        group->setGroupName(valueForKey("name", attributes));
        // The attributes count in tiles: x="2" with tiles 32 wide gives an offset of 64. The map
        // element must have set the tile size before this.
        group->setPositionOffset(
            SGPoint(toFloat(valueForKey("x", attributes)) * m_tTileSize.width,
                    toFloat(valueForKey("y", attributes)) * m_tTileSize.height));
        m_pObjectGroups->addObject(group);
        group->release();
        m_nParentElement = SGTMXPropertyObjectGroup;
    } else if (element == "tileoffset") {
        auto* tileset = lastOf<SGTMXTilesetInfo>(m_pTilesets);
        const std::string& x = valueForKey("x", attributes);
        const std::string& y = valueForKey("y", attributes);
        // Absent attributes read as 0, so an offset that moves nothing is not reported.
        if (tileset && (toFloat(x) != 0.0f || toFloat(y) != 0.0f))
            m_unread.push_back("tileset \"" + tileset->m_sName + "\" tile offset x=\"" + x +
                               "\" y=\"" + y + "\"");
    } else if (element == "imagelayer") {
        m_unread.push_back("imagelayer \"" + valueForKey("name", attributes) + "\"");
    } else if (element == "image") {
        // The image of an image layer or of one tile of an image collection is not the
        // tileset's: the tileset keeps its own.
        if (tileOfTileset && m_perTileImageTilesets.insert(tileOfTileset).second)
            m_unread.push_back("tileset \"" + tileOfTileset->m_sName + "\" (per-tile images)");
        SGTMXTilesetInfo* tileset = parentTileset;
        if (tileset) {
            // A refused name leaves the tileset without an image, so no layer uses it.
            tileset->m_sSourceImage = SGFileUtils::sharedFileUtils()->contentPathFromRelativeFile(
                valueForKey("source", attributes), relativeBase());
            // Pixels of the key colour are drawn as they are, not left out.
            const std::string& trans = valueForKey("trans", attributes);
            // Noted for the log; the tileset is otherwise read as usual.
            if (!trans.empty())
                m_unread.push_back("tileset \"" + tileset->m_sName + "\" colour key trans=\"" +
                                   trans + "\"");
        }
    } else if (element == "data") {
        startData(valueForKey("encoding", attributes), valueForKey("compression", attributes));
    } else if (element == "chunk") {
        if (m_bInData)
            m_bDataHasChunks = true;
    } else if (element == "object") {
        // Without a group the object is dropped. Its open element keeps made as false, so its
        // properties are dropped as well and do not land on another object.
        auto* group = lastOf<SGTMXObjectGroup>(m_pObjectGroups);
        if (!group) {
            m_nParentElement = SGTMXPropertyNone;
            return;
        }
        auto* object = new SGDictionary();
        // These are kept as text just as they stand in the map; an absent attribute becomes an
        // empty string.
        for (const char* key : {"name", "type", "width", "height", "gid"})
            object->setObject(SGString::create(valueForKey(key, attributes)), std::string(key));
        const SGPoint& offset = group->getPositionOffset();
        long long x = (long long)toInt(valueForKey("x", attributes)) + cutToInt(offset.x);
        // The file measures y downwards from the top, while the stored y is the object's lower
        // edge measured upwards from the bottom. In a map 320 high, an object at y 64 with height
        // 32 and no offset gets 320 - 64 - 32 = 224. The sums are made in long long, since several
        // values near the limits of int would overflow.
        long long mapHeight = cutToInt(double(m_tMapSize.height) * double(m_tTileSize.height));
        long long y = mapHeight -
                      ((long long)toInt(valueForKey("y", attributes)) + cutToInt(offset.y)) -
                      toInt(valueForKey("height", attributes));
        object->setObject(decimalText(x), std::string("x"));
        object->setObject(decimalText(y), std::string("y"));
        group->getObjects()->addObject(object);
        object->release();
        m_nParentElement = SGTMXPropertyObject;
        m_openElements.back().made = true;
        // A group's name is listed once, however many tile objects it holds; a gid of 0 does not
        // count as one.
        const std::string& gid = valueForKey("gid", attributes);
        if (!gid.empty() && std::strtoull(gid.c_str(), nullptr, 10) != 0 &&
            std::find(m_tileObjectGroups.begin(), m_tileObjectGroups.end(),
                      group->getGroupName()) == m_tileObjectGroups.end())
            m_tileObjectGroups.push_back(group->getGroupName());
    } else if (element == "property") {
        const std::string key = valueForKey("name", attributes);
        // Null means the property has no holder that keeps properties, and it is dropped.
        if (SGDictionary* target = propertyTarget(key))
            target->setObject(SGString::create(valueForKey("value", attributes)), key);
    } else if (element == "polyline" || element == "ellipse") {
        auto* group = lastOf<SGTMXObjectGroup>(m_pObjectGroups);
        // A shape counts only inside an object that was added to a group. The object itself stays
        // in the group with its position and size.
        if (inObject && group) {
            const std::string holder = "object group \"" + group->getGroupName() + "\"";
            if (element == "polyline")
                countUnread(holder, "polyline", "polylines", "their points not kept");
            else
                countUnread(holder, "ellipse", "ellipses", "read as rectangles");
        }
    } else if (element == "animation") {
        if (tileOfTileset)
            countUnread("tileset \"" + tileOfTileset->m_sName + "\"", "animated tile",
                        "animated tiles", "drawn still");
    } else if (element == "polygon") {
        auto* group = lastOf<SGTMXObjectGroup>(m_pObjectGroups);
        // The outline belongs to the object added last, as a polygon element stands inside its
        // object.
        SGDictionary* object = group ? lastOf<SGDictionary>(group->getObjects()) : nullptr;
        if (!object)
            return;
        const SGPoint& offset = group->getPositionOffset();
        SGArray* points = SGArray::create();
        const std::string& text = valueForKey("points", attributes);
        std::size_t start = 0;
        // For "0,0 32,16", the first piece ends at index 3 and the second at the end, 9; start
        // then becomes 10 and the loop stops. Because start may equal the size, empty text still
        // gives one point, which has neither x nor y.
        while (start <= text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            std::string piece = text.substr(start, end - start);
            SGDictionary* point = SGDictionary::create();
            std::size_t comma = piece.find(',');
            // Without a comma, substr takes the whole piece, so a lone number becomes x and the
            // point has no y.
            std::string first = piece.substr(0, comma);
            if (!first.empty() || comma != std::string::npos)
                point->setObject(decimalText((long long)toInt(first) + cutToInt(offset.x)),
                                 std::string("x"));
            if (comma != std::string::npos) {
                std::string second = piece.substr(comma + 1);
                second = second.substr(0, second.find(','));
                // Unlike the object's own y, a point's y is not turned round: it keeps the file's
                // downward direction, with just the group offset added.
                point->setObject(decimalText((long long)toInt(second) + cutToInt(offset.y)),
                                 std::string("y"));
            }
            points->addObject(point);
            start = end + 1;
        }
        object->setObject(points, std::string("points"));
    }
}

// Finds the dictionary a property belongs in, or null if it has none. It must be called while the
// property is the innermost open element, as startElement does after its push; the stack is then
// not empty and the index below cannot wrap.
SGDictionary* SGTMXMapInfo::propertyTarget(const std::string& property)
{
    // The holder is the element around the "properties"; the members of a property of a
    // class type go where the property itself goes.
    std::size_t at = m_openElements.size() - 1;
    // For map, layer, properties, property, at goes from 3 to 2 and stops, as the entry before it
    // is the layer. The holder is then entry 1.
    while (at > 0 && (m_openElements[at - 1].name == "properties" ||
                      m_openElements[at - 1].name == "property"))
        --at;
    // Nothing but property elements is open, so there is no holder.
    if (at == 0)
        return nullptr;
    const OpenElement& holder = m_openElements[at - 1];
    if (holder.name == "map")
        return m_pProperties;
    // The holder is open, so it is the layer added last. The same holds for the group below.
    if (holder.name == "layer") {
        auto* layer = lastOf<SGTMXLayerInfo>(m_pLayers);
        return layer ? layer->getProperties() : nullptr;
    }
    if (holder.name == "objectgroup") {
        auto* group = lastOf<SGTMXObjectGroup>(m_pObjectGroups);
        return group ? group->getProperties() : nullptr;
    }
    if (holder.name == "object") {
        auto* group = lastOf<SGTMXObjectGroup>(m_pObjectGroups);
        return holder.made && group ? lastOf<SGDictionary>(group->getObjects()) : nullptr;
    }
    if (holder.name == "tile") {
        // When made is false, m_uParentGID was not set by this tile and could still name an
        // earlier one.
        return holder.made ? dynamic_cast<SGDictionary*>(m_pTileProperties->objectForKey(
                                 static_cast<intptr_t>(m_uParentGID)))
                           : nullptr;
    }
    // A tileset's own properties, its terrains' and the like belong to none of the
    // dictionaries read, least of all the map's.
    std::string name;
    // Looks outwards from the holder's parent for the nearest tileset, so that the log can say:
    // tileset "ground" terrain "grass".
    for (std::size_t i = at - 1; i-- > 0;) {
        if (m_openElements[i].tileset) {
            name = "tileset \"" + m_openElements[i].tileset->m_sName + "\" ";
            break;
        }
    }
    if (holder.tileset)
        name += "tileset \"" + holder.tileset->m_sName + "\"";
    else
        name += holder.name + " \"" + holder.label + "\"";
    nameUnreadProperty(name, property);
    return nullptr;
}

// Counts repeated content in one log entry per holder and kind. The first sighting reserves an
// empty slot in m_unread, which keeps the entry's place in the log; logUnread writes its text once
// the count is final. The texts are stored as plain pointers, so pass literals or strings that
// outlive parsing.
void SGTMXMapInfo::countUnread(const std::string& holder, const char* thing, const char* things,
                               const char* note)
{
    const std::string key = holder + '\n' + things;
    auto found = m_growingUnread.find(key);
    if (found == m_growingUnread.end()) {
        // The slot's index is the size of m_unread before the empty item is added, so the
        // emplace_back has to follow this.
        found =
            m_growingUnread
                .emplace(key, GrowingEntry{m_unread.size(), holder, thing, things, note, 0, {}, {}})
                .first;
        m_unread.emplace_back();
    }
    ++found->second.count;
}

// Uses the same reserved slot as countUnread, but collects names. The null thing marks the entry
// as a list of properties for logUnread.
void SGTMXMapInfo::nameUnreadProperty(const std::string& holder, const std::string& property)
{
    const std::string key = holder + "\nproperties";
    auto found = m_growingUnread.find(key);
    if (found == m_growingUnread.end()) {
        found = m_growingUnread
                    .emplace(
                        key,
                        GrowingEntry{m_unread.size(), holder, nullptr, nullptr, nullptr, 0, {}, {}})
                    .first;
        m_unread.emplace_back();
    }
    // The set turns away names seen before, and the vector keeps them in the order they first
    // appeared.
    if (found->second.named.insert(property).second)
        found->second.names.push_back(property);
}

// The pointer may lead into m_sTMXFileName, so it holds only until that string changes.
const char* SGTMXMapInfo::mapName() const
{
    return m_sTMXFileName.empty() ? "map from text" : m_sTMXFileName.c_str();
}

// Turns the collected text into GIDs for the layer added last: base64 to bytes, inflated if a
// compression flag is set, then four bytes per GID. On failure at any step the layer's tiles stay
// as they were, which for a first data element means null, and SGTMXTiledMap makes no node for it.
void SGTMXMapInfo::decodeLayerData()
{
    auto* layer = lastOf<SGTMXLayerInfo>(m_pLayers);
    if (!layer)
        return;
    unsigned char* decoded = nullptr;
    int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                     static_cast<unsigned int>(m_sCurrentString.size()), &decoded);
    if (!decoded)
        return;

    // The layer node reads width x height GIDs; anything shorter is refused.
    int width = cutToInt(layer->m_tLayerSize.width);
    int height = cutToInt(layer->m_tLayerSize.height);
    // Multiplied in 64 bits, as two int sizes can overflow an int. A size of zero or less gives no
    // tiles.
    unsigned long long count =
        (width > 0 && height > 0) ? (unsigned long long)width * (unsigned long long)height : 0;
    // A 100 x 80 layer has 8000 GIDs and needs 32000 bytes. Even two sizes of INT_MAX stay below
    // 2^64 here. The test below looks at needed alone first, so that the sum with the running
    // total cannot wrap.
    unsigned long long needed = count * 4;
    // The inflater's limit holds for all of a map's layers together, or a file of
    // many small compressed layers could still ask for any amount.
    if (needed > ZipUtils::kMaxInflatedSize ||
        m_ullTileBytes + needed > ZipUtils::kMaxInflatedSize) {
        SGLog("SGTMXMapInfo: layer %s needs more tile data than a map may hold, no tiles",
              layer->m_sName.c_str());
        delete[] decoded;
        return;
    }

    const unsigned char* bytes = decoded;
    // A negative length counts as no data.
    unsigned long long length = decodedLength > 0 ? (unsigned long long)decodedLength : 0;
    unsigned char* inflated = nullptr;
    if (m_nLayerAttribs & (SGTMXLayerAttribGzip | SGTMXLayerAttribZlib)) {
        unsigned int inflatedLength =
            ZipUtils::sgInflateMemoryWithHint(decoded, static_cast<unsigned int>(length), &inflated,
                                              static_cast<unsigned int>(needed));
        // Setting the pointer to null makes the delete at the end harmless; from here on, bytes
        // leads to the inflated buffer.
        delete[] decoded;
        decoded = nullptr;
        if (!inflated)
            return;
        bytes = inflated;
        length = inflatedLength;
    }

    // Surplus bytes are ignored, while data too short for the layer gives no tiles at all.
    if (length >= needed) {
        // With nothrow, a failed allocation leaves the layer without new tiles and does not throw
        // through the parser's callback.
        auto* tiles = new (std::nothrow) std::uint32_t[count ? count : 1];
        if (tiles) {
            // Little-endian in the file whatever the host order.
            for (unsigned long long i = 0; i < count; ++i) {
                const unsigned char* p = bytes + i * 4;
                // The bytes 2A 01 00 00 give 0x12A, which is 298. Each byte is widened before its
                // shift, so the top one cannot run into an int's sign bit.
                tiles[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                           std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
            }
            // A second data element in the same layer replaces the first one's array, which is
            // deleted if the layer info still owns it.
            if (layer->m_bOwnTiles)
                delete[] layer->m_pTiles;
            layer->m_pTiles = tiles;
            layer->m_bOwnTiles = true;
            // Added only when the tiles are kept, so a layer that failed to decode uses up none of
            // the map's allowance.
            m_ullTileBytes += needed;
        }
    }
    delete[] decoded;
    delete[] inflated;
}

void SGTMXMapInfo::startData(const std::string& encoding, const std::string& compression)
{
    // Each layer's data is read on its own: no flag and no text of an earlier layer stays.
    m_bInData = true;
    m_bDataHasChunks = false;
    m_sDataEncoding = encoding;
    m_sDataCompression = compression;
    m_sCurrentString.clear();
    m_nLayerAttribs = SGTMXLayerAttribNone;
    m_bStoringCharacters = false;
    // Collecting text is switched on for base64 alone. For other encodings textHandler drops the
    // text, and endData just names the layer in the log.
    if (encoding == "base64") {
        m_nLayerAttribs |= SGTMXLayerAttribBase64;
        m_bStoringCharacters = true;
        if (compression == "gzip")
            m_nLayerAttribs |= SGTMXLayerAttribGzip;
        else if (compression == "zlib")
            m_nLayerAttribs |= SGTMXLayerAttribZlib;
    }
}

void SGTMXMapInfo::endData()
{
    // Ignores an end tag that startData did not open.
    if (!m_bInData)
        return;
    m_bInData = false;
    m_bStoringCharacters = false;
    const bool base64 = (m_nLayerAttribs & SGTMXLayerAttribBase64) != 0;
    // An unknown compression sets no flag in m_nLayerAttribs, so decodeLayerData would take the
    // packed bytes for GIDs. It has to be stopped here.
    const bool knownCompression =
        m_sDataCompression.empty() || m_sDataCompression == "gzip" || m_sDataCompression == "zlib";
    // Chunks place pieces of a layer anywhere; read as one run they would be garbage.
    if (base64 && knownCompression && !m_bDataHasChunks)
        decodeLayerData();
    // Builds the reason for the log: a layer with "csv" data in chunks gives "csv encoding, chunks
    // of an infinite map". No encoding at all means tiles written as XML elements.
    std::string why;
    if (!base64)
        why = (m_sDataEncoding.empty() ? std::string("xml") : m_sDataEncoding) + " encoding";
    else if (!knownCompression)
        why = m_sDataCompression + " compression";
    if (m_bDataHasChunks)
        why += std::string(why.empty() ? "" : ", ") + "chunks of an infinite map";
    auto* layer = lastOf<SGTMXLayerInfo>(m_pLayers);
    if (!why.empty() && layer)
        m_unread.push_back("layer \"" + layer->m_sName + "\" (" + why + ")");
    m_sCurrentString.clear();
}

void SGTMXMapInfo::noteHexagonGeometry(const std::string& axis, const std::string& index,
                                       const std::string& side)
{
    // Layers place hexagons one way only: flat-topped columns, the odd ones half a tile
    // lower, each column three quarters of a tile to the right of the one before.
    std::string differs;
    // An absent attribute counts as agreeing, so it is not reported. With tiles 64 wide, a side of
    // 32 fits the layout used here and a side of 20 is noted.
    const bool otherAxis = !axis.empty() && axis != "x";
    if (otherAxis)
        differs += " staggeraxis=\"" + axis + "\"";
    if (!index.empty() && index != "odd")
        differs += " staggerindex=\"" + index + "\"";
    // Along the other axis the side is a vertical one, which these hexagons do not have.
    if (!side.empty() && (otherAxis || toFloat(side) != m_tTileSize.width / 2.0f))
        differs += " hexsidelength=\"" + side + "\"";
    if (!differs.empty())
        m_unread.push_back("hexagon geometry" + differs +
                           " (hexagons are placed in flat-topped columns, the odd ones half a "
                           "tile lower, with sides half a tile wide)");
}

// Writes up to two lines, one for content not read and one for groups with tile objects. A map
// with neither logs nothing.
void SGTMXMapInfo::logUnread() const
{
    const char* map = mapName();
    if (!m_unread.empty()) {
        // The growing entries are written out only now, once each.
        std::vector<std::string> items = m_unread;
        for (const auto& entry : m_growingUnread) {
            const GrowingEntry& e = entry.second;
            // The slot reserved at the first sighting, so entries come out in document order
            // although the map iterates by key.
            std::string& item = items[e.at];
            item = e.holder + " (";
            // A counted entry reads: object group "walls" (3 polylines, their points not kept).
            // Without a thing it is a list: tileset "ground" (properties "kind", "speed").
            if (e.thing) {
                item += std::to_string(e.count) + " " + (e.count == 1 ? e.thing : e.things) + ", " +
                        e.note;
            } else {
                item += "properties";
                for (std::size_t i = 0; i < e.names.size(); ++i)
                    item += (i == 0 ? " \"" : ", \"") + e.names[i] + "\"";
            }
            item += ")";
        }
        std::string list;
        for (const std::string& item : items)
            list += (list.empty() ? "" : ", ") + item;
        SGLog("SGTMXMapInfo: %s: not read: %s; only base64 layer data (plain, zlib or gzip) of "
              "orthogonal, isometric and hexagonal maps is read",
              map, list.c_str());
    }
    if (!m_tileObjectGroups.empty()) {
        std::string list;
        for (const std::string& name : m_tileObjectGroups)
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        SGLog("SGTMXMapInfo: %s: object groups %s hold tile objects, which are kept as data "
              "and not drawn",
              map, list.c_str());
    }
}

void SGTMXMapInfo::endElement(void*, const char* name)
{
    if (!name)
        return;
    const std::string element = name;
    // Undoes the push in startElement, so the stack again ends with the enclosing element.
    if (!m_openElements.empty())
        m_openElements.pop_back();
    if (element == "data") {
        endData();
    } else if (element == "map" || element == "layer" || element == "objectgroup" ||
               element == "object") {
        m_nParentElement = SGTMXPropertyNone;
    }
}

void SGTMXMapInfo::textHandler(void*, const char* s, int len)
{
    // A SAX parser may deliver one run of text in several calls, so the pieces are appended. The
    // length is passed on because the text need not end with a null.
    if (m_bStoringCharacters && s && len > 0)
        m_sCurrentString.append(s, static_cast<std::size_t>(len));
}

} // namespace sg
