#pragma once

// The play state of the running level: the game's four notifications, the
// running flag that gates the physics step and the hero's controls, the play
// clock, and the atoms and molecules collected. One lives in the application
// object (its m_context); gameplay, which sits below the application, reaches
// it through instance(). Everyone reads and writes its fields directly.
#include <string>
#include <vector>

#include "game/commons/notification.h"

class LVCameraInfo;

namespace pibo {

struct elements
{
    // Unique names of the items of this kind collected so far.
    std::vector<std::string> _ids;
    // How many such items the level holds.
    unsigned int _size = 0;
    // How many were collected since the level started.
    unsigned int _current = 0;
};

struct notifications
{
    // (checkpoint id, is the level's last checkpoint, is a new saved record)
    notification<unsigned int, bool, bool> _checkpoint;
    // Nothing posts or observes it.
    notification<bool> _score;
    // (is a molecule, how many of that kind the level holds)
    notification<bool, unsigned int> _item;
    // The camera record of the zone the hero entered (null: none).
    notification<const LVCameraInfo*> _camera;
};

class context final : public notification<unsigned int, bool, bool>::observer
{
public:
    // Empty lists, zero counters, clock stopped; the context is the first
    // observer of _checkpoint.
    context();
    ~context();
    // The context made last and still alive; null when there is none.
    static context* instance();
    context(const context&) = delete;
    context& operator=(const context&) = delete;

    void startTime() { timeIsUpdatable_ = true; }
    void stopTime() { timeIsUpdatable_ = false; }
    // Keeps the clock's running state.
    void resetTime() { time_ = 0.0f; }
    // Advances the clock while it runs; the time either way.
    float updateTime(float dt);
    float getTime() const { return time_; }

    // The last checkpoint of a level stops the clock; any other lets it run.
    void handle(const notification<unsigned int, bool, bool>::record& checkpoint) override;

    notifications _notifications;
    bool gameIsRunning_ = false;
    float time_ = 0.0f;
    bool timeIsUpdatable_ = false;
    elements _iElements;
    elements _mElements;
};

} // namespace pibo
