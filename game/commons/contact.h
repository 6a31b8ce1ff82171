#pragma once
// The world's one contact listener: it hands every contact callback of the world to every
// registered listener, and the accessors of a contact's fixtures and bodies.
#include <box2d/box2d.h>

#include <cstddef>
#include <set>
#include <vector>

namespace pibo::commons::contact {

class listeners : public b2ContactListener
{
public:
    // Made empty on first use, destroyed at process exit.
    static listeners& instance();

    // A member is held once; the set is ordered by address and owns nothing.
    void insert(b2ContactListener* member) { _members.insert(member); }
    void erase(b2ContactListener* member) { _members.erase(member); }
    bool contains(b2ContactListener* member) const { return _members.count(member) != 0; }
    std::size_t size() const { return _members.size(); }

    // Each calls the same callback on every member in ascending address order. A pass
    // walks the members as they were when it began: one that leaves meanwhile is
    // skipped, one that joins hears the next callback.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    template <class Call> void pass(Call call);

    std::set<b2ContactListener*> _members;
    // Reused between passes so a callback allocates nothing once it has grown.
    std::vector<b2ContactListener*> _pass;
    int _depth = 0;
};

inline b2Fixture* fixtureA(b2Contact* const& contact)
{
    return contact->GetFixtureA();
}
inline b2Fixture* fixtureB(b2Contact* const& contact)
{
    return contact->GetFixtureB();
}
inline b2Body* bodyA(b2Contact* const& contact)
{
    return contact->GetFixtureA()->GetBody();
}
inline b2Body* bodyB(b2Contact* const& contact)
{
    return contact->GetFixtureB()->GetBody();
}

} // namespace pibo::commons::contact
