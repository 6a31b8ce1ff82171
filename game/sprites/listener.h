#pragma once
// A game sprite that learns when the hero begins and ends touching its body: the world's
// raw contact callbacks, reduced to contacts between the sprite's own body and a solid
// (non-sensor) fixture of a body whose level sprite is a T.
#include <box2d/box2d.h>

#include "game/commons/contact.h"
#include "game/sprites/GameSprite.h"
#include "level/physics/LVBox2D.h"

namespace pibo::commons::sprite {

template <int N, class Info, class T> class listener : public GameSprite<N, Info>
{
public:
    listener() { contact::listeners::instance().insert(static_cast<b2ContactListener*>(this)); }
    // Leaves the fan-out before the body goes, so the sprite hears nothing of its own
    // body's destruction.
    ~listener() override
    {
        contact::listeners::instance().erase(static_cast<b2ContactListener*>(this));
    }

    // The contact comes first, the hero second.
    virtual void onBeginContact(b2Contact*, T*) {}
    virtual void onEndContact(b2Contact*, T*) {}
    virtual void onPreSolve(b2Contact*, T*, const b2Manifold*) {}

    void BeginContact(b2Contact* contact) override
    {
        dispatch(contact, [this, contact](T* hero) {
            if (contact->IsTouching()) {
                onBeginContact(contact, hero);
            }
        });
    }
    void EndContact(b2Contact* contact) override
    {
        dispatch(contact, [this, contact](T* hero) {
            if (!contact->IsTouching()) {
                onEndContact(contact, hero);
            }
        });
    }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override
    {
        dispatch(contact, [this, contact, oldManifold](T* hero) {
            onPreSolve(contact, hero, oldManifold);
        });
    }

    // Runs the reaction with the hero when the contact joins this sprite's body to a
    // non-sensor fixture of the hero's body.
    template <class Reaction> void dispatch(b2Contact* contact, Reaction&& reaction)
    {
        b2Body* own = this->getBody();
        if (own == nullptr) {
            return;
        }
        b2Fixture* other = nullptr;
        if (contact::bodyA(contact) == own) {
            other = contact::fixtureB(contact);
        } else if (contact::bodyB(contact) == own) {
            other = contact::fixtureA(contact);
        } else {
            return;
        }
        if (other->IsSensor()) {
            return;
        }
        if (T* hero = dynamic_cast<T*>(LVBox2D::userData(other->GetBody()))) {
            reaction(hero);
        }
    }
};

} // namespace pibo::commons::sprite
