/*
 * Builds the hero from its level entry, reshapes its physics fixtures and moves it by impulses. A
 * shared state record holds the tuning: setStateInfo passes gravity scale and damping to the body,
 * while the jump step and inclineImpulse read their values from the record. In updateMotion the
 * foot probe gives the ground normal first, then the jump and walk steps turn it into impulses
 * that are summed and applied once. postInit has to come before that, since it activates and
 * reshapes the body. The trail lives in the layer, so hero and trail each clear the other's
 * pointer when they go.
 */
#include "game/character/character.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "level/physics/LVBox2D.h"

namespace pibo::sprites {

namespace {

// Calls f on each element of one of Box2D's intrusive lists.
template <class T, class F> void walkList(T* first, F f)
{
    // GetNext is read after f returns, so f must not destroy the element or take it out of its
    // list.
    for (T* element = first; element != nullptr; element = element->GetNext()) {
        f(element);
    }
}
template <class F> void walkContacts(b2ContactEdge* first, F f)
{
    // Contact edges link through a public next field instead of GetNext, hence this separate walk.
    for (b2ContactEdge* edge = first; edge != nullptr; edge = edge->next) {
        f(edge);
    }
}

} // namespace

character* character::spriteWithDictionary(sg::SGDictionary* dictionary)
{
    return factory<character>::spriteWithDictionary(dictionary);
}

character* character::batchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
{
    return factory<character>::batchSpriteWithDictionary(dictionary, batch);
}

character::character() : m_walk(this), m_jump(this), m_foot(this, "sensor")
{
    // Stays hidden until state::appearOnGround shows the hero at its first landing.
    setVisible(false);
}

character::~character()
{
    if (m_trail != nullptr) {
        // The layer can keep the trail alive after the hero; without the detach its next update
        // would read a destroyed hero.
        m_trail->detach();
        m_trail = nullptr;
    }
}

LVCharacterStateInfo* character::builtInStateInfo()
{
    // Filled once, on the first call, and never freed, so a hero can keep the bare pointer. All
    // heroes share this one record and readZoneStateInfo copies from it: writing through the
    // pointer would change the defaults for everyone.
    static LVCharacterStateInfo* s_builtIn = [] {
        auto* record = new LVCharacterStateInfo();
        record->jetPacked = false;
        record->restitution = 0.0f;
        record->sound.clear();
        record->jumpDelayTime = 0.2f;
        // With 0 here the angle in inclineImpulse is 0, so impulses pass through untilted.
        record->walkInclinaisonMax = 0.0f;
        record->walkNormalRotationRatio = 1.3f;
        record->jumpImpulseMagnitude = 0.68f;
        record->linearDamping = 2.3f;
        record->velocityMax = 16.98f;
        record->density = 0.0f;
        record->walkImpulseMagnitude = 1.5f;
        record->gravityScale = 5.0f;
        record->friction = 10.0f;
        return record;
    }();
    return s_builtIn;
}

void character::readZoneStateInfo(LVCharacterStateInfo* record, sg::SGDictionary* spriteEntry)
{
    if (record == nullptr) {
        return;
    }
    *record = *builtInStateInfo();
    // A missing key or a value that is not a dictionary gives null at either level, and the record
    // then keeps the built-in values copied just above.
    auto* info = spriteEntry != nullptr
                     ? dynamic_cast<sg::SGDictionary*>(spriteEntry->objectForKey("CustomClassInfo"))
                     : nullptr;
    auto* properties =
        info != nullptr ? dynamic_cast<sg::SGDictionary*>(info->objectForKey("ClassRepresentation"))
                        : nullptr;
    if (properties != nullptr) {
        record->setPropertiesFromDictionary(properties);
    }
}

float character::life()
{
    LVCharacterInfo* info = getInfo();
    return info != nullptr ? info->life : 0.0f;
}

void character::hit(float damage)
{
    if (LVCharacterInfo* info = getInfo()) {
        // Life 3 with damage 5 gives max(0, -2) = 0. At 0 the state machine starts the death
        // animation and updateMotion stops applying impulses.
        info->life = std::max(0.0f, info->life - damage);
    }
}

LVCharacterStateInfo* character::getStateInfo()
{
    // Going through setStateInfo, not a plain assignment, also gives the body the built-in gravity
    // scale and damping. Callers may rely on a non-null result.
    if (m_stateInfo == nullptr) {
        setStateInfo(builtInStateInfo());
    }
    return m_stateInfo;
}

void character::setStateInfo(LVCharacterStateInfo* record)
{
    if (record == nullptr) {
        return;
    }
    // The record is kept by pointer, so it must outlive its use here. Having no record counts as
    // upright: a first record with scale -5 asks for a turn, as does going from 5 to -5, while 5
    // to 3 does not.
    const bool wasInverted = m_stateInfo != nullptr && m_stateInfo->gravityScale < 0.0f;
    m_stateInfo = record;
    const bool isInverted = record->gravityScale < 0.0f;
    m_turnPending = wasInverted != isInverted;
    if (m_body != nullptr) {
        m_body->SetGravityScale(record->gravityScale);
        m_body->SetLinearDamping(record->linearDamping);
    }
}

void character::applyStateMaterial(b2Fixture* fixture)
{
    LVCharacterStateInfo* record = getStateInfo();
    fixture->SetFriction(record->friction);
    // SetDensity only stores the value; Box2D works it into the body's mass when the mass data is
    // next reset.
    fixture->SetDensity(record->density);
    fixture->SetRestitution(record->restitution);
}

void character::postInit()
{
    // Called for its side effect: if no record is set yet, the built-in one is installed and the
    // body tuned by it.
    getStateInfo();
    setVisible(false);
    if (getInfo() == nullptr) {
        sg::SGLog("ERROR: the hero %s has no LVCharacterInfo record", uniqueName().c_str());
    }
    if (m_body == nullptr) {
        sg::SGLog("ERROR: the hero %s has no body", uniqueName().c_str());
        return;
    }
    LVBox2D::setActive(m_body, true);
    m_body->SetAwake(true);
    // Bullet mode extends continuous collision to other moving bodies, so a fast hero does not
    // tunnel through them, and fixed rotation stops contacts from tipping it over.
    m_body->SetBullet(true);
    m_body->SetFixedRotation(true);
    m_body->SetSleepingAllowed(false);

    // The body box is cut to leave room for the foot wheel below it and the sensor under
    // the wheel; the mass stays as the level gave it.
    b2Fixture* body = fixtureWithName("body");
    b2Fixture* foot = fixtureWithName("foot");
    b2Fixture* sensor = fixtureWithName("sensor");
    if (body == nullptr || body->GetShape()->GetType() != b2Shape::e_polygon) {
        sg::SGLog("ERROR: the hero's fixture \"body\" is missing or not a polygon");
    } else {
        auto* polygon = static_cast<b2PolygonShape*>(body->GetShape());
        b2AABB box;
        b2Transform identity;
        // The identity transform gives the box in the body's own coordinates, the ones the shapes
        // are stored in.
        identity.SetIdentity();
        polygon->ComputeAABB(&box, identity, 0);
        const b2Vec2 c = box.GetCenter();
        const b2Vec2 h = box.GetExtents();
        // For a box centred on (0, 0) with half extents 0.5 and 1, the body becomes 0.75 half high
        // around y 0.125, from -0.625 to 0.875. The foot below is a circle at y -0.5 with radius
        // 0.55, reaching down to -1.05, and the sensor spans y -1.5 to -0.5, so it sees ground
        // just under the wheel.
        LVBox2D::setBox(*polygon, h.x, h.y - 0.5f * h.x, b2Vec2(c.x, c.y + 0.25f * h.x), 0.0f,
                        "the hero's body");
        applyStateMaterial(body);
        if (foot == nullptr || foot->GetShape()->GetType() != b2Shape::e_circle) {
            sg::SGLog("ERROR: the hero's fixture \"foot\" is missing or not a circle");
        } else {
            auto* circle = static_cast<b2CircleShape*>(foot->GetShape());
            LVBox2D::setCircle(*circle, b2Vec2(c.x, c.y - h.y + h.x),
                               static_cast<float>(static_cast<double>(h.x) + 0.05),
                               "the hero's foot");
            applyStateMaterial(foot);
        }
        if (sensor == nullptr || sensor->GetShape()->GetType() != b2Shape::e_polygon) {
            sg::SGLog("ERROR: the hero's fixture \"sensor\" is missing or not a polygon");
        } else {
            LVBox2D::setBox(*static_cast<b2PolygonShape*>(sensor->GetShape()), h.x, h.x,
                            b2Vec2(c.x, c.y - h.y), 0.0f, "the hero's sensor");
            applyStateMaterial(sensor);
        }
    }
    // Also reaches fixtures with other names. It has to precede the contact walk, which mixes the
    // fixtures' new values.
    walkList(m_body->GetFixtureList(), [this](b2Fixture* f) { applyStateMaterial(f); });
    // A Box2D contact keeps the friction and restitution mixed when it was created, so contacts
    // that already exist are mixed again by the library's default rule. Friction 10 against 0.4
    // gives sqrt(4) = 2; restitution 0 against 0.3 gives 0.3.
    walkContacts(m_body->GetContactList(), [](b2ContactEdge* edge) {
        b2Contact* contact = edge->contact;
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        contact->SetFriction(std::sqrt(a->GetFriction() * b->GetFriction()));
        contact->SetRestitution(std::max(a->GetRestitution(), b->GetRestitution()));
    });
    // The reshaped fixtures take their new boxes in the broad phase now.
    LVBox2D::setTransform(m_body, m_body->GetPosition(), m_body->GetAngle());

    sg::SGRef<particle> trail;
    trail.adopt(new particle(this));
    if (trail->initWithFile(kTrailFile)) {
        if (sg::SGLayer* layer = getLayer()) {
            // From here the layer keeps the trail, and m_trail merely points at it. Without a file
            // or a layer m_trail stays null.
            layer->addChild(trail);
            m_trail = trail;
        }
    }
}

void character::drawDebug(b2Draw* draw)
{
    if (draw != nullptr) {
        m_foot.drawDebug(draw);
    }
}

void character::updateMotion(float dt)
{
    if (m_body == nullptr) {
        return;
    }
    const b2Vec2 n = m_foot.groundNormal();
    b2Vec2 impulse(0.0f, 0.0f);
    bool doubleJumpRequested = false;
    bool takeoff = false;
    // The jump step fills both flags by reference and the walk step takes them, so swapping the
    // two would pass on the false starting values.
    impulse += m_jump.step(n, dt, doubleJumpRequested, takeoff);
    // A copy, so that a setPushedAnimation call during the walk step cannot change the name under
    // it.
    const std::string pushed = m_pushedAnimation;
    impulse += m_walk.step(n, dt, doubleJumpRequested, pushed, takeoff);
    // Both steps run even for a dead hero; only the impulse is held back. A hero without an info
    // record has life 0 and is never pushed either.
    if (life() > kEpsilon) {
        LVBox2D::applyLinearImpulse(m_body, impulse, m_body->GetWorldCenter());
        LVBox2D::setActive(m_body, true);
    }
    if (m_turnPending) {
        // Half a turn about the body's origin also mirrors the hero left to right; toggling the
        // flip afterwards undoes that, so it keeps facing the same way.
        const float angle =
            static_cast<float>(static_cast<double>(m_body->GetAngle()) + 3.14159265358979323846);
        LVBox2D::setTransform(m_body, m_body->GetPosition(), angle);
        m_turnPending = false;
        setFlipX(!isFlipX());
    }
}

void character::moveTo(const b2Vec2& position, bool flip)
{
    if (m_body != nullptr) {
        const b2Vec2 offset(flip ? 1.0f : -1.0f, 1.0f);
        LVBox2D::setTransform(m_body, position + offset, m_body->GetAngle());
    }
    setFlipX(flip);
}

b2Vec2 character::inclineImpulse(const b2Vec2& impulse)
{
    if (m_body == nullptr) {
        return impulse;
    }
    LVCharacterStateInfo* record = getStateInfo();
    const float vx = m_body->GetLinearVelocity().x;
    // The sign of vx, or vx itself when it is almost 0, which avoids dividing by zero and leaves
    // practically no tilt.
    const float s = std::fabs(vx) < kEpsilon ? vx : vx / std::fabs(vx);
    const float a = s * record->walkInclinaisonMax * record->velocityMax;
    const float c = std::cos(a);
    const float sn = std::sin(a);
    // With walkInclinaisonMax 0.01 and velocityMax 16.98, moving right gives an angle of 0.1698
    // radians, and an impulse of (0, 1) becomes about (0.169, 0.986).
    return b2Vec2(c * impulse.x + sn * impulse.y, -sn * impulse.x + c * impulse.y);
}

// The trail.

character::particle::~particle()
{
    // The layer that owns the trail may go before the hero: the hero then forgets it.
    if (m_hero != nullptr && m_hero->m_trail == this) {
        m_hero->m_trail = nullptr;
    }
    unscheduleUpdate();
}

bool character::particle::initWithFile(const char* file)
{
    if (!init()) {
        return false;
    }
    m_system = sg::SGParticleSystemQuad::create(file);
    if (m_system == nullptr) {
        return false;
    }
    m_system->setPositionType(sg::kSGPositionTypeRelative);
    if (m_hero != nullptr) {
        m_system->setPosition(m_hero->getPosition());
    }
    // Kept because update overwrites the system's sizes each frame; scaling the current sizes
    // instead would compound.
    m_baseStartSize = m_system->getStartSize();
    m_baseEndSize = m_system->getEndSize();
    addChild(m_system);
    scheduleUpdate();
    return true;
}

void character::particle::update(float dt)
{
    sg::SGNode::update(dt);
    if (m_hero == nullptr || m_system == nullptr) {
        return;
    }
    const sg::SGPoint feet = m_hero->getPosition();
    const sg::SGPoint target(feet.x, feet.y - m_hero->imageRect().size.height * 0.5f);
    const sg::SGPoint from = m_system->getPosition();
    float dx = target.x - from.x;
    float dy = target.y - from.y;
    // Beyond one unit the trail covers half the gap per frame, otherwise all of it: a gap of 8
    // goes 4, 2, 1, then 0.
    if (std::sqrt(dx * dx + dy * dy) > 1.0f) {
        dx *= 0.5f;
        dy *= 0.5f;
    }
    m_system->setPosition(sg::SGPoint(from.x + dx, from.y + dy));
    b2Body* body = m_hero->getBody();
    const float speed = body != nullptr ? body->GetLinearVelocity().Length() : 0.0f;
    // At speed 5 both sizes are halved, from 10 up they are full, and at rest or without a body
    // they are 0.
    const float f = speed > 10.0f ? 1.0f : speed / 10.0f;
    m_system->setStartSize(m_baseStartSize * f);
    m_system->setEndSize(f * m_baseEndSize);
    m_system->setStartSizeVar(0.0f);
    m_system->setEndSizeVar(0.0f);
}

} // namespace pibo::sprites
