// What the sound runtime mixes, measured on its output: the tests mix on demand
// (no device) and look at the samples.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundLimiter.h"
#include "app/audio/soundrt/SoundOutput.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "app/audio/soundrt/SoundWave.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "extensions/layout-reader/SGBActions.h"
#include "support/pool_support.h"
#include "audio_test_support.h"

namespace {

using quenza::QZAudioEventInstance;

const int kRate = soundrt::kMixRate;

std::vector<audiotest::Event> testEvents()
{
    audiotest::Event tone{"/Test/tone", "/bruitage", 2000, true,
                          "<key>Volume</key><dict><key>minimum</key><real>0</real>"
                          "<key>maximum</key><real>10</real><key>effect</key><string>volume</string>"
                          "</dict>"
                          "<key>Pitch</key><dict><key>minimum</key><real>0</real>"
                          "<key>maximum</key><real>1</real><key>effect</key><string>pitch</string>"
                          "<key>from</key><real>0.5</real><key>to</key><real>2</real></dict>"};
    tone.frequency = 440;
    tone.extra = "<key>fadeOut</key><real>0.25</real><key>distance</key><dict><key>model</key>"
                 "<string>linear</string><key>minimum</key><real>1</real><key>maximum</key>"
                 "<real>20</real></dict>";
    audiotest::Event layers{"/Test/layers", "/bruitage", 2000, true,
                            "<key>Speed</key><dict><key>minimum</key><real>0</real>"
                            "<key>maximum</key><real>10</real><key>effect</key>"
                            "<string>crossfade</string></dict>"};
    layers.frequency = 440;
    layers.secondFrequency = 1760;
    return {tone, layers};
}

// Mixing on demand, for the whole test.
struct OnDemand
{
    OnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT); }
    ~OnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT); }
};

struct Mix
{
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

double energy(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double sum = 0;
    // The end once: GCC's -O3 reads the bound in the loop as a loop that may run forever.
    const size_t end = std::min(to, v.size());
    for (size_t i = from; i < end; ++i) {
        sum += double(v[i]) * v[i];
    }
    return sum;
}

// From the rising zero crossings of the channel.
double frequency(const std::vector<float>& v, size_t from = 0)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            if (crossings++ == 0) {
                first = i;
            }
            last = i;
        }
    }
    return crossings > 1 ? (crossings - 1) * double(kRate) / double(last - first) : 0.0;
}

class MixTest : public ::testing::Test
{
protected:
    void TearDown() override { pibotest::drain(); }

    Mix render(double seconds)
    {
        soundrt::System* low = nullptr;
        app->getStudioSystem()->getLowLevelSystem(&low);
        Mix mix;
        std::vector<float> block(2 * 512);
        for (int done = 0, total = int(seconds * kRate); done < total;) {
            const int n = std::min(512, total - done);
            EXPECT_EQ(low->render(block.data(), n), SOUNDRT_OK);
            for (int i = 0; i < n; ++i) {
                mix.left.push_back(block[2 * i]);
                mix.right.push_back(block[2 * i + 1]);
            }
            done += n;
        }
        return mix;
    }
    QZAudioEventInstance* tone(const char* path = "/Test/tone")
    {
        QZAudioEventInstance* instance = app->createEventInstance(path, false, true);
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    void set(QZAudioEventInstance* instance, const char* name, float t)
    {
        quenza::QZAudioEventInstanceParameter* p = instance->getParameter(name);
        ASSERT_NE(p, nullptr) << name;
        p->setNormalizedValue(t);
    }
    std::string statistics()
    {
        std::ostringstream text;
        quenza::QZAudioSystem::writeStatistics(text, *app);
        return text.str();
    }

    OnDemand onDemand;
    audiotest::Application app{true, testEvents()};
};

TEST_F(MixTest, ParametersAreHeardAsTheBankSaysVolumePitchAndCrossfade)
{
    const struct
    {
        const char* event;
        const char* parameter;
        float t;
        double energy;    // against the event at the parameter's maximum; < 0: not checked
        double frequency; // dominant, Hz
    } cases[] = {
        {"/Test/tone", "Volume", 1.0f, 1.0, 440},   {"/Test/tone", "Volume", 0.5f, 0.25, 440},
        {"/Test/tone", "Volume", 0.0f, 0.0, 0},     {"/Test/tone", "Pitch", 0.0f, -1, 220},
        {"/Test/tone", "Pitch", 0.5f, -1, 440},     {"/Test/tone", "Pitch", 1.0f, -1, 880},
        {"/Test/layers", "Speed", 0.0f, -1, 440},   {"/Test/layers", "Speed", 1.0f, -1, 1760},
    };
    double full = 0;
    for (const auto& c : cases) {
        QZAudioEventInstance* instance = tone(c.event);
        if (std::string(c.event) == "/Test/tone") {
            set(instance, "Volume", 1.0f);
            set(instance, "Pitch", 0.5f);
        }
        set(instance, c.parameter, c.t);
        instance->start();
        const Mix mix = render(0.5);
        instance->stop(false);
        render(0.01);
        const double e = energy(mix.left, kRate / 10);
        if (c.t == 1.0f && std::string(c.parameter) == "Volume") {
            full = e;
        }
        if (c.energy >= 0) {
            EXPECT_NEAR(e / full, c.energy, 0.03) << c.parameter << " at " << c.t;
        }
        if (c.frequency > 0) {
            EXPECT_NEAR(frequency(mix.left, kRate / 10), c.frequency, c.frequency * 0.02)
                << c.event << " " << c.parameter << " at " << c.t;
        }
    }
    EXPECT_GT(full, 100.0);
}

TEST_F(MixTest, InstancePitchTurnsTheToneDownAndUp)
{
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        QZAudioEventInstance* instance = tone();
        set(instance, "Volume", 1.0f);
        set(instance, "Pitch", 0.5f);
        instance->setPitch(pitch);
        instance->start();
        const Mix mix = render(0.4);
        instance->stop(false);
        render(0.01);
        EXPECT_NEAR(frequency(mix.right, kRate / 10), 440.0 * pitch, 440.0 * pitch * 0.02) << pitch;
    }
}

