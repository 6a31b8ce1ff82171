#pragma once

// The audio front end of a scene: music, one-shot sounds and the hero's
// sounds by number, sounds kept by id for sprites, bus mute and pause, and
// the sound runtime's update once per frame. Music belongs to the
// application object, so it keeps playing across scene changes. Main thread
// only.
#include <map>
#include <string>

#include "app/audio/QZAudioWrappers.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayer.h"
#include "game/commons/audio.h"

namespace quenza {

class QZAudioSystem;

class QZAudioNode : public sg::SGLayer, public pibo::commons::audio
{
public:
    // The mutes start from the saved settings "effects" and "music".
    static QZAudioNode* create();
    QZAudioNode();
    ~QZAudioNode() override;

    bool init() override;
    void update(float dt) override;

    virtual bool isEffectsMuted() { return _effectsMuted; }
    // "/bruitage" and "/Reverb" at 0 when muted, 1 otherwise; only on a change.
    virtual void setEffectsMuted(bool muted);
    virtual bool isMusicMuted() { return _musicMuted; }
    // "/background" likewise.
    virtual void setMusicMuted(bool muted);
    virtual bool isPaused() { return _paused; }
    // Pauses "/bruitage", "/background" and "/Reverb"; only on a change.
    virtual void setPaused(bool paused);

    // 1 run, 2 jump, 3 double jump, 4 landing, 5 jetpack, 6 appearance, any
    // other: silence. Every call replaces the sound, the same state included.
    void setCharacterSound(int state) override;
    // 0 molecule ... 10 highscore; the parameters are normalised values.
    void playGeneralSound(const unsigned int& sound,
                          const std::map<std::string, float>& parameters) override;
    void playGeneralSound(const unsigned int& sound) { playGeneralSound(sound, {}); }
    // A new non-zero id for the event's sound; 0 for an empty path or an
    // event that cannot be had. The loop flag is the event's own. A sound that
    // has ended on its own is dropped at the next update.
    unsigned int playSound(const std::string& path, bool loop) override;
    unsigned int playSoundAt(const std::string& path, float x, float y, float z) override;
    // Stops the sound and sets the id to 0.
    void stopSound(unsigned int& id) override;
    bool hasSound(unsigned int id) const override;
    void setSoundParameters(const unsigned int& id,
                            const std::map<std::string, float>& parameters) override;
    void setSoundPosition(const unsigned int& id, float x, float y, float z) override;
    // 0 stops the music; 1 story, 2 home, 3 win, 4 end, 5 final, 6 the current
    // stage's own. The number shared by all nodes unchanged changes nothing.
    void playMusic(int music) override;

    // Shows the sound counts in the label four times a second (retained).
    void setStatisticsLabel(sg::SGLabelTTF* label);
    int soundCount() const;
    // The last music number asked for, shared by all nodes.
    static int lastMusic();
    // For a process that starts its audio afresh (tests).
    static void forgetLastMusic();

private:
    void dropEndedSounds();
    unsigned int keep(QZAudioEventInstance* instance);
    void setBusVolume(const char* bus, float volume);
    void setBusPaused(const char* bus, bool paused);

    bool _effectsMuted = false;
    bool _musicMuted = false;
    bool _paused = false;
    QZAudioSystem* _audioSystem = nullptr;
    sg::SGRef<sg::SGLabelTTF> _statisticsLabel;
    sg::SGRef<sg::SGDictionary> _instances;
    int _characterState = 0;
    sg::SGRef<QZAudioEventInstance> _characterSound;
};

} // namespace quenza
