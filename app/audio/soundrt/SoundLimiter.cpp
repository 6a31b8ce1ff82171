#include "app/audio/soundrt/SoundLimiter.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

namespace {

// A hair below full scale: a sample at full scale reads as clipped to any meter.
const float kCeiling = 0.98f;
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

void Limiter::process(float* stereo, int frames)
{
    float gain = m_gain;
    for (int at = 0; at < frames; at += kSpan) {
        const int n = frames - at < kSpan ? frames - at : kSpan;
        float* s = stereo + 2 * at;
        if (guarded(s, 2 * n) <= kCeiling && gain == 1.0f) {
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const float l = s[2 * i];
            const float r = s[2 * i + 1];
            const float peak = std::fmax(std::fabs(l), std::fabs(r));
            const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
            gain = need < gain ? need : need + (gain - need) * kRelease;
            if (gain > 0.99999f) {
                gain = 1.0f;
            }
            // Rounding may leave a hair above the ceiling.
            const float outL = std::fmin(kCeiling, std::fmax(-kCeiling, l * gain));
            const float outR = std::fmin(kCeiling, std::fmax(-kCeiling, r * gain));
            s[2 * i] = std::fabs(outL) >= kFloor ? outL : 0.0f;
            s[2 * i + 1] = std::fabs(outR) >= kFloor ? outR : 0.0f;
        }
    }
    m_gain = gain;
}

} // namespace soundrt
