/*
 * Builds level and sheet documents as nested dictionaries and arrays, then turns them into
 * property list text or a file. The two builders wrap the engine's containers and return
 * themselves, so calls can be chained; numbers, flags, points and rects are all stored as strings.
 * The functions in LVLevelWriter and LVSheetWriter return builders filled with default values,
 * which a caller extends and nests inside a document. LVDocumentText or LVWriteDocument comes
 * last, taking the dictionary held by the outermost builder.
 */
#include "level/writer/LVDocumentWriter.h"

#include "engine/base/SGString.h"
#include "engine/files/SGPropertyList.h"
#include "level/base/LVDocumentKeys.h"

namespace {

sg::SGDictionary* newDictionary()
{
    auto* dictionary = new sg::SGDictionary();
    return dictionary;
}

} // namespace

std::string LVNumberText(double value) { return sg::sgpRealText(value); }

// Gives the form {x,y}, with no space after the comma. Sizes use the same form, and a rect nests a
// point and a size as {{x,y},{width,height}}.
std::string LVPointText(float x, float y)
{
    return "{" + LVNumberText(x) + "," + LVNumberText(y) + "}";
}

std::string LVSizeText(float width, float height) { return LVPointText(width, height); }

std::string LVRectText(float x, float y, float width, float height)
{
    return "{" + LVPointText(x, y) + "," + LVSizeText(width, height) + "}";
}

LVDictBuilder::LVDictBuilder() { m_dictionary.adopt(newDictionary()); }

// Wraps a dictionary that already exists, so calls on this builder change that dictionary. The
// default constructor starts a new one instead.
LVDictBuilder::LVDictBuilder(sg::SGDictionary* existing) : m_dictionary(existing) {}

// The base of number, flag, point, size and rect, which turn their value into text and pass it
// here. A reader of the dictionary therefore finds strings, not typed values.
LVDictBuilder& LVDictBuilder::text(const std::string& key, const std::string& value)
{
    m_dictionary->setObject(sg::SGString::create(value), key);
    return *this;
}

LVDictBuilder& LVDictBuilder::number(const std::string& key, double value)
{
    return text(key, LVNumberText(value));
}

LVDictBuilder& LVDictBuilder::flag(const std::string& key, bool value)
{
    // Written as a digit, not as the words true and false.
    return text(key, value ? "1" : "0");
}

LVDictBuilder& LVDictBuilder::point(const std::string& key, float x, float y)
{
    return text(key, LVPointText(x, y));
}

LVDictBuilder& LVDictBuilder::size(const std::string& key, float width, float height)
{
    return text(key, LVSizeText(width, height));
}

LVDictBuilder& LVDictBuilder::rect(const std::string& key, float x, float y, float width,
                                   float height)
{
    return text(key, LVRectText(x, y, width, height));
}

// Hands over the dictionary held by the other builder, so that builder can be a temporary or a
// local that goes out of scope.
LVDictBuilder& LVDictBuilder::dict(const std::string& key, const LVDictBuilder& value)
{
    m_dictionary->setObject(value.get(), key);
    return *this;
}

LVDictBuilder& LVDictBuilder::array(const std::string& key, const LVArrayBuilder& value)
{
    m_dictionary->setObject(value.get(), key);
    return *this;
}

LVDictBuilder& LVDictBuilder::object(const std::string& key, sg::SGObject* value)
{
    m_dictionary->setObject(value, key);
    return *this;
}

// Adds to the list under the key and makes the list on first use. Two appends under an absent key
// give one array with two entries, in call order.
LVDictBuilder& LVDictBuilder::append(const std::string& key, const LVDictBuilder& value)
{
    auto* list = dynamic_cast<sg::SGArray*>(m_dictionary->objectForKey(key));
    // The cast is null both for an absent key and for a value that is not an array. In the second
    // case the new list takes the place of that value.
    if (!list) {
        list = sg::SGArray::create();
        m_dictionary->setObject(list, key);
    }
    list->addObject(value.get());
    return *this;
}

LVDictBuilder& LVDictBuilder::remove(const std::string& key)
{
    m_dictionary->removeObjectForKey(key);
    return *this;
}

// Gives a builder for the dictionary under the key, so nested values can be changed in a chain. An
// absent key, or a value of another type, gets a new empty dictionary; reading through this method
// can therefore change the document.
LVDictBuilder LVDictBuilder::at(const std::string& key)
{
    auto* inner = dynamic_cast<sg::SGDictionary*>(m_dictionary->objectForKey(key));
    if (!inner) {
        LVDictBuilder made;
        // Stored before it is returned, and the returned builder holds the same dictionary
        // pointer, so what the caller adds next belongs to the nested dictionary.
        dict(key, made);
        return made;
    }
    return LVDictBuilder(inner);
}

