/*
 * Puts the whole demo level together as one document in memory, using the kit's ready-made pieces.
 * document() sets the world's size, fills one layer with a scenery batch, an objects batch and the
 * hero, and then adds the joints, the parallax entries and the mover's path. Pieces refer to each
 * other by name: triggers, joints and parallax entries hold the name of their target as text, so a
 * renamed sprite must be renamed in those places too. Since y grows downwards, a thing that stands
 * on the floor has its centre at kFloorTop minus half its height.
 */
#include "tools/content/DemoLevel.h"

#include <string>

#include "level/base/LVDocumentKeys.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/LevelKit.h"

namespace demo {

namespace {

using namespace kit;

// Stands the kit's checkpoint on the floor's top. The kit:: prefix is needed, because inside this
// namespace the function hides the kit's one of the same name.
LVDictBuilder checkpoint(const std::string& name, const char* frame, float x, float id, bool flip)
{
    return kit::checkpoint(name, frame, x, kFloorTop, id, flip);
}

LVDictBuilder hero()
{
    // The y given is the sprite's centre, 600 - 80 = 520.
    return kit::hero(kHeroStartX, kFloorTop - 80);
}

} // namespace

LVDictBuilder document()
{
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    // The game world and the world bounds below take the same rectangle, from the same two
    // constants, so a new level size reaches both.
    doc.at(LVKey::ScenePreference)
        .rect(LVKey::GameWorld, 0, 0, kLevelWidth, kLevelHeight)
        .rect(LVKey::BackgroundColor, 0.55f, 0.78f, 0.95f, 1);
    doc.at(LVKey::WBInfo).rect(LVKey::WBRect, 0, 0, kLevelWidth, kLevelHeight);

    LVDictBuilder layer = LVLevelWriter::layer("MainLayer");
    // Both batches use the objects image; they are kept apart so that the scenery can have its own
    // z order.
    LVDictBuilder back = LVLevelWriter::batch("background", art::kObjectsImage);
    back.number(LVKey::ZOrder, -10);
    LVDictBuilder objects = LVLevelWriter::batch("objects", art::kObjectsImage);

    // Behind everything, on the parallax node.
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 512 make 4096, the level's width. The parallax entries further down look
        // for these same names, hills_0 to hills_7.
        back.append(LVKey::Children,
                    object("hills_" + std::to_string(i), "hills", 256 + 512.0f * i, 520, kPlain));
    }
    for (int i = 0; i < 6; ++i) {
        // The remainder makes the heights repeat as 120, 160, 200 while x goes from 300 to 3800.
        back.append(LVKey::Children, object("cloud_" + std::to_string(i), "cloud",
                                            300 + 700.0f * i, 120 + 40.0f * (i % 3), kPlain));
    }

    // The floor and the wall.
    for (int i = 0; i < 16; ++i) {
        // Sixteen boxes of 256 lie edge to edge from 0 to 4096. Each is 32 high and centred at
        // 616, so its upper side is exactly kFloorTop, 600. The piston's joint refers to one of
        // these names.
        const std::string name = "ground_" + std::to_string(i);
        objects.append(LVKey::Children,
                       withBody(object(name, "ground", 128 + 256.0f * i, kFloorTop + 16, kPlain),
                                kStatic, LVLevelWriter::boxShape(name, 256, 32)));
    }
    {
        // The box is given before scaling: 128 * 0.25 = 32 wide and 16 * 15 = 240 high. Centred at
        // 480, the wall reaches from 360 down to the floor at 600.
        LVDictBuilder wall = object("wall", "platform", kWallX, kFloorTop - 120, kPlain);
        wall.at(LVKey::TextureProperties).point(LVKey::Scale, 0.25f, 15.0f);
        objects.append(LVKey::Children,
                       withBody(wall, kStatic, LVLevelWriter::boxShape("wall", 128, 16)));
    }

