/*
 * Makes a Box2D joint from a level entry and keeps the record and that joint in step until they
 * are removed. Sprites and coupled joints are looked up by name through the LVJointOwner, so they
 * must exist before the joint that names them. The record points at the joint through m_joint, and
 * the joint points back through its user data. Gears must go before the joints they couple, and a
 * record whose joint is destroyed from elsewhere is told through forgetBox2dJoint.
 */
#include "level/sprites/LVJoint.h"

#include <cfloat>
#include <vector>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVJointChecks.h"
#include "level/sprites/LVJointOwner.h"
#include "level/sprites/LVSprite.h"

using sg::SGDictionary;
using sg::SGPoint;

namespace {

const float kDegreesToRadians = 0.017453292f;

b2Vec2 axisFrom(SGDictionary* entry)
{
    const SGPoint p = LVDictionaryPointForKey(entry, "Axis");
    b2Vec2 axis(p.x, p.y);
    // An axis shorter than FLT_EPSILON has no usable direction and stays as it is; (3, 4) becomes
    // (0.6, 0.8).
    if (axis.Length() >= FLT_EPSILON) {
        axis.Normalize();
    }
    return axis;
}

float number(SGDictionary* entry, const char* key)
{
    return LVDictionaryFloatForKey(entry, key);
}

bool flag(SGDictionary* entry, const char* key)
{
    return LVDictionaryBoolForKey(entry, key);
}

// The anchor in metres: level units are y down, relative to the sprite, scaled with it.
b2Vec2 worldAnchor(LVSprite* sprite, const SGPoint& anchor)
{
    // With the sprite at (320, 160), anchor (32, 16), a transformed scale of 1 and ratio 32, the
    // result is (352 / 32, 144 / 32) = (11, 4.5).
    const SGPoint position = sprite->getPosition();
    const SGPoint scale = LVSettings::sharedInstance()->transformedTexturePoint(
        SGPoint(sprite->getScaleX(), sprite->getScaleY()), sprite->imageFile());
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    return b2Vec2((anchor.x * scale.x + position.x) / ratio,
                  (position.y - anchor.y * scale.y) / ratio);
}

// Box2D requires a gear to go before the joints it couples: destroys every gear of the world
// that couples a joint `couples` accepts; their records let go of them.
template <typename Couples> void destroyGears(b2World* world, Couples&& couples)
{
    for (b2Joint* joint = world ? world->GetJointList() : nullptr; joint;) {
        // Read before the gear is destroyed, because the gear's own link is gone afterwards.
        b2Joint* next = joint->GetNext();
        if (joint->GetType() == e_gearJoint) {
            auto* gear = static_cast<b2GearJoint*>(joint);
            if (couples(gear->GetJoint1()) || couples(gear->GetJoint2())) {
                // The record is fetched while the gear still exists, since it is reached through
                // the gear's user data. It lets go only if the destruction succeeded, so a gear
                // that stays alive keeps its record.
                LVJoint* record = LVJoint::jointFromBox2dJoint(gear);
                if (LVBox2D::destroyJoint(gear) && record) {
                    record->forgetBox2dJoint();
                }
            }
        }
        joint = next;
    }
}

} // namespace

LVJoint::~LVJoint()
{
    // The flag is false after forgetBox2dJoint, so a joint that is already gone is not touched
    // again.
    if (m_shouldDestroyJoint) {
        removeJointFromWorld();
    }
    m_joint = nullptr;
}

LVJoint* LVJoint::jointWithDictionary(SGDictionary* dictionary, b2World* world,
                                      LVJointOwner* loader)
{
    return sg::sgCreate<LVJoint>(
        [&](LVJoint* joint) { return joint->initWithDictionary(dictionary, world, loader); });
}

bool LVJoint::initWithDictionary(SGDictionary* dictionary, b2World* world, LVJointOwner* loader)
{
    // A missing world is the only failure. If createBox2dJoint refuses the entry, the record is
    // still returned with a null joint(), so callers have to test that and not just the record.
    if (!world) {
        return false;
    }
    m_joint = nullptr;
    m_shouldDestroyJoint = true;
    m_uniqueName = LVDictionaryStringForKey(dictionary, "UniqueName");
    m_tag = 0;
    m_type = 0;
    m_world = world;
    m_loader = loader;
    // Runs after the fields are set, because it reads m_world, m_loader and m_uniqueName.
    createBox2dJoint(dictionary);
    return true;
}