TEST_F(MixTest, APositionIsPannedAndFallsOffWithDistanceFromTheListener)
{
    struct Heard
    {
        double left, right;
    };
    auto hear = [this](float x, float z) {
        QZAudioEventInstance* instance = tone();
        set(instance, "Volume", 1.0f);
        set(instance, "Pitch", 0.5f);
        instance->setPosition(x, 0, z);
        instance->start();
        const Mix mix = render(0.3);
        instance->stop(false);
        render(0.01);
        return Heard{energy(mix.left, kRate / 10), energy(mix.right, kRate / 10)};
    };
    const Heard left = hear(-3, 0);
    const Heard right = hear(3, 0);
    const Heard ahead = hear(0, 3);
    const Heard far = hear(-12, 0);
    EXPECT_GT(left.left, 20 * left.right);
    EXPECT_GT(right.right, 20 * right.left);
    EXPECT_NEAR(ahead.left / ahead.right, 1.0, 0.01);
    EXPECT_NEAR(left.left, right.right, left.left * 0.01);
    // Linear from 1 to 20 m: at 12 m the gain is 8/19 of that at 3 m (17/19).
    EXPECT_NEAR(far.left / left.left, std::pow(8.0 / 17.0, 2), 0.02);
    // The listener moved beside the far sound hears it centred and whole.
    app->setListenerPosition(-12, 0, 0);
    const Heard beside = hear(-12, 0);
    EXPECT_NEAR(beside.left / beside.right, 1.0, 0.01);
    EXPECT_GT(beside.left, left.left);
    // A sound without a position plays centred, whatever the listener.
    QZAudioEventInstance* plain = tone();
    set(plain, "Volume", 1.0f);
    set(plain, "Pitch", 0.5f);
    plain->start();
    const Mix mix = render(0.3);
    EXPECT_NEAR(energy(mix.left) / energy(mix.right), 1.0, 0.01);
    plain->stop(false);
}

TEST_F(MixTest, AFadingStopTakesTheEventsFadeTimeAndAnImmediateOneCuts)
{
    // The time from the stop until the output stays below -60 dB of the tone.
    auto silentAfter = [this](bool allowFadeOut, bool& playingMidway) {
        QZAudioEventInstance* instance = tone();
        set(instance, "Volume", 1.0f);
        set(instance, "Pitch", 0.5f);
        instance->start();
        render(0.2);
        instance->stop(allowFadeOut);
        Mix mix = render(0.1);
        playingMidway = instance->isPlaying();
        const Mix rest = render(0.4);
        mix.left.insert(mix.left.end(), rest.left.begin(), rest.left.end());
        size_t last = 0;
        for (size_t i = 0; i < mix.frames(); ++i) {
            if (std::fabs(mix.left[i]) > 0.0005f) {
                last = i;
            }
        }
        EXPECT_FALSE(instance->isPlaying());
        return double(last) / kRate;
    };
    bool fading = false;
    const double fade = silentAfter(true, fading);
    EXPECT_NEAR(fade, 0.25, 0.02);
    EXPECT_TRUE(fading) << "a fading instance still plays";
    bool cutting = true;
    const double cut = silentAfter(false, cutting);
    EXPECT_LT(cut, 0.003);
    EXPECT_FALSE(cutting);
}