    // Start, atoms, notice, the one-way platform and the molecule above it.
    objects.append(LVKey::Children, checkpoint("checkpoint_start", "checkpoint", kHeroStartX, 1, false));
    // Both lists follow kAtoms: with a larger count and no new entries, the extra atoms would land
    // at 0, 0. The fourth atom, at y 300, is 60 above the wall's top.
    const float atomX[kAtoms] = {320, 380, 440, kWallX, 2450, 3000};
    const float atomY[kAtoms] = {580, 580, 580, 300, 440, 580};
    for (unsigned int i = 0; i < kAtoms; ++i) {
        objects.append(LVKey::Children,
                       item("atom_" + std::to_string(i), atomX[i], atomY[i], false));
    }
    {
        LVDictBuilder f;
        f.number("fontSize", 12).text("message", "welcome").text("fontName", "Orbitron-Regular");
        objects.append(LVKey::Children,
                       withRecord(object("notice_welcome", "notice", 560, kFloorTop - 48, kNotice),
                                  "LVNoticeInfo", f));
    }
    {
        // The platform's centre is 100 above the floor, and the molecule added after it is 170
        // higher still, at the same x.
        LVDictBuilder f;
        f.flag("right", false).flag("top", true).flag("left", false).flag("bottom", true);
        LVDictBuilder platform = object("passthru_1", "passthru", kPassthruX, 500, kPassthru);
        objects.append(LVKey::Children,
                       withRecord(withBody(platform, kStatic,
                                           LVLevelWriter::boxShape("passthru_1", 128, 12)),
                                  "LVPassthruInfo", f));
    }
    objects.append(LVKey::Children, item("molecule_1", kPassthruX, 330, true));

    // The camera zone.
    {
        // The zone is 64 wide and 400 high about y 400, so it covers 200 to 600 and is also met by
        // a hero in mid-jump.
        LVDictBuilder f;
        f.flag("lockY", false)
            .number("speed", 0.25)
            .number("centerY", 0.4)
            .number("centerX", 0.35)
            .number("speedCenterY", 0.5)
            .number("speedScale", 0.5)
            .flag("lockX", false)
            .number("scale", 1.0)
            .number("speedCenterX", 0.5);
        objects.append(LVKey::Children, withRecord(zone("camera_1", 1000, 400, 64, 400, kCamera),
                                                   "LVCameraInfo", f));
    }

    // Jetpack on, the wall to fly over, jetpack off.
    objects.append(LVKey::Children,
                   withRecord(zone("state_jetpack", kJetpackZoneX, kFloorTop - 64, 64, 128, kState),
                              "LVCharacterStateInfo", stateRecord(true, "/Level/jetpack_on")));
    // Both state zones cover y 472 to 600, so the hero's body must come down into that band for
    // the jetpack to be turned off. This one begins at x 1618, well past the wall's far side at
    // 1416.
    objects.append(LVKey::Children,
                   withRecord(zone("state_walk", kWalkZoneX, kFloorTop - 64, 64, 128, kState),
                              "LVCharacterStateInfo", stateRecord(false, "/Level/jetpack_off")));

    // The middle checkpoint and the spikes past it.
    objects.append(LVKey::Children,
                   checkpoint("checkpoint_middle", "checkpoint", kMiddleCheckpointX, 2, false));
    {
        // The damage of 1 equals the life that the kit's hero() puts in the hero's record.
        LVDictBuilder f;
        f.text("particuleName", "sparks")
            .text("particuleType", "relative")
            .number("hitDamage", 1)
            .text("file", "/Level/hit")
            .number("particuleZOrder", 2)
            .text("sound", "/Level/spikes");
        // 32 high and centred 16 above the floor, the spikes cover x 1976 to 2024 with their base
        // at 600.
        LVDictBuilder spikes = object("enemy_spikes", "enemy", kSpikesX, kFloorTop - 16, kEnemy);
        objects.append(LVKey::Children,
                       withRecord(withBody(spikes, kStatic,
                                           LVLevelWriter::boxShape("enemy_spikes", 48, 32)),
                                  "LVEnemyInfo", f));
    }

    // The crate.
    {
        LVDictBuilder f;
        f.text("name", "runpush");
        // Dynamic, so that it can be pushed; at 48 high and centred at 576 it starts out resting
        // on the floor.
        LVDictBuilder crate = object("crate", "crate", kCrateX, kFloorTop - 24, kPush);
        objects.append(LVKey::Children,
                       withRecord(withBody(crate, kDynamic, LVLevelWriter::boxShape("crate", 48, 48)),
                                  "LVPushInfo", f));
    }

