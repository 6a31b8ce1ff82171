#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGString.h"
#include "engine/files/SGSAXParser.h"

namespace sg {

// GID bits: the low 29 bits are the global tile id, the top three flip flags.
enum : std::uint32_t {
    kSGTMXTileHorizontalFlag = 0x80000000u,
    kSGTMXTileVerticalFlag = 0x40000000u,
    kSGTMXTileDiagonalFlag = 0x20000000u,
    kSGFlippedAllFlags = 0xE0000000u,
    kSGFlippedMask = 0x1FFFFFFFu,
};

enum {
    SGTMXOrientationOrtho = 0,
    SGTMXOrientationHex = 1,
    SGTMXOrientationIso = 2,
};

enum {
    SGTMXPropertyNone = 0,
    SGTMXPropertyMap = 1,
    SGTMXPropertyLayer = 2,
    SGTMXPropertyObjectGroup = 3,
    SGTMXPropertyObject = 4,
    SGTMXPropertyTile = 5,
};

enum {
    SGTMXLayerAttribNone = 1,
    SGTMXLayerAttribBase64 = 2,
    SGTMXLayerAttribGzip = 4,
    SGTMXLayerAttribZlib = 8,
};

// One tile layer as read: sizes in tiles and the decoded GIDs, row by row from the top.
class SGTMXLayerInfo : public SGObject
{
public:
    SGTMXLayerInfo();
    ~SGTMXLayerInfo() override;

    virtual SGDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(SGDictionary* properties);

    SGDictionary* m_pProperties;
    std::string m_sName;
    SGSize m_tLayerSize;
    // width x height GIDs (delete[]), or null when the layer has no usable data.
    std::uint32_t* m_pTiles;
    bool m_bVisible;
    std::uint8_t m_cOpacity;
    bool m_bOwnTiles;
    std::uint32_t m_uMinGID;
    std::uint32_t m_uMaxGID;
    SGPoint m_tOffset;
};

// One tileset: where its image lies and how the tiles are cut from it.
class SGTMXTilesetInfo : public SGObject
{
public:
    SGTMXTilesetInfo();

    // The pixel rectangle of the tile in the tileset image (y from the top).
    SGRect rectForGID(std::uint32_t gid) const;

    std::string m_sName;
    std::uint32_t m_uFirstGid;
    SGSize m_tTileSize;
    std::uint32_t m_uSpacing;
    std::uint32_t m_uMargin;
    std::string m_sSourceImage;
    SGSize m_tImageSize;
};

// The whole description of a map, filled by the SAX events of its XML.
class SGTMXMapInfo : public SGObject, public SGSAXDelegator
{
public:
    SGTMXMapInfo();
    ~SGTMXMapInfo() override;

    static SGTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    static SGTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() const { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const SGSize& getMapSize() const { return m_tMapSize; }
    virtual void setMapSize(const SGSize& size) { m_tMapSize = size; }
    virtual const SGSize& getTileSize() const { return m_tTileSize; }
    virtual void setTileSize(const SGSize& size) { m_tTileSize = size; }
    virtual SGArray* getLayers() const { return m_pLayers; }
    virtual void setLayers(SGArray* layers);
    virtual SGArray* getTilesets() const { return m_pTilesets; }
    virtual void setTilesets(SGArray* tilesets);
    virtual SGArray* getObjectGroups() const { return m_pObjectGroups; }
    virtual void setObjectGroups(SGArray* groups);
    virtual int getParentElement() const { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual std::uint32_t getParentGID() const { return m_uParentGID; }
    virtual void setParentGID(std::uint32_t gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() const { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool isStoringCharacters() const { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual SGDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(SGDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    SGDictionary* getTileProperties() const { return m_pTileProperties; }
    void setTileProperties(SGDictionary* tileProperties);

    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    const std::string& getResources() const { return m_sResources; }
    const std::string& getCurrentString() const { return m_sCurrentString; }
    // "map from text" or the map file's path, for the log lines.
    const char* mapName() const;

private:
    void internalInit(const char* tmxFileName, const char* resourcePath);
    // The folder the map's relative names start from, with a trailing "/" when not empty.
    std::string relativeBase() const;
    void decodeLayerData();
    void startData(const std::string& encoding, const std::string& compression);
    void endData();
    // Names the hexagon attributes of the map element that differ from the one geometry
    // the layers place hexagons by.
    void noteHexagonGeometry(const std::string& axis, const std::string& index,
                             const std::string& side);
    // One line naming what the map holds that this reader does not read, and one naming
    // the object groups holding tile objects, if any.
    void logUnread() const;
    // Counts one more thing of a kind in the entry of m_unread for its holder:
    // `holder (N things, note)`.
    void countUnread(const std::string& holder, const char* thing, const char* things,
                     const char* note);
    // Names one more property kept out of every dictionary: `holder (properties "a", "b")`.
    void nameUnreadProperty(const std::string& holder, const std::string& property);
    // Where a "property" goes: the dictionary of the element holding its "properties", or
    // null (after naming it) for a holder whose properties are not read.
    SGDictionary* propertyTarget(const std::string& property);

protected:
    int m_nOrientation;
    SGSize m_tMapSize;
    SGSize m_tTileSize;
    SGArray* m_pLayers;
    SGArray* m_pTilesets;
    SGArray* m_pObjectGroups;
    int m_nParentElement;
    std::uint32_t m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    SGDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    SGDictionary* m_pTileProperties;
    std::uint32_t m_uCurrentFirstGID;
    // How many external tileset files are being read inside each other.
    int m_nExternalDepth;
    // Tileset elements met so far, and the external tileset files already read.
    unsigned int m_uTilesetsSeen = 0;
    // Bytes of tile data stored for all layers so far.
    unsigned long long m_ullTileBytes = 0;
    std::set<std::string> m_externalFilesRead;
    // The external tileset file being read (its content path), empty inside the map
    // itself: names in a tileset file are relative to that file.
    std::string m_sTilesetFile;
    // The "data" element being read: its encoding and compression as written, and
    // whether it holds chunks (an infinite map's layout).
    bool m_bInData = false;
    bool m_bDataHasChunks = false;
    std::string m_sDataEncoding;
    std::string m_sDataCompression;
    // The elements open at this point of the parse, outermost first, with the tileset each
    // tileset element made (null for every other element and for a tileset left out): an
    // image belongs to a tileset only as the tileset's own child.
    struct OpenElement
    {
        std::string name;
        SGTMXTilesetInfo* tileset;
        // Its "name" attribute, for naming what it holds in the log.
        std::string label;
        // An object or tile that was made, so that its properties have a dictionary.
        bool made;
    };
    std::vector<OpenElement> m_openElements;
    // Tilesets already named for holding an image per tile.
    std::set<const SGTMXTilesetInfo*> m_perTileImageTilesets;
    // What was met but not read, for the one log line per map.
    std::vector<std::string> m_unread;
    // Entries of m_unread that grow as more of their kind is met (a count, a list of
    // names), by key: the entry's place and what it has gathered so far.
    struct GrowingEntry
    {
        std::size_t at;
        std::string holder;
        // A count: the thing in the singular and plural, and what becomes of it.
        const char* thing;
        const char* things;
        const char* note;
        unsigned int count;
        // A list of names, each once, in the order met.
        std::vector<std::string> names;
        std::set<std::string> named;
    };
    std::map<std::string, GrowingEntry> m_growingUnread;
    // Why the last XML parse failed, empty when it did not.
    std::string m_sParseError;
    // The object groups, in file order, that hold objects drawn from a tile (with a gid).
    std::vector<std::string> m_tileObjectGroups;
};

} // namespace sg
