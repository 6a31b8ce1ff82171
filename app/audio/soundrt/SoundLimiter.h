#pragma once

// The master output's last stage: a peak limiter with an instant attack and a
// slow release, so that a loud moment ducks the whole mix instead of clipping
// or bending it, and no sample leaves beyond 0.98 of full scale. A sample that is not
// a number, or infinite, leaves as silence.
namespace soundrt {

class Limiter
{
public:
    // In place, interleaved stereo.
    void process(float* stereo, int frames);
    // The gain it applies now (1 when nothing is too loud).
    float gain() const { return m_gain; }

private:
    float m_gain = 1.0f;
};

} // namespace soundrt
