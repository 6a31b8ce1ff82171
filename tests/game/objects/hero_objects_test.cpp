// The level objects the hero sets off, in a level built by the loader: items, checkpoints,
// enemies, state zones, pistons and pushable objects, with the faults of their first
// design mended (checkpoint ids checked at build, the atom pitch of a level without
// atoms, a piston's exit after an entry that did nothing, pushing sensors).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/checkpoint.h"
#include "game/objects/enemy.h"
#include "game/objects/item.h"
#include "game/objects/piston.h"
#include "game/objects/push.h"
#include "game/objects/state.h"
#include "game/user/user.h"
#include "object_test_support.h"

namespace {

using namespace pibo::sprites;

// Each test describes a small level as dictionary entries, has the loader build it, glides the
// hero through it and reads back what the objects did. A touch goes from the stepped Box2D world
// to the touched object, and its effects show in the play context, the recording audio node, the
// observers or the hero. load comes before any sprite lookup, since names are searched in the
// level built last. Expected counts depend on the hero's body and foot touching separately, so one
// visit can mean two contacts. Distances are given in level points, 32 to the metre.
class HeroObjectTest : public objecttest::ObjectTest
{
protected:
    // Null until a level holding this name is loaded. heroAt dereferences the result, so the
    // loaded level must contain a heroEntry.
    character* heroOf() { return sprite<character>("Acharacter"); }
    // Puts the hero's centre at that level point and steps once.
    void heroAt(float x, float y) { glideTo(heroOf()->getBody(), meters(x, y)); }
    // The molecule argument becomes the record's once flag, which decides the set a collected item
    // joins: m1 ends up in _mElements, the plain atoms in _iElements.
    static LVDictBuilder atom(const std::string& name, float x, bool molecule = false)
    {
        // Registered while the entry is being made, so the sheet exists before load builds the
        // sprite that names it.
        gametest::addSheetDocument("items.sheet", {{"atomend", 3, 0.05f, false},
                                                   {"moleculeend", 3, 0.05f, false}});
        LVDictBuilder f;
        f.flag("once", molecule);
        LVDictBuilder e = zone(name, x, 100, 14, "LVItemInfo", f, 24, 24);
        e.text(LVKey::SPSceneName, "items.sheet");
        return e;
    }
    // The id stays text so that tests can pass values that are not plain whole numbers, such as
    // "5.7", "-2" or "nan".
    static LVDictBuilder checkpointAt(const std::string& name, float x, const std::string& id,
                                      bool flip = false)
    {
        LVDictBuilder f;
        f.text("id", id).flag("flip", flip);
        return zone(name, x, 100, 12, "LVCheckpointInfo", f);
    }
};

// Items ---------------------------------------------------------------------------------

TEST_F(HeroObjectTest, AnItemIsCollectedOnceAndRaisesTheAtomPitch)
{
    load({heroEntry(40, 300), atom("a1", 100), atom("a2", 200), atom("a3", 300),
          atom("m1", 400, true)});
    // The pitch is the number collected so far divided by _size, so the totals must be set before
    // the first touch.
    play._iElements._size = 3;
    play._mElements._size = 1;
    std::vector<std::pair<bool, unsigned int>> posted;
    struct Observer : notification<bool, unsigned int>::observer
    {
        using record = notification<bool, unsigned int>::record;
        // A local struct cannot use the local variables of the test around it, so it gets a
        // pointer to the list it fills.
        std::vector<std::pair<bool, unsigned int>>* out;
        void handle(const record& r) override { out->push_back({std::get<0>(r), std::get<1>(r)}); }
    } observer;
    observer.out = &posted;
    // The observer is registered by address and lives in this test's stack frame, while play
    // belongs to the fixture. It must be removed before the test returns, or play would keep a
    // dangling pointer.
    play._notifications._item.add(&observer);

    // Body and foot both touch a1: one collection.
    heroAt(100, 100);
    EXPECT_EQ(sprite<item>("a1")->contactCount(), 2u);
    // Moving away and back gives a1 a second complete touch, which must add no id, sound or post.
    heroAt(100, 300);
    heroAt(100, 100);
    heroAt(200, 100);
    heroAt(300, 100);
    heroAt(400, 100);
    EXPECT_EQ(play._iElements._ids, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(play._mElements._ids, (std::vector<std::string>{"m1"}));
    // Sound 1 goes with an atom and sound 0 with the molecule. Four sounds for five visits show
    // that the return to a1 was silent.
    EXPECT_EQ(audio().generalSounds, (std::vector<unsigned int>{1, 1, 1, 0}));
    // Stops the test on a wrong count, because the checks below index this list.
    ASSERT_EQ(audio().generalParameters.size(), 4u);
    // With a total of 3, the first atom gives 1/3, the second 2/3 and the last exactly 1.
    const float expected[3] = {1.0f / 3, 2.0f / 3, 1.0f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(audio().generalParameters[i].size(), 1u);
        EXPECT_FLOAT_EQ(audio().generalParameters[i].at("Atompitch"), expected[i]);
    }
    EXPECT_TRUE(audio().generalParameters[3].empty()) << "a molecule has no pitch";
    // The total is the kind's size, not the count.
    EXPECT_EQ(posted, (std::vector<std::pair<bool, unsigned int>>{
                          {false, 3}, {false, 3}, {false, 3}, {true, 1}}));
    EXPECT_EQ(sprite<item>("a1")->animationName(), "atomend");
    play._notifications._item.remove(&observer);
}

TEST_F(HeroObjectTest, AnAtomOfALevelThatCountedNoneGetsNoPitch)
{
    load({heroEntry(40, 300), atom("a1", 100)});
    // Dividing by a total of 0 would give no usable pitch, so the sound is expected with an empty
    // parameter map, while the atom itself still counts as collected.
    play._iElements._size = 0;
    heroAt(100, 100);
    ASSERT_EQ(audio().generalParameters.size(), 1u);
    EXPECT_TRUE(audio().generalParameters[0].empty());
    EXPECT_EQ(play._iElements._current, 1u);
}

TEST_F(HeroObjectTest, CollectedItemsAreHiddenWhenTheLevelIsBuiltAgain)
{
    // Set before load, because the build compares each item's name with the collected ids to
    // decide whether it is shown.
    play._iElements._ids = {"a1"};
    load({heroEntry(40, 300), atom("a1", 100), atom("a2", 200)});
    EXPECT_FALSE(sprite<item>("a1")->isVisible());
    EXPECT_TRUE(sprite<item>("a2")->isVisible());
    heroAt(100, 100);
    EXPECT_TRUE(audio().generalSounds.empty()) << "already collected";
}

// Checkpoints ---------------------------------------------------------------------------

TEST_F(HeroObjectTest, CheckpointIdsAreCheckedWhenTheLevelIsBuilt)
{
    // Ids are cut to whole numbers before they are compared, so "2.1" and "2.9" are both 2 and
    // clash. Negative values, "nan" and "1e12" cannot be held in a 32-bit unsigned id. A level
    // with no checkpoints at all is valid.
    struct Case
    {
        std::vector<std::string> ids;
        bool valid;
    };
    const std::vector<Case> cases = {
        {{"1", "2", "3"}, true}, {{"2.1", "2.9"}, false}, {{"1", "-2"}, false},
        {{"nan", "1"}, false},   {{"1e12"}, false},      {{}, true},
    };
    for (const Case& c : cases) {
        std::vector<LVDictBuilder> entries = {heroEntry(40, 300)};
        for (size_t i = 0; i < c.ids.size(); ++i) {
            // A spacing of 60 points keeps the 32 point wide zones apart, and the index gives each
            // one a unique name, so the ids are the only thing that differs between cases.
            entries.push_back(checkpointAt("c" + std::to_string(i), 100 + 60.0f * i, c.ids[i]));
        }
        // Every case builds a new level and releases the one before it.
        load(entries);
        EXPECT_EQ(checkpoint::validateLevel(loader()), c.valid) << ::testing::PrintToString(c.ids);
    }
}

TEST_F(HeroObjectTest, ReachingCheckpointsSavesTheGreatestAndPostsEachTouch)
{
    // The user object is shared by the whole process, so a checkpoint saved by an earlier test
    // would otherwise make 5 look like no progress.
    pibo::user::instance().resetCheckpoint();
    load({heroEntry(40, 300), checkpointAt("c3", 100, "3"), checkpointAt("c5", 200, "5.7"),
          checkpointAt("c2", 300, "2")});
    // The fields are the whole-number id, whether it is the level's last checkpoint, and whether
    // this contact raised the saved one.
    std::vector<std::tuple<unsigned int, bool, bool>> posted;
    struct Observer : notification<unsigned int, bool, bool>::observer
    {
        using record = notification<unsigned int, bool, bool>::record;
        std::vector<std::tuple<unsigned int, bool, bool>>* out;
        void handle(const record& r) override { out->push_back(r); }
    } observer;
    observer.out = &posted;
    play._notifications._checkpoint.add(&observer);
    // The last checkpoint is the one with the greatest id, not the last in the level's list: "5.7"
    // counts as 5 and beats 3 and 2.
    EXPECT_EQ(checkpoint::lastCheckpoint(loader()), 5u);
    // Checkpoint 5 is touched, left and touched again, then 3 is touched: three visits with two
    // contacts each make six posts. Only the very first contact raises the saved value, so the
    // foot's contact in that same visit already reports false.
    heroAt(200, 100);
    heroAt(200, 300);
    heroAt(200, 100);
    heroAt(100, 100);
    // The hero's body and foot both touch: every touching contact posts.
    EXPECT_EQ(posted, (std::vector<std::tuple<unsigned int, bool, bool>>{
                          {5, true, true},
                          {5, true, false},
                          {5, true, false},
                          {5, true, false},
                          {3, false, false},
                          {3, false, false}}));
    EXPECT_EQ(audio().generalSounds, (std::vector<unsigned int>{2, 2, 2, 2, 3, 3}));
    // The vector holds six entries of value 6: the same music is asked for once per touching
    // contact.
    EXPECT_EQ(audio().musics, (std::vector<int>(6, 6)));
    // Touching 3 after 5 must not lower what was saved.
    EXPECT_EQ(pibo::user::instance().getCheckpoint(pibo::user::instance().getStage()), 5u);
    play._notifications._checkpoint.remove(&observer);
}

TEST_F(HeroObjectTest, TheFilterKeepsItsOwnCopyOfTheId)
{
    load({heroEntry(40, 300), checkpointAt("c3", 100, "3.9"), checkpointAt("c4", 200, "4")});
    checkpoint::predicate filter;
    {
        // The inner scope ends the variable's life before the filter is used. A filter holding a
        // reference would see the 4 and then refer to a variable that no longer exists.
        unsigned int saved = 3;
        filter = checkpoint::FilterById(saved);
        saved = 4; // the caller's variable changes, then goes
    }
    // The zone's id "3.9" is cut to 3, so it matches the copied value.
    EXPECT_TRUE(filter(*sprite<checkpoint>("c3")));
    EXPECT_FALSE(filter(*sprite<checkpoint>("c4")));
    EXPECT_TRUE(checkpoint::FilterById(4u)(*sprite<checkpoint>("c4")));

    // Placing: one metre up, one to the side the flip says.
    character* hero = heroOf();
    sprite<checkpoint>("c4")->placeCharacter(hero);
    const b2Vec2 c = sprite<checkpoint>("c4")->getBody()->GetPosition();
    // This checkpoint has flip off, which puts the hero on the side of smaller x.
    EXPECT_NEAR(hero->getBody()->GetPosition().x, c.x - 1.0f, 1e-5f);
    EXPECT_NEAR(hero->getBody()->GetPosition().y, c.y + 1.0f, 1e-5f);
    // A null character is accepted and nothing is placed; the test only needs the call to return.
    sprite<checkpoint>("c4")->placeCharacter(nullptr);
}

// Enemies -------------------------------------------------------------------------------

TEST_F(HeroObjectTest, AnEnemyHitsOnceAndAStaticOneLetsTheHeroThrough)
{
    LVDictBuilder f;
    // The z order is read as a whole number, so 2.9 becomes 2 rather than 3.
    f.text("file", "/hit").number("hitDamage", 0.25).number("particuleZOrder", 2.9)
        .text("sound", "/buzz");
    // Two equal boxes on one static body let the hero meet several fixtures at once, which shows
    // both that only one hit is dealt and which fixture changes.
    LVDictBuilder spikes = withRecord(
        entry("spikes", 100, 100, 0,
              {LVLevelWriter::boxShape("a", 32, 32), LVLevelWriter::boxShape("b", 32, 32)}, 3),
        "LVEnemyInfo", f);
    LVDictBuilder bee = withRecord(
        entry("bee", 300, 100, 2, {LVLevelWriter::boxShape("bee", 32, 32)}, 3), "LVEnemyInfo", f);
    load({heroEntry(40, 300, 1.0f), spikes, bee});
    enemy* s = sprite<enemy>("spikes");
    EXPECT_EQ(s->particleZOrder(), 2);
    heroAt(100, 100);
    // One hit takes 0.25 from a life of 1. A hit for each contact would leave less and play the
    // sound again.
    EXPECT_FLOAT_EQ(heroOf()->getInfo()->life, 0.75f);
    EXPECT_EQ(audio().played, (std::vector<std::string>{"/hit"}));
    int sensors = 0;
    for (b2Fixture* fx = s->getBody()->GetFixtureList(); fx; fx = fx->GetNext()) {
        sensors += fx->IsSensor() ? 1 : 0;
    }
    EXPECT_EQ(sensors, 1) << "only the fixture of the first contact";
    heroAt(100, 300);
    // A complete new touch, made after all the earlier contacts had ended, still costs no life.
    heroAt(100, 100);
    EXPECT_FLOAT_EQ(heroOf()->getInfo()->life, 0.75f) << "once per level build";
    // A dynamic enemy stays solid.
    heroAt(300, 100);
    // The bee has its own single hit, so life drops from 0.75 to 0.5 although the spikes are
    // already used up.
    EXPECT_FLOAT_EQ(heroOf()->getInfo()->life, 0.5f);
    EXPECT_FALSE(sprite<enemy>("bee")->getBody()->GetFixtureList()->IsSensor());
    // The positional sound is named after the first frame.
    s->update(0.016f);
    EXPECT_EQ(s->soundName(), "/buzz");
}

TEST_F(HeroObjectTest, ADeadHeroIsNotHitAndSpendsTheEnemy)
{
    LVDictBuilder f;
    f.text("file", "/hit").number("hitDamage", 1);
    load({heroEntry(40, 300, 0.0f),
          withRecord(entry("spikes", 100, 100, 0, {LVLevelWriter::boxShape("a", 32, 32)}, 3),
                     "LVEnemyInfo", f)});
    heroAt(100, 100);
    // With life 0 there is no hit and so no sound, yet both contacts are still counted.
    EXPECT_TRUE(audio().played.empty());
    EXPECT_EQ(sprite<enemy>("spikes")->contactCount(), 2u) << "body and foot";
}

// State zones ---------------------------------------------------------------------------

TEST_F(HeroObjectTest, StateZonesApplyTheirRecordAndSoundOnANoticeableChange)
{
    // All three zones share the sound and the damping, so only the jetpack flag and the sign of
    // the gravity can cause a change that is heard.
    auto record = [](bool jet, float gravity) {
        LVDictBuilder f;
        f.flag("jetPacked", jet).number("gravityScale", gravity).text("sound", "/change")
            .number("linearDamping", 1.5);
        return f;
    };
    load({heroEntry(40, 300), zone("same", 100, 100, 2, "LVCharacterStateInfo", record(false, 0)),
          zone("jet", 200, 100, 2, "LVCharacterStateInfo", record(true, 5)),
          zone("flip", 300, 100, 2, "LVCharacterStateInfo", record(true, -5))});
    character* hero = heroOf();
    heroAt(100, 100); // gravity 0 is not inverted, no jetpack: no sound
    EXPECT_TRUE(audio().played.empty());
    // The pointers are equal: the hero uses the zone's own record, so the record must live as long
    // as the hero refers to it.
    EXPECT_EQ(hero->getStateInfo(), sprite<state>("same")->getInfo());
    EXPECT_FLOAT_EQ(hero->getBody()->GetLinearDamping(), 1.5f);
    // Here the jetpack goes from off to on. In the next zone it stays on, but gravity turns from 5
    // to -5, so each of the two entries sounds once.
    heroAt(200, 100);
    heroAt(300, 100);
    heroAt(300, 300);
    heroAt(300, 100); // the same record again: applied, no sound
    EXPECT_EQ(audio().played, (std::vector<std::string>{"/change", "/change"}));
    EXPECT_FLOAT_EQ(hero->getBody()->GetGravityScale(), -5.0f);
}

TEST_F(HeroObjectTest, AZoneKeepsTheHerosTuningForTheKeysItLeavesOut)
{
    LVDictBuilder f;
    // The only key given; every other value has to come from the built-in record.
    f.number("gravityScale", -2);
    load({heroEntry(40, 300), zone("low", 100, 100, 2, "LVCharacterStateInfo", f)});
    character* hero = heroOf();
    heroAt(100, 100);
    LVCharacterStateInfo* applied = hero->getStateInfo();
    // Stops the test if the zone was not applied, before the record is read through the pointer.
    ASSERT_EQ(applied, sprite<state>("low")->getInfo());
    const LVCharacterStateInfo* builtIn = character::builtInStateInfo();
    EXPECT_FLOAT_EQ(applied->gravityScale, -2);
    EXPECT_FLOAT_EQ(hero->getBody()->GetGravityScale(), -2);
    // Checked on the body as well as in the record, to show that the filled-in value reaches the
    // physics.
    EXPECT_FLOAT_EQ(hero->getBody()->GetLinearDamping(), builtIn->linearDamping);
    EXPECT_FLOAT_EQ(applied->friction, builtIn->friction);
    EXPECT_FLOAT_EQ(applied->velocityMax, builtIn->velocityMax);
    EXPECT_FLOAT_EQ(applied->walkImpulseMagnitude, builtIn->walkImpulseMagnitude);
    EXPECT_FLOAT_EQ(applied->jumpImpulseMagnitude, builtIn->jumpImpulseMagnitude);
    EXPECT_FLOAT_EQ(applied->walkNormalRotationRatio, builtIn->walkNormalRotationRatio);
}

// Pistons -------------------------------------------------------------------------------

class PistonTest : public HeroObjectTest
{
protected:
    // Builds a kinematic piston joined to a static base by one motorised slider that starts at
    // speed 2. The two flags choose whether only the first entry counts and whether leaving turns
    // the motor back.
    void build(bool onceOnly, bool exitReset)
    {
        LVDictBuilder f;
        f.flag("exitReset", exitReset).text("enterSound", "/in").text("exitSound", "/out")
            .flag("enterOnceOnly", onceOnly);
        LVDictBuilder slide;
        slide.text("UniqueName", "slide").number("Type", 2).text("ObjectA", "base")
            .text("ObjectB", "piston").point("Axis", 0, 1).number("MotorSpeed", 2)
            .number("MaxMotorForce", 10).flag("EnableMotor", true);
        load({heroEntry(40, 300), entry("base", 100, 200, 0, {LVLevelWriter::boxShape("base", 32, 8)}),
              withRecord(entry("piston", 100, 100, 1, {LVLevelWriter::boxShape("p", 32, 32)}, 15),
                         "LVPistonInfo", f)},
             {slide});
    }
    // Reads the speed the motor is set to, not how fast the piston really moves. Without a slider
    // joint it returns NAN, which equals nothing, so the comparison in the test fails instead of
    // passing by chance.
    float speed()
    {
        for (b2JointEdge* e = sprite<piston>("piston")->getBody()->GetJointList(); e; e = e->next) {
            if (e->joint->GetType() == e_prismaticJoint) {
                return static_cast<b2PrismaticJoint*>(e->joint)->GetMotorSpeed();
            }
        }
        return NAN;
    }
    void enter() { heroAt(sprite<piston>("piston")->getPositionX(), 100); }
    void leave() { heroAt(40, 300); }
};

TEST_F(PistonTest, EntryAndExitTurnTheMotorsAroundAndBack)
{
    build(false, true);
    enter();
    // Body and foot both enter, but the motor turns once: 2 becomes -2. A turn for each contact
    // would bring it back to 2.
    EXPECT_FLOAT_EQ(speed(), -2.0f);
    leave();
    EXPECT_EQ(sprite<piston>("piston")->contactCount(), 0u);
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    EXPECT_EQ(audio().played, (std::vector<std::string>{"/in", "/out"}));
}

TEST_F(PistonTest, AnExitAfterAnEntryThatDidNothingLeavesTheMotorsAlone)
{
    build(true, true);
    // The first round trip takes the speed from 2 to -2 and back, and uses up the one permitted
    // entry.
    enter();
    leave();
    enter(); // once only: nothing
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    leave(); // the first design reversed here although the entry did not
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    EXPECT_EQ(audio().played, (std::vector<std::string>{"/in", "/out"}));
}

// Pushable objects ----------------------------------------------------------------------

TEST_F(HeroObjectTest, PushSensorsSpanTheBoxAndPushingLastsWhileEitherIsTouched)
{
    LVDictBuilder f;
    f.text("name", "runpush");
    load({heroEntry(40, 300),
          withRecord(entry("crate", 200, 100, 0, {LVLevelWriter::boxShape("crate", 64, 32)}, 16),
                     "LVPushInfo", f)});
    push* crate = sprite<push>("crate");
    ASSERT_NE(crate->leftSensor(), nullptr);
    ASSERT_NE(crate->rightSensor(), nullptr);
    // 0.4 m wide at the box's sides, within its height (1 m plus the skin), centred on it.
    b2AABB left;
    // An identity transform gives the bounds in the crate's own coordinates, so its left side lies
    // at -1. A polygon's bounds include its skin on every side, which is why the radius is added
    // or taken off below.
    crate->leftSensor()->GetShape()->ComputeAABB(&left, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    const float height = 1.0f + 2 * b2_polygonRadius;
    EXPECT_NEAR(left.upperBound.x - left.lowerBound.x, 0.4f + 2 * b2_polygonRadius, 1e-4f);
    EXPECT_NEAR(left.GetCenter().y, 0.0f, 1e-4f);
    // The sensor covers the middle nine tenths of the side, 0.45 of the height each way from the
    // centre, and so stops short of the top and bottom edges.
    EXPECT_NEAR(left.upperBound.y - b2_polygonRadius, 0.45f * height, 1e-4f);
    EXPECT_NEAR(left.GetCenter().x, -1.0f - b2_polygonRadius, 1e-4f);

    character* hero = heroOf();
    heroAt(200, 40); // on top: the box itself, no sensor
    EXPECT_FALSE(crate->isPushing());
    heroAt(40, 300);
    // The crate's left side is at 200 - 32 = 168. A hero centred at 160 reaches from 144 to 176
    // and so covers the sensor around that side.
    heroAt(200 - 32 - 8, 100); // against the left side
    EXPECT_TRUE(crate->isPushing());
    EXPECT_EQ(hero->pushedAnimation(), "runpush");
    heroAt(40, 300);
    EXPECT_FALSE(crate->isPushing());
    EXPECT_EQ(hero->pushedAnimation(), "");
}

TEST_F(HeroObjectTest, PushingEndsOnlyWhenBothSensorsAreLeft)
{
    LVDictBuilder f;
    f.text("name", "runpush");
    // A crate narrower than the hero, so the hero can touch both sensors at once.
    load({heroEntry(40, 300),
          withRecord(entry("crate", 200, 100, 0, {LVLevelWriter::boxShape("crate", 24, 32)}, 16),
                     "LVPushInfo", f)});
    push* crate = sprite<push>("crate");
    character* hero = heroOf();
    // The sensors span about 181 to 194 and 206 to 219, and the hero centred at 200 covers 184 to
    // 216, so it touches both.
    heroAt(200, 100); // across both
    EXPECT_TRUE(crate->isPushing());
    // Now the hero covers 203 to 235, which is clear of the left sensor but still over the right
    // one. Ending the push at the first lost sensor would fail here.
    heroAt(200 + 19, 100); // the left sensor is left, the right one still touched
    EXPECT_TRUE(crate->isPushing());
    EXPECT_EQ(hero->pushedAnimation(), "runpush");
    heroAt(40, 300);
    EXPECT_FALSE(crate->isPushing());
    EXPECT_EQ(hero->pushedAnimation(), "");
}

} // namespace
