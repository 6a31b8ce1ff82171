#pragma once
// The hero: the one sprite of a level that the player steers (unique name "Acharacter",
// level tag 1). It owns its controls (walk with the state machine, jump, the foot probe),
// and once a frame after the physics step it moves by their impulses. Level objects act
// on it through hit, moveTo, setStateInfo, setPushedAnimation and the pass-through flag.
#include <string>

#include <box2d/box2d.h>

#include "engine/scene/SGNode.h"
#include "game/character/foot.h"
#include "game/character/jump.h"
#include "game/character/walk.h"
#include "game/sprites/GameSprite.h"
#include "level/custom-classes/LVCustomClasses.h"

namespace sg {
class SGParticleSystemQuad;
}

namespace pibo::sprites {

class character : public GameSprite<1, LVCharacterInfo>
{
public:
    static constexpr const char* kUniqueName = "Acharacter";
    static constexpr const char* kTrailFile = "Particles/particlpibo.plist";
    // Alive while life is above this (2 to the power -23).
    static constexpr float kEpsilon = 1.1920929e-07f;

    static character* spriteWithDictionary(sg::SGDictionary* dictionary);
    static character* batchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch);

    character();
    ~character() override;

    // Body, fixtures and trail (see the source); the sprite stays invisible.
    void postInit() override;
    // Life goes down by damage, never below 0.
    void hit(float damage) override;
    virtual void drawDebug(b2Draw* draw);

    // The hero's step after the physics step.
    void updateMotion(float dt);
    // The body to position plus (1, 1) metres when flip, (-1, 1) otherwise, angle kept.
    void moveTo(const b2Vec2& position, bool flip);

    // The current movement tuning; the built-in record until a zone applies its own.
    LVCharacterStateInfo* getStateInfo();
    // Applies a record: the body's gravity scale and damping; a change of gravity
    // direction turns the hero over at the next step.
    void setStateInfo(LVCharacterStateInfo* record);
    void setPushedAnimation(const std::string& name) { m_pushedAnimation = name; }
    const std::string& pushedAnimation() const { return m_pushedAnimation; }
    // The impulse tilted by the record's walkInclinaisonMax x velocityMax, clockwise, in
    // the direction of the horizontal velocity.
    b2Vec2 inclineImpulse(const b2Vec2& impulse);

    bool isControllable() const { return m_controllable; }
    void setControllable(bool controllable) { m_controllable = controllable; }
    bool isTurnPending() const { return m_turnPending; }
    // The record's life; 0 without a record.
    float life();

    pibo::character::observers::walk& walkObserver() { return m_walk; }
    pibo::character::observers::jump& jumpObserver() { return m_jump; }
    pibo::character::listeners::foot& footListener() { return m_foot; }
    pibo::character::state& stateMachine() { return m_walk.stateMachine(); }

    // The process-wide built-in record: never changed once filled.
    static LVCharacterStateInfo* builtInStateInfo();
    // Gives a state zone's record the built-in values, then reads the zone's class
    // representation (from its sprite entry) over them: keys the level designer left out
    // keep the hero's tuning rather than 0.
    static void readZoneStateInfo(LVCharacterStateInfo* record, sg::SGDictionary* spriteEntry);

    // The hero's particle trail at its feet, sized by its speed.
    class particle : public sg::SGNode
    {
    public:
        explicit particle(character* hero) : m_hero(hero) {}
        ~particle() override;
        // Makes the system from the file and schedules the update; false without one.
        bool initWithFile(const char* file);
        void update(float dt) override;
        // The hero goes first: the trail stays where it was.
        void detach() { m_hero = nullptr; }
        sg::SGParticleSystemQuad* system() const { return m_system; }

    private:
        character* m_hero;
        sg::SGParticleSystemQuad* m_system = nullptr;
        float m_baseStartSize = 0.0f;
        float m_baseEndSize = 0.0f;
    };
    particle* trail() const { return m_trail; }

private:
    void applyStateMaterial(b2Fixture* fixture);

    bool m_controllable = false;
    LVCharacterStateInfo* m_stateInfo = nullptr;
    bool m_turnPending = false;
    pibo::character::observers::walk m_walk;
    pibo::character::observers::jump m_jump;
    pibo::character::listeners::foot m_foot;
    std::string m_pushedAnimation;
    particle* m_trail = nullptr; // a child of the layer, not owned
};

} // namespace pibo::sprites
