#pragma once

// The master output's last stage: a look-ahead peak limiter. The signal leaves
// kLookAhead frames late, so the gain can come down smoothly over that window and
// already stand at its value when a loud peak arrives: a sudden loud moment ducks the
// whole mix, both channels alike, with its shape kept, instead of being flattened at
// the ceiling; the gain then recovers slowly. No sample leaves beyond 0.98 of full
// scale, and a sample that is not a number, or infinite, leaves as silence. A quiet
// mix passes unchanged, only late. Fixed-size state: nothing is allocated while mixing.
#include <cstdint>

namespace soundrt {

class Limiter
{
public:
    // About 1.5 ms at the mix rate.
    static const int kLookAhead = 64;

    Limiter();
    // In place, interleaved stereo.
    void process(float* stereo, int frames);
    // The gain it applies now (1 when nothing is too loud).
    float gain() const { return m_gain; }

private:
    // Frames the smoothing and the look-out for peaks span: the delay and the frame on time.
    static const int kWindow = kLookAhead + 1;

    struct Peak
    {
        std::int64_t frame;
        float need; // the gain that brings this frame down to the ceiling
    };

    void delay(float* stereo, int frames);

    float m_gain = 1.0f;
    // The gain aimed at: the lowest need in the window, released slowly.
    float m_envelope = 1.0f;
    // The delay line, interleaved stereo.
    float m_delayed[2 * kLookAhead] = {};
    int m_delayAt = 0;
    // The last kWindow aims and their sum: the gain is their mean.
    float m_aims[kWindow] = {};
    double m_aimSum = kWindow;
    int m_aimAt = 0;
    // Aims of exactly 1 in a row: once a window of them, the gain is exactly 1.
    int m_unity = kWindow;
    // Frames too loud within the window, their needs rising from the front.
    Peak m_peaks[kWindow] = {};
    int m_peakFront = 0;
    int m_peakCount = 0;
    std::int64_t m_frame = 0;
};

} // namespace soundrt
