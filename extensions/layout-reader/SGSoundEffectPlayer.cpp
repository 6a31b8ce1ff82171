/*
 * Plays effects through SDL_mixer, opening audio on first use and caching each decoded file by its
 * full path. A playback request passes from the timeline hook to the shared player, which checks
 * the device, resolves the file name, then fetches or loads the chunk and starts it on a free
 * channel. The player records which parts of the audio system it started itself, and shuts down
 * only those.
 */
#include "extensions/layout-reader/SGSoundEffectPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "extensions/layout-reader/SGBActions.h"

namespace sg {
namespace extension {

namespace {
SGSoundEffectPlayer* s_sharedPlayer = nullptr;
} // namespace

SGSoundEffectPlayer* SGSoundEffectPlayer::sharedPlayer()
{
    if (!s_sharedPlayer)
        s_sharedPlayer = new SGSoundEffectPlayer();
    return s_sharedPlayer;
}

void SGSoundEffectPlayer::purgeSharedPlayer()
{
    // Deleting null does nothing, so purging without a player is harmless. A later sound creates a
    // new player.
    delete s_sharedPlayer;
    s_sharedPlayer = nullptr;
}

void SGSoundEffectPlayer::install()
{
    // The lambda looks the player up on each call and captures no pointer, so the hook keeps
    // working after a purge.
    SGBSoundEffect::setPlayer([](const std::string& file) { sharedPlayer()->playEffect(file); });
}

SGSoundEffectPlayer::~SGSoundEffectPlayer()
{
    // Without an open mixer no chunk was ever loaded, and the mixer must not be called.
    if (m_available) {
        for (auto& effect : m_effects) {
            // A chunk must not be freed while a channel still plays it.
            for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
                if (Mix_GetChunk(channel) == effect.second)
                    Mix_HaltChannel(channel);
            }
            if (effect.second)
                Mix_FreeChunk(effect.second);
        }
    }
    m_effects.clear();
    // The mixer runs on top of SDL's audio subsystem, so it is closed first.
    if (m_ownsMixer)
        Mix_CloseAudio();
    if (m_ownsAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SGSoundEffectPlayer::open()
{
    // Set before the attempts, so that a failed opening is not repeated for each effect.
    m_triedOpening = true;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Another part of the program may have opened the mixer already: share it.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        m_available = true;
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SGLog("SGSoundEffectPlayer: no sound system (%s): effects are silent", SDL_GetError());
            return false;
        }
        m_ownsAudio = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SGLog("SGSoundEffectPlayer: no sound device (%s): effects are silent", Mix_GetError());
        // Undoes only the start made above; a subsystem that was already running stays up for its
        // other users.
        if (m_ownsAudio) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_ownsAudio = false;
        }
        return false;
    }
    m_ownsMixer = true;
    m_available = true;
    return true;
}

bool SGSoundEffectPlayer::isAvailable()
{
    if (!m_triedOpening)
        open();
    return m_available;
}

bool SGSoundEffectPlayer::playEffect(const std::string& file)
{
    if (!isAvailable() || file.empty())
        return false;
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    const std::string name = files->contentPathFromRelativeFile(file, "a layout timeline");
    if (name.empty())
        return false;
    // The resolved path is the cache key, so two relative names that lead to the same file share
    // one chunk.
    const std::string path = files->fullPathForFilename(name);

    auto found = m_effects.find(path);
    Mix_Chunk* chunk = nullptr;
    if (found != m_effects.end()) {
        chunk = found->second;
    } else {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            SGLog("SGSoundEffectPlayer: cannot play %s (%s)", file.c_str(), Mix_GetError());
        // A file that cannot be read is remembered too, so it is tried once.
        m_effects[path] = chunk;
    }
    // Channel -1 asks for the first free channel, and 0 means no repeats. If all channels are busy
    // the call returns -1: the effect is dropped, not queued, and the result is false.
    return chunk && Mix_PlayChannel(-1, chunk, 0) != -1;
}

} // namespace extension
} // namespace sg
