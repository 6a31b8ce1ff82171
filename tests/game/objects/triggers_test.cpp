// Triggers the hero sets off: camera zones post their record, path triggers start a path,
// rotation triggers spin a body, animation triggers play and stop an animation, sound
// zones play and stop their event, emitters drive their parameters from their spin; and
// the level checks that refuse a background sound zone.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/sounds.h"
#include "game/objects/triggers.h"
#include "object_test_support.h"

namespace {

using namespace pibo::sprites;

// Each test loads a level of trigger zones, glides the hero in and out, and checks the effect on
// the zone's target, the recording audio node or an observer. Zones act when a contact begins, and
// some undo their effect when it ends, so tests move the hero away between visits to make a
// repeated entry a real new touch. Targets are found by the name in the zone's record and must be
// part of the same level. The emitter test differs: it needs no hero contact and calls update
// directly.
class TriggerTest : public objecttest::ObjectTest
{
protected:
    character* heroOf() { return sprite<character>("Acharacter"); }
    void heroAt(float x, float y) { glideTo(heroOf()->getBody(), meters(x, y)); }
    // This is the hero's starting place in these levels, low on the left and clear of the zones,
    // so gliding here ends every zone contact.
    void away() { heroAt(40, 300); }
};

TEST_F(TriggerTest, CameraZonesPostTheirRecordAtEveryEntry)
{
    LVDictBuilder f;
    f.number("speed", 0.25);
    // The second zone has the camera's tag but a record of another class, so it has no camera
    // record to give and posts null.
    load({heroEntry(40, 300), zone("cam", 100, 100, 13, "LVCameraInfo", f),
          zone("bare", 200, 100, 13, "LVItemInfo", LVDictBuilder())});
    std::vector<const LVCameraInfo*> posted;
    struct Observer : notification<const LVCameraInfo*>::observer
    {
        using record = notification<const LVCameraInfo*>::record;
        // The local struct cannot use the test's variables, so it writes through a pointer.
        std::vector<const LVCameraInfo*>* out;
        void handle(const record& r) override { out->push_back(std::get<0>(r)); }
    } observer;
    observer.out = &posted;
    // Registered by address while play outlives this stack frame, hence the removal at the end.
    play._notifications._camera.add(&observer);
    heroAt(100, 100);
    away();
    heroAt(100, 100);
    heroAt(200, 100);
    // The posts are compared by pointer, so they must carry the zone's own record and not a copy.
    // Two visits to cam and one to bare, with two contacts each, give four records and two nulls.
    const LVCameraInfo* info = sprite<camera>("cam")->getInfo();
    // Body and foot: two posts a touch.
    EXPECT_EQ(posted, (std::vector<const LVCameraInfo*>{info, info, info, info, nullptr, nullptr}));
    play._notifications._camera.remove(&observer);
}

TEST_F(TriggerTest, RotationTriggersSpinDynamicAndKinematicTargetsOnly)
{
    LVDictBuilder spin;
    spin.number("angularVelocity", 3.14).text("targetName", "wheel");
    LVDictBuilder still;
    still.number("angularVelocity", 3.14).text("targetName", "rock");
    LVDictBuilder stop;
    stop.number("angularVelocity", 0).text("targetName", "wheel");
    // The wheel is kinematic and the rock static, and both lie away from the hero's path, so only
    // a trigger can change their spin.
    load({heroEntry(40, 300), zone("spin", 100, 100, 9, "LVRotationInfo", spin),
          zone("still", 200, 100, 9, "LVRotationInfo", still),
          zone("stop", 300, 100, 9, "LVRotationInfo", stop),
          entry("wheel", 400, 60, 1, {LVLevelWriter::circleShape("wheel", 16)}),
          entry("rock", 400, 20, 0, {LVLevelWriter::boxShape("rock", 16, 16)})});
    b2Body* wheel = sprite<GameSpriteBase>("wheel")->getBody();
    heroAt(100, 100);
    EXPECT_FLOAT_EQ(wheel->GetAngularVelocity(), 3.14f);
    // Without this change the wheel would still turn at 3.14 from the first touch, and the second
    // touch would prove nothing.
    wheel->SetAngularVelocity(-1);
    away();
    heroAt(100, 100);
    EXPECT_FLOAT_EQ(wheel->GetAngularVelocity(), 3.14f) << "every touch sets it again";
    heroAt(200, 100);
    EXPECT_FLOAT_EQ(sprite<GameSpriteBase>("rock")->getBody()->GetAngularVelocity(), 0.0f);
    // A velocity of 0 is a real value that stops the wheel, not a sign that nothing was set.
    heroAt(300, 100);
    EXPECT_FLOAT_EQ(wheel->GetAngularVelocity(), 0.0f);
}

TEST_F(TriggerTest, AnimationTriggersFollowTheirOnceAndStopRules)
{
    // The sheet has to exist before load builds the lamp that names it.
    gametest::addSheetDocument("fx.sheet", {{"blink", 2, 0.1f, true}});
    // The two zones cover opposite settings: one plays a single time with a sound and stops on
    // leaving, the other repeats, is silent and leaves the animation running.
    auto record = [](bool once, bool stop, const char* file) {
        LVDictBuilder f;
        f.flag("stopWhenLeaving", stop).text("targetName", "lamp").flag("firstTimeOnly", once)
            .text("file", file).text("name", "blink");
        return f;
    };
    LVDictBuilder lamp = entry("lamp", 400, 40, 0, {});
    lamp.text(LVKey::SPSceneName, "fx.sheet");
    load({heroEntry(40, 300), zone("once", 100, 100, 11, "LVAnimateInfo", record(true, true, "/ding")),
          zone("quiet", 200, 100, 11, "LVAnimateInfo", record(false, false, "")), lamp});
    GameSpriteBase* target = sprite<GameSpriteBase>("lamp");
    heroAt(100, 100);
    EXPECT_NE(target->currentAnimation(), nullptr);
    away();
    EXPECT_EQ(target->currentAnimation(), nullptr) << "stopped when leaving";
    heroAt(100, 100);
    EXPECT_EQ(target->currentAnimation(), nullptr) << "first time only";
    // One sound for two visits, so the first-time rule covers the sound as well as the animation.
    EXPECT_EQ(audio().played, (std::vector<std::string>{"/ding"}));
    heroAt(200, 100);
    EXPECT_NE(target->currentAnimation(), nullptr) << "an empty file still animates";
    away();
    // stopWhenLeaving is off for this zone, so leaving it must not touch the animation.
    EXPECT_NE(target->currentAnimation(), nullptr);
    EXPECT_EQ(audio().played.size(), 1u);
}

TEST_F(TriggerTest, SoundZonesPlayAndStopAndABackgroundZoneIsRefused)
{
    // loop is on in every zone, so a sound that ends must have been stopped by the zone.
    auto record = [](bool stop, bool once, bool background) {
        LVDictBuilder f;
        f.flag("stopWhenLeaving", stop).flag("firstTimeOnly", once).flag("loop", true)
            .text("file", "/wind").flag("background", background);
        return f;
    };
    load({heroEntry(40, 300), zone("stop", 100, 100, 10, "LVSoundInfo", record(true, false, false)),
          zone("once", 200, 100, 10, "LVSoundInfo", record(false, true, false))});
    EXPECT_TRUE(sound::validateLevel(loader()));
    heroAt(100, 100);
    EXPECT_NE(sprite<sound>("stop")->soundId(), 0u);
    // Kept before leaving, because the zone sets its id back to 0 once it has stopped the sound.
    const unsigned int id = sprite<sound>("stop")->soundId();
    away();
    EXPECT_EQ(audio().stopped, (std::vector<unsigned int>{id}));
    EXPECT_EQ(sprite<sound>("stop")->soundId(), 0u);
    heroAt(200, 100);
    away();
    const unsigned int kept = sprite<sound>("once")->soundId();
    heroAt(200, 100);
    EXPECT_EQ(sprite<sound>("once")->soundId(), kept) << "the second entry plays nothing";
    // One play for each zone. The second contact of a visit adds none, and neither does the return
    // to the once-only zone.
    EXPECT_EQ(audio().played.size(), 2u);

    // A zone with the background flag: the level is refused at build, and it never plays.
    load({heroEntry(40, 300), zone("bg", 100, 100, 10, "LVSoundInfo", record(false, false, true))});
    EXPECT_FALSE(sound::validateLevel(loader()));
    // The recorder belongs to the fixture and still holds the two plays of the previous level. The
    // refused level is still built, so the hero can walk in and show that nothing plays.
    audio().played.clear();
    heroAt(100, 100);
    EXPECT_TRUE(audio().played.empty());
}

TEST_F(TriggerTest, EmittersFollowTheirSpinAndSurviveWithoutABody)
{
    LVDictBuilder f;
    // A motor named Speed drives both Speed and Volume, one named Volume drives Volume alone, and
    // a missing motor drives nothing. The spin's sign is dropped, so -2.5 gives 2.5.
    f.text("motor", "Speed").text("name", "/fan");
    LVDictBuilder volume;
    volume.text("motor", "Volume").text("name", "/fan");
    LVDictBuilder none;
    none.text("name", "/fan");
    LVSoundEmitterInfo info;
    info.setPropertiesFromDictionary(f.get());
    EXPECT_EQ(sound_emitter::parametersFor(info, -2.5f),
              (std::map<std::string, float>{{"Speed", 2.5f}, {"Volume", 2.5f}}));
    info.setPropertiesFromDictionary(volume.get());
    EXPECT_EQ(sound_emitter::parametersFor(info, 1.0f),
              (std::map<std::string, float>{{"Volume", 1.0f}}));
    // A fresh record, so no motor name from the earlier dictionaries can remain in it.
    LVSoundEmitterInfo silent;
    silent.setPropertiesFromDictionary(none.get());
    EXPECT_TRUE(sound_emitter::parametersFor(silent, 4.0f).empty());

    load({heroEntry(40, 300),
          withRecord(entry("fan", 240, 160, 2, {LVLevelWriter::circleShape("fan", 16)}, 17),
                     "LVSoundEmitterInfo", f),
          withRecord(entry("ghost", 100, 100, 0, {}, 17), "LVSoundEmitterInfo", f)});
    sound_emitter* fan = sprite<sound_emitter>("fan");
    // Set before update, which reads the body's spin to work out the parameters.
    fan->getBody()->SetAngularVelocity(-2.5f);
    fan->update(1.0f / 60);
    EXPECT_EQ(fan->soundName(), "/fan");
    // Stops the test on id 0, since indexing the map below with an unknown id would quietly add an
    // empty entry.
    ASSERT_NE(fan->soundInstance(), 0u) << "near the window centre it plays at once";
    EXPECT_EQ(audio().lastParameters[fan->soundInstance()],
              (std::map<std::string, float>{{"Speed", 2.5f}, {"Volume", 2.5f}}));
    // An emitter without a body does not read a spin from nowhere.
    sprite<sound_emitter>("ghost")->update(1.0f / 60);
}

} // namespace
