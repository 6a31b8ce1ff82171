/*
 * Fans each Box2D contact callback out to the registered listeners through one shared loop. The
 * loop walks a snapshot, so members may join or leave while it runs.
 */
#include "game/commons/contact.h"

namespace pibo::commons::contact {

listeners& listeners::instance()
{
    static listeners s_listeners;
    return s_listeners;
}

template <class Call> void listeners::pass(Call call)
{
    // A member reacting to a contact may make or destroy level objects, and so change the
    // set: walk a copy.
    std::vector<b2ContactListener*> local;
    // Only the outermost pass may use the shared buffer; a nested one refilling it would
    // invalidate the iterators of the loop still running.
    std::vector<b2ContactListener*>& members = _depth == 0 ? _pass : local;
    members.assign(_members.begin(), _members.end());
    ++_depth;
    for (b2ContactListener* member : members) {
        // An earlier member may have erased this one, and its pointer may then dangle, so
        // membership is checked right before the call.
        if (_members.count(member) != 0) {
            call(member);
        }
    }
    --_depth;
}

void listeners::BeginContact(b2Contact* contact)
{
    pass([contact](b2ContactListener* member) { member->BeginContact(contact); });
}

void listeners::EndContact(b2Contact* contact)
{
    pass([contact](b2ContactListener* member) { member->EndContact(contact); });
}

void listeners::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    pass([contact, oldManifold](b2ContactListener* member) {
        member->PreSolve(contact, oldManifold);
    });
}

void listeners::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    pass([contact, impulse](b2ContactListener* member) { member->PostSolve(contact, impulse); });
}

} // namespace pibo::commons::contact
