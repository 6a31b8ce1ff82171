// The Box2D body and fixtures of a level sprite.
#include <cmath>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVFixture.h"
#include "level/sprites/LVJoint.h"
#include "level/sprites/LVSprite.h"

namespace {

// Dampings below zero would make the body speed up without end.
float damping(float value, const char* key)
{
    // The finite test is needed beside the comparison, because NaN is not less than zero and would
    // pass. So -0.5, NaN and infinity all give 0, while 0.3 is returned as it is.
    if (!std::isfinite(value) || value < 0.0f) {
        sg::SGLog("LevelLoader WARNING: \"%s\" of %g is not a damping; 0 used", key, value);
        return 0.0f;
    }
    return value;
}

// Maps the document's number to a Box2D type. Numbers other than 1 and 2 become static. The caller
// handles 3 before it gets here.
b2BodyType bodyType(int type)
{
    switch (type) {
    case 1:
        return b2_kinematicBody;
    case 2:
        return b2_dynamicBody;
    default:
        return b2_staticBody;
    }
}

} // namespace

// Reads the settings into fields, creates the body from them, copies the shapes and builds the
// fixtures, in that order, since each step uses the result of the one before.
void LVSprite::createBodyFromDictionary(sg::SGDictionary* physics)
{
    m_shapeDictionaries = nullptr;
    // The pointer is only forgotten and no body is destroyed, so a sprite that already has one
    // must go through removeBodyFromWorld first.
    m_body = nullptr;
    if (!physics || !LVSettings::sharedInstance()->activeBox2dWorld()) {
        return;
    }
    // The settings are kept in fields, not just applied, because createBody runs again when a type
    // change finds no body.
    m_fixedRotation = LVDictionaryBoolForKey(physics, LVKey::FixedRot);
    m_gravityScale = LVDictionaryFloatForKey(physics, LVKey::GravityScale);
    m_canSleep = LVDictionaryBoolForKey(physics, LVKey::CanSleep);
    m_bullet = LVDictionaryBoolForKey(physics, LVKey::IsBullet);
    sg::SGPoint velocity = LVDictionaryPointForKey(physics, LVKey::LinearVelocity);
    m_linearVelocity.Set(velocity.x, velocity.y);
    m_angularVelocity = LVDictionaryFloatForKey(physics, LVKey::AngularVelocity);
    m_linearDamping = damping(LVDictionaryFloatForKey(physics, LVKey::LinearDamping),
                              LVKey::LinearDamping);
    m_angularDamping = damping(LVDictionaryFloatForKey(physics, LVKey::AngularDamping),
                               LVKey::AngularDamping);
    const int type = LVDictionaryIntForKey(physics, LVKey::Type);
    // Type 3 means no body. The settings above are already stored, so a later makeDynamic,
    // makeStatic or makeKinematic still uses them.
    if (type == 3) {
        return;
    }
    m_physicsSprite = true;
    createBody(bodyType(type));

    sg::SGArray* shapes = LVDictionaryArrayForKey(physics, LVKey::ComplexShapes);
    if (shapes) {
        // createFixtures reads the shapes again at each change of scale, so the sprite keeps its
        // own copies.
        sg::SGArray* copies = sg::SGArray::createWithCapacity(shapes->count());
        for (unsigned int i = 0; i < shapes->count(); ++i) {
            // Only dictionaries get into the copies, and the static_cast in createFixtures relies
            // on that.
            if (auto* shape = dynamic_cast<sg::SGDictionary*>(shapes->objectAtIndex(i))) {
                copies->addObject(sg::SGDictionary::createWithDictionary(shape));
            } else {
                sg::SGLog("LevelLoader WARNING: a shape of sprite %s is not a dictionary; "
                          "skipped",
                          m_uniqueName.c_str());
            }
        }
        m_shapeDictionaries = copies;
    }
    // The array must exist before the next call, which returns at once without it.
    m_fixtures = sg::SGArray::create();
    createFixtures();
}

