#include "app/audio/soundrt/SoundLimiter.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

namespace {

// A hair below full scale: a sample at full scale reads as clipped to any meter.
const float kCeiling = 0.98f;
// What the gain aims each sample at, a hair lower, so that rounding in the gain does
// not reach the ceiling.
const float kAim = kCeiling * (1.0f - 1e-5f);
// Back towards unity gain with a time constant of about 150 ms.
const float kRelease = std::exp(-1.0f / (0.150f * kMixRate));
// Quieter than this is silence: it also keeps subnormal numbers out.
const float kFloor = 1e-20f;
const float kHuge = 1e30f;
// Frames looked at together: while nothing in them is too loud they only pass the guard.
const int kSpan = 16;

inline float guard(float v)
{
    // NaN fails both comparisons; infinities and subnormals go too.
    return std::fabs(v) >= kFloor && std::fabs(v) < kHuge ? v : 0.0f;
}

// Guards the samples in place; the largest magnitude left.
float guarded(float* s, int count)
{
    int i = 0;
    float peak = 0.0f;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 floor = _mm_set1_ps(kFloor);
    const __m128 huge = _mm_set1_ps(kHuge);
    __m128 top = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(s + i);
        const __m128 a = _mm_and_ps(x, magnitude);
        const __m128 keep = _mm_and_ps(_mm_cmpge_ps(a, floor), _mm_cmplt_ps(a, huge));
        _mm_storeu_ps(s + i, _mm_and_ps(x, keep));
        top = _mm_max_ps(top, _mm_and_ps(a, keep));
    }
    float tops[4];
    _mm_storeu_ps(tops, top);
    peak = std::fmax(std::fmax(tops[0], tops[1]), std::fmax(tops[2], tops[3]));
#endif
    for (; i < count; ++i) {
        s[i] = guard(s[i]);
        peak = std::fmax(peak, std::fabs(s[i]));
    }
    return peak;
}

} // namespace

Limiter::Limiter()
{
    for (float& aim : m_aims) {
        aim = 1.0f;
    }
}

void Limiter::delay(float* stereo, int frames)
{
    int at = m_delayAt;
    for (int i = 0; i < frames; ++i) {
        std::swap(stereo[2 * i], m_delayed[2 * at]);
        std::swap(stereo[2 * i + 1], m_delayed[2 * at + 1]);
        at = at + 1 < kLookAhead ? at + 1 : 0;
    }
    m_delayAt = at;
}

void Limiter::process(float* stereo, int frames)
{
    if (frames >= kLookAhead && m_unity >= kWindow && m_peakCount == 0 &&
        guarded(stereo, 2 * frames) <= kAim) {
        // Nothing to limit: only the delay, block by block.
        float last[2 * kLookAhead];
        std::memcpy(last, stereo + 2 * (frames - kLookAhead), sizeof last);
        std::memmove(stereo + 2 * kLookAhead, stereo,
                     sizeof(float) * 2 * size_t(frames - kLookAhead));
        const int head = kLookAhead - m_delayAt;
        std::memcpy(stereo, m_delayed + 2 * m_delayAt, sizeof(float) * 2 * size_t(head));
        std::memcpy(stereo + 2 * head, m_delayed, sizeof(float) * 2 * size_t(m_delayAt));
        std::memcpy(m_delayed, last, sizeof last);
        m_delayAt = 0;
        m_frame += frames;
        return;
    }
    for (int at = 0; at < frames; at += kSpan) {
        const int n = frames - at < kSpan ? frames - at : kSpan;
        float* s = stereo + 2 * at;
        if (guarded(s, 2 * n) <= kAim && m_unity >= kWindow && m_peakCount == 0) {
            delay(s, n);
            m_frame += n;
            continue;
        }
        for (int i = 0; i < n; ++i, ++m_frame) {
            const float l = s[2 * i];
            const float r = s[2 * i + 1];
            // The window's lowest need: a queue of needs rising from the front, so a
            // frame leaves it when it leaves the window or a lower need comes. The frame
            // that left goes before this one comes: the queue never holds more than the
            // window.
            if (m_peakCount > 0 && m_peaks[m_peakFront].frame <= m_frame - kWindow) {
                m_peakFront = (m_peakFront + 1) % kWindow;
                --m_peakCount;
            }
            const float peak = std::fmax(std::fabs(l), std::fabs(r));
            if (peak > kAim) {
                const float need = kAim / peak;
                while (m_peakCount > 0 &&
                       m_peaks[(m_peakFront + m_peakCount - 1) % kWindow].need >= need) {
                    --m_peakCount;
                }
                m_peaks[(m_peakFront + m_peakCount) % kWindow] = {m_frame, need};
                ++m_peakCount;
            }
            const float lowest = m_peakCount > 0 ? m_peaks[m_peakFront].need : 1.0f;
            float envelope = 1.0f - (1.0f - m_envelope) * kRelease;
            if (envelope > 0.99999f) {
                envelope = 1.0f;
            }
            envelope = std::fmin(envelope, lowest);
            m_envelope = envelope;
            // The gain is the mean aim of the window: it falls in a straight line over
            // the look-ahead, and each aim in the window is at most the need of the
            // frame leaving the delay now.
            m_aimSum += double(envelope) - double(m_aims[m_aimAt]);
            m_aims[m_aimAt] = envelope;
            m_aimAt = m_aimAt + 1 < kWindow ? m_aimAt + 1 : 0;
            m_unity = envelope == 1.0f ? m_unity + 1 : 0;
            if (m_unity >= kWindow) {
                // Exactly unity again, so a quiet mix passes sample for sample.
                m_unity = kWindow;
                m_aimSum = kWindow;
            }
            const float gain = m_unity >= kWindow ? 1.0f : float(m_aimSum / kWindow);
            m_gain = gain;
            const float dl = m_delayed[2 * m_delayAt];
            const float dr = m_delayed[2 * m_delayAt + 1];
            m_delayed[2 * m_delayAt] = l;
            m_delayed[2 * m_delayAt + 1] = r;
            m_delayAt = m_delayAt + 1 < kLookAhead ? m_delayAt + 1 : 0;
            // A safety net only: the gain already keeps each sample below the ceiling.
            const float outL = std::fmin(kCeiling, std::fmax(-kCeiling, dl * gain));
            const float outR = std::fmin(kCeiling, std::fmax(-kCeiling, dr * gain));
            s[2 * i] = std::fabs(outL) >= kFloor ? outL : 0.0f;
            s[2 * i + 1] = std::fabs(outR) >= kFloor ? outR : 0.0f;
        }
    }
}

} // namespace soundrt