TEST_F(MixTest, VolumeAndPitchChangesDoNotClick)
{
    QZAudioEventInstance* instance = tone();
    set(instance, "Volume", 1.0f);
    set(instance, "Pitch", 0.5f);
    instance->start();
    render(0.1);
    // A 440 Hz sine at half scale moves at most 0.031 a sample, at 880 Hz 0.063; a jump
    // of the gain from 1 to 0 would move 0.5 in one.
    auto steepest = [](const Mix& mix) {
        float step = 0;
        for (size_t i = 1; i < mix.frames(); ++i) {
            step = std::max(step, std::fabs(mix.left[i] - mix.left[i - 1]));
        }
        return step;
    };
    for (int round = 0; round < 3; ++round) {
        instance->setPitch(2.0f);
        EXPECT_LT(steepest(render(0.05)), 0.08f);
        instance->setPitch(1.0f);
        EXPECT_LT(steepest(render(0.05)), 0.08f);
        instance->setVolume(0.0f);
        EXPECT_LT(steepest(render(0.05)), 0.04f);
        instance->setVolume(1.0f);
        EXPECT_LT(steepest(render(0.05)), 0.04f);
    }
    instance->stop(false);
}

TEST_F(MixTest, TheCpuFiguresMeasureTheMixOrSayTheyAreUnavailable)
{
    const std::string before = statistics();
    EXPECT_NE(before.find("dspUsage: unavailable"), std::string::npos) << before;
    EXPECT_NE(before.find("geometryUsage: unavailable"), std::string::npos) << before;
    for (int i = 0; i < 32; ++i) {
        QZAudioEventInstance* instance = tone();
        set(instance, "Volume", 0.1f);
        instance->setPosition(float(i), 0, 1);
        instance->start();
    }
    render(1.0);
    soundrt::System* low = nullptr;
    app->getStudioSystem()->getLowLevelSystem(&low);
    float dsp = 0, stream = 0, geometry = 0, update = 0, total = 0;
    ASSERT_EQ(low->getCPUUsage(&dsp, &stream, &geometry, &update, &total), SOUNDRT_OK);
    // Mixing faster than real time is not promised: a busy machine or a
    // sanitizer may take longer than the second it mixed, which reads over 100.
    EXPECT_TRUE(std::isfinite(dsp) && dsp > 0.0f) << dsp;
    EXPECT_TRUE(std::isnan(geometry));
    const std::string after = statistics();
    EXPECT_NE(after.find("playing: 32"), std::string::npos) << after;
}

// A sound a sprite places as it starts is panned from its very first buffer.
TEST_F(MixTest, ASoundPlacedAsItStartsIsPannedFromItsFirstBuffer)
{
    sg::SGRef<quenza::QZAudioNode> node(quenza::QZAudioNode::create());
    ASSERT_TRUE(node);
    unsigned int id = node->playSoundAt("/Test/layers", -5, 0, 0);
    ASSERT_NE(id, 0u);
    const Mix first = render(512.0 / kRate);
    EXPECT_GT(energy(first.left), 1.0);
    EXPECT_LT(energy(first.right), energy(first.left) * 1e-3);
    node->stopSound(id);
    render(0.01);
}

