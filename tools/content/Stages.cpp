#include "tools/content/Stages.h"

#include <string>

#include "level/base/LVDocumentKeys.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/LevelKit.h"
#include "tools/content/StageCourse.h"

namespace stages {

namespace {

// The hero runs about 18 m/s (576 points a second); one jump rises about 3.8 m (120
// points) and carries about 11 m at full speed, two jumps rise about 10 m and carry
// about 20 m. The designs below keep every required jump well inside that.

const Facts kFacts[] = {
    {101, "First Steps", 30, "/Music/Background_stage1", 17, 1, 3},
    {102, "Spring Hall", 50, "/Music/Background_stage2", 17, 1, 3},
    {103, "Gear Works", 60, "/Music/Background_stage3", 18, 1, 4},
    {104, "Sky Lab", 90, "/Music/Background_stage4", 22, 1, 4},
};

// Every stage starts the same way: the hero drops in at x 96 under the camera's first zone,
// the first checkpoint stands a few steps ahead, so that the clock starts when the player
// first walks, not while the stage fades in, and the stage's first sign stands just past it,
// the flag's tip behind the board's corner. The view keeps 480 points across the narrowest
// window and shows the hero 0.35 of the way across, so it reaches from x -72 to x 408 at
// least: the sign, from x 176 to 400, is whole in the first view of every window.
void start(Course& c, float top, const std::string& sign)
{
    c.hero(96, top);
    c.camera(96, 1.0f, 0.35f, 0.55f);
    c.checkpoint(172, top);
    c.notice(288, top, sign);
}

// Stage 101: a flat walk with atoms to run through, a low step, a plateau to jump onto
// and a molecule that only a second jump in the air reaches, under a notice saying so.
LVDictBuilder firstSteps()
{
    const float top = 608;
    Course c(4800, 640, top, 0.55f, 0.78f, 0.95f, Scenery::kHills);
    c.ground(0, 4800, top);
    start(c, top, "welcome");
    c.atoms(700, top - 25, 6);
    c.block(1408, top - 64, 128, 64);
    c.atoms(1650, top - 25, 4);
    c.checkpoint(2000, top);
    c.ground(2400, 3000, top - 96);
    c.atoms(2500, top - 121, 7);
    c.notice(3250, top, "double");
    c.molecule(3420, top - 270);
    {
        LVDictBuilder f;
        f.flag("stopWhenLeaving", false)
            .flag("firstTimeOnly", true)
            .flag("loop", false)
            .text("file", "/Level/whoosh")
            .flag("background", false);
        LVDictBuilder z = kit::zone("sound_chime", 3800, top - 40, 32, 80, kit::kSound);
        z.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withRecord(z, "LVSoundInfo", f));
    }
    {
        LVDictBuilder p;
        p.text("name", "sparks").number("zOrder", 3).text("type", "grouped").text("sound", "");
        c.add(kit::withRecord(kit::object("particle_goal", "atom", 4500, top - 90, kit::kParticle),
                              "LVParticleInfo", p));
    }
    c.goal(4560, top, 4640);
    return c.document();
}

// Stage 102: stairs up to a plateau, a gap to jump, one-way platforms to jump up through
// with the molecule above them, and a wide pit of spikes crossed on a platform that bobs
// up to the floor's level and down again once its trigger starts it.
LVDictBuilder springHall()
{
    const float top = 768;
    const float high = 576;
    Course c(6720, 960, top, 0.62f, 0.85f, 0.80f, Scenery::kWoods);
    c.ground(0, 1000, top);
    start(c, top, "jump");
    c.ground(1000, 1320, top - 64);
    c.atom(1270, top - 90);
    c.ground(1320, 1640, top - 128);
    c.atom(1590, top - 154);
    c.ground(1640, 2320, high);
    c.atoms(2000, high - 25, 5);
    // A gap of 300 points; its floor lies 6 m lower, with a way back up on the right.
    c.ground(2320, 2620, top);
    c.ground(2620, 3320, high);
    c.notice(2770, high, "oneway");
    c.passthru(2970, high - 110);
    c.atom(2970, high - 150);
    c.passthru(2970, high - 230);
    c.molecule(2970, high - 290);
    c.ground(3320, 3720, top);
    c.checkpoint(3470, top);
    c.notice(3620, top, "platform");
    // The pit, and the platform bobbing in its middle between the floor's level and
    // 2.5 m below it, above the spikes.
    c.ground(3720, 4320, 928);
    c.spikes(4020, 928, 600);
    c.mover(4020, top + 8, 192, {{4020, top + 8}, {4020, top + 88}}, 2.0f, 3580, top);
    c.atom(4020, top - 40);
    c.ground(4320, 5320, top);
    c.atoms(4520, top - 25, 3);
    // A last gap for a running jump.
    c.ground(5320, 5620, 880);
    c.ground(5620, 6720, top);
    c.atoms(6000, top - 25, 5);
    c.goal(6520, top, 6600);
    return c.document();
}

// Stage 103: spikes on the floor to hop over, a crate, a pit of spikes, a lift on a
// piston up to the top of a wall too high to jump, a fan set spinning on the ledge, the molecule high
// above the ledge, and more spikes before the goal.
LVDictBuilder gearWorks()
{
    const float top = 768;
    const float ledge = 320;
    Course c(6400, 800, top, 0.80f, 0.78f, 0.70f, Scenery::kFactory, art::kSteelSurface);
    c.ground(0, 2600, top);
    start(c, top, "spikes");
    c.spikes(900, top);
    c.atoms(1150, top - 25, 4);
    c.spikes(1650, top, 96);
    {
        LVDictBuilder f;
        f.text("name", "runpush");
        LVDictBuilder crate = kit::object("crate", "crate", 1950, top - 24, kit::kPush);
        c.add(kit::withRecord(kit::withBody(crate, kit::kDynamic, LVLevelWriter::boxShape("crate", 48, 48)),
                              "LVPushInfo", f));
    }
    c.atoms(2150, top - 25, 4);
    c.checkpoint(2450, top);
    // The pit: 300 points of spikes just below the floor.
    c.ground(2600, 2900, 784);
    c.spikes(2750, 784, 300);
    // The lift sits in a shaft in the floor, its top flush with the floor, so the hero
    // walks onto it and never bumps its side; standing on it, he rises to the ledge's
    // lip and walks off onto the ledge; when he leaves it, it sinks back into its shaft.
    const float shaftX = 3548, shaftW = 104, liftW = 96, liftH = 24;
    c.ground(2900, shaftX - shaftW / 2, top);
    c.ground(shaftX - shaftW / 2, shaftX + shaftW / 2, top + 2 * liftH);
    c.notice(3250, top, "lift");
    c.ground(3600, 4700, ledge);
    {
        LVDictBuilder f;
        f.flag("exitReset", true)
            .text("enterSound", "/Level/piston_in")
            .text("animationName", art::kFlagWave)
            .text("exitSound", "/Level/piston_out")
            .text("animationTarget", "checkpoint_3")
            .flag("enterOnceOnly", false);
        LVDictBuilder piston = kit::object("piston_lift", "piston", shaftX, top + liftH / 2, kit::kPiston);
        c.add(kit::withRecord(kit::withBody(piston, kit::kDynamic,
                                            LVLevelWriter::boxShape("piston_lift", liftW, liftH)),
                              "LVPistonInfo", f));
        // The hidden static base the piston slides on.
        LVDictBuilder base = kit::object("lift_base", "atom", shaftX, top + liftH + 4, kit::kPlain);
        base.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withBody(base, kit::kStatic, LVLevelWriter::boxShape("lift_base", 4, 4), true));
        LVDictBuilder slide = kit::joint("lift_slide", kit::kPrismatic, "lift_base", "piston_lift");
        // The lift rises from the floor to the ledge (joint translations are in points).
        const float rise = top - ledge;
        // Strong enough to lift the hero, gentle enough not to throw him off.
        slide.point(LVKey::Axis, 0, 1)
            .number(LVKey::MotorSpeed, -4)
            .number(LVKey::MaxMotorForce, 400)
            .number(LVKey::LowerTranslation, 0)
            .number(LVKey::UpperTranslation, rise)
            .flag(LVKey::EnableMotor, true)
            .flag(LVKey::EnableLimit, true);
        c.addJoint(slide);
    }
    c.checkpoint(3950, ledge);
    c.atoms(4050, ledge - 25, 5);
    // The fan high over the ledge: spun by one zone, animated by the next; its hum
    // follows its spin.
    {
        LVDictBuilder pin = kit::object("fan_pin", "atom", 4300, 140, kit::kPlain);
        pin.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withBody(pin, kit::kStatic, LVLevelWriter::boxShape("fan_pin", 4, 4), true));
        LVDictBuilder f;
        f.text("motor", "Speed").text("name", "/Level/fan");
        c.add(kit::withRecord(kit::withBody(kit::object("fan", "emitter", 4300, 140, kit::kEmitter),
                                            kit::kDynamic, LVLevelWriter::circleShape("fan", 48)),
                              "LVSoundEmitterInfo", f));
        LVDictBuilder axle = kit::joint("fan_axle", kit::kRevolute, "fan_pin", "fan");
        axle.flag(LVKey::CenterOfMass, true);
        axle.number(LVKey::LowerAngle, 0)
            .number(LVKey::UpperAngle, 0)
            .number(LVKey::MotorSpeed, 0)
            .number(LVKey::MaxTorque, 0)
            .flag(LVKey::EnableLimit, false)
            .flag(LVKey::EnableMotor, false);
        c.addJoint(axle);
        LVDictBuilder r;
        r.number("angularVelocity", 6.28).text("targetName", "fan");
        LVDictBuilder spin = kit::zone("trigger_rotation", 4000, ledge - 80, 32, 160, kit::kRotation);
        spin.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withRecord(spin, "LVRotationInfo", r));
        LVDictBuilder a;
        a.flag("stopWhenLeaving", false)
            .text("targetName", "fan")
            .flag("firstTimeOnly", true)
            .text("file", "/Level/whoosh")
            .text("name", art::kFanSpin);
        LVDictBuilder anim = kit::zone("trigger_animate", 4150, ledge - 80, 32, 160, kit::kAnimate);
        anim.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withRecord(anim, "LVAnimateInfo", a));
    }
    c.molecule(4520, ledge - 290);
    c.ground(4700, 6400, top);
    c.spikes(5200, top, 144);
    c.atoms(5400, top - 25, 5);
    c.goal(6000, top, 6080);
    return c.document();
}

