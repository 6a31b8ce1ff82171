// The edges of every sound's life as the game's runtime mixes the sounds the build made:
// the start, the end of a one-shot sound, each pass of a loop over its end and a loop cut
// at once (a scene's music changing, a sound of the level stopped). At none of them does
// the mix step between neighbouring frames further than the sound itself does around the
// edge: a step the sound does not make is a click. A sound made of noise may start with a
// step, as steep as its noise is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundWave.h"
#include "tests/app/content/content_sound_runtime.h"

namespace {

using testsupport::Runtime;

const long kRate = soundrt::kMixRate;
const long kNear = kRate / 1000; // an edge's own frames: the interpolation spreads a step
const long kAround = kRate / 50; // the sound's own neighbourhood of an end
// A step no ear hears as a click, a sixth of a 0.5-amplitude 440 Hz tone's.
const float kInaudible = 0.005f;

// The largest step between neighbouring frames (either channel) from frame a to b.
float steepest(const std::vector<float>& mix, long a, long b)
{
    float most = 0;
    const long frames = static_cast<long>(mix.size() / 2);
    for (long i = std::max(a, 1L); i <= std::min(b, frames - 1); ++i)
        for (int c = 0; c < 2; ++c)
            most = std::max(most, std::fabs(mix[2 * i + c] - mix[2 * (i - 1) + c]));
    return most;
}

struct Sound
{
    const char* path;
    bool loop;
};

const std::vector<Sound> kSounds = {
    {"/Music/Background_story", true},
    {"/Music/Background_home", true},
    {"/Music/Background_win", true},
    {"/Music/Background_end", true},
    {"/Music/Background_final", true},
    {"/Music/Background_stage1", true},
    {"/Music/Background_stage2", true},
    {"/Music/Background_stage3", true},
    {"/Music/Background_stage4", true},
    {"/General/molecule", false},
    {"/General/atoms", false},
    {"/General/endword", false},
    {"/General/respawn", false},
    {"/General/click", false},
    {"/General/atomcompt", false},
    {"/General/badgelose", false},
    {"/General/badgwin1", false},
    {"/General/badgwin2", false},
    {"/General/badgwin3", false},
    {"/General/highscore", false},
    {"/Pibo/Pibo_run", true},
    {"/Pibo/Pibo_jump", false},
    {"/Pibo/Pibo_2jump", false},
    {"/Pibo/Pibo_atterisage", false},
    {"/Pibo/Pibo_jetpackfly", true},
    {"/Pibo/Pibo_Apparition", false},
    {"/Level/hit", false},
    {"/Level/spikes", true},
    {"/Level/jetpack_on", false},
    {"/Level/jetpack_off", false},
    {"/Level/piston_in", false},
    {"/Level/piston_out", false},
    {"/Level/fan", true},
    {"/Level/whoosh", false},
    {"/Level/wind", true},
};

struct Edge
{
    std::string what;
    long at;            // the frame where the sound's step would be
    bool before, after; // which sides of it the sound is heard on
};

TEST(SoundEdges, NoSoundStepsAtAnEdgeFurtherThanItsOwnContent)
{
    Runtime runtime;
    for (const Sound& sound : kSounds) {
        soundrt::Clip clip;
        ASSERT_TRUE(soundrt::loadWave(
            std::string(PIBO_RESOURCES_DIR) + "/audio" + sound.path + ".wav", clip))
            << sound.path;
        const long length = static_cast<long>(clip.frames());
        std::vector<float> mix;
        runtime.render(0.05, mix); // silence before the start
        soundrt::Studio::EventInstance* instance = runtime.start(sound.path);
        ASSERT_NE(instance, nullptr) << sound.path;
        const double loops = 2.3;
        if (sound.loop) {
            runtime.render(loops * static_cast<double>(length) / kRate, mix);
        } else {
            while (Runtime::playing(instance))
                runtime.render(0.01, mix);
        }
        Runtime::end(instance);
        runtime.render(0.1, mix);

        // Where the clip's frame 0 fell: the first frame heard, less the clip's silent lead.
        long first = 0, heard = -1, last = -1;
        while (first < length && clip.samples[static_cast<size_t>(first * clip.channels)] == 0)
            ++first;
        for (long i = 0; i < static_cast<long>(mix.size() / 2); ++i) {
            if (mix[2 * i] != 0 || mix[2 * i + 1] != 0) {
                heard = heard < 0 ? i : heard;
                last = i;
            }
        }
        ASSERT_GE(heard, 0) << sound.path << " is heard";
        const long start = heard - first;
        std::vector<Edge> edges = {{"start", start, false, true}};
        if (sound.loop) {
            for (int pass = 1; pass <= 2; ++pass)
                edges.push_back({"pass " + std::to_string(pass) + " over the loop's end",
                                 start + pass * length, true, true});
        }
        edges.push_back({sound.loop ? "cut at once" : "end", last + 1, true, false});
        for (const Edge& edge : edges) {
            // A start is as steep as the sound anywhere (a noise starts on a step of its
            // noise); an end or a pass of the loop as the sound just by it.
            const long reach = edge.before ? kAround : last - edge.at;
            const float step = steepest(mix, edge.at - kNear, edge.at + kNear);
            float own = 0;
            if (edge.before)
                own = std::max(own, steepest(mix, edge.at - kAround, edge.at - kNear - 1));
            if (edge.after)
                own = std::max(own, steepest(mix, edge.at + kNear + 1, edge.at + reach));
            EXPECT_LE(step, std::max(own, kInaudible))
                << sound.path << " at its " << edge.what << " steps " << step
                << " between neighbouring frames; around the edge it steps at most " << own;
        }
    }
}

// A scene changing its music: the tune playing is cut at once as the next one starts, in
// the same frame, at any moment of the tune, for every tune after every other. The change
// steps no further than the two tunes themselves do.
TEST(SoundEdges, NoMusicChangeStepsFurtherThanTheTunes)
{
    Runtime runtime;
    std::vector<const char*> tunes;
    for (const Sound& sound : kSounds)
        if (std::string(sound.path).rfind("/Music/", 0) == 0)
            tunes.push_back(sound.path);
    ASSERT_EQ(tunes.size(), 9u);
    // How long the mix takes to hear a change (the limiter looks ahead): a click from silence.
    long latency = -1;
    {
        std::vector<float> mix;
        runtime.render(0.05, mix);
        const long asked = static_cast<long>(mix.size() / 2);
        runtime.start("/General/click");
        runtime.render(0.05, mix);
        for (long i = asked; latency < 0 && i < static_cast<long>(mix.size() / 2); ++i)
            if (mix[2 * i] != 0)
                latency = i - asked;
        ASSERT_GE(latency, 0);
        runtime.render(0.1, mix);
    }
    int moment = 0;
    for (const char* from : tunes) {
        for (const char* to : tunes) {
            if (from == to)
                continue;
            // The tune kept on, then the same moments with the change.
            const double before = 1.0 + 0.037 * (moment++ % 40);
            std::vector<float> kept, mix;
            soundrt::Studio::EventInstance* playing = runtime.start(from);
            ASSERT_NE(playing, nullptr) << from;
            runtime.render(before + 0.1, kept);
            Runtime::end(playing);
            runtime.render(0.1, kept);
            playing = runtime.start(from);
            runtime.render(before, mix);
            const long change = static_cast<long>(mix.size() / 2);
            Runtime::end(playing);
            soundrt::Studio::EventInstance* next = runtime.start(to);
            ASSERT_NE(next, nullptr) << to;
            runtime.render(0.5, mix);
            Runtime::end(next);
            runtime.render(0.1, mix);
            // Both from the next frame mixed, heard after the latency; the cut takes a
            // millisecond and a half. Over it the two tunes sound together: the change may
            // step as far as the tune cut would have, gone on, and the next one anywhere.
            const long at = change + latency;
            const long done = at + kRate * 3 / 2000 + kNear;
            const float step = steepest(mix, at, done);
            const float own =
                steepest(kept, at - kAround, done) + steepest(mix, done + 1, at + kRate / 2);
            EXPECT_LE(step, std::max(own, kInaudible))
                << from << " changed for " << to << " steps " << step
                << " between neighbouring frames; the tunes around the change step at most " << own;
        }
    }
}

} // namespace
