// The edges of a sound's life, measured on the mix: a pause and a resume, a fade cut
// short, the channel of a stopping voice, a voice going virtual and back, a change in
// the frame of a stop, clips read to their very end; and the limiter's window, its
// guard and the floating-point mode the mix runs in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <gtest/gtest.h>

#include "app/audio/QZAudioWrappers.h"
#include "app/audio/soundrt/SoundLimiter.h"
#include "app/audio/soundrt/SoundMixer.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "audio_test_support.h"
#include "support/pool_support.h"

namespace {

using audiotest::Rig;
using audiotest::sine;
using audiotest::steepest;
using soundrt::Studio::EventInstance;

const int kRate = soundrt::kMixRate;
const int kLate = soundrt::Limiter::kLookAhead;
// A 440 Hz sine at half scale moves at most 0.031 a sample: a step past this is a click.
const float kSmooth = 0.04f;
// A quarter of its period: from a zero crossing to a crest.
const int kCrest = 25;

// The root mean square of the left channel over the frames [from, to).
double level(const std::vector<float>& stereo, size_t from, size_t to = SIZE_MAX)
{
    to = std::min(to, stereo.size() / 2);
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(stereo[2 * i]) * stereo[2 * i];
    }
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Renders the frames into the end of the recording, in pieces of the given size.
void record(soundrt::Mixer& mixer, std::vector<float>& into, int frames, int piece = 300)
{
    for (int done = 0; done < frames;) {
        const int n = std::min(piece, frames - done);
        const size_t at = into.size();
        into.resize(at + 2 * size_t(n));
        mixer.render(into.data() + at, n);
        mixer.collect();
        done += n;
    }
}

size_t framesOf(const std::vector<float>& stereo)
{
    return stereo.size() / 2;
}

// Mute and pause, in either order, together or a render apart, as the game does when its
// window goes to the background and comes back: the sound glides down before it holds,
// and up from silence when it goes on, for a voice of the mix and for a bus.
TEST(SoundEdgesTest, PauseAndResumeGlideWhateverTheOrderOfMuteAndPause)
{
    enum Step { kMute, kUnmute, kPause, kResume, kRender };
    const struct
    {
        const char* what;
        std::vector<Step> down, up;
    } orders[] = {
        {"mute and pause together", {kMute, kPause}, {kUnmute, kResume}},
        {"pause and mute together", {kPause, kMute}, {kResume, kUnmute}},
        {"pause, a render, mute", {kPause, kRender, kMute}, {kResume, kRender, kUnmute}},
        {"mute, a render, pause", {kMute, kRender, kPause}, {kUnmute, kRender, kResume}},
        {"pause alone", {kPause}, {kResume}},
    };
    for (const auto& order : orders) {
        for (const bool bus : {false, true}) {
            const std::string what = std::string(order.what) + (bus ? ", a bus" : ", a voice");
            std::vector<float> heard;
            bool muted = false, paused = false;
            // The same sound either way: a 0.5-amplitude 440 Hz loop.
            std::function<void()> apply;
            std::function<void(int)> render;
            std::unique_ptr<Rig> rig;
            soundrt::Mixer mixer;
            std::shared_ptr<soundrt::Voice> voice;
            if (bus) {
                rig.reset(new Rig({sine("/Test/loop", 440)}));
                rig->play("/Test/loop");
                apply = [&] {
                    rig->bus("/bruitage")->setFaderLevel(muted ? 0.0f : 1.0f);
                    rig->bus("/bruitage")->setPaused(paused);
                };
                render = [&](int frames) {
                    const std::vector<float> more = rig->render((frames + 0.5) / kRate, 300);
                    heard.insert(heard.end(), more.begin(), more.end());
                };
            } else {
                voice = mixer.start({audiotest::sineClip(0.5, 440, kRate)}, true, {1.0f}, {1.0f},
                                    1.0f, false, false);
                apply = [&] {
                    const float gain = muted ? 0.0f : 1.0f;
                    mixer.setTargets(*voice, {gain}, {gain}, 1.0f, paused, false);
                };
                render = [&](int frames) { record(mixer, heard, frames); };
            }
            auto run = [&](const std::vector<Step>& steps) {
                for (Step step : steps) {
                    if (step == kRender) {
                        render(300);
                        continue;
                    }
                    muted = step == kMute ? true : (step == kUnmute ? false : muted);
                    paused = step == kPause ? true : (step == kResume ? false : paused);
                    apply();
                }
            };
            // At a crest of the tone, where a cut would step furthest.
            render(kRate / 10 + kCrest);
            const size_t down = framesOf(heard);
            run(order.down);
            render(kRate / 4 + kCrest);
            const size_t up = framesOf(heard);
            run(order.up);
            render(kRate / 5);
            EXPECT_LT(steepest(heard, down - 100, up), kSmooth) << what << ": at the pause";
            EXPECT_LT(steepest(heard, up - 100), kSmooth) << what << ": at the resume";
            EXPECT_LT(level(heard, up - kRate / 10, up), 1e-5) << what << ": not silent";
            EXPECT_GT(level(heard, framesOf(heard) - kRate / 10), 0.3) << what << ": not back";
        }
    }
}

// A stop that comes during a fade and ends sooner goes on from the level the fade has
// reached, whichever way it comes: the event started again, stopped at once or its
// wrapper let go while it fades out over two seconds, or a voice of the mix stopped
// again.
TEST(SoundEdgesTest, AShorterStopDuringAFadeGoesOnFromTheLevelReached)
{
    enum Cut { kStartAgain, kStopAtOnce, kLetGo, kMixerStop };
    const struct
    {
        const char* what;
        Cut cut;
    } cases[] = {
        {"started again", kStartAgain},
        {"stopped at once", kStopAtOnce},
        {"its wrapper let go", kLetGo},
        {"a voice of the mix stopped again", kMixerStop},
    };
    for (const auto& c : cases) {
        Rig rig({sine("/Test/fading", 440, 2000, true, "", "<key>fadeOut</key><real>2</real>")});
        std::vector<float> heard;
        auto render = [&](int frames) {
            const std::vector<float> more = rig.render((frames + 0.5) / kRate, 300);
            heard.insert(heard.end(), more.begin(), more.end());
        };
        sg::SGRef<quenza::QZAudioEventInstance> wrapper;
        std::shared_ptr<soundrt::Voice> voice;
        soundrt::Mixer& mixer = rig.low->mixer();
        if (c.cut == kMixerStop) {
            voice = mixer.start({audiotest::sineClip(0.5, 440, kRate)}, true, {1.0f}, {1.0f}, 1.0f,
                                false, false);
        } else {
            wrapper =
                quenza::QZAudioEventInstance::create(rig.description("/Test/fading"), true, true);
            ASSERT_TRUE(wrapper) << c.what;
        }
        pibotest::drain();
        render(kRate / 10);
        if (voice) {
            mixer.stop(*voice, 2.0f);
        } else {
            wrapper->stop(true);
        }
        // A quarter into the fade, at a crest of the tone.
        render(3 * kRate / 2 + kCrest);
        const size_t cut = framesOf(heard);
        EXPECT_GT(level(heard, cut - kRate / 20, cut), 0.05) << c.what << ": faded too soon";
        switch (c.cut) {
        case kStartAgain:
            wrapper->start();
            break;
        case kStopAtOnce:
            wrapper->stop(false);
            break;
        case kLetGo:
            wrapper.reset();
            break;
        case kMixerStop:
            mixer.stop(*voice, 0.0f);
            break;
        }
        render(kRate / 10);
        EXPECT_LT(steepest(heard, cut - 100), kSmooth) << c.what;
        if (c.cut == kStartAgain) {
            EXPECT_GT(level(heard, framesOf(heard) - kRate / 20), 0.3) << c.what;
        } else {
            EXPECT_LT(level(heard, cut + kRate / 100), 1e-5) << c.what << ": not cut";
        }
    }
    pibotest::drain();
}

// With one channel, a voice fading out over five seconds leaves the channel to the sound
// started after it, through renders and updates, until it has gone.
TEST(SoundEdgesTest, AStoppingVoiceLeavesItsChannelToTheSoundStartedAfterIt)
{
    Rig rig({sine("/Test/old", 300, 2000, true, "", "<key>fadeOut</key><real>5</real>"),
             sine("/Test/new", 700)},
            SOUNDRT_OUTPUTTYPE_NOSOUND_NRT, 1);
    EventInstance* old = rig.play("/Test/old");
    rig.render(0.1);
    rig.studio->update();
    old->stop(SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
    rig.play("/Test/new");
    for (int frame = 0; frame < 10; ++frame) {
        rig.render(0.02);
        rig.studio->update();
    }
    const std::vector<float> heard = rig.render(0.5);
    EXPECT_GT(audiotest::power(heard, 700), 0.01) << "the new sound is not heard";
    EXPECT_LT(audiotest::power(heard, 300), 1e-8) << "the stopping one is heard";
    EXPECT_EQ(rig.low->mixer().audibleCount(), 1);
    SOUNDRT_STUDIO_PLAYBACK_STATE state;
    old->getPlaybackState(&state);
    EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_PLAYING) << "virtual, it still fades";
}

// A voice that goes virtual when a louder one takes its channel glides out, and glides
// back in when the channel frees: neither edge clicks.
TEST(SoundEdgesTest, AVoiceGlidesIntoAndOutOfVirtual)
{
    soundrt::Mixer mixer;
    mixer.setChannels(1);
    mixer.start({audiotest::sineClip(1.0, 440, kRate)}, true, {0.5f}, {0.5f}, 1.0f, false, false);
    std::vector<float> heard;
    record(mixer, heard, kRate / 10 + kCrest);
    // Louder by its gain, silent by its samples: what is heard is the first voice alone.
    auto louder = mixer.start({audiotest::exactClip(kRate, 1, [](size_t, int) { return 0.0f; })},
                              true, {1.0f}, {1.0f}, 1.0f, false, false);
    const size_t out = framesOf(heard);
    record(mixer, heard, kRate / 10);
    const size_t back = framesOf(heard);
    mixer.stop(*louder, 0.0f);
    record(mixer, heard, kRate / 10);
    EXPECT_EQ(mixer.audibleCount(), 1);
    EXPECT_LT(steepest(heard, out - 100, back), kSmooth) << "into virtual";
    EXPECT_LT(steepest(heard, back - 100), kSmooth) << "out of virtual";
    EXPECT_LT(level(heard, back - kRate / 20, back), 1e-5) << "virtual, yet heard";
    EXPECT_GT(level(heard, framesOf(heard) - kRate / 20), 0.3) << "not back";
}

// A change of any kind in the frame a stop is asked for leaves the stop standing: the
// sound fades out and ends.
TEST(SoundEdgesTest, AChangeInTheFrameOfAStopLeavesTheStop)
{
    const char* kVolume = "<key>Volume</key><dict><key>minimum</key><real>0</real><key>maximum"
                          "</key><real>1</real><key>effect</key><string>volume</string></dict>";
    using Change = void (*)(Rig&, EventInstance*);
    const struct
    {
        const char* what;
        Change change;
    } cases[] = {
        {"its volume", [](Rig&, EventInstance* i) { i->setVolume(0.8f); }},
        {"its pitch", [](Rig&, EventInstance* i) { i->setPitch(1.2f); }},
        {"its position",
         [](Rig&, EventInstance* i) {
             SOUNDRT_3D_ATTRIBUTES at = {{2, 0, 1}, {}, {0, 0, 1}, {0, 1, 0}};
             i->set3DAttributes(&at);
         }},
        {"a parameter",
         [](Rig&, EventInstance* i) {
             soundrt::Studio::ParameterInstance* p = nullptr;
             i->getParameter("Volume", &p);
             p->setValue(0.5f);
         }},
        {"the listener",
         [](Rig& r, EventInstance*) {
             SOUNDRT_3D_ATTRIBUTES at = {{-1, 0, 0}, {}, {0, 0, 1}, {0, 1, 0}};
             r.studio->setListenerAttributes(0, &at);
         }},
        {"its bus's fader",
         [](Rig& r, EventInstance*) { r.bus("/bruitage")->setFaderLevel(0.9f); }},
        {"its bus's pause, set as it was",
         [](Rig& r, EventInstance*) { r.bus("/bruitage")->setPaused(false); }},
    };
    for (const auto& c : cases) {
        Rig rig(
            {sine("/Test/tone", 440, 2000, true, kVolume, "<key>fadeOut</key><real>0.1</real>")});
        EventInstance* tone = rig.play("/Test/tone");
        SOUNDRT_3D_ATTRIBUTES at = {{0, 0, 1}, {}, {0, 0, 1}, {0, 1, 0}};
        tone->set3DAttributes(&at);
        rig.render(0.1);
        tone->stop(SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
        c.change(rig, tone);
        rig.render(0.2);
        rig.studio->update();
        SOUNDRT_STUDIO_PLAYBACK_STATE state;
        tone->getPlaybackState(&state);
        EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED) << c.what;
        EXPECT_EQ(rig.low->mixer().voiceCount(), 0) << c.what;
        EXPECT_LT(level(rig.render(0.1), 0), 1e-6) << c.what;
    }
    // And in the mix itself: new targets after the stop.
    soundrt::Mixer mixer;
    auto voice = mixer.start({audiotest::sineClip(0.5, 440, kRate)}, true, {1.0f}, {1.0f}, 1.0f,
                             false, false);
    std::vector<float> heard;
    record(mixer, heard, 512);
    mixer.stop(*voice, 0.05f);
    mixer.setTargets(*voice, {0.7f}, {0.7f}, 1.1f, false, false);
    record(mixer, heard, kRate / 10);
    EXPECT_TRUE(voice->ended.load());
    EXPECT_EQ(mixer.voiceCount(), 0);
}

// Clips read to their very end at many pitches, a changing one too, mono and stereo,
// heard apart or as one point, one-shot and looped, from one frame long up: every
// sample read lies within the clip (each takes exactly its room, so AddressSanitizer
// sees any read past it), what is heard is finite, and a one-shot voice ends.
TEST(SoundEdgesTest, ClipsAreReadToTheirEndAndNoFurther)
{
    const size_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 63, 64, 65, 200, 1031};
    const float pitches[] = {1.0f, 1.0f / 16, 0.37f, 0.999f, 1.001f, 1.5f, 2.0f, 3.3f, 16.0f};
    std::vector<float> out(2 * 600);
    for (size_t frames : lengths) {
        for (int channels = 1; channels <= 2; ++channels) {
            auto clip = audiotest::exactClip(frames, channels, [](size_t i, int c) {
                return 0.5f * float(std::sin(0.3 * double(i) + c));
            });
            for (const bool downmix : {false, true}) {
                for (const float pitch : pitches) {
                    for (const bool loop : {false, true}) {
                        for (const bool changing : {false, true}) {
                            const std::string what =
                                std::to_string(frames) + " frames, " + std::to_string(channels) +
                                " channels, pitch " + std::to_string(pitch) +
                                (downmix ? ", as a point" : "") + (loop ? ", looped" : "") +
                                (changing ? ", changing" : "");
                            soundrt::Mixer mixer;
                            auto voice =
                                mixer.start({clip}, loop, {1.0f}, {0.7f}, pitch, false, downmix);
                            // Long enough for the slowest one-shot to end.
                            const int total = int(double(frames) / (pitch / 2) + 2 * kLate + 600);
                            bool finite = true;
                            for (int done = 0, piece = 0; done < total; ++piece) {
                                const int n = std::min(total - done, piece % 2 ? 37 : 600);
                                mixer.render(out.data(), n);
                                for (int i = 0; i < 2 * n; ++i) {
                                    finite = finite && std::isfinite(out[size_t(i)]);
                                }
                                if (changing && piece == 0) {
                                    mixer.setTargets(*voice, {1.0f}, {0.7f}, pitch * 1.9f, false,
                                                     downmix);
                                }
                                done += n;
                            }
                            ASSERT_TRUE(finite) << what;
                            ASSERT_EQ(voice->ended.load(), !loop) << what;
                        }
                    }
                }
            }
        }
    }
}

