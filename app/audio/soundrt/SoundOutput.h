#pragma once

// The sound device under the runtime: 16-bit stereo at the mixing rate, filled
// by the mixer on SDL's audio thread. It hears SDL's device events: a device that
// goes away (unplugged, its sound server restarted) or fails reads as lost, a new
// one as added. A device can also be opened and closed on a thread of the output's
// own, started with the first device, so that the game's frames never wait for a
// device that is slow to come or to go.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    // Waits for an open or a drop under way, then closes the device.
    void close();
    // Starts opening a device on a thread of its own (quietly). Once isOpen() the
    // device plays silence until handOver(); the mixer stays the caller's until then.
    void openLater(Mixer& mixer, unsigned int bufferLength);
    // The device mixes from now on (after openLater).
    void handOver();
    // Starts closing the device on a thread of its own; its events are still heard.
    // The mixer is the caller's again once mixes() reads false.
    void dropLater();
    // An openLater or dropLater has not finished.
    bool busy() const;
    bool isOpen() const { return m_state.load(std::memory_order_acquire) == kOpen; }
    // The device's thread may be rendering the mixer: nobody else may.
    bool mixes() const { return m_mixing.load(std::memory_order_acquire); }
    SDL_AudioDeviceID device() const { return m_device.load(); }
    // The open device was removed or has stopped.
    bool isLost() const;
    // A device was added since the last call.
    bool deviceAdded() { return m_added.exchange(false); }

private:
    enum State { kClosed, kOpening, kOpen, kClosing };
    enum Request { kNothing, kOpenDevice, kDropDevice, kQuit };

    // SDL's part of opening: the device asked for, started.
    bool openDevice(unsigned int bufferLength, bool quiet);
    // Hands the request to the output's thread, started if need be; false when
    // there is no thread to hand it to.
    bool ask(Request request, unsigned int bufferLength = 0);
    void work();
    static void SDLCALL fill(void* output, Uint8* stream, int length);
    static int SDLCALL watch(void* output, SDL_Event* event);

    std::atomic<SDL_AudioDeviceID> m_device{0};
    std::atomic<int> m_state{kClosed};
    std::thread m_worker;
    // The requests to the output's thread only: the audio callback never takes it,
    // and the game's thread only to post one.
    std::mutex m_requestLock;
    std::condition_variable m_requested;
    Request m_request = kNothing;
    unsigned int m_requestBuffer = 0;
    bool m_audioStarted = false;
    Mixer* m_mixer = nullptr;
    std::atomic<bool> m_mixing{false};
    std::atomic<bool> m_filling{false};
    std::atomic<SDL_AudioDeviceID> m_watched{0};
    std::atomic<bool> m_removed{false};
    std::atomic<bool> m_added{false};
};

} // namespace soundrt