// Stage 104: one-way platforms, a spike field crossed on a bobbing platform, then the
// jetpack: a zone that straps it on, a wall 22 m high to fly over with atoms and the
// molecule on the way, the zone that takes it off, a crate, spikes, a gap of spikes for
// two jumps and the goal; the camera draws back for the flight.
LVDictBuilder skyLab()
{
    const float top = 928;
    Course c(8960, 1024, top, 0.40f, 0.48f, 0.70f, Scenery::kMasts);
    c.ground(0, 1800, top);
    start(c, top, "welcome");
    c.atoms(600, top - 25, 5);
    c.passthru(1300, top - 110);
    c.atom(1300, top - 150);
    c.passthru(1300, top - 230);
    c.atom(1300, top - 290);
    // The spike field and its platform.
    c.ground(1800, 2600, 1008);
    c.spikes(2200, 1008, 800);
    c.mover(2200, top + 8, 192, {{2200, top + 8}, {2200, top + 40}}, 1.2f, 1700, top);
    c.ground(2600, 3400, top);
    c.checkpoint(2800, top);
    // The jetpack, the wall and the flight.
    c.notice(2950, top, "jetpack");
    c.state("state_jetpack", 3100, top, true, "/Level/jetpack_on");
    c.camera(3150, 0.75f, 0.35f, 0.45f);
    c.atom(3370, 700);
    c.atom(3370, 450);
    c.ground(3400, 3600, 208);
    c.atom(3500, 120);
    c.molecule(3800, 200);
    c.ground(3600, 5400, top);
    c.atom(4050, 300);
    c.atom(4300, 450);
    c.atom(4500, 560);
    c.state("state_walk", 4700, top, false, "/Level/jetpack_off");
    c.camera(4750, 1.0f, 0.35f, 0.55f);
    c.checkpoint(4900, top);
    {
        LVDictBuilder f;
        f.text("name", "runpush");
        LVDictBuilder crate = kit::object("crate", "crate", 5150, top - 24, kit::kPush);
        c.add(kit::withRecord(kit::withBody(crate, kit::kDynamic, LVLevelWriter::boxShape("crate", 48, 48)),
                              "LVPushInfo", f));
    }
    c.spikes(5450 - 50, top, 96);
    {
        LVDictBuilder f;
        f.flag("stopWhenLeaving", true)
            .flag("firstTimeOnly", false)
            .flag("loop", true)
            .text("file", "/Level/wind")
            .flag("background", false);
        LVDictBuilder z = kit::zone("sound_wind", 5700, top - 40, 32, 80, kit::kSound);
        z.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
        c.add(kit::withRecord(z, "LVSoundInfo", f));
    }
    c.ground(5400, 6600, top);
    c.atoms(5900, top - 25, 4);
    // Two jumps over 400 points of spikes.
    c.ground(6600, 7000, 1008);
    c.spikes(6800, 1008, 400);
    c.ground(7000, 8960, top);
    c.atoms(7200, top - 25, 5);
    for (int i = 0; i < 6; ++i) {
        c.light(600 + 1400.0f * i, 200);
    }
    {
        LVDictBuilder p;
        p.text("name", "sparks").number("zOrder", 3).text("type", "free").text("sound", "");
        c.add(kit::withRecord(kit::object("particle_goal", "atom", 8500, top - 90, kit::kParticle),
                              "LVParticleInfo", p));
    }
    c.goal(8600, top, 8680);
    return c.document();
}

} // namespace

const Facts& facts(int id)
{
    return kFacts[(id < kFirst || id > kLast ? kFirst : id) - kFirst];
}

LVDictBuilder document(int id)
{
    switch (id) {
    case 102:
        return springHall();
    case 103:
        return gearWorks();
    case 104:
        return skyLab();
    default:
        return firstSteps();
    }
}

std::string fileName(int id)
{
    return std::string(art::kFolder) + "stage" + std::to_string(id) + ".plist";
}

} // namespace stages
