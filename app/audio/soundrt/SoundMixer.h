#pragma once

// The runtime's mix: every playing voice read from its clips at its pitch
// (linear interpolation), with a left and right gain per layer, summed into
// one stereo buffer. The main thread sets where each voice should be (gains,
// pitch, pause, a stop with its fade); the mixing thread moves there smoothly,
// a few milliseconds for gains and pitch, so changes never click. The mixing
// thread is the sound device's; without one the owner drives render() itself.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

struct Voice
{
    // Set at start, read by the mixing thread.
    std::vector<std::shared_ptr<const Clip>> layers;
    bool loop = false;

    // Where the main thread wants the voice; guarded by the mixer's lock.
    std::vector<float> targetLeft, targetRight; // a gain per layer
    float targetPitch = 1.0f;
    bool paused = false;
    bool downmix = false;    // stereo clips heard as one point (positional voices)
    int stopFrames = -1;     // frames of the fade asked for; -1 while not stopping

    // The mixing thread's own state.
    std::vector<float> left, right;
    float pitch = 1.0f;
    double position = 0.0;
    bool fresh = true;        // the first mix takes the targets as they are
    int fadeTotal = 0;        // frames of the running fade, 0 when none
    int fadeLeft = 0;

    std::atomic<bool> ended{false};
};

class Mixer
{
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A new voice over the clips, mixed from the next render on.
    std::shared_ptr<Voice> start(std::vector<std::shared_ptr<const Clip>> layers, bool loop,
                                 const std::vector<float>& left, const std::vector<float>& right,
                                 float pitch, bool paused, bool downmix);
    void setTargets(Voice& voice, const std::vector<float>& left, const std::vector<float>& right,
                    float pitch, bool paused, bool downmix);
    // Fades the voice out over the seconds and ends it; 0 cuts it within a
    // millisecond and a half (no click).
    void stop(Voice& voice, float seconds);
    // Every voice ends at once.
    void clear();

    // Mixes the next frames of stereo output (overwriting out).
    void render(float* out, int frames);
    void render(std::int16_t* out, int frames);

    // The post-mix output, handed over on the mixing thread after each render.
    using Tap = std::function<void(const float* stereo, int frames)>;
    void setTap(Tap tap);

    // Time spent mixing and frames mixed since the last call.
    void takeLoad(std::uint64_t& nanoseconds, std::uint64_t& frames);
    int voiceCount();

private:
    void mixVoice(Voice& voice, float* out, int frames);

    std::mutex m_lock;
    std::list<std::shared_ptr<Voice>> m_voices;
    std::vector<float> m_scratch;
    Tap m_tap;
    std::uint64_t m_nanoseconds = 0;
    std::uint64_t m_frames = 0;
};

} // namespace soundrt
