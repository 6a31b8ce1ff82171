// Joints between level sprites: the nine types with their anchors and settings, the
// definitions Box2D would stop the process on, and removal.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/layers/SGLayer.h"
#include "level/loader/LevelLoader.h"
#include "level/nodes/LVNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVJoint.h"
#include "level/sprites/LVJointChecks.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"
#include "support/loaded_level_support.h"

using leveldoc::Dict;
using leveldoc::array;
using leveldoc::layerEntry;
using leveldoc::point;
using leveldoc::spriteEntry;

namespace {

// Builds small levels from dictionaries, loads them into a Box2D world and compares the loader's
// joint records with the joints the world really holds. JointTest::build makes three sprites plus
// the joints a test describes, and made() leads from a joint's unique name to its Box2D joint. A
// gear refers to two other joints, so several tests check that it is destroyed before either of
// them. Records can outlive the loader in the autorelease pool, so tests that build repeatedly
// release the loader, then pop and push the pool before the next round.
TEST(JointChecks, DefinitionsBoxTwoDWouldStopOnAreNamed)
{
    struct Case
    {
        int type;
        const char* key;
        const char* value;
        const char* problem; // empty: accepted
    };
    const Case cases[] = {
        {0, "Frequency", "4", ""},
        {0, "Damping", "-0.5", "Damping is negative"},
        {0, "Frequency", "-1", "Frequency is negative"},
        {1, "MaxTorque", "-3", "MaxTorque is negative"},
        {1, "LowerAngle", "50", "LowerAngle is above UpperAngle"},
        {2, "MaxMotorForce", "-1", "MaxMotorForce is negative"},
        {2, "LowerTranslation", "1", "LowerTranslation is above UpperTranslation"},
        {3, "Ratio", "0", "Ratio must be above 0"},
        {3, "Ratio", "-2", "Ratio must be above 0"},
        {3, "Ratio", "1", ""},
        {5, "Damping", "-1", "Damping is negative"},
        {6, "Frequency", "-2", "Frequency is negative"},
        {8, "MaxForce", "-1", "MaxForce is negative"},
        {8, "MaxTorque", "-1", "MaxTorque is negative"},
        {7, "MaxLength", "nan", "MaxLength is not a finite number"},
        {1, "AnchorA", "{inf,0}", "AnchorA is not a finite point"},
    };
    for (const Case& c : cases) {
        Dict entry;
        // The upper bounds are set first so that a single key can break a pair: LowerAngle 50
        // exceeds 10, and LowerTranslation 1 exceeds 0.5.
        entry.set("UpperAngle", 10).set("UpperTranslation", 0.5).set(c.key, c.value);
        EXPECT_EQ(LVJointEntryProblem(c.type, entry), c.problem) << c.type << " " << c.key;
    }
    // An entry with no JointA, JointB or Ratio passes here. Unsuitable coupled joints are refused
    // later, when the level is built.
    EXPECT_EQ(LVJointEntryProblem(4, Dict()), "") << "a gear's parts are checked on their own";
}

class JointTest : public leveldoc::LoadedLevelTest
{
protected:

    // Sprites "ground" (static, level (100, 120): node (100, 200)), "a" and "b" (dynamic), and
    // the joints.
    LevelLoader* build(sg::SGArray* joints)
    {
        Dict ground = spriteEntry("ground", sheet, 0, 100, 120);
        // Body type 0 is static and 2 is dynamic, so "a" and "b" can fall and swing while "ground"
        // holds its place.
        leveldoc::withBody(ground, 0);
        Dict a = spriteEntry("a", sheet, 0, 200, 120);
        leveldoc::withBody(a, 2);
        Dict b = spriteEntry("b", sheet, 0, 300, 120);
        leveldoc::withBody(b, 2);
        // The test owns this reference. A test that calls build again must release the loader
        // first, or the pointer to the earlier one is lost.
        loader = new LevelLoader(
            leveldoc::document(array({layerEntry("main", array({ground, a, b}))}), joints).get());
        loader->addObjectsToWorld(&world, holder);
        return loader;
    }

    // Gives a complete entry with both anchors at the sprites' centres, and tests override single
    // keys with a later set. The tag is derived from the type, so a revolute joint (type 1) gets
    // tag 41.
    static Dict joint(const std::string& name, int type, const char* objectA = "ground",
                      const char* objectB = "a")
    {
        Dict entry;
        entry.set("UniqueName", name)
            .set("ObjectA", objectA)
            .set("ObjectB", objectB)
            .set("AnchorA", point(0, 0))
            .set("AnchorB", point(0, 0))
            .set("Type", type)
            .set("Tag", 40 + type);
        return entry;
    }