void LVJoint::createBox2dJoint(SGDictionary* entry)
{
    m_joint = nullptr;
    if (!entry || !m_world || !m_loader) {
        return;
    }
    LVSprite* spriteA = m_loader->spriteWithUniqueName(LVDictionaryStringForKey(entry, "ObjectA"));
    LVSprite* spriteB = m_loader->spriteWithUniqueName(LVDictionaryStringForKey(entry, "ObjectB"));
    // Ends silently when a sprite or its body is missing; tag and type are read further down, so
    // they stay 0 in that case.
    if (!spriteA || !spriteB || !spriteA->getBody() || !spriteB->getBody()) {
        return;
    }
    b2Body* bodyA = spriteA->getBody();
    b2Body* bodyB = spriteB->getBody();
    const SGPoint anchorA = LVDictionaryPointForKey(entry, "AnchorA");
    const SGPoint anchorB = LVDictionaryPointForKey(entry, "AnchorB");
    const bool collideConnected = flag(entry, "CollideConnected");
    m_tag = LVDictionaryIntForKey(entry, "Tag");
    m_type = LVDictionaryIntForKey(entry, "Type");

    // Types 0, 3 and 7 use both anchors. Types 1, 2, 5, 6 and 8 are placed at a alone, and a gear
    // uses neither.
    b2Vec2 a;
    b2Vec2 b;
    if (flag(entry, "CenterOfMass")) {
        a = bodyA->GetWorldCenter();
        b = bodyB->GetWorldCenter();
    } else {
        a = worldAnchor(spriteA, anchorA);
        b = worldAnchor(spriteB, anchorB);
    }
    // Must come before the switch, whose default branch then stands for type 8 alone.
    if (m_type < 0 || m_type > 8) {
        sg::SGLog("Unknown joint type in level file.");
        return;
    }
    // Box2D stops the process on what it cannot take; such a joint is refused here.
    const std::string problem = LVJointEntryProblem(m_type, entry);
    if (!problem.empty()) {
        sg::SGLog("LVJoint: joint %s is not made: %s.", m_uniqueName.c_str(), problem.c_str());
        return;
    }

    // The definitions are declared outside the switch because the pointer to the chosen one is
    // used after it.
    b2DistanceJointDef distance;
    b2RevoluteJointDef revolute;
    b2PrismaticJointDef prismatic;
    b2PulleyJointDef pulley;
    b2GearJointDef gear;
    b2WheelJointDef wheel;
    b2WeldJointDef weld;
    b2DistanceJointDef rope;
    b2FrictionJointDef friction;
    b2JointDef* definition = nullptr;
    switch (m_type) {
    case 0:
        distance.Initialize(bodyA, bodyB, a, b);
        LVBox2D::setDistanceSpring(distance, number(entry, "Frequency"), number(entry, "Damping"));
        definition = &distance;
        break;
    case 1:
        // Limits are written in degrees and Box2D takes radians, so 90 becomes about 1.5708.
        // Initialize sets only the bodies, local anchors and reference angle, so values assigned
        // before it survive.
        revolute.lowerAngle = number(entry, "LowerAngle") * kDegreesToRadians;
        revolute.upperAngle = number(entry, "UpperAngle") * kDegreesToRadians;
        revolute.motorSpeed = number(entry, "MotorSpeed");
        revolute.maxMotorTorque = number(entry, "MaxTorque");
        revolute.enableLimit = flag(entry, "EnableLimit");
        revolute.enableMotor = flag(entry, "EnableMotor");
        revolute.Initialize(bodyA, bodyB, a);
        definition = &revolute;
        break;
    case 2:
        prismatic.Initialize(bodyA, bodyB, a, axisFrom(entry));
        prismatic.motorSpeed = number(entry, "MotorSpeed");
        prismatic.maxMotorForce = number(entry, "MaxMotorForce");
        // Translations are lengths in points, like the anchors.
        prismatic.lowerTranslation =
            number(entry, "LowerTranslation") / LVSettings::sharedInstance()->meterRatio();
        prismatic.upperTranslation =
            number(entry, "UpperTranslation") / LVSettings::sharedInstance()->meterRatio();
        prismatic.enableMotor = flag(entry, "EnableMotor");
        prismatic.enableLimit = flag(entry, "EnableLimit");
        definition = &prismatic;
        break;
    case 3: {
        const SGPoint convert = LVSettings::sharedInstance()->convertRatio();
        const float meter = LVSettings::sharedInstance()->meterRatio();
        const SGPoint gA = LVDictionaryPointForKey(entry, "GroundAnchorRelativeA");
        const SGPoint gB = LVDictionaryPointForKey(entry, "GroundAnchorRelativeB");
        const b2Vec2 pA = bodyA->GetPosition();
        const b2Vec2 pB = bodyB->GetPosition();
        // Ground anchors are relative to the body's position, with y down. A body at (5, 4) and gA
        // (0, -96), with convert 1 and meter 32, give (5, 4 + 3) = (5, 7).
        const b2Vec2 groundA(pA.x + gA.x * convert.x / meter, pA.y - gA.y * convert.y / meter);
        const b2Vec2 groundB(pB.x + gB.x * convert.x / meter, pB.y - gB.y * convert.y / meter);
        pulley.Initialize(bodyA, bodyB, groundA, groundB, a, b, number(entry, "Ratio"));
        definition = &pulley;
        break;
    }
    case 4: {
        const std::string nameA = LVDictionaryStringForKey(entry, "JointA");
        const std::string nameB = LVDictionaryStringForKey(entry, "JointB");
        LVJoint* partA = m_loader->jointWithUniqueName(nameA);
        LVJoint* partB = m_loader->jointWithUniqueName(nameB);
        // Both coupled joints need a live Box2D joint by now, so a gear has to be created after
        // its parts. A missing part ends silently, while an unsuitable one is logged below.
        if (!partA || !partB || !partA->joint() || !partB->joint()) {
            return;
        }
        std::string partProblem = LVGearPartProblem(partA->joint(), nameA);
        if (partProblem.empty()) {
            partProblem = LVGearPartProblem(partB->joint(), nameB);
        }
        if (!partProblem.empty()) {
            sg::SGLog("LVJoint: joint %s is not made: %s.", m_uniqueName.c_str(),
                      partProblem.c_str());
            return;
        }
        // The bodies go in crossed, sprite B's as bodyA and sprite A's as bodyB, while joint1 and
        // joint2 keep the order of the entry.
        gear.bodyA = bodyB;
        gear.bodyB = bodyA;
        // The gear keeps raw pointers to both parts, which is why destroyGears runs before a part
        // is destroyed.
        gear.joint1 = partA->joint();
        gear.joint2 = partB->joint();
        gear.ratio = number(entry, "Ratio");
        definition = &gear;
        break;
    }
    case 5:
        wheel.motorSpeed = number(entry, "MotorSpeed");
        wheel.maxMotorTorque = number(entry, "MaxTorque");
        wheel.enableMotor = number(entry, "EnableMotor") != 0;
        wheel.Initialize(bodyA, bodyB, a, axisFrom(entry));
        // The spring's stiffness comes from the bodies' masses: they must be set first.
        LVBox2D::setWheelSpring(wheel, number(entry, "Frequency"), number(entry, "Damping"));
        definition = &wheel;
        break;
    case 6:
        weld.Initialize(bodyA, bodyB, a);
        LVBox2D::setWeldSpring(weld, number(entry, "Frequency"), number(entry, "Damping"));
        definition = &weld;
        break;
    case 7:
        // Box2D wants local anchors: the world anchors seen from each body.
        LVBox2D::makeRope(rope, bodyA, bodyB, bodyA->GetLocalPoint(a), bodyB->GetLocalPoint(b),
                          number(entry, "MaxLength"));
        definition = &rope;
        break;
    default:
        friction.Initialize(bodyA, bodyB, a);
        friction.maxForce = number(entry, "MaxForce");
        friction.maxTorque = number(entry, "MaxTorque");
        definition = &friction;
        break;
    }
    definition->collideConnected = collideConnected;
    LVBox2D::setUserData(*definition, this);
    m_joint = LVBox2D::createJoint(m_world, *definition);
    if (m_joint) {
        LVBox2D::setUserData(m_joint, this);
    }
}

