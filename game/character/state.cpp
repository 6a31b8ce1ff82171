/*
 * Runs the hero's state machine, which picks animations and sounds from the ground, movement,
 * double jump and takeoff flags of each frame. A step first handles the two endings, victory and
 * then death, and only otherwise moves between falling, waiting, running and jumping. Animations
 * come from one of two tables, chosen by the jetpack flag of the current record. Callbacks at the
 * end of an animation hand over control after the appearance and send the win or die notification.
 */
#include "game/character/state.h"

#include <map>

#include "game/character/character.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/audio.h"
#include "game/commons/context.h"

namespace pibo::character {

namespace {

using table = std::map<int, std::pair<const char*, const char*>>;

const table& normalTable()
{
    static const table t = {
        {0, {state::kDocument, "jump"}},     {1, {state::kDocument, "fall"}},
        {2, {state::kDocument, "jumpdouble"}}, {3, {state::kDocument, "run"}},
        {4, {state::kDocument, "wait"}},     {5, {state::kDocument, "death02"}},
        {6, {state::kDocument, "runpush"}},  {7, {state::kDocument, "victory"}},
        {8, {state::kDocument, "respawn"}},
    };
    return t;
}

// Holds the same keys as the normal table, so an index valid in one is valid in the other. Entries
// 5 to 8 are shared by both, and 1 and 2 play the same fall.
const table& jetpackTable()
{
    static const table t = {
        {0, {state::kDocument, "JumpJetpack"}}, {1, {state::kDocument, "fallJetpack"}},
        {2, {state::kDocument, "fallJetpack"}}, {3, {state::kDocument, "runJetpack"}},
        {4, {state::kDocument, "waitjetpack"}}, {5, {state::kDocument, "death02"}},
        {6, {state::kDocument, "runpush"}},     {7, {state::kDocument, "victory"}},
        {8, {state::kDocument, "respawn"}},
    };
    return t;
}

void afterRespawn(sg::SGObject* object)
{
    if (auto* hero = dynamic_cast<pibo::sprites::character*>(object)) {
        hero->setControllable(true);
    }
}

void afterDeath(sg::SGObject*)
{
    if (pibo::context* play = pibo::context::instance()) {
        // Cleared before the notification goes out, so its receivers already find the game stopped
        // and the pad controls inactive.
        play->gameIsRunning_ = false;
    }
    postCharacterDieNotification();
}

void afterVictory(sg::SGObject*)
{
    postCharacterWinNotification();
}

} // namespace

// Plays the hero's animations from the table its record chooses.
class state::animator
{
public:
    explicit animator(pibo::sprites::character* hero) : m_hero(hero) {}
    void play(int index)
    {
        // The jetpack flag is read at each play, so the first animation after a record change
        // already comes from the right table.
        const auto entry = state::animation(index, jetPacked());
        m_hero->updateAnimation(entry.second, entry.first);
    }
    void playThen(int index, GameSpriteBase::animation_observer::callback then)
    {
        const auto entry = state::animation(index, jetPacked());
        m_hero->updateAnimationWithCallback(then, entry.second, entry.first);
    }
    // The pushed name only decides when the run restarts: the run entry plays.
    void run(const std::string&) { play(kRun); }

private:
    bool jetPacked() { return m_hero->getStateInfo()->jetPacked; }
    pibo::sprites::character* m_hero;
};

std::pair<const char*, const char*> state::animation(int index, bool jetPacked)
{
    const table& t = jetPacked ? jetpackTable() : normalTable();
    auto found = t.find(index);
    // An unknown index gives a null animation name.
    return found == t.end() ? std::pair<const char*, const char*>(kDocument, nullptr)
                            : found->second;
}

state::state(pibo::sprites::character* hero) : m_hero(hero)
{
    // Remembered so that the destructor can tell whether the same context still exists.
    m_context = pibo::context::instance();
    if (m_context != nullptr) {
        m_context->_notifications._checkpoint.add(this);
    }
}

state::~state()
{
    // The context may have gone first (the application shuts down).
    if (m_context != nullptr && pibo::context::instance() == m_context) {
        m_context->_notifications._checkpoint.remove(this);
    }
}

void state::handle(const notification<unsigned int, bool, bool>::record& checkpoint)
{
    // Only noted here; the next step starts the victory.
    m_isLast = std::get<1>(checkpoint);
}

void state::sound(int value)
{
    if (pibo::commons::audio* audio = m_hero->getAudioNode()) {
        audio->setCharacterSound(value);
    }
}

// The hero lands for the first time: it shows itself with the appearance animation and
// sound, and takes the controls when that animation ends.
void state::appearOnGround()
{
    // Visibility doubles as the mark that the appearance has begun, so repeated calls while it
    // plays do nothing.
    if (!m_hero->isVisible()) {
        sound(kAppearanceSound);
        m_animator->playThen(kRespawn, afterRespawn);
        m_hero->setVisible(true);
    }
}

void state::step(bool G, bool M, bool D, const std::string& pushedName, bool T)
{
    // True just for the step in which the name differs from the previous one. A change seen
    // outside the running state is used up there.
    const bool nameChanged = pushedName != m_pushedName;
    m_pushedName = pushedName;
    // The animator is made at the first step, not in the constructor, and the machine starts from
    // initial with it.
    if (!m_animator) {
        m_state = initial;
        m_animator.reset(new animator(m_hero));
    }
    const bool jetPacked = m_hero->getStateInfo()->jetPacked;
    // When the record gains or loses the jetpack within a state, that state's animation is played
    // again from the other table.
    const bool jetChanged = m_jetPacked != jetPacked;
    m_jetPacked = jetPacked;
    const int jumpIndex = D ? kJumpDouble : kJump;

    // Tested before life, so reaching the last checkpoint with life 0 in the same step is a
    // victory.
    if (m_isLast) {
        // Both endings share this flag: whichever comes first plays once, and the other can no
        // longer start. Every later step returns early, which freezes the machine.
        if (!m_ended) {
            m_ended = true;
            sound(kSilence);
            if (pibo::context* play = pibo::context::instance()) {
                play->stopTime();
            }
            m_hero->setControllable(false);
            m_animator->playThen(kVictory, afterVictory);
        }
        return;
    }
    if (m_hero->life() < pibo::sprites::character::kEpsilon) {
        if (!m_ended) {
            sound(kSilence);
            m_ended = true;
            if (pibo::context* play = pibo::context::instance()) {
                play->stopTime();
            }
            m_hero->setControllable(false);
            m_animator->playThen(kDeath, afterDeath);
        }
        return;
    }

    switch (m_state) {
    case initial:
        if (!G) {
            m_state = falling;
            m_animator->play(kFall);
        } else if (!m_hero->isControllable()) {
            // Already on ground at the first step: the appearance starts here, as it would
            // on landing, or the hero would stay hidden and out of control.
            m_state = falling;
            appearOnGround();
        } else if (!M) {
            m_state = waiting;
            m_animator->play(kWait);
        } else {
            m_state = running;
            m_animator->run(pushedName);
            sound(kRunSound);
        }
        break;
    case jumping:
        if (jetChanged) {
            m_animator->play(jumpIndex);
            if (!jetPacked) {
                sound(kSilence);
            }
        }
        // While takeoff is still set the hero has not yet left the ground, so touching it is no
        // landing.
        if (G && !T) {
            b2Body* body = m_hero->getBody();
            const float vy = body != nullptr ? body->GetLinearVelocity().y : 0.0f;
            // A positive vertical speed keeps the jump going even though the probe finds ground.
            if (vy < pibo::sprites::character::kEpsilon) {
                if (M) {
                    m_state = running;
                    m_animator->run(pushedName);
                    sound(kRunSound);
                } else {
                    m_state = waiting;
                    m_animator->play(kWait);
                }
            }
        } else if (D) {
            // With a jetpack the double jump flag reports a released button, so the thrust sound
            // stops and the hero falls; without one the hero stays in the jumping state.
            if (jetPacked) {
                m_state = falling;
                sound(kSilence);
            } else {
                sound(kDoubleJumpSound);
            }
            m_animator->play(jumpIndex);
        }
        break;
    case running:
        if (jetChanged) {
            m_animator->run(pushedName);
        }
        // Stopping is tested before takeoff: a jump begun in the step where movement ends passes
        // through waiting first and starts from there at the next step.
        if (!M) {
            m_state = waiting;
            m_animator->play(kWait);
            sound(kSilence);
        } else if (G && !T) {
            if (nameChanged) {
                m_animator->run(pushedName);
            }
        } else if (!T) {
            // Neither ground nor takeoff: the hero has walked off an edge.
            m_state = falling;
            sound(kSilence);
            m_animator->play(kFall);
        } else {
            m_state = jumping;
            sound(jetPacked ? kJetpackSound : kJumpSound);
            m_animator->play(jumpIndex);
        }
        break;
    case waiting:
        if (jetChanged) {
            m_animator->play(kWait);
        }
        // Movement wins over takeoff here, so a moving takeoff goes through running, which starts
        // the jump a step later.
        if (M) {
            m_state = running;
            m_animator->run(pushedName);
            sound(kRunSound);
        } else if (G && !T) {
        } else if (!T) {
            // The ground went away without a jump.
            m_state = falling;
            sound(kSilence);
            m_animator->play(kFall);
        } else {
            m_state = jumping;
            sound(jetPacked ? kJetpackSound : kJumpSound);
            m_animator->play(jumpIndex);
        }
        break;
    case falling:
        if (jetChanged) {
            m_animator->play(kFall);
            if (!jetPacked) {
                sound(kSilence);
            }
        }
        if (!G) {
            // Before its first landing the hero is not controllable and just keeps falling,
            // whatever the flags say.
            if (!m_hero->isControllable()) {
            } else if (!jetPacked) {
                // Also lets a hero that fell off an edge use its double jump.
                if (D) {
                    m_state = jumping;
                    sound(kDoubleJumpSound);
                    m_animator->play(jumpIndex);
                }
            } else if (T) {
                // A jetpack can restart its thrust in mid-air, without landing first.
                m_state = jumping;
                m_animator->play(jumpIndex);
                sound(kJetpackSound);
            }
        } else if (!m_hero->isControllable()) {
            // Reached on each step until the respawn animation ends and afterRespawn gives
            // control; only then can the branches below lead to running or waiting.
            appearOnGround();
        } else if (M) {
            m_state = running;
            m_animator->run(pushedName);
            sound(kRunSound);
        } else {
            m_state = waiting;
            m_animator->play(kWait);
        }
        break;
    default:
        break;
    }
}

} // namespace pibo::character
