#pragma once

// The bounds every number that reaches the mix is held to, wherever it comes
// from: a wild value is heard as its bound, never as noise or silence.
namespace soundrt {

// A gain: +24 dB at most.
const float kMaxGain = 16.0f;
// A pitch: four octaves either way.
const float kMinPitch = 1.0f / 16.0f;
const float kMaxPitch = 16.0f;
// A fade: a minute at most.
const float kMaxFade = 60.0f;
// A coordinate of a position, in metres.
const float kMaxCoordinate = 1.0e6f;

} // namespace soundrt