// The limiter as its header tells it, computed the slow way: each frame's need brings
// it to the ceiling, the aim is the lowest need of the frames in the window (the
// look-ahead and the frame on time) or the last aim released towards 1 over 150 ms, and
// the gain on the frame leaving the delay is the mean aim of the window.
std::vector<double> slowGains(const std::vector<float>& stereo)
{
    const int window = kLate + 1;
    const double ceiling = 0.98;
    const double release = std::exp(-1.0 / (0.150 * kRate));
    const size_t frames = stereo.size() / 2;
    std::vector<double> need(frames), aim(frames), gain(frames);
    double last = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        const double peak = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0;
        double lowest = 1.0;
        for (size_t j = i >= size_t(kLate) ? i - kLate : 0; j <= i; ++j) {
            lowest = std::min(lowest, need[j]);
        }
        double released = 1.0 - (1.0 - last) * release;
        released = released > 0.99999 ? 1.0 : released;
        aim[i] = last = std::min(released, lowest);
        double sum = 0;
        for (int k = 0; k < window; ++k) {
            sum += i >= size_t(k) ? aim[i - size_t(k)] : 1.0;
        }
        gain[i] = sum / window;
    }
    return gain;
}

// The gain the limiter applies, read off its output: each frame leaves the look-ahead
// late, times the gain, and every frame's gain is what the slow way gives. Low tones keep
// their peaks in the window for many frames; a burst lets the gain recover; renders of
// every size take each path through it.
TEST(SoundEdgesTest, TheLimitersGainIsTheLowestNeedInItsWindowReleasedSlowly)
{
    const struct
    {
        const char* what;
        double amplitude, hz;
        int from, to; // the frames the tone sounds in
    } signals[] = {
        {"50 Hz at 3", 3, 50, 0, 2 * kRate},
        {"100 Hz at 3", 3, 100, 0, 2 * kRate},
        {"100 Hz at 1.5", 1.5, 100, 0, 2 * kRate},
        {"30 Hz at 8", 8, 30, 0, 2 * kRate},
        {"440 Hz at 2", 2, 440, 0, 2 * kRate},
        {"a burst of 100 Hz at 3 amid silence", 3, 100, kRate / 5, kRate},
    };
    const int pieces[] = {1, 16, 64, 1000, 37, 4096, 65, 3};
    for (const auto& s : signals) {
        const int frames = 2 * kRate;
        std::vector<float> in(2 * size_t(frames), 0.0f);
        for (int i = s.from; i < s.to; ++i) {
            const float v = float(s.amplitude * std::sin(2 * M_PI * s.hz * i / kRate));
            in[2 * size_t(i)] = v;
            in[2 * size_t(i) + 1] = 0.5f * v;
        }
        const std::vector<double> gains = slowGains(in);
        soundrt::Limiter limiter;
        std::vector<float> out = in;
        for (int at = 0, k = 0; at < frames; ++k) {
            const int n = std::min(frames - at, pieces[k % 8]);
            limiter.process(out.data() + 2 * at, n);
            at += n;
        }
        int wrong = 0;
        double worst = 0;
        for (int i = kLate; i < frames; ++i) {
            const float x = in[2 * size_t(i - kLate)];
            if (std::fabs(x) < 0.05f) {
                continue;
            }
            const double error = std::fabs(double(out[2 * size_t(i)]) / x - gains[size_t(i)]);
            worst = std::max(worst, error);
            wrong += error > 2e-5 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << s.what << ": the gain is off by up to " << worst;
    }
}

// Whatever reaches the limiter, what leaves it is a number within the ceiling: a NaN, an
// infinity, a huge or a subnormal number leaves as silence in whichever of eight
// neighbouring samples it lies, in long blocks and short ones, amid quiet and loud sound,
// and a quiet sound beside it passes as it came.
TEST(SoundEdgesTest, TheLimiterSilencesWhatIsNotANumberOnEveryPath)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e38f, 1e-40f};
    const int blocks[] = {64, 256, 1000, 7, 16, 33};
    for (const float value : bad) {
        for (const double amplitude : {0.3, 2.0}) {
            for (const int block : blocks) {
                for (int offset = 0; offset < 9; ++offset) {
                    // The last sample of the block for offset 8.
                    const int where = offset < 8 ? offset : 2 * block - 1;
                    const std::string what =
                        std::to_string(value) + " at " + std::to_string(where) + " of a block of " +
                        std::to_string(block) + " amid " + std::to_string(amplitude);
                    const int frames = 512 + block + 128;
                    std::vector<float> in(2 * size_t(frames));
                    for (int i = 0; i < frames; ++i) {
                        in[2 * size_t(i)] = in[2 * size_t(i) + 1] =
                            float(amplitude * std::sin(2 * M_PI * 441 * i / kRate));
                    }
                    const size_t at = 2 * 512 + size_t(where);
                    in[at] = value;
                    std::vector<float> out = in;
                    soundrt::Limiter limiter;
                    limiter.process(out.data(), 512);
                    limiter.process(out.data() + 2 * 512, block);
                    limiter.process(out.data() + 2 * (512 + block), 128);
                    for (size_t i = 0; i < out.size(); ++i) {
                        ASSERT_TRUE(std::isfinite(out[i]) && std::fabs(out[i]) <= 0.98f)
                            << what << ": sample " << i << " is " << out[i];
                    }
                    ASSERT_EQ(out[at + 2 * kLate], 0.0f) << what;
                    if (amplitude < 0.98) {
                        for (size_t i = 2 * kLate; i < out.size(); ++i) {
                            if (i != at + 2 * kLate) {
                                ASSERT_EQ(out[i], in[i - 2 * kLate]) << what << ": sample " << i;
                            }
                        }
                    }
                }
            }
        }
    }
}

