#pragma once
// A one-way platform (tag 4): a body that meets it from below, or slowly at the height
// of its surface, passes through; one that comes down onto it lands. It judges every
// contact of the world once, as it begins, for any body, and keeps the contacts of a
// passing body disabled until its last contact with the platform ends. A body passing
// several platforms keeps its pass-through flag until it has left all of them.
#include <set>

#include "game/sprites/GameSprite.h"
#include "level/custom-classes/LVCustomClasses.h"

namespace pibo::sprites {

class passthru : public GameSprite<4, LVPassthruInfo>
{
public:
    passthru();
    ~passthru() override;

    // No particle effect.
    void postInit() override {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    bool isPassing(const b2Body* body) const { return m_passing.count(body) != 0; }
    std::size_t recordedContacts() const { return m_contacts.size(); }
    // Whether any platform of the process lets the body pass now.
    static bool passingAnyPlatform(const b2Body* body);

private:
    // The contact's fixture that is not the platform's, when the contact is the
    // platform's and that fixture is solid.
    b2Fixture* otherFixture(b2Contact* contact) const;

    std::set<b2Contact*> m_contacts;
    std::set<const b2Body*> m_passing;
};

} // namespace pibo::sprites
