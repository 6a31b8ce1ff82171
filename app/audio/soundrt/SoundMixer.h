#pragma once

// The runtime's mix: every playing voice read from its clips at its pitch
// (cubic interpolation), with a left and right gain per layer, summed into
// one stereo buffer and limited to full scale. The main thread sets where
// each voice should be (gains, pitch, pause, a stop with its fade); the mixing
// thread moves there smoothly, a few milliseconds for gains and pitch, so
// changes never click. The mixing thread is the sound device's; without one
// the owner drives render() itself. A pause glides down too, and the voice
// holds its place once silent; it goes on gliding up from silence. A stop
// during a fade that ends sooner fades from the level reached.
//
// The mixing thread never waits, allocates or frees: the main thread hands it
// new voices through a lock-free list, sets their targets in atomics, and
// frees them once the mixing thread has handed them back as ended
// (collect()). Past the channel count the least audible voices go virtual:
// silent, they keep their time and come back when a place frees.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/audio/soundrt/SoundLimiter.h"
#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

struct VoiceLayer
{
    std::shared_ptr<const Clip> clip; // set at start
    std::atomic<float> targetLeft{0.0f};
    std::atomic<float> targetRight{0.0f};

    // The mixing thread's own state.
    float left = 0.0f, right = 0.0f;
    std::uint64_t position = 0; // in frames, 32.32 fixed point
    bool done = false;          // a one-shot layer past its end
};

struct Voice
{
    Voice(std::vector<std::shared_ptr<const Clip>> clips, bool loop);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Set at start, read by the mixing thread.
    std::unique_ptr<VoiceLayer[]> layers;
    size_t layerCount = 0;
    bool loop = false;

    // Where the main thread wants the voice.
    std::atomic<float> targetPitch{1.0f};
    std::atomic<bool> paused{false};
    std::atomic<bool> downmix{false};  // stereo clips heard as one point (positional voices)
    std::atomic<bool> silenced{false}; // virtual: past the channel count
    std::atomic<int> stopFrames{-1};   // frames of the fade asked for; -1 once the mix has it

    std::atomic<bool> ended{false};

    // The mixing thread's own state.
    float pitch = 1.0f;
    bool fresh = true; // the first mix takes the targets as they are
    int fadeTotal = 0; // frames of the running fade, 0 when none
    int fadeLeft = 0;
    float fadeFrom = 1.0f;     // the level the running fade started from
    int pauseLevel = 0;        // frames of the pause's glide up from silence (held at 0)
    Voice* previous = nullptr; // the mixing thread's list of voices
    Voice* next = nullptr;

    // Links of the hand-overs, each written by one side only.
    Voice* handed = nullptr;
    Voice* retired = nullptr;
    // The main thread's: the voice's place among the owned ones, and whether a stop
    // was asked for (stopFrames says so only until the mix has taken it).
    size_t owned = 0;
    bool stopping = false;
};

class Mixer
{
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A new voice over the clips, mixed from the next render on.
    std::shared_ptr<Voice> start(std::vector<std::shared_ptr<const Clip>> layers, bool loop,
                                 const std::vector<float>& left, const std::vector<float>& right,
                                 float pitch, bool paused, bool downmix);
    void setTargets(Voice& voice, const std::vector<float>& left, const std::vector<float>& right,
                    float pitch, bool paused, bool downmix);
    // Fades the voice out over the seconds and ends it; 0 cuts it within a
    // millisecond and a half (no click). A fade under way is never lengthened, and
    // a shorter one goes on from the level it has reached. A paused voice that has
    // fallen silent ends at once.
    void stop(Voice& voice, float seconds);
    // Every voice ends at once. Only while nothing mixes on another thread.
    void clear();
    // Frees the voices the mix has ended and places the voices on the channels
    // (main thread, once a frame).
    void collect();
    // How many voices are heard at once; the rest go virtual.
    void setChannels(int channels);

    // Mixes the next frames of stereo output (overwriting out).
    void render(float* out, int frames);
    void render(std::int16_t* out, int frames);
    // Lets the frames pass without output: voices move on and end as if mixed.
    void advance(int frames);

    // The post-mix output, handed over on the mixing thread after each render.
    using Tap = std::function<void(const float* stereo, int frames)>;
    void setTap(Tap tap);

    // Time spent mixing and frames mixed (advance() not counted) since the last call.
    void takeLoad(std::uint64_t& nanoseconds, std::uint64_t& frames);
    // Voices not yet freed (after collect(), the ones still playing).
    int voiceCount();
    // Voices the mix hears now, virtual ones left out.
    int audibleCount();

private:
    void admit();
    void mix(float* out, int frames);
    // Mixes (out not null) or only moves on the voice; false once it has ended.
    bool mixVoice(Voice& voice, float* out, int frames);
    void retire(Voice& voice);
    void unlink(Voice& voice);
    void arrange();

    // The main thread's.
    std::vector<std::shared_ptr<Voice>> m_owned;
    std::vector<std::pair<float, Voice*>> m_ranking;
    int m_channels = 1 << 30;

    // Hand-overs: new voices to the mixing thread, ended ones back.
    std::atomic<Voice*> m_handed{nullptr};
    std::atomic<Voice*> m_retired{nullptr};

    // The mixing thread's.
    Voice* m_first = nullptr;
    Voice* m_last = nullptr;
    Limiter m_limiter;
    static constexpr int kChunk = 1024;
    float m_chunk[2 * kChunk];

    std::atomic<Tap*> m_tap{nullptr};
    std::atomic<bool> m_inTap{false};
    std::atomic<std::uint64_t> m_nanoseconds{0};
    std::atomic<std::uint64_t> m_frames{0};
};

} // namespace soundrt
