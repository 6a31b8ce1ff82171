/*
 * Turns sound numbers, event paths and saved settings into calls on the shared audio system, and
 * decides how long each resulting instance lives. General sounds are started and let go, the
 * character sound sits in a single slot, and sounds with an id stay in a dictionary until they are
 * stopped or found ended. Music is handed to the audio system, so destroying a node leaves it
 * playing. init must succeed before sounds, buses or updates are used, because it sets the system
 * pointer and the dictionary they go through.
 */
#include "app/audio/QZAudioNode.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/audio/QZAudioSystem.h"
#include "game/user/user.h"
#include "engine/base/SGDictionary.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/scene/SGScene.h"

namespace quenza {

namespace {

const char* const kEffectsBus = "/bruitage";
const char* const kReverbBus = "/Reverb";
const char* const kMusicBus = "/background";

// Shared by all nodes, so a new scene's node asking for the same music number does not restart it.
int s_lastMusic = 0;
// Seconds gathered towards the next statistics refresh; it grows only while a node has a label.
float s_statisticsTimer = 0.0f;

// States start at 1, so the index is one less: state 3 gives entry 2, "/Pibo/Pibo_2jump". Any
// other state gives null, which setCharacterSound turns into silence.
const char* characterEvent(int state)
{
    static const char* const events[] = {
        "/Pibo/Pibo_run",        "/Pibo/Pibo_jump",       "/Pibo/Pibo_2jump",
        "/Pibo/Pibo_atterisage", "/Pibo/Pibo_jetpackfly", "/Pibo/Pibo_Apparition",
    };
    return state >= 1 && state <= 6 ? events[state - 1] : nullptr;
}

const char* generalEvent(unsigned int sound)
{
    static const char* const events[] = {
        "/General/molecule", "/General/atoms",     "/General/endword",  "/General/respawn",
        "/General/click",    "/General/atomcompt", "/General/badgelose", "/General/badgwin1",
        "/General/badgwin2", "/General/badgwin3",  "/General/highscore",
    };
    // The number is the index itself and, being unsigned, needs only an upper bound: 10 gives
    // "/General/highscore", 11 gives null.
    return sound < sizeof events / sizeof events[0] ? events[sound] : nullptr;
}

std::string musicEvent(int music)
{
    static const char* const events[] = {
        "/Music/Background_story", "/Music/Background_home",  "/Music/Background_win",
        "/Music/Background_end",   "/Music/Background_final",
    };
    if (music >= 1 && music <= 5) {
        return events[music - 1];
    }
    // This path is not fixed but read from the user object at each call.
    if (music == 6) {
        return pibo::user::instance().getBackground();
    }
    // An empty path makes playMusic hand over a null instance, which ends the current music.
    return std::string();
}

void setParameters(QZAudioEventInstance* instance, const std::map<std::string, float>& parameters)
{
    for (const auto& entry : parameters) {
        // A name the event does not have is skipped and the remaining entries still apply.
        if (QZAudioEventInstanceParameter* parameter = instance->getParameter(entry.first)) {
            parameter->setNormalizedValue(entry.second);
        }
    }
}

} // namespace

QZAudioNode* QZAudioNode::create()
{
    return sg::sgCreate<QZAudioNode>();
}

QZAudioNode::QZAudioNode()
{
    pibo::user& progress = pibo::user::instance();
    _effectsMuted = progress.getSetting("effects");
    _musicMuted = progress.getSetting("music");
}

QZAudioNode::~QZAudioNode()
{
    unscheduleUpdate();
    // Letting go of the character sound stops it, since it was made with stopOnRelease.
    setCharacterSound(0);
}

bool QZAudioNode::init()
{
    // A node already set up is refused, so its dictionary and sounds are not replaced.
    if (_instances != nullptr || _characterSound != nullptr || _characterState != 0) {
        return false;
    }
    _audioSystem = QZAudioSystem::instance();
    if (_audioSystem == nullptr || !sg::SGLayer::init()) {
        return false;
    }
    _instances.adopt(new sg::SGDictionary());
    // The flags hold the settings themselves here, so both calls change them
    // and set every fader from the settings.
    pibo::user& progress = pibo::user::instance();
    setEffectsMuted(!progress.getSetting("effects"));
    setMusicMuted(!progress.getSetting("music"));
    scheduleUpdateWithPriority(0);
    return true;
}

void QZAudioNode::update(float dt)
{
    sg::SGLayer::update(dt);
    if (_statisticsLabel != nullptr) {
        s_statisticsTimer += dt;
        // The remainder is carried over: with frames of 0.1 s the third reaches 0.3, triggers a
        // refresh and leaves 0.05. A long frame still gives a single refresh.
        if (s_statisticsTimer > 0.25f) {
            s_statisticsTimer -= 0.25f;
            // The text is built only when the node sits directly in a scene and the label can be
            // seen; the timer runs on either way.
            if (dynamic_cast<sg::SGScene*>(getParent()) != nullptr &&
                _statisticsLabel->isVisible()) {
                std::ostringstream text;
                text << "instances: " << soundCount() << "\n";
                QZAudioSystem::writeStatistics(text, *_audioSystem);
                _statisticsLabel->setString(text.str().c_str());
            }
        }
    }
    // The runtime advances first, so that dropEndedSounds reads playback states that are up to
    // date for this frame.
    _audioSystem->update();
    dropEndedSounds();
}

void QZAudioNode::dropEndedSounds()
{
    if (_instances == nullptr) {
        return;
    }
    // Ids are collected first and removed afterwards, because removing entries inside the loop
    // would change the dictionary while it is being walked.
    std::vector<intptr_t> ended;
    for (sg::SGDictElement* element : *_instances) {
        auto* instance = dynamic_cast<QZAudioEventInstance*>(element->getObject());
        if (instance == nullptr || !instance->isPlaying()) {
            ended.push_back(element->getIntKey());
        }
    }
    for (intptr_t id : ended) {
        _instances->removeObjectForKey(id);
    }
}

bool QZAudioNode::hasSound(unsigned int id) const
{
    // 0 means no sound and keep never hands it out.
    return id != 0 && _instances != nullptr &&
           _instances->objectForKey(static_cast<intptr_t>(id)) != nullptr;
}

void QZAudioNode::setBusVolume(const char* bus, float volume)
{
    // In silent running the look-up gives null and the call does nothing.
    if (QZAudioMixer* mixer = _audioSystem->getBus(bus)) {
        mixer->setVolume(volume);
    }
}

void QZAudioNode::setBusPaused(const char* bus, bool paused)
{
    if (QZAudioMixer* mixer = _audioSystem->getBus(bus)) {
        mixer->setPaused(paused);
    }
}

void QZAudioNode::setEffectsMuted(bool muted)
{
    if (muted == _effectsMuted) {
        return;
    }
    _effectsMuted = muted;
    setBusVolume(kEffectsBus, muted ? 0.0f : 1.0f);
    setBusVolume(kReverbBus, muted ? 0.0f : 1.0f);
}

void QZAudioNode::setMusicMuted(bool muted)
{
    if (muted == _musicMuted) {
        return;
    }
    _musicMuted = muted;
    setBusVolume(kMusicBus, muted ? 0.0f : 1.0f);
}

void QZAudioNode::setPaused(bool paused)
{
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    setBusPaused(kEffectsBus, paused);
    setBusPaused(kMusicBus, paused);
    setBusPaused(kReverbBus, paused);
}

// The new sound is created and started before the assignment releases the old one, which is what
// stops the old one.
void QZAudioNode::setCharacterSound(int state)
{
    _characterState = state;
    QZAudioEventInstance* sound = nullptr;
    if (const char* event = characterEvent(state)) {
        sound = _audioSystem != nullptr ? _audioSystem->createEventInstance(event, true, true)
                                        : nullptr;
    }
    _characterSound = sound;
}

void QZAudioNode::playGeneralSound(const unsigned int& sound,
                                   const std::map<std::string, float>& parameters)
{
    const char* event = generalEvent(sound);
    if (event == nullptr) {
        return;
    }
    // Nothing retains this instance. Made without stopOnRelease, the sound outlives its
    // autoreleased wrapper and plays out, so it needs no id.
    if (QZAudioEventInstance* instance = _audioSystem->createEventInstance(event, true, false)) {
        setParameters(instance, parameters);
    }
}

unsigned int QZAudioNode::playSound(const std::string& path, bool)
{
    if (path.empty()) {
        return 0;
    }
    // stopOnRelease ties the sound to its dictionary entry: removing the entry is what stops it.
    return keep(_audioSystem->createEventInstance(path, true, true));
}

unsigned int QZAudioNode::playSoundAt(const std::string& path, float x, float y, float z)
{
    if (path.empty()) {
        return 0;
    }
    // Created unstarted, so that the position is in place before the sound begins.
    QZAudioEventInstance* instance = _audioSystem->createEventInstance(path, false, true);
    if (instance != nullptr) {
        instance->setPosition(x, y, z);
        instance->start();
    }
    return keep(instance);
}

unsigned int QZAudioNode::keep(QZAudioEventInstance* instance)
{
    if (instance == nullptr) {
        return 0;
    }
    unsigned int id = 0;
    // Draws again on 0 and on an id still in use, which would otherwise replace another caller's
    // sound. The id of a dropped sound can come up again.
    while (id == 0 || _instances->objectForKey(static_cast<intptr_t>(id)) != nullptr) {
        id = static_cast<unsigned int>(std::rand());
    }
    _instances->setObject(instance, static_cast<intptr_t>(id));
    return id;
}

void QZAudioNode::stopSound(unsigned int& id)
{
    _instances->removeObjectForKey(static_cast<intptr_t>(id));
    id = 0;
}

void QZAudioNode::setSoundParameters(const unsigned int& id,
                                     const std::map<std::string, float>& parameters)
{
    // An id whose sound was already dropped finds nothing; the cast of null stays null and the
    // call has no effect.
    if (auto* instance = dynamic_cast<QZAudioEventInstance*>(
            _instances->objectForKey(static_cast<intptr_t>(id)))) {
        setParameters(instance, parameters);
    }
}

void QZAudioNode::setSoundPosition(const unsigned int& id, float x, float y, float z)
{
    if (auto* instance = dynamic_cast<QZAudioEventInstance*>(
            _instances->objectForKey(static_cast<intptr_t>(id)))) {
        instance->setPosition(x, y, z);
    }
}

void QZAudioNode::playMusic(int music)
{
    if (music == s_lastMusic) {
        return;
    }
    s_lastMusic = music;
    const std::string event = musicEvent(music);
    QZAudioEventInstance* instance =
        event.empty() ? nullptr : _audioSystem->createEventInstance(event, true, true);
    // The new music has already been started when the system takes it and releases the old.
    if (QZAudioSystem* system = QZAudioSystem::instance()) {
        system->setAudioBackground(instance);
    }
}

void QZAudioNode::setStatisticsLabel(sg::SGLabelTTF* label)
{
    _statisticsLabel = label;
}

int QZAudioNode::soundCount() const
{
    return _instances != nullptr ? static_cast<int>(_instances->count()) : 0;
}

int QZAudioNode::lastMusic()
{
    return s_lastMusic;
}

void QZAudioNode::forgetLastMusic()
{
    // Only the number is reset: music held by the system plays on, and the next non-zero request
    // is carried out even if it repeats the last one.
    s_lastMusic = 0;
}

} // namespace quenza