    // Returns null both when the loader has no such record and when the record has no Box2D joint.
    // A test that must tell the two apart looks the record up itself.
    b2Joint* made(const std::string& name)
    {
        LVJoint* joint = loader->jointWithUniqueName(name);
        return joint ? joint->joint() : nullptr;
    }

};

TEST_F(JointTest, EachTypeMakesItsBoxTwoDJoint)
{
    Dict revoluteA = joint("revA", 1);
    Dict revoluteB = joint("revB", 1, "ground", "b");
    // The gear links "a" and "b", the second bodies of revA and revB, and both of those joints
    // hang on the ground.
    Dict gear = joint("gear", 4, "a", "b");
    gear.set("JointA", "revA").set("JointB", "revB").set("Ratio", 2.0);
    Dict pulley = joint("pulley", 3, "a", "b");
    pulley.set("Ratio", 1.0).set("GroundAnchorRelativeA", point(0, -64)).set("GroundAnchorRelativeB", point(0, -64));
    Dict rope = joint("rope", 7, "ground", "b");
    rope.set("MaxLength", 5.0);
    build(array({revoluteA, revoluteB, gear, joint("distance", 0), joint("prismatic", 2), pulley,
                 joint("wheel", 5), joint("weld", 6), rope, joint("friction", 8, "a", "b")}));
    // The level field is the type number from the level file, which also gives the expected tag as
    // 40 plus that number.
    struct Case
    {
        const char* name;
        b2JointType type;
        int level;
    };
    // The rope is expected as a distance joint, so the level type cannot be worked out from the
    // Box2D type: "distance" must report 0 and "rope" 7 although both are e_distanceJoint.
    const Case cases[] = {{"distance", e_distanceJoint, 0}, {"revA", e_revoluteJoint, 1},
                          {"prismatic", e_prismaticJoint, 2}, {"pulley", e_pulleyJoint, 3},
                          {"gear", e_gearJoint, 4},           {"wheel", e_wheelJoint, 5},
                          {"weld", e_weldJoint, 6},           {"rope", e_distanceJoint, 7},
                          {"friction", e_frictionJoint, 8}};
    for (const Case& c : cases) {
        b2Joint* j = made(c.name);
        ASSERT_NE(j, nullptr) << c.name;
        EXPECT_EQ(j->GetType(), c.type) << c.name;
        LVJoint* owner = LVJoint::jointFromBox2dJoint(j);
        EXPECT_EQ(owner, loader->jointWithUniqueName(c.name));
        EXPECT_EQ(LVJoint::typeOfBox2dJoint(j), c.level);
        EXPECT_EQ(LVJoint::tagOfBox2dJoint(j), 40 + c.level);
        EXPECT_EQ(LVJoint::uniqueNameOfBox2dJoint(j), c.name);
    }
    // revA and revB are both of type 1 and so share tag 41. The table above lists nine names
    // because revB is left out, while the loader holds ten records.
    EXPECT_EQ(loader->jointsWithTag(41)->count(), 2u);
    EXPECT_EQ(loader->allJoints()->count(), 10u);
    EXPECT_EQ(loader->jointWithUniqueName("revA")->spriteA(), loader->spriteWithUniqueName("ground"));
    EXPECT_EQ(loader->jointWithUniqueName("revA")->spriteB(), loader->spriteWithUniqueName("a"));
    // The gear is torn down first although it was made after the joints it couples.
}

// Box2D tells about joints it destroys with a body; a gear still coupling such a joint is
// left pointing at freed memory.
struct GearProbe : b2DestructionListener
{
    explicit GearProbe(b2World* w) : world(w) {}
    void SayGoodbye(b2Joint* joint) override
    {
        // Box2D calls this just before it destroys the joint, so the world's list is still intact
        // and can be searched for a gear that refers to it. A joint destroyed directly through
        // DestroyJoint is not reported, so the count covers joints that go down with a body.
        for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
            auto* gear = j->GetType() == e_gearJoint ? static_cast<b2GearJoint*>(j) : nullptr;
            if (gear && gear != joint && (gear->GetJoint1() == joint || gear->GetJoint2() == joint)) {
                ++orphaned;
            }
        }
    }
    // The base class declares this overload pure virtual, so it needs a body although fixtures do
    // not matter here.
    void SayGoodbye(b2Fixture*) override {}
    b2World* world;
    int orphaned = 0;
};