    // The piston, on a prismatic joint to the floor under it.
    {
        // The animation target is the goal checkpoint added near the end, found by its name, so
        // the two strings must stay the same.
        LVDictBuilder f;
        f.flag("exitReset", true)
            .text("enterSound", "/Level/piston_in")
            .text("animationName", art::kFlagWave)
            .text("exitSound", "/Level/piston_out")
            .text("animationTarget", "checkpoint_goal")
            .flag("enterOnceOnly", false);
        // The body must be dynamic for the joint to move it: a static one would stay where it is.
        LVDictBuilder piston = object("piston_1", "piston", kPistonX, kFloorTop - 12, kPiston);
        objects.append(LVKey::Children,
                       withRecord(withBody(piston, kDynamic,
                                           LVLevelWriter::boxShape("piston_1", 96, 24)),
                                  "LVPistonInfo", f));
    }

    // The moving platform on its path, and the trigger that starts it.
    {
        // Placed on the first point of path_1. Kinematic, so it is moved by its path and not by
        // gravity or by what stands on it.
        LVDictBuilder mover = object("mover", "platform", 2900, 450, kPlain);
        mover = withBody(mover, kKinematic, LVLevelWriter::boxShape("mover", 128, 16));
        // The path does not start at launch; it waits for trigger_path, whose record names "mover"
        // as its target.
        LVDictBuilder path;
        path.text(LVKey::PathName, "path_1")
            .flag(LVKey::PathFlipX, false)
            .flag(LVKey::PathFlipY, false)
            .flag(LVKey::PathIsCyclic, true)
            .flag(LVKey::PathMoveDelta, false)
            .number(LVKey::PathOrientation, 0)
            .flag(LVKey::PathOtherEnd, true)
            .number(LVKey::PathSpeed, 4)
            .flag(LVKey::PathStartAtLaunch, false)
            .number(LVKey::PathStartPoint, 0);
        mover.dict(LVKey::PathProperties, path);
        objects.append(LVKey::Children, mover);
        LVDictBuilder f;
        f.text("targetName", "mover");
        objects.append(LVKey::Children,
                       withRecord(zone("trigger_path", 2850, kFloorTop - 40, 64, 80, kPath),
                                  "LVPathInfo", f));
    }

    // The fan: spun by the rotation trigger, animated by the animation trigger, its sound
    // following its spin.
    {
        LVDictBuilder f;
        f.text("motor", "Speed").text("name", "/Level/fan");
        // The pin the fan turns on: a hidden static point at the fan's centre.
        LVDictBuilder pin = object("fan_pin", "atom", 3150, 500, kPlain);
        // The pin is only there to give the joint a fixed body: it is not drawn, and as a sensor
        // it blocks nothing. It must keep the same x and y as the fan, since the joint's anchors
        // are both 0, 0.
        pin.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        objects.append(LVKey::Children,
                       withBody(pin, kStatic, LVLevelWriter::boxShape("fan_pin", 4, 4), true));
        LVDictBuilder fan = object("fan", "emitter", 3150, 500, kEmitter);
        objects.append(LVKey::Children,
                       withRecord(withBody(fan, kDynamic, LVLevelWriter::circleShape("fan", 48)),
                                  "LVSoundEmitterInfo", f));
        // This zone is centred 100 before the fan and the animation zone 150 past it, so a hero
        // coming from the left meets the spin first.
        LVDictBuilder r;
        r.number("angularVelocity", 6.28).text("targetName", "fan");
        objects.append(LVKey::Children,
                       withRecord(zone("trigger_rotation", 3050, kFloorTop - 40, 64, 80, kRotation),
                                  "LVRotationInfo", r));
        LVDictBuilder a;
        a.flag("stopWhenLeaving", true)
            .text("targetName", "fan")
            .flag("firstTimeOnly", false)
            .text("file", "/Level/whoosh")
            .text("name", art::kFanSpin);
        objects.append(LVKey::Children,
                       withRecord(zone("trigger_animate", 3300, kFloorTop - 40, 64, 80, kAnimate),
                                  "LVAnimateInfo", a));
    }

