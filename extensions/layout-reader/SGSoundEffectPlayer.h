#pragma once

// Plays the sound effects that layout timelines name: one file once, without looping, over
// SDL_mixer. Without an audio device it stays silent. Install it as the timelines' player
// with install(); a host with an audio system of its own can install that instead
// (SGBSoundEffect::setPlayer).
#include <map>
#include <string>

struct Mix_Chunk;

namespace sg {
namespace extension {

class SGSoundEffectPlayer
{
public:
    static SGSoundEffectPlayer* sharedPlayer();
    // Frees the effects and closes the device this player opened.
    static void purgeSharedPlayer();
    // Makes the shared player the one layout timelines play their sound keyframes through.
    static void install();

    // The file is found through the resource folders (and must stay inside them). False
    // when it is not played: no device, no such file, or a file that cannot be decoded.
    bool playEffect(const std::string& file);
    // True once the device is open (opening it on first use).
    bool isAvailable();

private:
    SGSoundEffectPlayer() = default;
    ~SGSoundEffectPlayer();
    bool open();

    bool m_triedOpening = false;
    bool m_available = false;
    // Whether this player started the audio subsystem and the mixer, and so closes them.
    bool m_ownsAudio = false;
    bool m_ownsMixer = false;
    std::map<std::string, Mix_Chunk*> m_effects;
};

} // namespace extension
} // namespace sg
