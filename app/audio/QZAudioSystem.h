#pragma once

// Owns the sound runtime for the whole run: starts it, loads the master banks
// and turns event and bus paths into ids once. It is a base of the
// application object, which makes it reachable through instance(). When the
// runtime cannot start or a bank cannot be read the failure is logged and
// the game runs silent: every look-up then answers null. It also holds the
// background music, which outlives the scenes. Main thread only.
#include <ostream>
#include <string>

#include "app/audio/QZAudioWrappers.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"

namespace quenza {

class QZAudioSystem
{
public:
    QZAudioSystem();
    virtual ~QZAudioSystem();
    QZAudioSystem(const QZAudioSystem&) = delete;
    QZAudioSystem& operator=(const QZAudioSystem&) = delete;

    // The application object viewed as the audio system; null without one.
    static QZAudioSystem* instance();

    // The bank found through the file utilities' search order; null on failure.
    soundrt::Studio::Bank* loadBank(const std::string& file, unsigned int flags);
    void update();
    // Null when the path is not known; nothing that failed is kept.
    QZAudioID* getID(const std::string& fullPath);
    // For "event:" + path and "bus:" + path.
    QZAudioEventDescription* getEventID(const std::string& path);
    QZAudioMixer* getBus(const std::string& path);
    // A new autoreleased instance of the event; null for an unknown event.
    QZAudioEventInstance* createEventInstance(const std::string& path, bool start,
                                              bool stopOnRelease);
    // The CPU figures the runtime cannot measure read "unavailable".
    static std::ostream& writeStatistics(std::ostream& out, QZAudioSystem& system);

    // Where positioned sounds are heard from, in their coordinates (metres).
    void setListenerPosition(float x, float y, float z);
    // Plays a sound file of the resources once on the effects bus (the layout
    // timelines' sound keyframes); false when it is not played.
    bool playSoundEffect(const std::string& file);

    // The music that plays across screen changes.
    QZAudioEventInstance* getAudioBackground() { return _audioBackground; }
    // Retains the new music and releases the old, which stops it.
    void setAudioBackground(QZAudioEventInstance* music);

    // False when the runtime did not start.
    bool isRunning() const { return _studioSystem != nullptr; }
    soundrt::Studio::System* getStudioSystem() { return _studioSystem; }

protected:
    soundrt::Studio::System* _studioSystem = nullptr;
    soundrt::System* _system = nullptr;
    sg::SGRef<sg::SGDictionary> _ids;

private:
    sg::SGRef<QZAudioEventInstance> _audioBackground;
};

} // namespace quenza
