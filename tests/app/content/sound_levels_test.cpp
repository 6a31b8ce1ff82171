// The game's sounds as the build made them, mixed over its music by the game's own sound
// runtime: every effect, started as the game starts it, over every tune it is heard with,
// at every moment of the tune. None brings the mix near full scale, so the master limiter
// is left for what no one planned, not leaned on by the loudest effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/content/content_sound_runtime.h"

namespace {

using testsupport::Runtime;
// The loudest a sample of the 16-bit output may be without leaning on the limiter.
const float kLoud = 29000.0f / 32767.0f;

// An effect as the game starts it: how many instances at once (a checkpoint starts its
// sound for each of the hero's fixtures that touches it) and the parameters it is given.
struct Effect
{
    const char* path;
    int starts;
    std::vector<std::pair<const char*, float>> parameters;
};

struct Heard
{
    float peak = 0;
    double share = 0; // of the samples louder than kLoud
};

// The effect started again and again over ten seconds of the tune (a loop kept playing),
// each start landing on another moment of the tune: the mix's loudest sample and the share
// of loud ones.
Heard overTheTune(Runtime& runtime, const std::string& tune, const Effect& effect)
{
    std::vector<float> mix;
    soundrt::Studio::EventInstance* music = runtime.start(tune);
    EXPECT_NE(music, nullptr) << tune;
    const double span = 10.0;
    for (double at = 0; at < span && music;) {
        std::vector<soundrt::Studio::EventInstance*> copies;
        for (int i = 0; i < effect.starts; ++i) {
            soundrt::Studio::EventInstance* copy = runtime.start(effect.path);
            EXPECT_NE(copy, nullptr) << effect.path;
            if (!copy)
                return {};
            for (const auto& [name, value] : effect.parameters) {
                soundrt::Studio::ParameterInstance* parameter = nullptr;
                EXPECT_EQ(copy->getParameter(name, &parameter), SOUNDRT_OK)
                    << effect.path << " " << name;
                if (parameter)
                    parameter->setValue(value);
            }
            copies.push_back(copy);
        }
        // To its end (a loop for three seconds), then a pause that no beat divides.
        double length = 0;
        while (Runtime::playing(copies.front()) && length < 3.0 && at + length < span) {
            runtime.render(0.01, mix);
            length += 0.01;
        }
        for (soundrt::Studio::EventInstance* copy : copies)
            Runtime::end(copy);
        runtime.render(0.13, mix);
        at += length + 0.13;
    }
    if (music)
        Runtime::end(music);
    runtime.render(0.3, mix); // the mix falls silent before the next case
    Heard heard;
    size_t loud = 0;
    for (float v : mix) {
        heard.peak = std::max(heard.peak, std::fabs(v));
        loud += std::fabs(v) > kLoud;
    }
    heard.share = mix.empty() ? 0 : double(loud) / double(mix.size());
    return heard;
}

// What a stage plays over its music: the hero's sounds, the items', the checkpoints', the
// level objects' (heard from beside the hero, as loud as they come) and the pause button's.
const std::vector<Effect> kInAStage = {
    {"/Pibo/Pibo_run", 1, {}},
    {"/Pibo/Pibo_jump", 1, {}},
    {"/Pibo/Pibo_2jump", 1, {}},
    {"/Pibo/Pibo_atterisage", 1, {}},
    {"/Pibo/Pibo_jetpackfly", 1, {}},
    {"/Pibo/Pibo_Apparition", 1, {}},
    {"/General/molecule", 1, {}},
    {"/General/atoms", 1, {{"Atompitch", 0.0f}}},
    {"/General/atoms", 1, {{"Atompitch", 1.0f}}},
    {"/General/endword", 2, {}},
    {"/General/respawn", 2, {}},
    {"/General/click", 1, {}},
    {"/Level/hit", 1, {}},
    {"/Level/spikes", 1, {}},
    {"/Level/jetpack_on", 1, {}},
    {"/Level/jetpack_off", 1, {}},
    {"/Level/piston_in", 1, {}},
    {"/Level/piston_out", 1, {}},
    {"/Level/fan", 1, {{"Volume", 10.0f}, {"Speed", 0.0f}}},
    {"/Level/fan", 1, {{"Volume", 10.0f}, {"Speed", 10.0f}}},
    {"/Level/whoosh", 1, {}},
    {"/Level/wind", 1, {}},
};

// The finish panel's sounds over the music of a level's end, with the goal's that comes
// just before them and the buttons' after.
const std::vector<Effect> kOnTheFinishPanel = {
    {"/General/endword", 2, {}},   {"/General/atomcompt", 1, {}}, {"/General/badgelose", 1, {}},
    {"/General/badgwin1", 1, {}},  {"/General/badgwin2", 1, {}},  {"/General/badgwin3", 1, {}},
    {"/General/highscore", 1, {}}, {"/General/click", 1, {}},
};

TEST(SoundLevels, NoEffectOverTheMusicItIsHeardWithNearsFullScale)
{
    Runtime runtime;
    std::vector<std::pair<std::string, std::vector<Effect>>> heardWith;
    for (int stage = 1; stage <= 4; ++stage)
        heardWith.emplace_back("/Music/Background_stage" + std::to_string(stage), kInAStage);
    heardWith.emplace_back("/Music/Background_win", kOnTheFinishPanel);
    for (const char* menus : {"/Music/Background_story", "/Music/Background_home",
                              "/Music/Background_end", "/Music/Background_final"})
        heardWith.emplace_back(menus, std::vector<Effect>{{"/General/click", 1, {}}});

    for (const auto& [tune, effects] : heardWith) {
        for (const Effect& effect : effects) {
            const Heard heard = overTheTune(runtime, tune, effect);
            EXPECT_GT(heard.peak, 0.1f) << effect.path << " over " << tune << " is heard";
            EXPECT_LT(heard.peak, kLoud)
                << effect.path << " (" << effect.starts << " at once) over " << tune << " peaks at "
                << std::lround(heard.peak * 32767) << ", " << 100 * heard.share
                << "% of the samples above 29000";
        }
    }
}

} // namespace