TEST_F(JointTest, GearsGoBeforeTheJointsTheyCouple)
{
    // Both rounds share one world, so each has to leave it without joints and with no loader
    // before the next build.
    for (bool teardown : {true, false}) {
        SCOPED_TRACE(teardown ? "loader teardown" : "removing all physics");
        Dict gear = joint("gear", 4, "a", "b");
        gear.set("JointA", "revA").set("JointB", "revB").set("Ratio", 1.0);
        build(array({joint("revA", 1), joint("revB", 1, "ground", "b"), gear}));
        ASSERT_EQ(world.GetJointCount(), 3);
        GearProbe probe(&world);
        // The probe lives for one round. The listener is reset further down, before the probe goes
        // out of scope, because Box2D keeps just the pointer.
        world.SetDestructionListener(&probe);
        if (teardown) {
            loader->release();
            // Cleared so that the check at the end of the round does not release the loader a
            // second time.
            loader = nullptr;
        } else {
            loader->removeAllPhysics();
        }
        // The joint objects the frame's pool still holds go too.
        sg::SGPoolManager::sharedPoolManager()->pop();
        // A fresh pool takes the place of the popped one, so objects autoreleased from here on
        // have a pool to go to.
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(probe.orphaned, 0);
        EXPECT_EQ(world.GetJointCount(), 0);
        world.SetDestructionListener(nullptr);
        // Only the removeAllPhysics round still has a loader here. It is released after the joint
        // counts were checked, so its destruction cannot hide a joint that removeAllPhysics left
        // behind.
        if (loader) {
            loader->release();
            loader = nullptr;
            sg::SGPoolManager::sharedPoolManager()->pop();
            sg::SGPoolManager::sharedPoolManager()->push();
        }
    }
}

// Every gear left in the world couples joints that are still in it, and the world steps.
void expectSoundGears(b2World& world)
{
    // The live joints are gathered first so that a gear's two pointers can be compared by address.
    // Reading through them would touch freed memory in exactly the case this looks for.
    std::vector<b2Joint*> alive;
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        alive.push_back(j);
    }
    auto isAlive = [&](b2Joint* j) { return std::find(alive.begin(), alive.end(), j) != alive.end(); };
    for (b2Joint* j : alive) {
        if (j->GetType() == e_gearJoint) {
            auto* gear = static_cast<b2GearJoint*>(j);
            EXPECT_TRUE(isAlive(gear->GetJoint1()) && isAlive(gear->GetJoint2()))
                << "a gear holds a destroyed joint";
        }
    }
    // Solving a gear also works on the bodies behind the joints it couples, so stepping exercises
    // more than the pointers compared above.
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0f / 60, 8, 3);
    }
}

