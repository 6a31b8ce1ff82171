#include "app/audio/soundrt/SoundMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace soundrt {

namespace {

// One-pole smoothing per frame: about 4 ms for gains, 10 ms for pitch.
const float kGainStep = 1.0f - std::exp(-1.0f / (0.004f * kMixRate));
const float kPitchStep = 1.0f - std::exp(-1.0f / (0.010f * kMixRate));
// The shortest stop: a cut without a click.
const int kCutFrames = 64;
const float kKnee = 0.9f;

// The clip's frame at a fractional position: left and right (a mono clip gives both).
inline void sampleAt(const Clip& clip, double position, bool loop, float& left, float& right)
{
    const size_t frames = clip.frames();
    const size_t i = static_cast<size_t>(position);
    if (i >= frames) {
        left = right = 0.0f;
        return;
    }
    size_t next = i + 1;
    if (next >= frames) {
        next = loop ? 0 : i;
    }
    const float f = static_cast<float>(position - static_cast<double>(i));
    const float* s = clip.samples.data();
    if (clip.channels == 2) {
        left = s[2 * i] + (s[2 * next] - s[2 * i]) * f;
        right = s[2 * i + 1] + (s[2 * next + 1] - s[2 * i + 1]) * f;
    } else {
        left = right = s[i] + (s[next] - s[i]) * f;
    }
}

} // namespace

std::shared_ptr<Voice> Mixer::start(std::vector<std::shared_ptr<const Clip>> layers, bool loop,
                                    const std::vector<float>& left,
                                    const std::vector<float>& right, float pitch, bool paused,
                                    bool downmix)
{
    auto voice = std::make_shared<Voice>();
    voice->layers = std::move(layers);
    voice->loop = loop;
    voice->left.assign(voice->layers.size(), 0.0f);
    voice->right.assign(voice->layers.size(), 0.0f);
    std::lock_guard<std::mutex> hold(m_lock);
    voice->targetLeft = left;
    voice->targetRight = right;
    voice->targetLeft.resize(voice->layers.size(), 0.0f);
    voice->targetRight.resize(voice->layers.size(), 0.0f);
    voice->targetPitch = pitch;
    voice->paused = paused;
    voice->downmix = downmix;
    m_voices.push_back(voice);
    return voice;
}

void Mixer::setTargets(Voice& voice, const std::vector<float>& left,
                       const std::vector<float>& right, float pitch, bool paused, bool downmix)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t k = 0; k < voice.layers.size(); ++k) {
        voice.targetLeft[k] = k < left.size() ? left[k] : 0.0f;
        voice.targetRight[k] = k < right.size() ? right[k] : 0.0f;
    }
    voice.targetPitch = pitch;
    voice.paused = paused;
    voice.downmix = downmix;
}

void Mixer::stop(Voice& voice, float seconds)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const int frames = std::max(kCutFrames, static_cast<int>(std::lround(seconds * kMixRate)));
    // A stop never lengthens a fade already running.
    if (voice.stopFrames < 0 || frames < voice.stopFrames) {
        voice.stopFrames = frames;
    }
}

void Mixer::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& voice : m_voices) {
        voice->ended = true;
    }
    m_voices.clear();
}

void Mixer::setTap(Tap tap)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_tap = std::move(tap);
}

void Mixer::takeLoad(std::uint64_t& nanoseconds, std::uint64_t& frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    nanoseconds = m_nanoseconds;
    frames = m_frames;
    m_nanoseconds = 0;
    m_frames = 0;
}

int Mixer::voiceCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_voices.size());
}

void Mixer::render(float* out, int frames)
{
    const auto begin = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> hold(m_lock);
    std::fill(out, out + 2 * frames, 0.0f);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& voice = **it;
        if (!voice.paused) {
            mixVoice(voice, out, frames);
        }
        if (voice.ended) {
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
    if (m_tap) {
        m_tap(out, frames);
    }
    m_frames += static_cast<std::uint64_t>(frames);
    m_nanoseconds += static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                             begin)
            .count());
}

void Mixer::render(std::int16_t* out, int frames)
{
    m_scratch.resize(static_cast<size_t>(2 * frames));
    render(m_scratch.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) {
        float v = m_scratch[static_cast<size_t>(i)];
        // Loud moments (music, a checkpoint and the steps at once) bend into full
        // scale instead of clipping: untouched below 0.9.
        const float magnitude = std::fabs(v);
        if (magnitude > kKnee) {
            v = std::copysign(kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee)),
                              v);
        }
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
}

void Mixer::mixVoice(Voice& voice, float* out, int frames)
{
    const size_t layers = voice.layers.size();
    size_t length = 0;
    for (const auto& clip : voice.layers) {
        length = std::max(length, clip->frames());
    }
    if (length == 0) {
        voice.ended = true;
        return;
    }
    if (voice.fresh) {
        voice.fresh = false;
        voice.left = voice.targetLeft;
        voice.right = voice.targetRight;
        voice.pitch = voice.targetPitch;
    }
    if (voice.stopFrames >= 0 && (voice.fadeTotal == 0 || voice.stopFrames < voice.fadeLeft)) {
        voice.fadeTotal = voice.stopFrames;
        voice.fadeLeft = voice.stopFrames;
    }
    voice.stopFrames = -1;
    const double end = static_cast<double>(length);
    for (int i = 0; i < frames; ++i) {
        float fade = 1.0f;
        if (voice.fadeTotal > 0) {
            if (voice.fadeLeft <= 0) {
                voice.ended = true;
                return;
            }
            fade = static_cast<float>(voice.fadeLeft) / static_cast<float>(voice.fadeTotal);
            --voice.fadeLeft;
        }
        voice.pitch += (voice.targetPitch - voice.pitch) * kPitchStep;
        float l = 0.0f;
        float r = 0.0f;
        for (size_t k = 0; k < layers; ++k) {
            voice.left[k] += (voice.targetLeft[k] - voice.left[k]) * kGainStep;
            voice.right[k] += (voice.targetRight[k] - voice.right[k]) * kGainStep;
            const Clip& clip = *voice.layers[k];
            double at = voice.position;
            if (voice.loop && clip.frames() != length) {
                at = std::fmod(at, static_cast<double>(clip.frames()));
            }
            float sl = 0.0f;
            float sr = 0.0f;
            sampleAt(clip, at, voice.loop, sl, sr);
            if (voice.downmix) {
                sl = sr = 0.5f * (sl + sr);
            }
            l += sl * voice.left[k];
            r += sr * voice.right[k];
        }
        out[2 * i] += l * fade;
        out[2 * i + 1] += r * fade;
        voice.position += voice.pitch;
        if (voice.position >= end) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            voice.position = std::fmod(voice.position, end);
        }
    }
}

} // namespace soundrt
