#include "app/audio/soundrt/SoundOutput.h"

#include <cstdint>

#include "app/audio/soundrt/SoundMixer.h"
#include "engine/base/SGLog.h"

namespace soundrt {

Output::~Output()
{
    close();
}

bool Output::open(Mixer& mixer, unsigned int bufferLength)
{
    if (m_device != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sg::SGLog("audio: no sound system (%s): running silent", SDL_GetError());
        return false;
    }
    m_audioStarted = true;
    SDL_AudioSpec want = {};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferLength > 0 && bufferLength <= 8192 ? bufferLength
                                                                                : 1024);
    want.callback = &Output::fill;
    want.userdata = &mixer;
    SDL_AudioSpec have = {};
    // No changes allowed: SDL converts to the device itself, so the mix (and a
    // recording of it) is always 16-bit stereo at the mixing rate.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        sg::SGLog("audio: no sound device (%s): running silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void Output::close()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}

void SDLCALL Output::fill(void* mixer, Uint8* stream, int length)
{
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<std::int16_t*>(stream),
                                       length / static_cast<int>(2 * sizeof(std::int16_t)));
}

} // namespace soundrt
