#pragma once
// Builds level and sheet documents in code: the dictionaries, arrays and text values the
// readers take, with the document keys' own constants, written out as property lists.
// Tests build their fixtures with it; content tools build the game's levels with it.
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"

class LVArrayBuilder;

// A dictionary being filled; every value is stored as text, as the readers expect.
class LVDictBuilder
{
public:
    LVDictBuilder();
    explicit LVDictBuilder(sg::SGDictionary* existing);

    LVDictBuilder& text(const std::string& key, const std::string& value);
    LVDictBuilder& number(const std::string& key, double value);
    LVDictBuilder& flag(const std::string& key, bool value);
    LVDictBuilder& point(const std::string& key, float x, float y);
    LVDictBuilder& size(const std::string& key, float width, float height);
    LVDictBuilder& rect(const std::string& key, float x, float y, float width, float height);
    LVDictBuilder& dict(const std::string& key, const LVDictBuilder& value);
    LVDictBuilder& array(const std::string& key, const LVArrayBuilder& value);
    // Any object, for values of the wrong kind in tests.
    LVDictBuilder& object(const std::string& key, sg::SGObject* value);
    // Appends to the array under the key, making it when absent.
    LVDictBuilder& append(const std::string& key, const LVDictBuilder& value);
    LVDictBuilder& remove(const std::string& key);

    // The dictionary under the key, to fill further (made when absent).
    LVDictBuilder at(const std::string& key);
    sg::SGDictionary* get() const { return m_dictionary; }

private:
    sg::SGRef<sg::SGDictionary> m_dictionary;
};

class LVArrayBuilder
{
public:
    LVArrayBuilder();
    LVArrayBuilder& add(const LVDictBuilder& value);
    LVArrayBuilder& add(const LVArrayBuilder& value);
    LVArrayBuilder& addText(const std::string& value);
    LVArrayBuilder& addPoint(float x, float y);
    sg::SGArray* get() const { return m_array; }

private:
    sg::SGRef<sg::SGArray> m_array;
};

// Text forms of the values.
std::string LVPointText(float x, float y);
std::string LVSizeText(float width, float height);
std::string LVRectText(float x, float y, float width, float height);
std::string LVNumberText(double value);

// Level documents.
namespace LVLevelWriter {

// A document made by the editor: "Author", "CreatedWith", scene preferences with that
// safe frame (the game world the same size, device 2, the usual suffixes, a black
// background), empty node, joint and parallax lists and a gravity of (0, -10).
LVDictBuilder document(float safeWidth, float safeHeight);
// A layer, batch, sprite or bezier entry with its "NodeType" and "UniqueName".
LVDictBuilder layer(const std::string& uniqueName);
LVDictBuilder batch(const std::string& uniqueName, const std::string& sheetImage);
// A sprite of a sheet image: its whole image as the frame of that size, at the level
// position (origin top left, y down), scale 1, opaque white, drawable, tag 0, marked as
// carrying its own texture properties.
LVDictBuilder sprite(const std::string& uniqueName, const std::string& sheetImage,
                     float width, float height, float x, float y);
// Physic properties: a body of that type with no shapes yet; allows sleeping, gravity
// scale 1.
LVDictBuilder physics(int type);
// Shape dictionaries: a box and a circle of that size (points), and polygons of points
// relative to the sprite's centre. Density 1, friction 0.2, category 1, mask 0xFFFF.
LVDictBuilder boxShape(const std::string& name, float width, float height);
LVDictBuilder circleShape(const std::string& name, float diameter);
LVDictBuilder polygonShape(const std::string& name,
                           const std::vector<std::vector<sg::SGPoint>>& polygons);
// A custom-class attachment with its class name and properties.
LVDictBuilder customClass(const std::string& className, const LVDictBuilder& properties);
// A bezier entry: curves of four level points each (start, start control, end control,
// end), drawable with its border; physics of that body type with full filters.
struct Curve
{
    sg::SGPoint start, startControl, endControl, end;
};
LVDictBuilder bezier(const std::string& uniqueName, const std::vector<Curve>& curves,
                     bool simpleLine, int bodyType);

} // namespace LVLevelWriter

// Sheet documents.
namespace LVSheetWriter {

LVDictBuilder document();
// A sheet with its image; sprites are added with sprite().
LVDictBuilder sheet(const std::string& sheetName, const std::string& sheetImage);
// A sheet sprite's information: its frame rectangle in the sheet image and its size.
LVDictBuilder sprite(const std::string& sheetName, float x, float y, float width, float height);
// Adds the sprite under its name to the sheet's "Sheet_Sprites_Info".
void addSprite(LVDictBuilder& sheet, const std::string& spriteName, const LVDictBuilder& sprite);
// An animation over frames of a sheet; frames are added with frame().
LVDictBuilder animation(const std::string& uniqueName, const std::string& sheetName,
                        const std::string& sheetImage, float delayPerUnit);
LVDictBuilder frame(float x, float y, float width, float height, float delayUnits);

} // namespace LVSheetWriter

// The document as property-list text, or written to a file (false when that fails).
std::string LVDocumentText(const LVDictBuilder& document);
bool LVWriteDocument(const LVDictBuilder& document, const std::string& path);
