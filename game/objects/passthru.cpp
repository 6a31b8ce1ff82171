/*
 * Decides for each platform which bodies may pass through it. BeginContact judges a new contact
 * and may mark its body as passing, PreSolve disables the contacts of marked bodies, and
 * EndContact clears the mark with the body's last contact. A process-wide set of living platforms
 * lets the sprite's pass-through flag reflect all of them together.
 */
#include "game/objects/passthru.h"

#include "game/commons/contact.h"
#include "game/physics/OneWayRule.h"
#include "level/physics/LVBox2D.h"

namespace pibo::sprites {


namespace {

std::set<passthru*>& platforms()
{
    static std::set<passthru*> all;
    return all;
}

void setFlag(b2Body* body, bool passing)
{
    // A body whose user data is not a game sprite has no flag to set, but the platform still
    // tracks it as passing.
    if (auto* sprite = dynamic_cast<GameSpriteBase*>(LVBox2D::userData(body))) {
        sprite->setPassThrough(passing);
    }
}

} // namespace

passthru::passthru()
{
    pibo::commons::contact::listeners::instance().insert(this);
    platforms().insert(this);
}

passthru::~passthru()
{
    platforms().erase(this);
    pibo::commons::contact::listeners::instance().erase(this);
}

bool passthru::passingAnyPlatform(const b2Body* body)
{
    for (const passthru* p : platforms()) {
        if (p->isPassing(body)) {
            return true;
        }
    }
    return false;
}

b2Fixture* passthru::otherFixture(b2Contact* contact) const
{
    b2Body* own = getBody();
    if (!own || !contact) {
        return nullptr;
    }
    b2Fixture* other = nullptr;
    if (contact->GetFixtureA()->GetBody() == own) {
        other = contact->GetFixtureB();
    } else if (contact->GetFixtureB()->GetBody() == own) {
        other = contact->GetFixtureA();
    }
    // Sensors are ignored, so a body overlapping only with a sensor is neither recorded nor
    // judged.
    return other && !other->IsSensor() ? other : nullptr;
}

void passthru::BeginContact(b2Contact* contact)
{
    b2Fixture* other = otherFixture(contact);
    if (!other) {
        return;
    }
    // Recorded even when the body lands, because EndContact looks here for the body's remaining
    // contacts.
    m_contacts.insert(contact);
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const int count = contact->GetManifold()->pointCount;
    // Only the first count points of the manifold are filled in. A contact judged as landing does
    // not cancel a pass that another fixture of the same body has begun.
    if (pibo::physics::passesThrough(getBody(), other->GetBody(), world.points, count)) {
        m_passing.insert(other->GetBody());
        setFlag(other->GetBody(), true);
    }
}

void passthru::PreSolve(b2Contact* contact, const b2Manifold*)
{
    b2Fixture* other = otherFixture(contact);
    if (!other) {
        return;
    }
    // Box2D enables a contact again at each update, so the pass has to be renewed in every
    // PreSolve.
    contact->SetEnabled(!isPassing(other->GetBody()));
}

void passthru::EndContact(b2Contact* contact)
{
    b2Fixture* other = otherFixture(contact);
    if (!other) {
        return;
    }
    // Erased before the search below, which would otherwise find the ending contact itself and
    // never clear the pass.
    m_contacts.erase(contact);
    b2Body* body = other->GetBody();
    for (b2Contact* c : m_contacts) {
        if (c->GetFixtureA()->GetBody() == body || c->GetFixtureB()->GetBody() == body) {
            // A body with two fixtures in the platform keeps passing when the first one leaves;
            // the second one's end clears it.
            return;
        }
    }
    m_passing.erase(body);
    // Another platform the body is still passing keeps the flag up.
    if (!passingAnyPlatform(body)) {
        setFlag(body, false);
    }
}

} // namespace pibo::sprites