TEST_F(JointTest, EveryRemovalPathTakesTheGearsFirst)
{
    struct Case
    {
        const char* name;
        std::function<void(LevelLoader*)> remove;
        int jointsLeft;
        std::vector<const char*> recordsLeft; // in the loader, by name
    };
    // Removing revA takes the gear with it and leaves revB, so one joint remains.
    // removeJointFromWorld keeps all three records, while removeSelf also drops revA's own.
    // Removing the ground's body ends revA and revB with their records, but the gear's record
    // stays because its sprites are "a" and "b". Removing the body of "a" takes the records of
    // both revA and the gear, which are attached to it.
    const Case cases[] = {
        {"joint removed from the world",
         [](LevelLoader* l) { l->jointWithUniqueName("revA")->removeJointFromWorld(); }, 1,
         {"revA", "revB", "gear"}},
        {"joint removes itself",
         [](LevelLoader* l) { l->jointWithUniqueName("revA")->removeSelf(); }, 1, {"revB", "gear"}},
        {"body of both coupled joints removed",
         [](LevelLoader* l) { l->spriteWithUniqueName("ground")->removeBodyFromWorld(); }, 0,
         {"gear"}},
        {"body of the gear removed",
         [](LevelLoader* l) { l->spriteWithUniqueName("a")->removeBodyFromWorld(); }, 1, {"revB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict gear = joint("gear", 4, "a", "b");
        gear.set("JointA", "revA").set("JointB", "revB").set("Ratio", 1.0);
        build(array({joint("revA", 1), joint("revB", 1, "ground", "b"), gear}));
        // These references keep the records alive after the loader drops them, so their state can
        // still be examined once the removal has run.
        std::vector<sg::SGRef<LVJoint>> records;
        for (const char* name : {"revA", "revB", "gear"}) {
            records.emplace_back(loader->jointWithUniqueName(name));
        }
        c.remove(loader);
        EXPECT_EQ(world.GetJointCount(), c.jointsLeft);
        EXPECT_EQ(loader->allJoints()->count(), c.recordsLeft.size());
        for (const char* name : c.recordsLeft) {
            EXPECT_NE(loader->jointWithUniqueName(name), nullptr) << name;
        }
        // No record holds a joint the world no longer has.
        int held = 0;
        for (LVJoint* record : records) {
            // A record is in one of two states: it holds a live joint whose user data leads back
            // to it, or it has lost its joint and its sprites as well.
            if (b2Joint* j = record->joint()) {
                ++held;
                EXPECT_EQ(LVJoint::jointFromBox2dJoint(j), record) << record->uniqueName();
            } else {
                EXPECT_EQ(record->spriteA(), nullptr);
            }
        }
        // With the back pointers checked above, equal counts mean that no joint in the world is
        // left without a record.
        EXPECT_EQ(held, c.jointsLeft);
        expectSoundGears(world);
        // The extra references go first, otherwise the records would survive the loader's release
        // and the emptied pool.
        records.clear();
        loader->release();
        loader = nullptr;
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(world.GetJointCount(), 0);
    }
}

// A record for a joint made by hand between any two bodies.
class HandJoint : public LVJoint
{
public:
    // Fills the inherited fields directly instead of reading a level entry, so a joint can involve
    // a body that belongs to no level sprite. The record is autoreleased, so a caller that needs
    // it for longer must hold a reference.
    static HandJoint* adopt(b2Joint* joint, LevelLoader* loader)
    {
        auto* record = new HandJoint();
        record->autorelease();
        record->m_joint = joint;
        record->m_world = joint->GetBodyA()->GetWorld();
        record->m_loader = loader;
        // Lets code that starts from the Box2D joint find the record, which is how a record can be
        // cleared when its joint goes.
        LVBox2D::setUserData(joint, record);
        return record;
    }
};

TEST_F(JointTest, ANodesBodyTakesItsJointsAndTheirGears)
{
    build(array({joint("revB", 1, "ground", "b")}));
    b2Body* a = loader->spriteWithUniqueName("a")->getBody();
    b2Body* b = loader->spriteWithUniqueName("b")->getBody();
    sg::SGRef<LVNode> node = LVNode::nodeWithDictionary(nullptr);
    b2BodyDef def;
    node->setBody(world.CreateBody(&def));
    // Body and node must point at each other, as removal may start from either side.
    LVBox2D::setUserData(node->body(), node);

    b2RevoluteJointDef pin;
    // The node's body keeps the default static type. It is body A and "a" is body B, pinned at the
    // centre of "a".
    pin.Initialize(node->body(), a, a->GetPosition());
    sg::SGRef<HandJoint> pinned = HandJoint::adopt(world.CreateJoint(&pin), loader);
    b2GearJointDef coupling;
    coupling.bodyA = a;
    coupling.bodyB = b;
    // The gear couples the pin with the level's own revB, yet its bodies are "a" and "b", so it
    // does not touch the node's body directly.
    coupling.joint1 = pinned->joint();
    coupling.joint2 = loader->jointWithUniqueName("revB")->joint();
    coupling.ratio = 1;
    sg::SGRef<HandJoint> gear = HandJoint::adopt(world.CreateJoint(&coupling), loader);
    // Just the pin is attached to the node. The gear has to be found through the joint it couples,
    // not through the node's own joint list.
    ASSERT_EQ(node->jointList()->count(), 1u);
    ASSERT_EQ(world.GetJointCount(), 3);

    EXPECT_TRUE(node->removeBodyFromWorld());
    EXPECT_EQ(node->body(), nullptr);
    EXPECT_EQ(pinned->joint(), nullptr) << "the joint went with the body";
    EXPECT_EQ(gear->joint(), nullptr) << "the gear went before it";
    // Of revB, the pin and the gear, only revB remains, since neither of its bodies was removed.
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_NE(loader->jointWithUniqueName("revB")->joint(), nullptr);
    expectSoundGears(world);
}

TEST_F(JointTest, AnchorsAndSettingsAreConverted)
{
    Dict anchored = joint("anchored", 1);
    anchored.set("AnchorA", point(10, 20))
        .set("LowerAngle", -45)
        .set("UpperAngle", 45)
        .flag("EnableLimit", true)
        .set("MaxTorque", 7);
    Dict slide = joint("slide", 2);
    // The axis has length 5, so (3,4) becomes the unit vector (0.6,0.8). Its y keeps its sign,
    // unlike the y of an anchor.
    slide.set("LowerTranslation", 100).set("UpperTranslation", 200).set("Axis", point(3, 4));
    Dict centred = joint("centred", 6);
    // The anchor is far from the sprite, so using it by mistake instead of the centre of mass
    // would show clearly.
    centred.set("AnchorA", point(1000, 1000)).flag("CenterOfMass", true);
    Dict motorOn = joint("motorOn", 5);
    // The motor switch is given as text. "0.0" in the other wheel must read as off, so testing for
    // any text, or for anything but "0", would not do.
    motorOn.set("EnableMotor", "1").set("Frequency", 4).set("Damping", 0.7);
    Dict motorOff = joint("motorOff", 5);
    motorOff.set("EnableMotor", "0.0");
    build(array({anchored, slide, centred, motorOn, motorOff}));

    auto* revolute = static_cast<b2RevoluteJoint*>(made("anchored"));
    ASSERT_NE(revolute, nullptr);
    // Sprite at (100, 200), anchor (10, 20) y down, 32 points per metre.
    EXPECT_NEAR(revolute->GetAnchorA().x, 3.4375f, 1e-5);
    // In y the anchor is subtracted: (200 - 20) / 32 = 5.625. In x it is added: (100 + 10) / 32 =
    // 3.4375.
    EXPECT_NEAR(revolute->GetAnchorA().y, 5.625f, 1e-5);
    // Degrees become radians, so 45 turns into 0.785398, and the lower limit stays the lower one.
    EXPECT_NEAR(revolute->GetLowerLimit(), -0.785398f, 1e-5);
    EXPECT_NEAR(revolute->GetUpperLimit(), 0.785398f, 1e-5);
    EXPECT_TRUE(revolute->IsLimitEnabled());
    EXPECT_FLOAT_EQ(revolute->GetMaxMotorTorque(), 7);

    auto* prismatic = static_cast<b2PrismaticJoint*>(made("slide"));
    ASSERT_NE(prismatic, nullptr);
    // Translations are points: 100 and 200 at 32 points per metre.
    EXPECT_NEAR(prismatic->GetLowerLimit(), 3.125f, 1e-5);
    EXPECT_NEAR(prismatic->GetUpperLimit(), 6.25f, 1e-5);
    EXPECT_NEAR(prismatic->GetLocalAxisA().x, 0.6f, 1e-5);
    EXPECT_NEAR(prismatic->GetLocalAxisA().y, 0.8f, 1e-5);

    b2Joint* weld = made("centred");
    ASSERT_NE(weld, nullptr);
    const b2Vec2 centre = loader->spriteWithUniqueName("ground")->getBody()->GetWorldCenter();
    EXPECT_NEAR(weld->GetAnchorA().x, centre.x, 1e-5) << "the anchor keys are not used";
    EXPECT_NEAR(weld->GetAnchorA().y, centre.y, 1e-5);

    auto* wheel = static_cast<b2WheelJoint*>(made("motorOn"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->IsMotorEnabled());
    // Box2D's wheel joint takes a stiffness rather than a frequency, so a positive value shows
    // that the setting was converted.
    EXPECT_GT(wheel->GetStiffness(), 0) << "a 4 Hz spring";
    EXPECT_FALSE(static_cast<b2WheelJoint*>(made("motorOff"))->IsMotorEnabled());
}

TEST_F(JointTest, UncheckableDefinitionsAreLoggedAndMakeNoJoint)
{
    Dict revoluteA = joint("revA", 1);
    Dict distance = joint("dist", 0, "ground", "b");
    Dict badGear = joint("badGear", 4, "a", "b");
    // A Box2D gear accepts only revolute and prismatic joints as its parts, and "dist" is a
    // distance joint.
    badGear.set("JointA", "revA").set("JointB", "dist");
    Dict backwards = joint("backwards", 1, "a", "ground");
    Dict staticGear = joint("staticGear", 4, "a", "b");
    // A gear drives the second body of each joint it couples. "backwards" names the ground second,
    // so that body is static and cannot turn.
    staticGear.set("JointA", "revA").set("JointB", "backwards");
    Dict missingGear = joint("missingGear", 4, "a", "b");
    missingGear.set("JointA", "revA").set("JointB", "nobody");
    Dict pulley = joint("pulley", 3, "a", "b");
    pulley.set("Ratio", 0);
    Dict friction = joint("friction", 8, "a", "b");
    friction.set("MaxForce", -1);
    Dict limits = joint("limits", 2);
    limits.set("LowerTranslation", 5).set("UpperTranslation", 1);
    Dict spring = joint("spring", 0);
    spring.set("Frequency", 2).set("Damping", -1);
    Dict unknown = joint("unknown", 9);
    // The messages are printed while the level is built, so capturing has to start before build
    // and end right after it.
    testing::internal::CaptureStdout();
    build(array({revoluteA, distance, backwards, badGear, staticGear, missingGear, pulley, friction,
                 limits, spring, unknown}));
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const char* name : {"badGear", "staticGear", "missingGear", "pulley", "friction", "limits",
                             "spring", "unknown"}) {
        // A refused definition still leaves a record under its name, just one without a Box2D
        // joint.
        ASSERT_NE(loader->jointWithUniqueName(name), nullptr) << name;
        EXPECT_EQ(made(name), nullptr) << name;
    }
    // "unknown" is missing from this list because it has its own message, and "missingGear"
    // because it prints nothing.
    for (const char* name : {"badGear", "staticGear", "pulley", "friction", "limits", "spring"}) {
        EXPECT_NE(printed.find(std::string("joint ") + name + " is not made"), std::string::npos) << name;
    }
    EXPECT_EQ(printed.find("joint missingGear"), std::string::npos) << "a missing part is silent";
    EXPECT_NE(printed.find("Unknown joint type in level file."), std::string::npos);
    // Without a joint the lookups return fixed fallbacks. 9 lies just past the level types 0 to 8
    // and is also the type given to "unknown" above.
    EXPECT_EQ(LVJoint::typeOfBox2dJoint(nullptr), 9);
    EXPECT_EQ(LVJoint::tagOfBox2dJoint(nullptr), -1);
    EXPECT_EQ(LVJoint::uniqueNameOfBox2dJoint(nullptr), "");
    // revA, dist and backwards are valid by themselves and stay in the world, although gears that
    // refer to them were refused.
    EXPECT_EQ(world.GetJointCount(), 3);
}

TEST_F(JointTest, ARopeBoundsTheDistanceFromItsLocalAnchors)
{
    Dict rope = joint("rope", 7, "ground", "b");
    // Anchors off the sprites' centres, 5.25 m apart at rest; the rope is 6 m long.
    rope.set("AnchorA", point(16, 0)).set("AnchorB", point(-16, 0)).set("MaxLength", 6.0);
    build(array({rope}));
    auto* joint = static_cast<b2DistanceJoint*>(made("rope"));
    ASSERT_NE(joint, nullptr);
    b2Body* ground = loader->spriteWithUniqueName("ground")->getBody();
    b2Body* b = loader->spriteWithUniqueName("b")->getBody();
    // The world anchors seen from each body, not the bodies' positions.
    EXPECT_NEAR(joint->GetLocalAnchorA().x, 0.5f, 1e-5);
    EXPECT_NEAR(joint->GetLocalAnchorA().y, 0.0f, 1e-5);
    EXPECT_NEAR(joint->GetLocalAnchorB().x, -0.5f, 1e-5);
    EXPECT_NEAR(joint->GetLocalAnchorB().y, 0.0f, 1e-5);
    // Four simulated seconds give "b" time to drop and pull the rope tight. The extra 0.05 m
    // allows for the solver's small overshoot.
    for (int i = 0; i < 240; ++i) {
        world.Step(1.0f / 60, 8, 3);
        const float d = (joint->GetAnchorB() - joint->GetAnchorA()).Length();
        ASSERT_LE(d, 6.0f + 0.05f) << "step " << i;
    }
    EXPECT_LT(b->GetPosition().y, ground->GetPosition().y) << "it hangs below";
}

TEST_F(JointTest, ADistanceJointWithAFrequencySprings)
{
    float spread[2] = {0, 0};
    // The two rounds differ only in the frequency, so the rigid link serves as the yardstick for
    // the spring.
    for (int withSpring = 0; withSpring < 2; ++withSpring) {
        Dict link = joint("link", 0, "ground", "b");
        link.set("Frequency", withSpring ? 1.0 : 0.0).set("Damping", 0.0);
        build(array({link}));
        auto* j = static_cast<b2DistanceJoint*>(made("link"));
        ASSERT_NE(j, nullptr);
        // The rest length is measured before the first step, while the sprites are still where the
        // level put them.
        const float rest = (j->GetAnchorB() - j->GetAnchorA()).Length();
        float most = 0;
        // 120 steps are two seconds, about two periods of a 1 Hz spring, so the largest stretch
        // falls within the run.
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0f / 60, 8, 3);
            most = std::max(most, std::fabs((j->GetAnchorB() - j->GetAnchorA()).Length() - rest));
        }
        spread[withSpring] = most;
        loader->release();
        // The first round's bodies and joint must be gone before the second build, which uses the
        // same names in the same world.
        loader = nullptr;
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
    }
    EXPECT_LT(spread[0], 0.05f) << "rigid without a frequency";
    EXPECT_GT(spread[1], 0.2f) << "a 1 Hz spring stretches under gravity";
}