// The mix runs with subnormal numbers flushed to zero and read as zero (each costs many
// times a normal one), on the float and the 16-bit path, and hands the caller's thread
// its own floating-point mode back.
TEST(SoundEdgesTest, TheMixFlushesSubnormalsAndGivesTheCallersModeBack)
{
#if defined(__SSE2__)
    // Run-time numbers, so that the compiler cannot work them out.
    volatile float tiny = 1e-30f;
    volatile float subnormal = 1e-40f;
    auto flushes = [&] {
        const float product = tiny * tiny;
        const float read = subnormal * 1.0f;
        return product == 0.0f && read == 0.0f;
    };
    ASSERT_FALSE(flushes()) << "the test's thread flushes already";
    soundrt::Mixer mixer;
    mixer.start({audiotest::sineClip(0.5, 440, kRate)}, true, {1.0f}, {1.0f}, 1.0f, false, false);
    int mixes = 0, flushed = 0;
    mixer.setTap([&](const float*, int) {
        ++mixes;
        flushed += flushes() ? 1 : 0;
    });
    std::vector<float> out(2 * 256);
    std::vector<std::int16_t> out16(2 * 256);
    mixer.render(out.data(), 256);
    mixer.render(out16.data(), 256);
    mixer.setTap(nullptr);
    EXPECT_EQ(mixes, 2);
    EXPECT_EQ(flushed, 2);
    EXPECT_FALSE(flushes()) << "the caller's mode is not given back";
#else
    GTEST_SKIP() << "flush-to-zero is set through SSE";
#endif
}

} // namespace