// Creates the body, without fixtures, at the sprite's present position and rotation. m_body may
// still be null afterwards, when there is no active world or the creation fails, so callers check
// it.
void LVSprite::createBody(b2BodyType type)
{
    b2World* world = LVSettings::sharedInstance()->activeBox2dWorld();
    if (!world) {
        return;
    }
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    b2BodyDef def;
    def.type = type;
    // Converts scene units to metres. With a ratio of 32, a sprite at x 320 gets a body at x 10.
    def.position.Set(getPosition().x / ratio, getPosition().y / ratio);
    // The factor is pi/180 and turns degrees into radians. The sign flips because sprites turn
    // clockwise and Box2D counterclockwise, so a rotation of 90 becomes about -1.57.
    def.angle = getRotation() * -0.017453292f;
    // This link leads from a body in a Box2D list back to its sprite. destroyBodyNow has to cut it
    // when the body outlives the sprite.
    LVBox2D::setUserData(def, this);
    m_body = LVBox2D::createBody(world, def);
    if (!m_body) {
        return;
    }
    m_body->SetFixedRotation(m_fixedRotation);
    // A sprite whose physics properties were never read has a gravity scale of 0, so it does not
    // fall even when made dynamic.
    m_body->SetGravityScale(std::isfinite(m_gravityScale) ? m_gravityScale : 0.0f);
    m_body->SetSleepingAllowed(m_canSleep);
    m_body->SetBullet(m_bullet);
    // One bad component drops the whole vector, and the body starts at rest.
    if (std::isfinite(m_linearVelocity.x) && std::isfinite(m_linearVelocity.y)) {
        m_body->SetLinearVelocity(m_linearVelocity);
    }
    if (std::isfinite(m_angularVelocity)) {
        m_body->SetAngularVelocity(m_angularVelocity);
    }
    // The dampings need no test here: they start at 0 and are checked when read.
    m_body->SetLinearDamping(m_linearDamping);
    m_body->SetAngularDamping(m_angularDamping);
}

// Replaces all fixtures with new ones built from the shape copies. Changes made directly on the
// old fixtures, such as filters or sensor flags, are lost with them.
void LVSprite::createFixtures()
{
    if (!m_shapeDictionaries || !m_fixtures || !m_body) {
        return;
    }
    // Box2D forbids changing fixtures during a step. Unlike a removal or a type change, the
    // rebuild is not put off: the old fixtures stay until the next call.
    if (LVBox2D::isLocked(m_body)) {
        sg::SGLog("ERROR: Cannot create fixture for body, because Box2d is Locked. Try changing "
                  "the location on where you want to change the body. e.g Try doing it at the "
                  "end of tick function");
        return;
    }
    // The records stay alive while Box2D reports the end of their fixtures' contacts.
    LVBox2D::destroyAllFixtures(m_body);
    // Other code may still hold a record after the array drops it, so each one must first let go
    // of its destroyed fixture.
    for (unsigned int i = 0; i < m_fixtures->count(); ++i) {
        static_cast<LVFixture*>(m_fixtures->objectAtIndex(i))->forgetFixture();
    }
    m_fixtures->removeAllObjects();
    for (unsigned int i = 0; i < m_shapeDictionaries->count(); ++i) {
        auto* shape = static_cast<sg::SGDictionary*>(m_shapeDictionaries->objectAtIndex(i));
        // A shape that yields no fixture is skipped, so there can be fewer records than shapes and
        // their indexes need not match.
        if (LVFixture* fixture = LVFixture::fixtureWithDictionary(shape, m_body, this)) {
            m_fixtures->addObject(fixture);
        }
    }
}

// Box2D shapes do not follow a node's scale, so the fixtures are rebuilt. The scale is set first
// because they are built from this sprite.
void LVSprite::transformScale(float scale)
{
    sg::SGNode::setScale(scale);
    if (m_body) {
        createFixtures();
    }
}

void LVSprite::transformScaleX(float scale)
{
    sg::SGNode::setScaleX(scale);
    if (m_body) {
        createFixtures();
    }
}