LVArrayBuilder::LVArrayBuilder() { m_array.adopt(new sg::SGArray()); }

LVArrayBuilder& LVArrayBuilder::add(const LVDictBuilder& value)
{
    m_array->addObject(value.get());
    return *this;
}

LVArrayBuilder& LVArrayBuilder::add(const LVArrayBuilder& value)
{
    m_array->addObject(value.get());
    return *this;
}

// Points go through here as well, so an array of points is an array of strings.
LVArrayBuilder& LVArrayBuilder::addText(const std::string& value)
{
    m_array->addObject(sg::SGString::create(value));
    return *this;
}

LVArrayBuilder& LVArrayBuilder::addPoint(float x, float y) { return addText(LVPointText(x, y)); }

namespace LVLevelWriter {

// Starts a level with no nodes, joints or parallaxes. The game world is the safe frame placed at
// the origin: 480 by 320 gives a world from (0, 0) with that same size.
LVDictBuilder document(float safeWidth, float safeHeight)
{
    LVDictBuilder preferences;
    preferences.size(LVKey::SafeFrame, safeWidth, safeHeight)
        .rect(LVKey::GameWorld, 0, 0, safeWidth, safeHeight)
        .text(LVKey::HDSuffix, "-hd")
        .text(LVKey::HD2Suffix, "-ipadhd")
        .number(LVKey::Device, 2)
        .rect(LVKey::BackgroundColor, 0, 0, 0, 1);
    LVDictBuilder document;
    // The three lists are written even though they are empty, so their keys are present from the
    // start and append can add to them.
    document.text(LVKey::Author, LVKey::AuthorValue)
        .text(LVKey::CreatedWith, LVKey::CreatedWithValue)
        .dict(LVKey::ScenePreference, preferences)
        .array(LVKey::NodesInfo, LVArrayBuilder())
        .array(LVKey::JointsInfo, LVArrayBuilder())
        .array(LVKey::ParallaxInfo, LVArrayBuilder())
        .point(LVKey::Gravity, 0, -10);
    return document;
}

LVDictBuilder layer(const std::string& uniqueName)
{
    LVDictBuilder layer;
    layer.text(LVKey::NodeType, LVKey::TypeLayer)
        .text(LVKey::UniqueName, uniqueName)
        .number(LVKey::Tag, 0)
        .number(LVKey::ZOrder, 0)
        .array(LVKey::Children, LVArrayBuilder());
    return layer;
}

LVDictBuilder batch(const std::string& uniqueName, const std::string& sheetImage)
{
    LVDictBuilder batch;
    batch.text(LVKey::NodeType, LVKey::TypeBatch)
        .text(LVKey::UniqueName, uniqueName)
        .text(LVKey::SheetName, uniqueName)
        .text(LVKey::SheetImage, sheetImage)
        .number(LVKey::Tag, 0)
        .number(LVKey::ZOrder, 0)
        .array(LVKey::Children, LVArrayBuilder());
    return batch;
}

// Describes a sprite whose image fills its texture: the frame starts at (0, 0) and has the
// sprite's own size. Position, angle, tag and the like go into the nested texture dictionary,
// while the name and sheet image stay at the top level. No physics entry is added; a caller that
// wants one stores the result of physics.
LVDictBuilder sprite(const std::string& uniqueName, const std::string& sheetImage, float width,
                     float height, float x, float y)
{
    LVDictBuilder texture;
    texture.rect(LVKey::Frame, 0, 0, width, height)
        .size(LVKey::SpriteSize, width, height)
        .point(LVKey::TextureOffset, 0, 0)
        .flag(LVKey::IsRotated, false)
        .flag(LVKey::FlipX, false)
        .flag(LVKey::FlipY, false)
        .point(LVKey::Scale, 1, 1)
        .point(LVKey::Position, x, y)
        .number(LVKey::Angle, 0)
        .rect(LVKey::Color, 1, 1, 1, 1)
        .flag(LVKey::IsDrawable, true)
        .number(LVKey::Opacity, 1)
        .number(LVKey::Tag, 0)
        .number(LVKey::ZOrder, 0);
    LVDictBuilder sprite;
    sprite.text(LVKey::NodeType, LVKey::TypeSprite)
        .text(LVKey::UniqueName, uniqueName)
        .text(LVKey::SheetImage, sheetImage)
        .flag(LVKey::IsSPSprite, true)
        .dict(LVKey::TextureProperties, texture);
    return sprite;
}

// Holds the settings of the body as a whole. Shapes are separate entries, to be appended to the
// ComplexShapes list, which starts empty.
LVDictBuilder physics(int type)
{
    LVDictBuilder physics;
    physics.number(LVKey::Type, type)
        .flag(LVKey::CanSleep, true)
        .number(LVKey::GravityScale, 1)
        .array(LVKey::ComplexShapes, LVArrayBuilder());
    return physics;
}

namespace {

// Writes what the three kinds of shape share. It sets neither IsCircle nor any dimensions, so a
// result is complete only after boxShape, circleShape or polygonShape has added its own keys.
LVDictBuilder shape(const std::string& name)
{
    LVDictBuilder shape;
    shape.text(LVKey::Name, name)
        .number(LVKey::Tag, 0)
        .number(LVKey::Category, 1)
        .number(LVKey::Mask, 0xFFFF)
        .number(LVKey::Group, 0)
        .number(LVKey::Density, 1)
        .number(LVKey::Friction, 0.2)
        .number(LVKey::Restitution, 0)
        .flag(LVKey::IsSensor, false)
        .point(LVKey::ShapePositionOffset, 0, 0);
    return shape;
}

} // namespace

LVDictBuilder boxShape(const std::string& name, float width, float height)
{
    return shape(name).flag(LVKey::IsCircle, false).number(LVKey::Width, width).number(
        LVKey::Height, height);
}

// Takes the diameter, not the radius, and writes it as both width and height. A circle of radius
// 16 needs 32 here.
LVDictBuilder circleShape(const std::string& name, float diameter)
{
    return shape(name).flag(LVKey::IsCircle, true).number(LVKey::Width, diameter).number(
        LVKey::Height, diameter);
}

// Writes one inner array per polygon, each a list of point strings in the given order. Two
// triangles give two inner arrays of three points. An empty polygon gives an empty inner array,
// and no width or height is written.
LVDictBuilder polygonShape(const std::string& name,
                           const std::vector<std::vector<sg::SGPoint>>& polygons)
{
    LVArrayBuilder list;
    for (const auto& polygon : polygons) {
        LVArrayBuilder points;
        for (const sg::SGPoint& p : polygon) {
            points.addPoint(p.x, p.y);
        }
        list.add(points);
    }
    return shape(name).flag(LVKey::IsCircle, false).array(LVKey::Fixture, list);
}

// Pairs a class name with a nested dictionary of its property values, which the caller builds
// beforehand.
LVDictBuilder customClass(const std::string& className, const LVDictBuilder& properties)
{
    LVDictBuilder info;
    info.text(LVKey::ClassName, className).dict(LVKey::ClassRepresentation, properties);
    return info;
}

// Turns a list of curves into a node with both texture and physics entries. Each curve carries its
// own start and end, and nothing here joins neighbours: for a continuous line the caller repeats
// the point, such as an end at (10, 0) followed by a start at (10, 0).
LVDictBuilder bezier(const std::string& uniqueName, const std::vector<Curve>& curves,
                     bool simpleLine, int bodyType)
{
    LVArrayBuilder list;
    for (const Curve& c : curves) {
        LVDictBuilder curve;
        curve.point(LVKey::StartPoint, c.start.x, c.start.y)
            .point(LVKey::StartControlPoint, c.startControl.x, c.startControl.y)
            .point(LVKey::EndControlPoint, c.endControl.x, c.endControl.y)
            .point(LVKey::EndPoint, c.end.x, c.end.y);
        list.add(curve);
    }
    LVDictBuilder texture;
    // The unique name goes inside the texture dictionary here, whereas a sprite has it at the top
    // level. Code that looks up nodes by name must allow for both places.
    texture.text(LVKey::UniqueName, uniqueName)
        .flag(LVKey::IsClosed, false)
        .flag(LVKey::IsTile, false)
        .flag(LVKey::IsDrawable, true)
        .flag(LVKey::IsSimpleLine, simpleLine)
        .flag(LVKey::IsPath, false)
        .flag(LVKey::DrawBorder, true)
        .number(LVKey::Opacity, 1)
        .number(LVKey::Tag, 0)
        .number(LVKey::ZOrder, 0)
        .text(LVKey::ImageFile, LVKey::NoImage)
        .rect(LVKey::Color, 1, 1, 1, 1)
        .rect(LVKey::LineColor, 1, 1, 1, 1)
        .number(LVKey::LineWidth, 1)
        .array(LVKey::Curves, list);
    LVDictBuilder physics;
    // Density, friction and the collision filter sit directly in the physics dictionary, not in a
    // list of shapes as they do for a sprite.
    physics.number(LVKey::Type, bodyType)
        .number(LVKey::Density, 1)
        .number(LVKey::Friction, 0.2)
        .number(LVKey::Restitution, 0)
        .number(LVKey::Category, 1)
        .number(LVKey::Mask, 0xFFFF)
        .number(LVKey::Group, 0)
        .flag(LVKey::IsSensor, false)
        .array(LVKey::TileVertices, LVArrayBuilder());
    LVDictBuilder bezier;
    bezier.text(LVKey::NodeType, LVKey::TypeBezier)
        .dict(LVKey::TextureProperties, texture)
        .dict(LVKey::PhysicsProperties, physics);
    return bezier;
}

} // namespace LVLevelWriter