// A layout timeline's sound keyframes, through the player the audio system installs:
// each file plays once, when its keyframe comes.
TEST_F(MixTest, SoundKeyframesPlayOnceEachAtTheirTimes)
{
    testsupport::writeFile(app.root() / "UI/beep.wav", audiotest::wav(100, 1000));
    sg::SGRef<sg::SGNode> node(sg::SGNode::create());
    sg::SGArray* steps = sg::SGArray::create();
    steps->addObject(sg::SGDelayTime::create(0.2f));
    steps->addObject(sg::extension::SGBSoundEffect::actionWithSoundFile("beep.wav", 1, 0, 1));
    steps->addObject(sg::SGDelayTime::create(0.3f));
    steps->addObject(sg::extension::SGBSoundEffect::actionWithSoundFile("beep.wav", 1, 0, 1));
    sg::SGActionManager* actions = sg::SGDirector::sharedDirector()->getActionManager();
    actions->addAction(sg::SGSequence::create(steps), node.get(), false);
    Mix mix;
    for (int frame = 0; frame < 60; ++frame) {
        actions->update(1.0f / 60);
        const Mix part = render(1.0 / 60);
        mix.left.insert(mix.left.end(), part.left.begin(), part.left.end());
    }
    // Onsets: where the output starts after a silence of 50 ms.
    std::vector<double> onsets;
    size_t quiet = kRate;
    for (size_t i = 0; i < mix.frames(); ++i) {
        if (std::fabs(mix.left[i]) > 0.01f) {
            if (quiet > size_t(kRate / 20)) {
                onsets.push_back(double(i) / kRate);
            }
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_NEAR(onsets[0], 0.2, 1.5 / 60);
    EXPECT_NEAR(onsets[1], 0.5, 1.5 / 60);
    actions->removeAllActionsFromTarget(node.get());
}

// A WAV whose data chunk or RIFF size claims nearly 4 GiB is read as far as the file goes;
// one whose format chunk does is refused before anything is allocated for it.
TEST_F(MixTest, AWaveWhoseChunksClaimMoreThanTheFileIsReadOnlyAsFarAsItGoes)
{
    std::string bytes = audiotest::wav(50, 440);
    soundrt::Clip clip;
    ASSERT_TRUE(soundrt::decodeWave(bytes, clip));
    EXPECT_EQ(clip.frames(), 2204u) << "1102 frames at 22050 Hz";
    std::string data = bytes;
    const size_t at = data.find("data") + 4;
    for (int i = 0; i < 4; ++i) {
        data[at + i] = "\xF0\xFF\xFF\xFF"[i];
    }
    std::string riff = bytes;
    riff[4] = '\xF0', riff[5] = riff[6] = riff[7] = '\xFF';
    for (const std::string* long_ : {&data, &riff}) {
        EXPECT_TRUE(soundrt::decodeWave(*long_, clip));
        EXPECT_EQ(clip.frames(), 2204u);
    }
    std::string format = bytes;
    format[16] = '\xF0', format[17] = format[18] = format[19] = '\xFF';
    EXPECT_FALSE(soundrt::decodeWave(format, clip));
    EXPECT_EQ(clip.frames(), 0u);
    // Through the runtime: the event plays nothing, the log says why, the game goes on.
    testsupport::writeFile(app.root() / "UI/hostile.wav", format);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(app->playSoundEffect("hostile.wav"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("hostile.wav: the chunk \"fmt \" claims"), std::string::npos) << log;
    EXPECT_EQ(energy(render(0.1).left), 0.0);
}

} // namespace

namespace {

// The device's 16-bit output: quiet samples as they are, far too loud ones within full
// scale with their sign, never wrapped.
TEST(MixOutputTest, LoudSamplesStayWithinFullScaleWithTheirSign)
{
    for (float level : {0.5f, 0.89f, 0.95f, 1.0f, 1.1f, 4.0f, -4.0f}) {
        soundrt::Mixer mixer;
        auto clip = std::make_shared<soundrt::Clip>();
        clip->samples.assign(256, level);
        mixer.start({clip}, false, {1.0f}, {1.0f}, 1.0f, false, false);
        // The first sample leaves after the limiter's look-ahead.
        const int late = soundrt::Limiter::kLookAhead;
        std::int16_t out[2 * (64 + late)];
        mixer.render(out, 64 + late);
        if (std::fabs(level) <= 0.95f) {
            EXPECT_EQ(out[2 * late], std::lround(level * 32767)) << level;
        } else {
            EXPECT_NEAR(out[2 * late], level > 0 ? 32112 : -32112, 2)
                << level << ": 0.98 of full scale";
        }
    }
}

// The device's thread reads SDL's unlocked hint list as it starts, so an opened output
// hands back only once that thread is mixing: what the caller starts next cannot race it.
TEST(MixOutputTest, AnOpenedOutputIsAlreadyMixing)
{
    soundrt::Mixer mixer;
    for (int round = 0; round < 3; ++round) {
        soundrt::Output output;
        ASSERT_TRUE(output.open(mixer, 1024)) << SDL_GetError();
        std::uint64_t nanoseconds = 0, frames = 0;
        mixer.takeLoad(nanoseconds, frames);
        EXPECT_GT(frames, 0u) << "round " << round;
        output.close();
        mixer.takeLoad(nanoseconds, frames);
    }
}

} // namespace
