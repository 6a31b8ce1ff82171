#pragma once

// The sound device under the runtime: 16-bit stereo at the mixing rate, filled
// by the mixer on SDL's audio thread. Closing it only waits for the buffer
// being mixed.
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
    // mixing; false leaves the output silent.
    bool open(Mixer& mixer, unsigned int bufferLength);
    void close();
    bool isOpen() const { return m_device != 0; }

private:
    static void SDLCALL fill(void* output, Uint8* stream, int length);

    SDL_AudioDeviceID m_device = 0;
    bool m_audioStarted = false;
    Mixer* m_mixer = nullptr;
    std::atomic<bool> m_filling{false};
};

} // namespace soundrt
