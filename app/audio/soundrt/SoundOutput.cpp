#include "app/audio/soundrt/SoundOutput.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "app/audio/soundrt/SoundMixer.h"
#include "engine/base/SGLog.h"

namespace soundrt {

Output::~Output()
{
    close();
}

bool Output::open(Mixer& mixer, unsigned int bufferLength, bool quiet)
{
    if (m_device != 0) {
        return true;
    }
    if (!m_audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!quiet) {
                sg::SGLog("audio: no sound system (%s): running silent", SDL_GetError());
            }
            return false;
        }
        m_audioStarted = true;
        SDL_AddEventWatch(&Output::watch, this);
    }
    SDL_AudioSpec want = {};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples =
        static_cast<Uint16>(bufferLength > 0 && bufferLength <= 8192 ? bufferLength : 1024);
    want.callback = &Output::fill;
    want.userdata = this;
    m_mixer = &mixer;
    m_filling.store(false);
    m_removed.store(false);
    SDL_AudioSpec have = {};
    // No changes allowed: SDL converts to the device itself, so the mix (and a
    // recording of it) is always 16-bit stereo at the mixing rate.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        if (!quiet) {
            sg::SGLog("audio: no sound device (%s): running silent", SDL_GetError());
        }
        return false;
    }
    m_watched.store(m_device);
    SDL_PauseAudioDevice(m_device, 0);
    // SDL keeps its hints in a list without a lock. The audio thread reads them as
    // it starts, and what the caller does next (starting video, say) adds to them:
    // go on once the thread has started mixing, which it does at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!m_filling.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void Output::drop()
{
    if (m_device != 0) {
        m_watched.store(0);
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
}

void Output::close()
{
    drop();
    if (m_audioStarted) {
        SDL_DelEventWatch(&Output::watch, this);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}

bool Output::isLost() const
{
    return m_device != 0 &&
           (m_removed.load() || SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED);
}

int SDLCALL Output::watch(void* output, SDL_Event* event)
{
    Output* self = static_cast<Output*>(output);
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
        event->adevice.which == self->m_watched.load() && event->adevice.which != 0) {
        self->m_removed.store(true);
    } else if (event->type == SDL_AUDIODEVICEADDED && event->adevice.iscapture == 0) {
        self->m_added.store(true);
    }
    return 1;
}

void SDLCALL Output::fill(void* output, Uint8* stream, int length)
{
    Output* self = static_cast<Output*>(output);
    self->m_mixer->render(reinterpret_cast<std::int16_t*>(stream),
                          length / static_cast<int>(2 * sizeof(std::int16_t)));
    if (!self->m_filling.load(std::memory_order_relaxed)) {
        self->m_filling.store(true, std::memory_order_release);
    }
}

} // namespace soundrt
