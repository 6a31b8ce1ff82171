/*
 * Builds level pieces in layers: object() makes a tagged sprite from a catalogue frame, and
 * scaled(), withBody() and withRecord() each take a piece and hand it back with one part more. The
 * finished kinds, such as zones, blocks, checkpoints and items, are combinations of these steps.
 * Picture sizes come from the art catalogue, and boxes are given at the size before scaling.
 * stateRecord() and joint() make plain records without a sprite.
 */
#include "tools/content/LevelKit.h"

#include <algorithm>

#include "level/base/LVDocumentKeys.h"
#include "tools/content/ArtCatalogue.h"

namespace kit {

// The frame name does two jobs: it looks up the rectangle and size, and it is written out as the
// sprite's name in the sheet. x and y are the centre.
LVDictBuilder object(const std::string& name, const char* frame, float x, float y, int tag)
{
    const art::Rect r = art::objectFrame(frame);
    LVDictBuilder s = LVLevelWriter::sprite(name, art::kObjectsImage, r.w, r.h, x, y);
    s.text(LVKey::SPSceneName, art::kObjectsDocument)
        .text(LVKey::SPSheetName, art::kObjectsSheet)
        .text(LVKey::SPSpriteName, frame);
    s.at(LVKey::TextureProperties).rect(LVKey::Frame, r.x, r.y, r.w, r.h).number(LVKey::Tag, tag);
    return s;
}

// The frame must be the one the sprite was made with, as the scale is the wanted size over the
// frame's: a frame 64 wide with w 128 gets scale 2.
LVDictBuilder scaled(LVDictBuilder s, const char* frame, float w, float h)
{
    const art::Rect r = art::objectFrame(frame);
    s.at(LVKey::TextureProperties).point(LVKey::Scale, w / r.w, h / r.h);
    return s;
}

LVDictBuilder withBody(LVDictBuilder s, int type, const LVDictBuilder& shape, bool sensor)
{
    LVDictBuilder physics = LVLevelWriter::physics(type);
    LVDictBuilder fixture = shape;
    // A sensor reports touching but does not push back.
    fixture.flag(LVKey::IsSensor, sensor);
    physics.append(LVKey::ComplexShapes, fixture);
    s.dict(LVKey::PhysicProperties, physics);
    return s;
}

// The class name must suit the tag given to object(), such as LVItemInfo with kItem; nothing here
// checks the pair.
LVDictBuilder withRecord(LVDictBuilder s, const std::string& className, const LVDictBuilder& fields)
{
    s.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass(className, fields));
    return s;
}

LVDictBuilder zone(const std::string& name, float x, float y, float w, float h, int tag)
{
    // Zones are felt, not seen.
    LVDictBuilder s = scaled(object(name, "zone", x, y, tag), "zone", w, h);
    s.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
    // The 64 by 64 box is the size before scaling, so it has to agree with the "zone" frame for
    // the area to come out as w by h.
    return withBody(s, kStatic, LVLevelWriter::boxShape(name, 64, 64), true);
}

LVDictBuilder block(const std::string& name, const char* frame, float x, float y, float w, float h)
{
    const art::Rect r = art::objectFrame(frame);
    LVDictBuilder s = scaled(object(name, frame, x, y, kPlain), frame, w, h);
    // The box takes the frame's own size, so one scale stretches picture and body alike.
    return withBody(s, kStatic, LVLevelWriter::boxShape(name, r.w, r.h));
}

// An unseen block: hidden like a zone, but without the sensor argument that zone() passes.
LVDictBuilder solid(const std::string& name, float x, float y, float w, float h)
{
    LVDictBuilder s = block(name, "zone", x, y, w, h);
    s.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
    return s;
}

