#pragma once

// The sound device under the runtime: 16-bit stereo at the mixing rate, filled
// by the mixer on SDL's audio thread. Closing it only waits for the buffer
// being mixed. It hears SDL's device events: a device that goes away (unplugged,
// its sound server restarted) or fails reads as lost, a new one as added.
#include <SDL.h>

#include <atomic>

namespace soundrt {

class Mixer;

class Output
{
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // True when a sound device opened and plays the mixer, its thread already
    // mixing; false leaves the output silent. Quiet: no log line on failure.
    bool open(Mixer& mixer, unsigned int bufferLength, bool quiet = false);
    void close();
    // Closes the device only: its events are still heard.
    void drop();
    bool isOpen() const { return m_device != 0; }
    SDL_AudioDeviceID device() const { return m_device; }
    // The open device was removed or has stopped.
    bool isLost() const;
    // A device was added since the last call.
    bool deviceAdded() { return m_added.exchange(false); }

private:
    static void SDLCALL fill(void* output, Uint8* stream, int length);
    static int SDLCALL watch(void* output, SDL_Event* event);

    SDL_AudioDeviceID m_device = 0;
    bool m_audioStarted = false;
    Mixer* m_mixer = nullptr;
    std::atomic<bool> m_filling{false};
    std::atomic<SDL_AudioDeviceID> m_watched{0};
    std::atomic<bool> m_removed{false};
    std::atomic<bool> m_added{false};
};

} // namespace soundrt