namespace LVSheetWriter {

// Starts with empty lists of sheets and animations, which append fills with results of sheet and
// animation.
LVDictBuilder document()
{
    LVDictBuilder document;
    document.array(LVKey::SheetsInfo, LVArrayBuilder())
        .array(LVKey::AnimationsList, LVArrayBuilder());
    return document;
}

LVDictBuilder sheet(const std::string& sheetName, const std::string& sheetImage)
{
    LVDictBuilder sheet;
    sheet.text(LVKey::SheetName, sheetName)
        .text(LVKey::SheetImage, sheetImage)
        .dict(LVKey::SheetSpritesInfo, LVDictBuilder());
    return sheet;
}

// Here x and y are the corner of the frame within the sheet image, unlike the level sprite, where
// they are the position in the level. Width and height serve as both frame size and sprite size.
LVDictBuilder sprite(const std::string& sheetName, float x, float y, float width, float height)
{
    LVDictBuilder texture;
    texture.rect(LVKey::Frame, x, y, width, height)
        .size(LVKey::SpriteSize, width, height)
        .point(LVKey::TextureOffset, 0, 0)
        .flag(LVKey::IsRotated, false);
    LVDictBuilder sprite;
    sprite.text(LVKey::SPSheetName, sheetName).dict(LVKey::TextureProperties, texture);
    return sprite;
}

// Changes the sheet passed in, through the nested dictionary that at returns. If that dictionary
// is absent, at makes it first, which is why the sheet is not const.
void addSprite(LVDictBuilder& sheet, const std::string& spriteName, const LVDictBuilder& sprite)
{
    sheet.at(LVKey::SheetSpritesInfo).dict(spriteName, sprite);
}

// Defaults to a single run without looping. The frame list starts empty, and frames play no part
// until the caller appends them.
LVDictBuilder animation(const std::string& uniqueName, const std::string& sheetName,
                        const std::string& sheetImage, float delayPerUnit)
{
    LVDictBuilder animation;
    animation.text(LVKey::UniqueName, uniqueName)
        .text(LVKey::SheetName, sheetName)
        .text(LVKey::SheetImage, sheetImage)
        .flag(LVKey::RestoreOriginalFrame, false)
        .number(LVKey::Repetitions, 1)
        .number(LVKey::DelayPerUnit, delayPerUnit)
        .flag(LVKey::Loop, false)
        .array(LVKey::Frames, LVArrayBuilder());
    return animation;
}

LVDictBuilder frame(float x, float y, float width, float height, float delayUnits)
{
    LVDictBuilder frame;
    // The frame's own delay value is stored as given. It is not multiplied by the animation's
    // delayPerUnit here, so 2 units with 0.1 per unit are written as two separate numbers.
    frame.number(LVKey::FrameDelayPerUnit, delayUnits)
        .point(LVKey::FrameOffset, 0, 0)
        .rect(LVKey::Frame, x, y, width, height)
        .point(LVKey::TextureOffset, 0, 0)
        .flag(LVKey::IsRotated, false)
        .size(LVKey::SpriteSize, width, height);
    return frame;
}

} // namespace LVSheetWriter

// Gives the text without touching the disk, from the same dictionary that LVWriteDocument would
// save.
std::string LVDocumentText(const LVDictBuilder& document)
{
    return sg::sgpPropertyListText(document.get());
}

// Passes on the writer's result, so the caller must check it to learn whether the document was
// saved.
bool LVWriteDocument(const LVDictBuilder& document, const std::string& path)
{
    return sg::sgpWritePropertyList(document.get(), path);
}
