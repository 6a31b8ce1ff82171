// The sound runtime as a real-time mixer, measured on its output: wild numbers from
// callers, the limiter, denormals, the channel count, paused stops, the catch-up
// without a device, a lost device, the interpolation and the smoothing across
// render boundaries.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/soundrt/SoundLimiter.h"
#include "app/audio/soundrt/SoundMixer.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "audio_test_support.h"
#include "support/platform_test_support.h"

namespace {

using audiotest::power;
using audiotest::Rig;
using audiotest::sine;
using soundrt::Studio::EventInstance;

const int kRate = soundrt::kMixRate;
const float kHuge = std::numeric_limits<float>::max();
const float kInfinity = std::numeric_limits<float>::infinity();

double rms(const std::vector<float>& stereo, size_t from = 0)
{
    double sum = 0;
    for (size_t i = 2 * from; i < stereo.size(); ++i) {
        sum += double(stereo[i]) * stereo[i];
    }
    return stereo.size() > 2 * from ? std::sqrt(sum / double(stereo.size() - 2 * from)) : 0.0;
}

// Every sample a finite number within full scale.
::testing::AssertionResult sane(const std::vector<float>& stereo)
{
    for (size_t i = 0; i < stereo.size(); ++i) {
        if (!std::isfinite(stereo[i]) || std::fabs(stereo[i]) > 1.0f) {
            return ::testing::AssertionFailure() << "sample " << i << " is " << stereo[i];
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<float> fromInt16(const std::vector<std::int16_t>& samples)
{
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        out[i] = samples[i] / 32767.0f;
    }
    return out;
}

const char* kVolumeAndPitch =
    "<key>Volume</key><dict><key>minimum</key><real>-3.4e38</real><key>maximum</key>"
    "<real>3.4e38</real><key>effect</key><string>volume</string><key>from</key><real>0</real>"
    "<key>to</key><real>1</real></dict>"
    "<key>PitchA</key><dict><key>minimum</key><real>0</real><key>maximum</key><real>1</real>"
    "<key>effect</key><string>pitch</string><key>from</key><real>1</real><key>to</key>"
    "<real>1e30</real></dict>"
    "<key>PitchB</key><dict><key>minimum</key><real>0</real><key>maximum</key><real>1</real>"
    "<key>effect</key><string>pitch</string><key>from</key><real>1</real><key>to</key>"
    "<real>1e30</real></dict>";

// Whatever a caller hands the runtime at run time, every sample that leaves it is a
// finite number within full scale, on the float path and the device's 16-bit path,
// a well-behaved sound beside it is still heard, and once the caller is sane again
// so is the sound (no gain stuck at NaN).
TEST(RealtimeMixTest, NoNumberACallerGivesReachesTheOutputAsNoise)
{
    using Poke = void (*)(Rig&, EventInstance*);
    const struct
    {
        const char* what;
        Poke poke;
    } cases[] = {
        {"an infinite volume", [](Rig&, EventInstance* i) { i->setVolume(kInfinity); }},
        {"a volume of 1e30", [](Rig&, EventInstance* i) { i->setVolume(1e30f); }},
        {"an infinite fader",
         [](Rig& r, EventInstance*) { r.bus("/bruitage")->setFaderLevel(kInfinity); }},
        {"a fader of 1e30",
         [](Rig& r, EventInstance*) { r.bus("/bruitage")->setFaderLevel(1e30f); }},
        {"a value at the top of a range of all floats",
         [](Rig&, EventInstance* i) {
             soundrt::Studio::ParameterInstance* p = nullptr;
             i->getParameter("Volume", &p);
             p->setValue(kHuge);
         }},
        {"two pitch parameters towards 1e30",
         [](Rig&, EventInstance* i) {
             for (const char* name : {"PitchA", "PitchB"}) {
                 soundrt::Studio::ParameterInstance* p = nullptr;
                 i->getParameter(name, &p);
                 p->setValue(1.0f);
             }
         }},
        {"a position at the largest float",
         [](Rig&, EventInstance* i) {
             SOUNDRT_3D_ATTRIBUTES at = {{kHuge, -kHuge, kHuge}, {}, {0, 0, 1}, {0, 1, 0}};
             i->set3DAttributes(&at);
         }},
        {"a listener at the largest float, facing huge directions",
         [](Rig& r, EventInstance* i) {
             SOUNDRT_3D_ATTRIBUTES at = {{1, 0, 1}, {}, {0, 0, 1}, {0, 1, 0}};
             i->set3DAttributes(&at);
             SOUNDRT_3D_ATTRIBUTES listener = {
                 {-kHuge, 0, kHuge}, {}, {0, 0, kHuge}, {kHuge, kHuge, 0}};
             r.studio->setListenerAttributes(0, &listener);
         }},
    };
    for (const auto& c : cases) {
        Rig rig({sine("/Test/wild", 440, 2000, true, kVolumeAndPitch), sine("/Test/calm", 1000)});
        EventInstance* wild = rig.play("/Test/wild");
        soundrt::Studio::ParameterInstance* volume = nullptr;
        wild->getParameter("Volume", &volume);
        volume->setValue(0.0f); // the middle of the range: half the gain
        rig.play("/Test/calm", 0.5f);
        rig.render(0.05);
        c.poke(rig, wild);
        const std::vector<float> heard = rig.render(0.2);
        EXPECT_TRUE(sane(heard)) << c.what;
        EXPECT_TRUE(sane(fromInt16(rig.render16(0.2)))) << c.what;
        EXPECT_GT(power(heard, 1000, 0, kRate / 20), 1e-4) << c.what << ": the calm sound is gone";
        // Sane again: the wild sound comes back, without NaN left behind.
        wild->setVolume(0.5f);
        rig.bus("/bruitage")->setFaderLevel(1.0f);
        volume->setValue(0.0f);
        SOUNDRT_3D_ATTRIBUTES listener = {{0, 0, 0}, {}, {0, 0, 1}, {0, 1, 0}};
        rig.studio->setListenerAttributes(0, &listener);
        SOUNDRT_3D_ATTRIBUTES near = {{0, 0, 1}, {}, {0, 0, 1}, {0, 1, 0}};
        wild->set3DAttributes(&near);
        const std::vector<float> after = rig.render(0.2);
        EXPECT_TRUE(sane(after)) << c.what;
        EXPECT_GT(rms(after), 0.05) << c.what;
    }
}

// Past full scale the mix ducks as a whole: 32 loud voices in unison stay one clean
// sine (its crest factor that of a sine, not of a flattened one), no sample leaves
// beyond full scale on either path, and a quiet mix passes untouched.
TEST(RealtimeMixTest, ALimiterDucksALoudMixInsteadOfDistortingIt)
{
    Rig rig({sine("/Test/loud", 441)});
    for (int i = 0; i < 32; ++i) {
        rig.play("/Test/loud", 1.0f);
    }
    for (int path = 0; path < 2; ++path) {
        const std::vector<float> heard = path == 0 ? rig.render(0.5) : fromInt16(rig.render16(0.5));
        EXPECT_TRUE(sane(heard)) << "path " << path;
        // Past the attack: the last 0.3 s.
        const std::vector<float> tail(heard.end() - 2 * (kRate * 3 / 10), heard.end());
        float peak = 0;
        for (float v : tail) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.9f) << "path " << path;
        EXPECT_NEAR(peak / rms(tail), std::sqrt(2.0), 0.03) << "path " << path << ": flattened";
        EXPECT_GT(power(tail, 441) / (rms(tail) * rms(tail)), 0.24) << "path " << path;
    }
    // A quiet mix passes sample for sample, only late by the look-ahead, in renders
    // shorter and longer than it.
    soundrt::Mixer mixer;
    auto clip = audiotest::exactClip(
        4096, 1, [](size_t i, int) { return 0.9f * float(std::sin(double(i) * 0.05)); });
    mixer.start({clip}, false, {1.0f}, {1.0f}, 1.0f, false, false);
    const int late = soundrt::Limiter::kLookAhead;
    std::vector<float> out(2 * (1024 + late));
    for (int at = 0, piece = 0; at < 1024 + late; ++piece) {
        const int n = std::min(1024 + late - at, std::vector<int>{5, 200, 17, 64, 90}[piece % 5]);
        mixer.render(out.data() + 2 * at, n);
        at += n;
    }
    for (int i = 0; i < late; ++i) {
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    }
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(out[2 * (i + late)], clip->samples[size_t(i)]) << i;
    }
}

// A sudden loud onset from silence is ducked before it arrives: the gain comes down
// smoothly over the look-ahead, so no sample is held at the ceiling, the output keeps
// the input's shape (the gain, output over input, never leaps from one frame to the
// next) and both channels share one gain, on the float and the 16-bit path alike.
TEST(RealtimeMixTest, ALoudOnsetIsDuckedAheadInsteadOfFlattenedAtTheCeiling)
{
    const int kSilence = 300, kFrames = 4000;
    using audiotest::sineClip;
    struct Case
    {
        const char* what;
        std::vector<std::shared_ptr<soundrt::Clip>> voices;
    };
    std::vector<Case> cases = {
        {"a step", {std::make_shared<soundrt::Clip>()}},
        {"a sine burst of amplitude 2", {sineClip(2, 441, 2000)}},
        {"a sine burst of amplitude 4", {sineClip(4, 1200, 2000)}},
        {"a sine burst of amplitude 16", {sineClip(16, 441, 2000)}},
        {"an impulse amid a quiet tone", {sineClip(0.3, 300, kFrames)}},
        {"eight loud voices at once", {}},
    };
    cases[0].voices[0]->samples.assign(2000, 1.5f);
    cases[4].voices[0]->samples[700] = 8.0f;
    for (int v = 0; v < 8; ++v) {
        cases[5].voices.push_back(sineClip(0.6, 220 + 97 * v, 3000));
    }
    const int late = soundrt::Limiter::kLookAhead;
    for (const Case& c : cases) {
        // What goes into the limiter, left; the right channel carries half of it.
        std::vector<float> in(size_t(kSilence + kFrames), 0.0f);
        for (const auto& voice : c.voices) {
            for (size_t i = 0; i < voice->samples.size() && kSilence + i < in.size(); ++i) {
                in[kSilence + i] += voice->samples[i];
            }
        }
        for (int path = 0; path < 2; ++path) {
            soundrt::Mixer mixer;
            std::vector<float> out(2 * in.size());
            std::vector<std::int16_t> out16(out.size());
            auto render = [&](int from, int frames) {
                if (path == 0) {
                    mixer.render(out.data() + 2 * from, frames);
                } else {
                    mixer.render(out16.data() + 2 * from, frames);
                }
            };
            render(0, kSilence);
            for (const auto& voice : c.voices) {
                mixer.start({voice}, false, {1.0f}, {0.5f}, 1.0f, false, false);
            }
            render(kSilence, kFrames);
            if (path == 1) {
                out = fromInt16(out16);
            }
            const float ceiling = path == 0 ? 0.98f : 32112 / 32767.0f;
            const float atCeiling = path == 0 ? 0.98f * (1 - 2e-6f) : ceiling;
            const std::string what = std::string(c.what) + ", path " + std::to_string(path);
            float peak = 0;
            int held = 0, leaps = 0, unlinked = 0;
            float previous = -1;
            for (size_t i = 0; i + late < in.size(); ++i) {
                const float l = out[2 * (i + late)], r = out[2 * (i + late) + 1];
                peak = std::max({peak, std::fabs(l), std::fabs(r)});
                if (i > 0 && std::fabs(l) >= atCeiling &&
                    std::fabs(out[2 * (i + late - 1)]) >= atCeiling) {
                    ++held;
                }
                // The gain, where the input is loud enough to read it through the
                // 16-bit rounding.
                const float gain = std::fabs(in[i]) > 0.05f ? l / in[i] : -1;
                if (gain >= 0 && std::fabs(in[i]) > 0.1f &&
                    std::fabs(r / (0.5f * in[i]) - gain) > 2e-3f) {
                    ++unlinked;
                }
                if (gain >= 0 && previous >= 0 && std::fabs(gain - previous) > 0.02f) {
                    ++leaps;
                }
                previous = gain;
            }
            EXPECT_LE(peak, ceiling) << what;
            EXPECT_GT(peak, 0.9f) << what << ": ducked far more than needed";
            EXPECT_EQ(held, 0) << what << ": samples held at the ceiling";
            EXPECT_EQ(leaps, 0) << what << ": the gain leaps, bending the waveform";
            EXPECT_EQ(unlinked, 0) << what << ": the channels are limited apart";
            // Before the onset arrives, silence stays silence.
            for (int i = 0; i < kSilence + late; ++i) {
                ASSERT_EQ(out[2 * size_t(i)], 0.0f) << what << " " << i;
            }
        }
    }
}

// Muting aims every gain at 0: no output sample and no gain of a voice ends up a
// subnormal number (each costs many times a normal one to mix).
TEST(RealtimeMixTest, AfterMutingABusNoSampleOrGainIsSubnormal)
{
    Rig rig({sine("/Test/a", 440), sine("/Test/b", 660)});
    for (int i = 0; i < 16; ++i) {
        rig.play(i % 2 ? "/Test/a" : "/Test/b", 0.05f);
    }
    rig.render(0.1);
    rig.bus("/bruitage")->setFaderLevel(0.0f);
    const std::vector<float> heard = rig.render(1.0);
    size_t subnormal = 0;
    for (float v : heard) {
        subnormal += std::fpclassify(v) == FP_SUBNORMAL ? 1 : 0;
    }
    EXPECT_EQ(subnormal, 0u);
    // The gains themselves, in a mixer of its own.
    soundrt::Mixer mixer;
    auto clip = std::make_shared<soundrt::Clip>();
    clip->samples.assign(4096, 0.25f);
    auto voice = mixer.start({clip}, true, {1.0f}, {1.0f}, 1.0f, false, false);
    std::vector<float> out(2 * 512);
    mixer.render(out.data(), 512);
    mixer.setTargets(*voice, {0.0f}, {0.0f}, 1.0f, false, false);
    for (int i = 0; i < 200; ++i) {
        mixer.render(out.data(), 512);
        ASSERT_NE(std::fpclassify(voice->layers[0].left), FP_SUBNORMAL) << i;
        ASSERT_NE(std::fpclassify(voice->layers[0].right), FP_SUBNORMAL) << i;
    }
    EXPECT_EQ(voice->layers[0].left, 0.0f);
}

// The game pauses its buses when it goes to the background; sounds stopped in that
// window are freed all the same, fading stops and cuts alike.
TEST(RealtimeMixTest, AVoiceStoppedWhileItsBusIsPausedIsFreed)
{
    Rig rig({sine("/Test/a", 440)});
    std::vector<EventInstance*> all;
    for (int i = 0; i < 10; ++i) {
        all.push_back(rig.play("/Test/a"));
    }
    rig.render(0.05);
    rig.bus("/bruitage")->setPaused(true);
    rig.render(0.05);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->stop(i % 2 ? SOUNDRT_STUDIO_STOP_IMMEDIATE : SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
        all[i]->release();
    }
    rig.render(0.05);
    rig.studio->update();
    EXPECT_EQ(rig.studio->instanceCount(), 0);
    EXPECT_EQ(rig.low->mixer().voiceCount(), 0);
    rig.bus("/bruitage")->setPaused(false);
    rig.render(0.05);
    rig.studio->update();
    EXPECT_EQ(rig.low->mixer().voiceCount(), 0);
    EXPECT_LT(rms(rig.render(0.1)), 1e-6);
}

// The system is started with a channel count: past it the least audible voices go
// virtual (silent), keep their time, and come back as places free.
TEST(RealtimeMixTest, PastTheChannelCountTheQuietestVoicesGoVirtualAndComeBack)
{
    const double tones[] = {300, 500, 700, 900, 1100, 1300};
    std::vector<audiotest::Event> events;
    for (double f : tones) {
        events.push_back(sine("/Test/t" + std::to_string(int(f)), f, 1000, false));
    }
    Rig rig(events, SOUNDRT_OUTPUTTYPE_NOSOUND_NRT, 4);
    std::vector<EventInstance*> voices;
    for (size_t i = 0; i < 6; ++i) {
        // 300 Hz the loudest, 1300 Hz the quietest.
        voices.push_back(
            rig.play("/Test/t" + std::to_string(int(tones[i])), 0.3f - 0.04f * float(i)));
    }
    auto heardTones = [&](const std::vector<float>& mix) {
        std::vector<bool> heard;
        for (double f : tones) {
            heard.push_back(power(mix, f, 0, 441) > 1e-4);
        }
        return heard;
    };
    const std::vector<bool> first = heardTones(rig.render(0.4));
    EXPECT_EQ(first, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(rig.low->mixer().audibleCount(), 4);
    // The loudest ends: the loudest virtual one takes its place.
    voices[0]->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
    rig.render(0.01);
    rig.studio->update();
    const std::vector<bool> second = heardTones(rig.render(0.3));
    EXPECT_EQ(second, (std::vector<bool>{false, true, true, true, true, false}));
    // It kept its time: it ends a second after its start, like the others.
    rig.render(0.31);
    rig.studio->update();
    for (size_t i = 1; i < 6; ++i) {
        SOUNDRT_STUDIO_PLAYBACK_STATE state;
        voices[i]->getPlaybackState(&state);
        EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED) << tones[i];
    }
}

// Without a sound device an update lets the time since the last one pass, but mixes
// only a short span of it: after a slow frame the next update does not mix longer
// (which made each frame slower than the last), and sounds still end by the clock.
TEST(RealtimeMixTest, WithoutADeviceASlowUpdateIsNotFollowedByALongerMix)
{
    Rig rig({sine("/Test/loop", 440), sine("/Test/short", 660, 100, false)},
            SOUNDRT_OUTPUTTYPE_NOSOUND);
    for (int i = 0; i < 32; ++i) {
        rig.play("/Test/loop");
    }
    EventInstance* shot = rig.play("/Test/short");
    rig.studio->update();
    std::uint64_t nanoseconds = 0, frames = 0;
    for (int slow = 0; slow < 3; ++slow) {
        rig.low->mixer().takeLoad(nanoseconds, frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        rig.studio->update();
        rig.low->mixer().takeLoad(nanoseconds, frames);
        EXPECT_LE(frames, 2048u) << "a quarter of a second is " << kRate / 4 << " frames";
    }
    SOUNDRT_STUDIO_PLAYBACK_STATE state;
    shot->getPlaybackState(&state);
    EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(rig.studio->playingCount(), 32);
}

// A device that goes away (SDL's device-removed event; here the dummy driver's device
// stops calling back, as a gone one does): the runtime goes on by the clock, so sounds
// end, and opens a device again once one is added.
TEST(RealtimeMixTest, ALostDeviceGoesOnByTheClockAndComesBack)
{
    Rig rig({sine("/Test/loop", 440), sine("/Test/short", 660, 150, false)},
            SOUNDRT_OUTPUTTYPE_AUTODETECT);
    ASSERT_TRUE(rig.low->isDeviceOpen()) << "the tests run on SDL's dummy driver";
    rig.play("/Test/loop");
    const SDL_AudioDeviceID device = rig.low->output().device();
    SDL_PauseAudioDevice(device, 1);
    EventInstance* shot = rig.play("/Test/short");
    SDL_Event removed = {};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = device;
    ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
    rig.studio->update();
    EXPECT_FALSE(rig.low->isDeviceOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    rig.studio->update();
    SOUNDRT_STUDIO_PLAYBACK_STATE state;
    shot->getPlaybackState(&state);
    EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED) << "the sound ended by the clock";
    EXPECT_EQ(rig.studio->playingCount(), 1);
    SDL_Event added = {};
    added.type = SDL_AUDIODEVICEADDED;
    ASSERT_EQ(SDL_PushEvent(&added), 1) << SDL_GetError();
    // The device opens on a thread of its own: frames go on meanwhile.
    for (int frame = 0; frame < 500 && !rig.low->isDeviceOpen(); ++frame) {
        rig.studio->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(rig.low->isDeviceOpen());
    std::uint64_t nanoseconds = 0, frames = 0;
    rig.low->mixer().takeLoad(nanoseconds, frames);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rig.low->mixer().takeLoad(nanoseconds, frames);
    EXPECT_GT(frames, 0u) << "the new device mixes";
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
}

// A clip read at a pitch other than 1: a pure tone must come out a pure tone.
// Measured on a 2 kHz tone: what is not the tone (images and noise) sits about 22 dB
// below it when read nearest-sample, 50 dB by linear interpolation and 71 dB by the
// cubic one the mixer uses.
double imagesBelowTone(float pitch)
{
    soundrt::Mixer mixer;
    const double f = 2000.0; // Hz at the clip's own rate
    auto clip = audiotest::sineClip(0.5, f, 4 * kRate);
    mixer.start({clip}, true, {1.0f}, {1.0f}, pitch, false, false);
    // The output runs late by the limiter's look-ahead.
    const int late = soundrt::Limiter::kLookAhead;
    std::vector<float> out(2 * (kRate + late));
    mixer.render(out.data(), kRate + late);
    out.erase(out.begin(), out.begin() + 2 * late);
    // Fit the expected sine (known frequency) by least squares, then the residue.
    const double w = 2 * M_PI * f * pitch / kRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = 0; i < kRate; ++i) {
        const double s = std::sin(w * i), c = std::cos(w * i), y = out[2 * size_t(i)];
        ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double tone = 0, rest = 0;
    for (int i = 0; i < kRate; ++i) {
        const double fit = a * std::sin(w * i) + b * std::cos(w * i);
        const double y = out[2 * size_t(i)];
        tone += fit * fit;
        rest += (y - fit) * (y - fit);
    }
    return 10 * std::log10(tone / std::max(rest, 1e-30));
}

TEST(RealtimeMixTest, VoicesAreReadAtTheirPitchWithoutAudibleImages)
{
    for (float pitch : {0.7071f, 1.37f, 2.3f}) {
        EXPECT_GT(imagesBelowTone(pitch), 65.0) << "pitch " << pitch;
    }
}

// Changes land on render boundaries: the check carries the last sample of one render
// into the next, so a gain that jumps, or a pitch that leaps, shows.
TEST(RealtimeMixTest, GainAndPitchChangesGlideAcrossRenderBoundaries)
{
    soundrt::Mixer mixer;
    auto clip = audiotest::sineClip(0.5, 440.0, 2 * kRate);
    auto voice = mixer.start({clip}, true, {1.0f}, {1.0f}, 1.0f, false, false);
    std::vector<float> out(2 * 512);
    float last = 0.0f;
    // The largest step between neighbouring samples over the first frames of a render,
    // the one before it included.
    auto steepest = [&](int frames) {
        mixer.render(out.data(), 512);
        float step = std::fabs(out[0] - last);
        for (int i = 1; i < frames; ++i) {
            step = std::max(step, std::fabs(out[2 * size_t(i)] - out[2 * size_t(i - 1)]));
        }
        last = out[2 * 511];
        return step;
    };
    for (int i = 0; i < 10; ++i) {
        steepest(512);
    }
    // A 440 Hz sine at half scale moves at most 0.031 a sample, at 880 Hz 0.063.
    for (int round = 0; round < 3; ++round) {
        mixer.setTargets(*voice, {0.0f}, {0.0f}, 1.0f, false, false);
        EXPECT_LT(steepest(512), 0.04f) << "gain to 0, round " << round;
        for (int i = 0; i < 10; ++i)
            steepest(512);
        mixer.setTargets(*voice, {1.0f}, {1.0f}, 1.0f, false, false);
        EXPECT_LT(steepest(512), 0.04f) << "gain to 1, round " << round;
        for (int i = 0; i < 10; ++i)
            steepest(512);
        // Pitch: over the first 32 frames it has only begun to rise.
        mixer.setTargets(*voice, {1.0f}, {1.0f}, 2.0f, false, false);
        EXPECT_LT(steepest(32), 0.04f) << "pitch to 2, round " << round;
        for (int i = 0; i < 10; ++i)
            steepest(512);
        mixer.setTargets(*voice, {1.0f}, {1.0f}, 1.0f, false, false);
        steepest(512);
        for (int i = 0; i < 10; ++i)
            steepest(512);
    }
}

} // namespace