    // A sound zone, a particle sprite and the goal.
    {
        LVDictBuilder f;
        f.flag("stopWhenLeaving", true)
            .flag("firstTimeOnly", true)
            .flag("loop", true)
            .text("file", "/Level/wind")
            .flag("background", false);
        objects.append(LVKey::Children,
                       withRecord(zone("sound_wind", 3450, kFloorTop - 40, 64, 80, kSound),
                                  "LVSoundInfo", f));
        // This sprite borrows the atom's picture but is not an item: it has no body and no item
        // record, and it is not one of the kAtoms.
        LVDictBuilder p;
        p.text("name", "sparks").number("zOrder", 3).text("type", "grouped").text("sound", "");
        objects.append(LVKey::Children,
                       withRecord(object("particle_sparks", "atom", 3600, kFloorTop - 60, kParticle),
                                  "LVParticleInfo", p));
    }
    // The ids run 1, 2, 3 from left to right along the course, and this is the only checkpoint
    // that is flipped.
    objects.append(LVKey::Children, checkpoint("checkpoint_goal", "goal", kGoalX, 3, true));

    layer.append(LVKey::Children, back);
    layer.append(LVKey::Children, objects);
    // The hero is drawn from the character image and not the objects image, so it goes straight on
    // the layer instead of into a batch.
    layer.append(LVKey::Children, hero());
    doc.append(LVKey::NodesInfo, layer);

    // The joints: the piston slides on the floor, the fan turns on its pin.
    LVDictBuilder slide = joint("piston_slide", 2, "ground_10", "piston_1");
    // ground_10 is centred at 128 + 2560 = 2688 and spans 2560 to 2816, so it is the piece under
    // the piston at 2600; a piston moved outside that span needs another piece. The limits keep
    // the slide along the vertical axis between 0 and 60.
    slide.point(LVKey::Axis, 0, 1)
        .number(LVKey::MotorSpeed, 2)
        .number(LVKey::MaxMotorForce, 400)
        .number(LVKey::LowerTranslation, 0)
        .number(LVKey::UpperTranslation, 60)
        .flag(LVKey::EnableMotor, true)
        .flag(LVKey::EnableLimit, true);
    doc.append(LVKey::JointsInfo, slide);
    // Type 1 is the revolute joint, as type 2 above is the prismatic one.
    LVDictBuilder pin = joint("fan_axle", 1, "fan_pin", "fan");
    pin.flag(LVKey::CenterOfMass, true);
    // With limit and motor both off, these zeros hold nothing back: the joint only keeps the fan
    // in place, and its spin comes from trigger_rotation.
    pin.number(LVKey::LowerAngle, 0)
        .number(LVKey::UpperAngle, 0)
        .number(LVKey::MotorSpeed, 0)
        .number(LVKey::MaxTorque, 0)
        .flag(LVKey::EnableLimit, false)
        .flag(LVKey::EnableMotor, false);
    doc.append(LVKey::JointsInfo, pin);

    // The scenery scrolls at half and a fifth of the camera's speed.
    LVDictBuilder parallax;
    // With no speed of its own and no continuous scrolling, the scenery moves only with the
    // camera.
    parallax.text(LVKey::UniqueName, "scenery")
        .number(LVKey::ZOrder, -10)
        .flag(LVKey::ContinuousScrolling, false)
        .number(LVKey::Direction, 0)
        .number(LVKey::Speed, 0);
    // The count and names must match the hills made above. When the camera moves 1000, the hills
    // scroll by 500.
    for (int i = 0; i < 8; ++i) {
        LVDictBuilder entry;
        entry.text(LVKey::SpriteName, "hills_" + std::to_string(i))
            .number(LVKey::RatioX, 0.5)
            .number(LVKey::RatioY, 0.5);
        parallax.append(LVKey::Sprites, entry);
    }
    for (int i = 0; i < 6; ++i) {
        // The same goes for the six clouds, which scroll by 200 for the same move.
        LVDictBuilder entry;
        entry.text(LVKey::SpriteName, "cloud_" + std::to_string(i))
            .number(LVKey::RatioX, 0.2)
            .number(LVKey::RatioY, 0.2);
        parallax.append(LVKey::Sprites, entry);
    }
    doc.append(LVKey::ParallaxInfo, parallax);

    // The mover's path.
    LVDictBuilder path = LVLevelWriter::bezier(
        "path_1", {{{2900, 450}, {2900, 450}, {3150, 350}, {3150, 350}}}, true, kStatic);
    // Each control point lies on its end point, so the curve is a straight line from 2900, 450 to
    // 3150, 350. It is marked as a path and kept from being drawn; the mover finds it by the name
    // path_1.
    path.at(LVKey::TextureProperties).flag(LVKey::IsPath, true).flag(LVKey::IsDrawable, false);
    layer.append(LVKey::Children, path);
    return doc;
}

} // namespace demo