TEST_F(JointTest, RemovingAJointClearsItAndRemovesExactlyOne)
{
    // All three joints connect the ground with "a", so the ground's joint list can be emptied one
    // call at a time.
    build(array({joint("one", 1), joint("two", 6), joint("three", 8)}));
    LVSprite* ground = loader->spriteWithUniqueName("ground");
    ASSERT_EQ(ground->jointList()->count(), 3u);
    EXPECT_NE(ground->jointWithUniqueName("two"), nullptr);
    EXPECT_TRUE(ground->removeFirstJoint());
    EXPECT_EQ(world.GetJointCount(), 2);
    EXPECT_TRUE(ground->removeFirstJoint());
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_EQ(loader->allJoints()->count(), 1u);

    // The index is read only when the list has an entry. Otherwise the null makes the next check
    // stop the test.
    LVJoint* last = loader->allJoints()->count() ? static_cast<LVJoint*>(loader->allJoints()->objectAtIndex(0)) : nullptr;
    ASSERT_NE(last, nullptr);
    // removeJointFromWorld leaves the record in the loader, so "last" can still be used on the
    // following lines.
    EXPECT_TRUE(last->removeJointFromWorld());
    EXPECT_EQ(last->joint(), nullptr) << "the pointer goes with the joint";
    // A second removal finds no joint and reports false, so repeating the call does no harm.
    EXPECT_FALSE(last->removeJointFromWorld());
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_FALSE(ground->removeFirstJoint());
}

