#pragma once

// The game's sound heard as a player hears it, for tests: the mix rendered on demand, one
// frame's worth (1/60 s) at a time, in place of a sound device.
#include <vector>

#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundStudio.h"

namespace testsupport {

// While it lives, sound systems made mix only when asked.
struct MixOnDemand
{
    MixOnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT); }
    ~MixOnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT); }
};

// Samples per channel in one frame of 1/60 s at 44.1 kHz.
constexpr int kMixFrameSamples = 735;

// The next frame's worth of the game's mix, left and right interleaved; empty while the
// game has no sound system.
inline std::vector<float> renderMixFrame()
{
    soundrt::System* low = nullptr;
    quenza::QZAudioSystem* audio = quenza::QZAudioSystem::instance();
    if (audio == nullptr || audio->getStudioSystem() == nullptr ||
        audio->getStudioSystem()->getLowLevelSystem(&low) != SOUNDRT_OK)
        return {};
    std::vector<float> block(2 * kMixFrameSamples);
    low->render(block.data(), kMixFrameSamples);
    return block;
}

} // namespace testsupport