LVDictBuilder checkpoint(const std::string& name, const char* frame, float x, float standY,
                         float id, bool flip, float above, float behind)
{
    const art::Rect r = art::objectFrame(frame);
    // standY is the ground; raising the centre by half the frame's height puts the picture's foot
    // on it.
    LVDictBuilder s = object(name, frame, x, standY - r.h / 2, kCheckpoint);
    above = std::max(above, 0.0f);
    behind = std::max(behind, 0.0f);
    // The box is placed about the sprite's centre, in level points (y down).
    LVDictBuilder area = LVLevelWriter::boxShape(name, r.w + behind, r.h + above);
    // Moving the centre by half of each extra keeps the left and bottom edges in place. With
    // behind 20 and above 40, the box is shifted 10 right and 20 up, so it grows only to the right
    // and upwards. Negative extras were set to 0 before.
    area.point(LVKey::ShapePositionOffset, behind / 2, -above / 2);
    s = withBody(s, kStatic, area, true);
    LVDictBuilder f;
    f.number("id", id).flag("flip", flip);
    return withRecord(s, "LVCheckpointInfo", f);
}

LVDictBuilder item(const std::string& name, float x, float y, bool molecule)
{
    LVDictBuilder s = object(name, molecule ? "molecule" : "atom", x, y, kItem);
    // A sensor, so the hero passes through the item. Only molecules carry the "once" flag as true.
    s = withBody(s, kStatic, LVLevelWriter::circleShape(name, molecule ? 32 : 24), true);
    LVDictBuilder f;
    f.flag("once", molecule);
    return withRecord(s, "LVItemInfo", f);
}

LVDictBuilder hero(float x, float y)
{
    LVDictBuilder s = LVLevelWriter::sprite("Acharacter", art::kCharacterImage, art::kHeroW,
                                            art::kHeroH, x, y);
    s.text(LVKey::SPSceneName, art::kCharacterDocument)
        .text(LVKey::SPSheetName, art::kCharacterSheet)
        .text(LVKey::SPSpriteName, "wait");
    const art::Rect first = art::heroFrame(0);
    s.at(LVKey::TextureProperties)
        .rect(LVKey::Frame, first.x, first.y, first.w, first.h)
        .number(LVKey::Tag, kHero)
        .number(LVKey::ZOrder, 5);
    // To change the hero's build, change the body box: the other shapes are worked out again from
    // it.
    LVDictBuilder physics = LVLevelWriter::physics(kDynamic);
    // The hero reshapes these three from the body box's size when it is built.
    physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("body", 32, 48))
        .append(LVKey::ComplexShapes, LVLevelWriter::circleShape("foot", 32))
        .append(LVKey::ComplexShapes,
                LVLevelWriter::boxShape("sensor", 32, 16).flag(LVKey::IsSensor, true));
    s.dict(LVKey::PhysicProperties, physics);
    LVDictBuilder f;
    f.number("life", 1);
    return withRecord(s, "LVCharacterInfo", f);
}

// Walking and flying differ only in the flag and the sound; a change to the other numbers affects
// both states.
LVDictBuilder stateRecord(bool jetPacked, const std::string& sound)
{
    LVDictBuilder f;
    f.flag("jetPacked", jetPacked)
        .number("restitution", 0)
        .text("sound", sound)
        .number("jumpDelayTime", 0.2)
        .number("walkInclinaisonMax", 0)
        .number("walkNormalRotationRatio", 1.3)
        .number("jumpImpulseMagnitude", 0.68)
        .number("linearDamping", 2.3)
        .number("velocityMax", 16.98)
        .number("density", 0)
        .number("walkImpulseMagnitude", 1.5)
        .number("gravityScale", 5)
        .number("friction", 10);
    return f;
}

// The two bodies are given by name and joined at their centres. These are the settings shared by
// the joint types; the caller adds limits, motor and axis.
LVDictBuilder joint(const std::string& name, int type, const std::string& a, const std::string& b)
{
    LVDictBuilder j;
    j.text(LVKey::UniqueName, name)
        .number(LVKey::Type, type)
        .number(LVKey::Tag, 0)
        .text(LVKey::ObjectA, a)
        .text(LVKey::ObjectB, b)
        .point(LVKey::AnchorA, 0, 0)
        .point(LVKey::AnchorB, 0, 0)
        .flag(LVKey::CollideConnected, false)
        .flag(LVKey::CenterOfMass, false);
    return j;
}

} // namespace kit