void LVSprite::transformScaleY(float scale)
{
    sg::SGNode::setScaleY(scale);
    if (m_body) {
        createFixtures();
    }
}

// An existing body just changes type and keeps its fixtures. Without one, a new body is created
// and its fixtures built from the shape copies.
void LVSprite::changeBodyType(b2BodyType type)
{
    b2World* world = m_body ? m_body->GetWorld() : LVSettings::sharedInstance()->activeBox2dWorld();
    if (LVBox2D::isLocked(world)) {
        // Only the latest request is kept: makeStatic followed by makeDynamic in the same step
        // ends as dynamic. applyDeferredBodyChanges later calls this method again with it.
        m_deferredBodyType = type;
        LVSettings::sharedInstance()->markBodyChange(this);
        return;
    }
    if (m_body) {
        LVBox2D::setType(m_body, type);
        return;
    }
    createBody(type);
    if (m_body && !m_fixtures) {
        m_fixtures = sg::SGArray::create();
    }
    createFixtures();
}

void LVSprite::makeDynamic() { changeBodyType(b2_dynamicBody); }
void LVSprite::makeStatic() { changeBodyType(b2_staticBody); }
void LVSprite::makeKinematic() { changeBodyType(b2_kinematicBody); }

void LVSprite::removeBody()
{
    if (m_body) {
        removeBodyFromWorld();
    }
}

// Destroys the body and detaches the joints and fixture records that refer to it. The shape copies
// stay, so a later type change can build the body again.
bool LVSprite::removeBodyFromWorld()
{
    if (!m_body || !m_body->GetWorld()) {
        return false;
    }
    if (LVBox2D::isLocked(m_body)) {
        m_deferredBodyRemoval = true;
        LVSettings::sharedInstance()->markBodyChange(this);
        return false;
    }
    // Box2D destroys a body's joints along with it, so the joint objects must release theirs first
    // or they would point at freed memory.
    LVJoint::releaseJointsOfBody(m_body);
    LVBox2D::destroyBody(m_body);
    m_body = nullptr;
    m_deferredBodyRemoval = false;
    // The records remain in the array without a fixture until createFixtures clears them for a new
    // body.
    if (m_fixtures) {
        for (unsigned int i = 0; i < m_fixtures->count(); ++i) {
            static_cast<LVFixture*>(m_fixtures->objectAtIndex(i))->forgetFixture();
        }
    }
    return true;
}

void LVSprite::destroyBodyNow()
{
    if (!m_body) {
        return;
    }
    sg::SGLog("ERROR: sprite %s destroyed while its world steps; its body is left behind",
              m_uniqueName.c_str());
    // The world keeps the body, and a callback or query that followed its user data would reach a
    // sprite that no longer exists. The fixtures carry links of their own, which the loop below
    // cuts.
    LVBox2D::setUserData(m_body, nullptr);
    for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        LVBox2D::setUserData(f, nullptr);
    }
    m_body = nullptr;
}

void LVSprite::applyDeferredBodyChanges()
{
    // A pending removal wins over a pending type change, which is dropped because there will be no
    // body left to change.
    if (m_deferredBodyRemoval) {
        // Cleared before the call, since removeBodyFromWorld sets it again if the world is still
        // locked.
        m_deferredBodyRemoval = false;
        m_deferredBodyType = -1;
        removeBodyFromWorld();
        return;
    }
    // Static is 0 in Box2D, so -1 marks that nothing is pending and the test must include zero.
    if (m_deferredBodyType >= 0) {
        b2BodyType type = static_cast<b2BodyType>(m_deferredBodyType);
        m_deferredBodyType = -1;
        changeBodyType(type);
    }
}

// The order is that of Box2D's list, which puts the newest fixture first: shapes created as A, B
// are listed as B, A, the reverse of fixtureRecords.
std::vector<std::string> LVSprite::fixtureNames()
{
    std::vector<std::string> names;
    for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (LVFixture* fixture = LVFixture::fixtureForBox2dFixture(f)) {
            names.push_back(fixture->name());
        }
    }
    return names;
}

