/*
 * Plays decoded sound files on SDL_mixer channels and, with no device open, still works out how
 * long each file lasts. Files are cached by path in m_samples, and m_owners holds one slot per
 * mixing channel, null when the channel is free. open comes before the first sample call, because
 * an entry made while closed has a length but no chunk and is kept until close. A channel given
 * out by play stays taken until halt, even after its sound has ended.
 */
#include "app/audio/fmod/FMODOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/SGLog.h"

namespace FMOD {

namespace {

const int kRate = 44100;

// For 16-bit stereo this is 16 / 8 * 2 = 4 bytes.
unsigned int bytesPerFrame(SDL_AudioFormat format, int channels)
{
    return static_cast<unsigned int>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
}

} // namespace

Output::~Output()
{
    close();
}

bool Output::open(int channels, unsigned int bufferLength)
{
    if (m_open) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sg::SGLog("audio: no sound system (%s): running silent", SDL_GetError());
        return false;
    }
    m_audioStarted = true;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, static_cast<int>(bufferLength)) != 0) {
        sg::SGLog("audio: no sound device (%s): running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
        return false;
    }
    m_open = true;
    // The slots follow the number of channels SDL_mixer reports, and a slot's index is its channel
    // number.
    m_owners.assign(static_cast<size_t>(Mix_AllocateChannels(channels)), nullptr);
    return true;
}

void Output::close()
{
    // Channels stop before their chunks are freed, as a playing channel still reads its chunk.
    // Clearing the map also ends the references that sample() handed out.
    if (m_open) {
        Mix_HaltChannel(-1);
    }
    for (auto& entry : m_samples) {
        if (entry.second.chunk != nullptr) {
            Mix_FreeChunk(entry.second.chunk);
        }
    }
    m_samples.clear();
    m_owners.clear();
    if (m_open) {
        Mix_CloseAudio();
        m_open = false;
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}

// The reference stays valid while other sounds are added, since map entries do not move. A file
// that cannot be read is cached too, so it is tried and logged once until close().
Sample& Output::sample(const std::string& path)
{
    auto found = m_samples.find(path);
    if (found != m_samples.end()) {
        return found->second;
    }
    Sample& loaded = m_samples[path];
    if (m_open) {
        loaded.chunk = Mix_LoadWAV(path.c_str());
        if (loaded.chunk != nullptr) {
            int rate = 0, channels = 0;
            Uint16 format = 0;
            // Mix_LoadWAV converts to the device's format, so the length is worked out from that
            // format and not from the file's. At 44100 Hz with 4-byte frames, 88200 bytes are
            // 22050 frames, or 500 ms.
            Mix_QuerySpec(&rate, &format, &channels);
            const unsigned int frame = bytesPerFrame(format, channels);
            if (rate > 0 && frame > 0) {
                loaded.milliseconds = static_cast<unsigned int>(
                    static_cast<unsigned long long>(loaded.chunk->alen / frame) * 1000u /
                    static_cast<unsigned int>(rate));
            }
            loaded.readable = true;
        }
    } else {
        // Silent: only the length matters.
        SDL_AudioSpec spec;
        Uint8* bytes = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(path.c_str(), &spec, &bytes, &length) != nullptr) {
            const unsigned int frame = bytesPerFrame(spec.format, spec.channels);
            if (spec.freq > 0 && frame > 0) {
                loaded.milliseconds = static_cast<unsigned int>(
                    static_cast<unsigned long long>(length / frame) * 1000u /
                    static_cast<unsigned int>(spec.freq));
            }
            loaded.readable = true;
            SDL_FreeWAV(bytes);
        }
    }
    if (!loaded.readable) {
        sg::SGLog("audio: cannot read the sound %s", path.c_str());
    }
    return loaded;
}

int Output::play(Sample& sample, bool loop, const void* owner)
{
    if (!m_open || sample.chunk == nullptr) {
        return -1;
    }
    // Takes the lowest channel without an owner.
    for (size_t channel = 0; channel < m_owners.size(); ++channel) {
        if (m_owners[channel] == nullptr) {
            const int playing =
                Mix_PlayChannel(static_cast<int>(channel), sample.chunk, loop ? -1 : 0);
            if (playing < 0) {
                return -1;
            }
            m_owners[channel] = owner;
            return playing;
        }
    }
    return -1;
}

void Output::halt(int channel)
{
    // SDL_mixer reads channel -1 as all channels, so a negative number must not get through. After
    // close() there are no slots, and an old channel number does nothing.
    if (channel < 0 || static_cast<size_t>(channel) >= m_owners.size()) {
        return;
    }
    Mix_HaltChannel(channel);
    Mix_Resume(channel);
    m_owners[static_cast<size_t>(channel)] = nullptr;
}

// A paused channel still counts as playing, because Mix_Playing ignores pausing.
bool Output::isPlaying(int channel) const
{
    return m_open && channel >= 0 && static_cast<size_t>(channel) < m_owners.size() &&
           Mix_Playing(channel) != 0;
}

void Output::setVolume(int channel, float volume)
{
    if (!m_open || channel < 0) {
        return;
    }
    const float clamped = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    // Adding 0.5 rounds to the nearest step of 128: 0.7 gives 90.1, cut to 90.
    Mix_Volume(channel, static_cast<int>(clamped * MIX_MAX_VOLUME + 0.5f));
}

void Output::setPaused(int channel, bool paused)
{
    if (!m_open || channel < 0) {
        return;
    }
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

} // namespace FMOD