// Returns true only when the Box2D joint was really destroyed; if the destruction is refused,
// m_joint is kept so that it can be tried again.
bool LVJoint::removeJointFromWorld()
{
    if (!m_joint) {
        return false;
    }
    b2Body* body = m_joint->GetBodyA() ? m_joint->GetBodyA() : m_joint->GetBodyB();
    // Box2D cannot destroy joints while the world is locked during a step.
    if (!body || !body->GetWorld() || LVBox2D::isLocked(body->GetWorld())) {
        return false;
    }
    b2Joint* joint = m_joint;
    destroyGears(body->GetWorld(), [joint](b2Joint* coupled) { return coupled == joint; });
    if (!LVBox2D::destroyJoint(m_joint)) {
        return false;
    }
    m_joint = nullptr;
    return true;
}

void LVJoint::removeSelf()
{
    if (!m_loader) {
        return;
    }
    // In a locked world the record is only marked for later; it stays with the loader and keeps
    // its joint until then.
    if (LVBox2D::isLocked(m_world)) {
        LVSettings::sharedInstance()->markNodeForRemoval(this);
        return;
    }
    // The Box2D joint goes now, even while something else still holds this object (a joint
    // list of the sprite, for one).
    sg::SGRef<LVJoint> keep = this;
    // The reference in keep holds this object alive to the end of the method, even if removeJoint
    // drops the last other one. After forgetBox2dJoint the flag is false, so only the record is
    // removed.
    if (m_shouldDestroyJoint) {
        removeJointFromWorld();
    }
    m_loader->removeJoint(this);
}