// The pointers are borrowed from the records, so do not keep them across a change of scale, which
// replaces those records.
std::vector<LVFixture*> LVSprite::fixtures()
{
    std::vector<LVFixture*> list;
    for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (LVFixture* fixture = LVFixture::fixtureForBox2dFixture(f)) {
            list.push_back(fixture);
        }
    }
    return list;
}

namespace {

// Every Box2D fixture of the body, or those whose record has that name.
template <typename Change>
void changeFilters(b2Body* body, const std::string* name, Change&& change)
{
    for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        // A null name selects all fixtures, even those without a record. With a name, each match
        // is changed, not just the first.
        if (name) {
            LVFixture* fixture = LVFixture::fixtureForBox2dFixture(f);
            if (!fixture || fixture->name() != *name) {
                continue;
            }
        }
        // The whole filter is read, changed in one field and written back, so the other two fields
        // survive.
        b2Filter filter = f->GetFilterData();
        change(filter);
        f->SetFilterData(filter);
    }
}

} // namespace

void LVSprite::setCollisionFilterCategory(uint16_t category)
{
    changeFilters(m_body, nullptr, [&](b2Filter& f) { f.categoryBits = category; });
}

void LVSprite::setCollisionFilterCategory(uint16_t category, const std::string& fixtureName)
{
    changeFilters(m_body, &fixtureName, [&](b2Filter& f) { f.categoryBits = category; });
}

void LVSprite::setCollisionFilterMask(uint16_t mask)
{
    changeFilters(m_body, nullptr, [&](b2Filter& f) { f.maskBits = mask; });
}

void LVSprite::setCollisionFilterMask(uint16_t mask, const std::string& fixtureName)
{
    changeFilters(m_body, &fixtureName, [&](b2Filter& f) { f.maskBits = mask; });
}

void LVSprite::setCollisionFilterGroup(int16_t group)
{
    changeFilters(m_body, nullptr, [&](b2Filter& f) { f.groupIndex = group; });
}

void LVSprite::setCollisionFilterGroup(int16_t group, const std::string& fixtureName)
{
    changeFilters(m_body, &fixtureName, [&](b2Filter& f) { f.groupIndex = group; });
}

void LVSprite::setSensor(bool sensor)
{
    for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        f->SetSensor(sensor);
    }
}

// Changes each fixture with that tag, while the version taking a name stops at its first match.
void LVSprite::setSensor(bool sensor, int fixtureTag)
{
    for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        LVFixture* fixture = LVFixture::fixtureForBox2dFixture(f);
        if (fixture && fixture->tag() == fixtureTag) {
            f->SetSensor(sensor);
        }
    }
}

void LVSprite::setSensor(bool sensor, const std::string& fixtureName)
{
    for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        LVFixture* fixture = LVFixture::fixtureForBox2dFixture(f);
        if (fixture && fixture->name() == fixtureName) {
            f->SetSensor(sensor);
            // With several fixtures of the same name, only the first in Box2D's list changes,
            // which is the newest of them.
            return;
        }
    }
}

// Box2D lists a contact once the bounding boxes overlap, so this can be true before the shapes
// themselves touch.
bool LVSprite::hasContacts() { return m_body && m_body->GetContactList(); }

// Null means no contacts, while an empty array means contacts with bodies that are not sprites. A
// sprite is listed once per contact, so two touching fixture pairs list it twice.
sg::SGArray* LVSprite::contactSprites()
{
    if (!m_body || !m_body->GetContactList()) {
        return nullptr;
    }
    sg::SGArray* list = sg::SGArray::create();
    for (b2ContactEdge* edge = m_body->GetContactList(); edge; edge = edge->next) {
        if (LVSprite* other = spriteForBody(edge->other)) {
            list->addObject(other);
        }
    }
    return list;
}

