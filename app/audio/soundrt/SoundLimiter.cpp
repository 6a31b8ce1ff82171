#include "app/audio/soundrt/SoundLimiter.h"

#include <cmath>

#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

namespace {

const float kCeiling = 1.0f;
// Back towards unity gain with a time constant of about 150 ms.
const float kRelease = std::exp(-1.0f / (0.150f * kMixRate));
// Quieter than this is silence: it also keeps subnormal numbers out.
const float kFloor = 1e-20f;

inline float guard(float v)
{
    // NaN fails both comparisons; infinities and subnormals go too.
    return std::fabs(v) >= kFloor && std::fabs(v) < 1e30f ? v : 0.0f;
}

} // namespace

void Limiter::process(float* stereo, int frames)
{
    float gain = m_gain;
    for (int i = 0; i < frames; ++i) {
        const float l = guard(stereo[2 * i]);
        const float r = guard(stereo[2 * i + 1]);
        const float peak = std::fmax(std::fabs(l), std::fabs(r));
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
        gain = need < gain ? need : need + (gain - need) * kRelease;
        float outL = l * gain;
        float outR = r * gain;
        // Rounding may leave a hair above the ceiling.
        outL = std::fmin(kCeiling, std::fmax(-kCeiling, outL));
        outR = std::fmin(kCeiling, std::fmax(-kCeiling, outR));
        stereo[2 * i] = std::fabs(outL) >= kFloor ? outL : 0.0f;
        stereo[2 * i + 1] = std::fabs(outR) >= kFloor ? outR : 0.0f;
    }
    m_gain = gain > 0.99999f ? 1.0f : gain;
}

} // namespace soundrt
