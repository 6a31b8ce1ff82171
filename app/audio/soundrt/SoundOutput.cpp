#include "app/audio/soundrt/SoundOutput.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "app/audio/soundrt/SoundMixer.h"
#include "engine/base/SGLog.h"

namespace soundrt {

Output::~Output()
{
    close();
}

bool Output::open(Mixer& mixer, unsigned int bufferLength, bool quiet)
{
    if (busy()) {
        close();
    }
    if (isOpen()) {
        handOver();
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
    m_mixer = &mixer;
    m_mixing.store(true, std::memory_order_release);
    if (!openDevice(bufferLength, quiet)) {
        m_mixing.store(false);
        return false;
    }
    m_state.store(kOpen, std::memory_order_release);
    // Started now, while nothing is timed, for the day the device goes.
    ask(kNothing);
    return true;
}

bool Output::openDevice(unsigned int bufferLength, bool quiet)
{
    SDL_AudioSpec want = {};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples =
        static_cast<Uint16>(bufferLength > 0 && bufferLength <= 8192 ? bufferLength : 1024);
    want.callback = &Output::fill;
    want.userdata = this;
    m_filling.store(false);
    m_removed.store(false);
    SDL_AudioSpec have = {};
    // No changes allowed: SDL converts to the device itself, so the mix (and a
    // recording of it) is always 16-bit stereo at the mixing rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (!quiet) {
            sg::SGLog("audio: no sound device (%s): running silent", SDL_GetError());
        }
        return false;
    }
    m_device.store(device);
    m_watched.store(device);
    SDL_PauseAudioDevice(device, 0);
    // SDL keeps its hints in a list without a lock. The audio thread reads them as
    // it starts, and what the caller does next (starting video, say) adds to them:
    // go on once the thread has started calling back, which it does at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!m_filling.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

bool Output::ask(Request request, unsigned int bufferLength)
{
    if (!m_worker.joinable()) {
        try {
            m_worker = std::thread(&Output::work, this);
        } catch (const std::system_error&) {
            return false;
        }
    }
    if (request != kNothing) {
        {
            std::lock_guard<std::mutex> hold(m_requestLock);
            m_request = request;
            m_requestBuffer = bufferLength;
        }
        m_requested.notify_one();
    }
    return true;
}

void Output::work()
{
    std::unique_lock<std::mutex> hold(m_requestLock);
    for (;;) {
        m_requested.wait(hold, [this] { return m_request != kNothing; });
        const Request request = m_request;
        const unsigned int bufferLength = m_requestBuffer;
        m_request = kNothing;
        if (request == kQuit) {
            return;
        }
        hold.unlock();
        if (request == kOpenDevice) {
            const bool opened = openDevice(bufferLength, true);
            m_state.store(opened ? kOpen : kClosed, std::memory_order_release);
        } else {
            SDL_CloseAudioDevice(m_device.exchange(0));
            // SDL has joined the device's thread: nothing mixes there any more.
            m_mixing.store(false, std::memory_order_release);
            m_state.store(kClosed, std::memory_order_release);
        }
        hold.lock();
    }
}

void Output::openLater(Mixer& mixer, unsigned int bufferLength)
{
    if (!m_audioStarted || m_state.load() != kClosed) {
        return;
    }
    m_mixer = &mixer;
    m_mixing.store(false);
    m_state.store(kOpening);
    if (!ask(kOpenDevice, bufferLength)) {
        m_state.store(kClosed); // no thread to open on: tried again later
    }
}

void Output::handOver()
{
    if (isOpen()) {
        m_mixing.store(true, std::memory_order_release);
    }
}

void Output::dropLater()
{
    if (!isOpen()) {
        return;
    }
    m_watched.store(0);
    m_state.store(kClosing);
    if (!ask(kDropDevice)) {
        SDL_CloseAudioDevice(m_device.exchange(0));
        m_mixing.store(false, std::memory_order_release);
        m_state.store(kClosed, std::memory_order_release);
    }
}

bool Output::busy() const
{
    const int state = m_state.load(std::memory_order_acquire);
    return state == kOpening || state == kClosing;
}

void Output::close()
{
    if (m_worker.joinable()) {
        // Whatever it is doing is finished first.
        {
            std::lock_guard<std::mutex> hold(m_requestLock);
            m_request = kQuit;
        }
        m_requested.notify_one();
        m_worker.join();
    }
    const SDL_AudioDeviceID device = m_device.exchange(0);
    if (device != 0) {
        m_watched.store(0);
        SDL_CloseAudioDevice(device);
    }
    m_mixing.store(false);
    m_state.store(kClosed);
    if (m_audioStarted) {
        SDL_DelEventWatch(&Output::watch, this);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
}

bool Output::isLost() const
{
    const SDL_AudioDeviceID device = m_device.load();
    return isOpen() && device != 0 &&
           (m_removed.load() || SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED);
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
    // Until the mixer is handed over it is still rendered elsewhere: silence.
    if (self->m_mixing.load(std::memory_order_acquire)) {
        self->m_mixer->render(reinterpret_cast<std::int16_t*>(stream),
                              length / static_cast<int>(2 * sizeof(std::int16_t)));
    } else {
        std::memset(stream, 0, static_cast<size_t>(length));
    }
    if (!self->m_filling.load(std::memory_order_relaxed)) {
        self->m_filling.store(true, std::memory_order_release);
    }
}

} // namespace soundrt