sg::SGArray* LVSprite::contactBeziers()
{
    if (!m_body || !m_body->GetContactList()) {
        return nullptr;
    }
    sg::SGArray* list = sg::SGArray::create();
    for (b2ContactEdge* edge = m_body->GetContactList(); edge; edge = edge->next) {
        if (LVBezier* other = LVBezier::bezierOfBody(edge->other)) {
            list->addObject(other);
        }
    }
    return list;
}

namespace {

// The records of the contact's fixtures on the other body and on this one.
struct ContactSides
{
    LVSprite* other = nullptr;
    LVFixture* otherFixture = nullptr;
    LVFixture* ownFixture = nullptr;
};

// Box2D may put either body's fixture first in a contact, so the body of fixture A decides which
// side is the other one. Either record can be null.
ContactSides sides(b2ContactEdge* edge)
{
    ContactSides s;
    s.other = LVSprite::spriteForBody(edge->other);
    b2Fixture* a = edge->contact->GetFixtureA();
    b2Fixture* b = edge->contact->GetFixtureB();
    bool aIsOther = a->GetBody() == edge->other;
    s.otherFixture = LVFixture::fixtureForBox2dFixture(aIsOther ? a : b);
    s.ownFixture = LVFixture::fixtureForBox2dFixture(aIsOther ? b : a);
    return s;
}

// Returns the other side's record for the first contact that matches. The other sprite is checked
// beforehand, so match may use it freely. match must itself require otherFixture, or a hit would
// return null and look like a miss.
template <typename Match> LVFixture* findContact(b2Body* body, Match&& match)
{
    for (b2ContactEdge* edge = body ? body->GetContactList() : nullptr; edge; edge = edge->next) {
        ContactSides s = sides(edge);
        if (s.other && match(s)) {
            return s.otherFixture;
        }
    }
    return nullptr;
}

} // namespace

// With several matching contacts, the first in Box2D's contact list decides which fixture is
// returned.
LVFixture* LVSprite::fixtureInContactWithSpriteTag(int tag)
{
    return findContact(m_body, [&](const ContactSides& s) {
        return s.otherFixture && s.other->getTag() == tag;
    });
}

LVFixture* LVSprite::fixtureInContactWithSpriteNamed(const std::string& uniqueName)
{
    return findContact(m_body, [&](const ContactSides& s) {
        return s.otherFixture && s.other->uniqueName() == uniqueName;
    });
}

bool LVSprite::isInContactWithFixtureTag(int spriteTag, int fixtureTag)
{
    return findContact(m_body, [&](const ContactSides& s) {
               return s.otherFixture && s.other->getTag() == spriteTag &&
                      s.otherFixture->tag() == fixtureTag;
           }) != nullptr;
}

bool LVSprite::isInContactWithFixtureName(int spriteTag, const std::string& fixtureName)
{
    return findContact(m_body, [&](const ContactSides& s) {
               return s.otherFixture && s.other->getTag() == spriteTag &&
                      s.otherFixture->name() == fixtureName;
           }) != nullptr;
}

// Both ends must match in the same contact. With own tag 1, sprite tag 5 and other tag 2, a
// contact between own fixture 3 and that sprite's fixture 2 does not count.
bool LVSprite::isFixtureTagInContact(int ownFixtureTag, int spriteTag, int otherFixtureTag)
{
    return findContact(m_body, [&](const ContactSides& s) {
               return s.otherFixture && s.ownFixture && s.other->getTag() == spriteTag &&
                      s.otherFixture->tag() == otherFixtureTag &&
                      s.ownFixture->tag() == ownFixtureTag;
           }) != nullptr;
}

bool LVSprite::isFixtureNameInContact(const std::string& ownFixtureName, int spriteTag,
                                      const std::string& otherFixtureName)
{
    return findContact(m_body, [&](const ContactSides& s) {
               return s.otherFixture && s.ownFixture && s.other->getTag() == spriteTag &&
                      s.otherFixture->name() == otherFixtureName &&
                      s.ownFixture->name() == ownFixtureName;
           }) != nullptr;
}