// For a joint that Box2D has destroyed or will destroy with its body. Clearing both fields keeps
// the destructor and removeSelf from destroying it a second time.
void LVJoint::forgetBox2dJoint()
{
    m_joint = nullptr;
    m_shouldDestroyJoint = false;
}

// Gets a body ready to be destroyed. Box2D destroys the joints attached to a body along with it,
// so the records let go of them here; only the gears are destroyed directly.
void LVJoint::releaseJointsOfBody(b2Body* body)
{
    if (!body) {
        return;
    }
    // The records are collected first because destroying gears changes the body's joint list. The
    // counted references also keep each record alive while the loader drops it.
    std::vector<sg::SGRef<LVJoint>> records;
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        if (LVJoint* record = jointFromBox2dJoint(edge->joint)) {
            records.emplace_back(record);
        }
    }
    // A gear goes when either joint it couples touches this body, even if the gear itself is not
    // in the body's joint list.
    destroyGears(body->GetWorld(), [body](b2Joint* coupled) {
        return coupled->GetBodyA() == body || coupled->GetBodyB() == body;
    });
    for (LVJoint* record : records) {
        // Must come before removeSelf, which would otherwise destroy the Box2D joint itself. A
        // gear's record may be told twice, which changes nothing.
        record->forgetBox2dJoint();
        record->removeSelf();
    }
}

LVSprite* LVJoint::spriteA()
{
    // The sprite is found through the live joint, so the answer is null once the joint is gone.
    return m_joint ? LVSprite::spriteForBody(m_joint->GetBodyA()) : nullptr;
}

LVSprite* LVJoint::spriteB()
{
    return m_joint ? LVSprite::spriteForBody(m_joint->GetBodyB()) : nullptr;
}

bool LVJoint::isLVJoint(sg::SGObject* object)
{
    return dynamic_cast<LVJoint*>(object) != nullptr;
}

LVJoint* LVJoint::jointFromBox2dJoint(b2Joint* joint)
{
    // User data that is null or of another type gives null, and the three lookups below then
    // return their fallback values.
    return dynamic_cast<LVJoint*>(LVBox2D::userData(joint));
}

int LVJoint::tagOfBox2dJoint(b2Joint* joint)
{
    LVJoint* owner = jointFromBox2dJoint(joint);
    // A joint without a record gives -1, which a tag of -1 in the level would also give.
    return owner ? owner->tag() : -1;
}

int LVJoint::typeOfBox2dJoint(b2Joint* joint)
{
    LVJoint* owner = jointFromBox2dJoint(joint);
    // Joints are made only for types 0 to 8, so 9 cannot be mistaken for a real type.
    return owner ? owner->type() : 9;
}

std::string LVJoint::uniqueNameOfBox2dJoint(b2Joint* joint)
{
    LVJoint* owner = jointFromBox2dJoint(joint);
    return owner ? owner->uniqueName() : std::string();
}
