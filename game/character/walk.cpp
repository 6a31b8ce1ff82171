/*
 * Turns the held left and right buttons into facing, friction and a walk impulse. The handler
 * keeps the held state by facing and derives the engaged flag, which the frame step reads. That
 * step first replays missed pad changes through the handler, then runs the state machine, so both
 * work on the same input. The speed limit is written to the body directly, while the impulse is
 * only returned.
 */
#include "game/character/walk.h"

#include <cmath>

#include "game/character/character.h"
#include "level/physics/LVBox2D.h"

namespace pibo::character::observers {

namespace {

constexpr float kEpsilon = pibo::sprites::character::kEpsilon;

b2Vec2 rotated(const b2Vec2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return b2Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

} // namespace

walk::walk(pibo::sprites::character* owner) : observer(owner), m_state(owner)
{
    // isHeld reads with at(), which throws for a missing key, so both entries must exist from the
    // start.
    m_held[0] = false;
    m_held[1] = false;
}

void walk::handle(pibo::commons::notification::pad::button button, bool pressed)
{
    // m_padHeld stays untouched here, so step still sees the difference and replays it once the
    // walk is active.
    if (!isActive()) {
        return;
    }
    b2Body* body = hero->getBody();
    const float bodyGravityScale = body != nullptr ? body->GetGravityScale() : 0.0f;
    // A held button keeps its screen direction when the hero has turned over.
    const unsigned int cls = bodyGravityScale < 0.0f ? 1 : 2;
    if (m_gravityClass == 0) {
        m_gravityClass = cls;
    }
    // Right held upright sits in entry 0, but turned over it maps to entry 1. Without the swap its
    // release would clear the wrong entry and leave the hero walking.
    if (m_gravityClass != cls) {
        m_gravityClass = cls;
        std::swap(m_held[0], m_held[1]);
    }
    const bool inverted = bodyGravityScale < 0.0f;
    int key = 0;
    if (button == pibo::commons::notification::pad::right) {
        key = inverted ? 1 : 0;
    } else if (button == pibo::commons::notification::pad::left) {
        key = inverted ? 0 : 1;
    } else {
        return;
    }
    m_padHeld[button] = pressed;
    if (pressed) {
        m_held[key] = true;
        hero->setFlipX(key == 1);
    } else {
        m_held[key] = false;
        if (m_held[1 - key]) {
            hero->setFlipX(key != 1);
        }
    }
    const bool newMoving = m_held[0] || m_held[1];
    if (newMoving == engaged) {
        return;
    }
    engaged = newMoving;
    if (body == nullptr) {
        return;
    }
    // Slides without friction while a direction is held, brakes when none is.
    const float friction = (engaged ? 0.0f : 1.0f) * hero->getStateInfo()->friction;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        f->SetFriction(friction);
    }
    // Box2D mixes friction when a contact is created, so contacts that already exist would keep
    // the old value without this.
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        contact->SetFriction(
            std::sqrt(contact->GetFixtureA()->GetFriction() * contact->GetFixtureB()->GetFriction()));
    }
}

b2Vec2 walk::step(b2Vec2 n, float dt, const bool& doubleJumpRequested,
                  std::string pushedAnimation, bool takeoff)
{
    using namespace pibo::commons::notification;
    if (isActive()) {
        for (pad::button b : {pad::left, pad::right}) {
            const bool held = pad::notifier::instance().isHeld(b);
            if (held != m_padHeld[b]) {
                handle(b, held);
            }
        }
    }
    const float len = n.Length();
    const bool onGround = len > kEpsilon;
    m_state.step(onGround, engaged, doubleJumpRequested, pushedAnimation, takeoff);
    b2Body* body = hero->getBody();
    if (body == nullptr) {
        return b2Vec2(0.0f, 0.0f);
    }
    LVCharacterStateInfo* record = hero->getStateInfo();
    const float mg = body->GetMass() * body->GetGravityScale();
    const b2Vec2 gravity = body->GetWorld()->GetGravity();
    if (body->GetType() == b2_dynamicBody) {
        const float moving = engaged ? 1.0f : 0.0f;
        // With len 1 this equals the weight Box2D adds, with opposite sign; in the air len is near
        // 0 and gravity keeps acting.
        LVBox2D::applyForce(body, (-moving * len * mg) * gravity, body->GetWorldCenter());
    }
    if (!onGround) {
        const float g = gravity.Length();
        n = g > 0.0f ? b2Vec2(-gravity.x / g, -gravity.y / g) : b2Vec2(0.0f, 1.0f);
    }
    const b2Vec2 v = body->GetLinearVelocity();
    const b2Vec2 vt = v - (b2Dot(v, n) / b2Dot(n, n)) * n;
    const bool flipped = hero->isFlipX();
    // The quarter turn maps travel in the facing direction onto n. Unflipped with n (0, 1),
    // velocity (5, 0) becomes (0, 5) and speed is 5; (-5, 0) ends up opposite to n and speed is 0.
    b2Vec2 w = rotated(vt, flipped ? -1.5707964f : 1.5707964f);
    float length = 0.0f;
    if (!(w.Length() < kEpsilon)) {
        length = w.Length();
        w.Normalize();
    }
    const float speed = (w - n).Length() < kEpsilon ? length : 0.0f;
    float magnitude =
        mg * (engaged ? 1.0f : 0.0f) * ((len + 9.0f) * (dt * record->walkImpulseMagnitude));
    if (!(speed < record->velocityMax)) {
        magnitude = 0.0f;
        // Only a real speed is scaled: a record without velocityMax (0) would divide 0 by
        // 0 and spread NaN through the world.
        if (body->GetType() != b2_staticBody && speed > kEpsilon) {
            // The whole velocity shrinks, the part along n included: with a limit of 6 and a speed
            // of 8, (8, 4) becomes (6, 3).
            body->SetLinearVelocity((record->velocityMax / speed) * v);
        }
    }
    // A ratio of 1 turns n by a right angle, so unflipped (0, 1) becomes (1, 0); a smaller
    // positive ratio leans the impulse towards n.
    const float angle =
        static_cast<float>(static_cast<double>(record->walkNormalRotationRatio) *
                           (3.14159265358979323846 / 2.0)) *
        (flipped ? 1.0f : -1.0f);
    return magnitude * rotated(n, angle);
}

} // namespace pibo::character::observers
