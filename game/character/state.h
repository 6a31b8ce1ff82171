#pragma once
// The hero's state machine: which animation of "Character.sheet" plays and which hero
// sound the scene plays, the appearance at the start of a level, death and victory.
#include <memory>
#include <string>
#include <utility>

#include "game/commons/notification.h"

namespace pibo {
class context;
}
namespace pibo::sprites {
class character;
}

namespace pibo::character {

class state : public notification<unsigned int, bool, bool>::observer
{
public:
    enum : unsigned int { initial = 0, jumping = 1, running = 2, waiting = 3, falling = 4 };
    // Animation indices of the two tables.
    enum : int {
        kJump = 0, kFall = 1, kJumpDouble = 2, kRun = 3, kWait = 4,
        kDeath = 5, kRunPush = 6, kVictory = 7, kRespawn = 8,
    };
    // Hero sounds.
    enum : int {
        kSilence = 0, kRunSound = 1, kJumpSound = 2, kDoubleJumpSound = 3, kLandingSound = 4,
        kJetpackSound = 5, kAppearanceSound = 6,
    };
    static constexpr const char* kDocument = "Character.sheet";

    // Joins the play context's checkpoint notification.
    explicit state(pibo::sprites::character* hero);
    ~state();
    state(const state&) = delete;
    state& operator=(const state&) = delete;

    // The checkpoint record {id, isLast, isNew}.
    void handle(const notification<unsigned int, bool, bool>::record& checkpoint) override;
    void step(bool onGround, bool moving, bool doubleJumpRequested, const std::string& pushedName,
              bool takeoff);

    unsigned int current() const { return m_state; }
    bool hasEnded() const { return m_ended; }

    // (document, animation name) of an index in the normal or the jetpack table; null
    // names outside 0 to 8.
    static std::pair<const char*, const char*> animation(int index, bool jetPacked);

    class animator;

private:
    void sound(int value);
    void appearOnGround();

    pibo::sprites::character* m_hero;
    std::unique_ptr<animator> m_animator;
    unsigned int m_state = initial;
    bool m_ended = false;
    bool m_isLast = false;
    std::string m_pushedName;
    bool m_jetPacked = false;
    pibo::context* m_context = nullptr; // the context whose notification holds this
};

} // namespace pibo::character