TEST_F(JointTest, RemovalDuringAStepWaitsForTheWorldToUnlock)
{
    build(array({joint("one", 1)}));
    LVJoint* one = loader->jointWithUniqueName("one");
    // A contact callback runs inside the step, with the world locked.
    struct Remover : b2ContactListener
    {
        LVJoint* joint = nullptr;
        void BeginContact(b2Contact*) override
        {
            // Clearing the pointer limits the removal to one call even if several contacts begin,
            // and shows afterwards that the callback ran.
            if (joint) {
                joint->removeSelf();
                joint = nullptr;
            }
        }
    } remover;
    remover.joint = one;
    world.SetContactListener(&remover);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The probe is placed right on "a", so their shapes already overlap and the contact begins in
    // the first step.
    def.position = loader->spriteWithUniqueName("a")->getBody()->GetPosition();
    b2Body* probe = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1;
    probe->CreateFixture(&circle, 1);
    world.Step(1.0f / 60, 8, 3);
    // The listener is a local object, so the world must drop its pointer before the test ends.
    world.SetContactListener(nullptr);
    EXPECT_EQ(remover.joint, nullptr) << "the callback ran";
    // Box2D does not allow a joint to be destroyed while the world is locked, so removeSelf can
    // only mark it at that point.
    EXPECT_EQ(world.GetJointCount(), 1) << "not during the step";
    // Runs the postponed removal now that the step is over. The joint and its record in the loader
    // both go here.
    LVSettings::sharedInstance()->removeMarkedNodes();
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_EQ(loader->jointWithUniqueName("one"), nullptr);
    // The test created this body itself, outside the loader, so it also has to destroy it.
    world.DestroyBody(probe);
}

} // namespace
