// level-seeds FOLDER: writes seed inputs for the level fuzz targets, made with the level
// and sheet document writer, into FOLDER/level_sprites, FOLDER/level_sheet and
// FOLDER/level_records (the folders must exist).
#include <cmath>
#include <cstdio>
#include <string>

#include "level/base/LVDocumentKeys.h"
#include "level/custom-classes/LVCustomClassKeys.h"
#include "level/writer/LVDocumentWriter.h"

namespace {

using Curve = LVLevelWriter::Curve;

// Builds the physics dictionary first, appending each shape in turn to the list under
// ComplexShapes, then hangs it on the sprite. The sprite is 16 by 16 whatever the shapes measure,
// so the floor below has a 480 by 20 box on a 16 by 16 sprite.
LVDictBuilder spriteWith(const std::string& name, const std::string& image, float x, float y,
                         int type, const std::vector<LVDictBuilder>& shapes)
{
    LVDictBuilder sprite = LVLevelWriter::sprite(name, image, 16, 16, x, y);
    LVDictBuilder physics = LVLevelWriter::physics(type);
    for (const LVDictBuilder& shape : shapes) {
        physics.append(LVKey::ComplexShapes, shape);
    }
    sprite.dict(LVKey::PhysicProperties, physics);
    return sprite;
}

// One layer that mixes box, circle and polygon sprites, a custom class, two beziers and a batch,
// all with ordinary values. Each node is completed before it is appended to its parent, and the
// layer goes into the document last.
LVDictBuilder plainLevel()
{
    LVDictBuilder document = LVLevelWriter::document(480, 320);
    LVDictBuilder layer = LVLevelWriter::layer("main");
    layer.append(LVKey::Children,
                 spriteWith("floor", "tiles.png", 240, 300, 0, {LVLevelWriter::boxShape("floor", 480, 20)}));
    layer.append(LVKey::Children,
                 spriteWith("crate", "tiles.png", 200, 200, 2, {LVLevelWriter::boxShape("box", 16, 16)}));
    layer.append(LVKey::Children,
                 spriteWith("ball", "tiles-hd.png", 260, 180, 2, {LVLevelWriter::circleShape("ball", 16)}));
    // The two triangles wind in opposite directions: the cross product of the edges from the first
    // corner is 16 * 16 = 256 for one and 8 * -8 = -64 for the other.
    LVDictBuilder flipped = spriteWith(
        "wedge", "tiles.png", 300, 150, 2,
        {LVLevelWriter::polygonShape("wedge", {{{-8, -8}, {8, -8}, {0, 8}}, {{-8, 8}, {0, 8}, {-8, 0}}})});
    flipped.at(LVKey::TextureProperties).flag(LVKey::FlipX, true);
    layer.append(LVKey::Children, flipped);
    LVDictBuilder item = spriteWith("atom", "tiles.png", 100, 250, 0, {LVLevelWriter::circleShape("atom", 8)});
    LVDictBuilder once;
    once.text(LVClassKey::Once, "1");
    item.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass("LVItemInfo", once));
    layer.append(LVKey::Children, item);
    // The first curve ends at 300, 280, where the second starts, so the line runs unbroken from x
    // 0 to 480, the document's width.
    LVDictBuilder hill = LVLevelWriter::bezier(
        "hill", {Curve{{0, 280}, {100, 240}, {200, 240}, {300, 280}}, Curve{{300, 280}, {350, 300}, {400, 300}, {480, 280}}},
        false, 0);
    // TileVertices is nested: an outer list of triangles, each a list of points. Beziers keep it
    // under PhysicsProperties, while sprites use the separate key PhysicProperties.
    LVArrayBuilder tiles, triangle;
    triangle.addPoint(0, 280).addPoint(300, 280).addPoint(150, 320);
    tiles.add(triangle);
    hill.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, tiles);
    layer.append(LVKey::Children, hill);
    layer.append(LVKey::Children, LVLevelWriter::bezier("ledge", {Curve{{50, 120}, {0, 0}, {0, 0}, {150, 120}}}, true, 0));
    // The brick is a child of the batch, not of the layer, which puts a sprite one level deeper.
    LVDictBuilder batch = LVLevelWriter::batch("tiles", "tiles.png");
    batch.append(LVKey::Children,
                 spriteWith("brick", "tiles.png", 400, 200, 1, {LVLevelWriter::boxShape("brick", 32, 8)}));
    layer.append(LVKey::Children, batch);
    document.append(LVKey::NodesInfo, layer);
    return document;
}

// Keeps the usual layout of document, layer and nodes but fills it with extreme numbers, wrong
// types and degenerate shapes.
LVDictBuilder oddLevel()
{
    LVDictBuilder document = LVLevelWriter::document(480, 320);
    LVDictBuilder layer = LVLevelWriter::layer("odd");
    // Squaring 1e20 gives 1e40, past the float maximum of about 3.4e38, and squaring 1e-20 falls
    // below the smallest normal float.
    LVDictBuilder huge = spriteWith("huge", "x.png", 1e30f, -1e30f, 2, {LVLevelWriter::boxShape("b", 1e20f, 1e-20f)});
    huge.at(LVKey::PhysicProperties).number(LVKey::LinearDamping, -5).text(LVKey::LinearVelocity, "{nan,inf}");
    layer.append(LVKey::Children, huge);
    // Two points enclose no area, so this polygon is one short of a triangle.
    LVDictBuilder wrong = spriteWith("wrong", "x.png", 10, 10, 2, {LVLevelWriter::polygonShape("p", {{{0, 0}, {1, 0}}})});
    wrong.at(LVKey::TextureProperties).dict(LVKey::Position, LVDictBuilder()).text(LVKey::Opacity, "1e40");
    // Uses the key that spriteWith has already filled with a list, so it has to come after that
    // call.
    wrong.at(LVKey::PhysicProperties).text(LVKey::ComplexShapes, "not a list");
    layer.append(LVKey::Children, wrong);
    // All four points coincide, which makes a curve of zero length.
    layer.append(LVKey::Children, LVLevelWriter::bezier("dot", {Curve{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}, false, 2));
    document.append(LVKey::NodesInfo, layer);
    return document;
}

// The name "tiles" ties the parts together: the sheet, its sprites and the animation all give it.
// The two frames cover the same rectangles as grass and rock, and only the second carries a
// notification.
LVDictBuilder sheetDocument()
{
    LVDictBuilder document = LVSheetWriter::document();
    LVDictBuilder sheet = LVSheetWriter::sheet("tiles", "tiles.png");
    LVSheetWriter::addSprite(sheet, "grass", LVSheetWriter::sprite("tiles", 0, 0, 16, 16));
    LVSheetWriter::addSprite(sheet, "rock", LVSheetWriter::sprite("tiles", 16, 0, 16, 16));
    document.append(LVKey::SheetsInfo, sheet);
    LVDictBuilder spin = LVSheetWriter::animation("spin", "tiles", "tiles.png", 0.1f);
    spin.append(LVKey::Frames, LVSheetWriter::frame(0, 0, 16, 16, 1));
    LVDictBuilder noted = LVSheetWriter::frame(16, 0, 16, 16, 2);
    LVDictBuilder note;
    note.text("sound", "step");
    noted.dict(LVKey::FrameNotifications, note);
    spin.append(LVKey::Frames, noted);
    document.append(LVKey::AnimationsList, spin);
    return document;
}

// The root is itself a custom class record, with further records nested in a list under "more".
// Values are written as text, so Scale can hold "x", which is no number, and Once is "False" here
// but "1" in plainLevel.
LVDictBuilder records()
{
    LVDictBuilder camera;
    camera.text(LVClassKey::Speed, "2.5").text(LVClassKey::LockX, "1").text(LVClassKey::Scale, "x");
    LVDictBuilder root = LVLevelWriter::customClass("LVCameraInfo", camera);
    LVDictBuilder enemy;
    enemy.text(LVClassKey::HitDamage, "0.5").text(LVClassKey::Sound, "/Enemy/hit");
    LVArrayBuilder list;
    list.add(LVLevelWriter::customClass("LVEnemyInfo", enemy));
    list.add(LVLevelWriter::customClass("TemporaryDummyClass", LVDictBuilder()));
    root.array("more", list).text(LVClassKey::Once, "False");
    return root;
}

bool write(const std::string& path, const LVDictBuilder& document)
{
    if (!LVWriteDocument(document, path)) {
        std::fprintf(stderr, "level-seeds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: level-seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The && chain stops at the first failed write: later files are not attempted, and those
    // already written stay. Exit status 1 means a failed write, 2 a wrong argument count.
    bool ok = write(folder + "/level_sprites/plain.plist", plainLevel()) &&
              write(folder + "/level_sprites/odd.plist", oddLevel()) &&
              write(folder + "/level_sheet/sheet.plist", sheetDocument()) &&
              write(folder + "/level_records/records.plist", records());
    return ok ? 0 : 1;
}
