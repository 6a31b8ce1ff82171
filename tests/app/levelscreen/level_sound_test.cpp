// The level screen heard as a player hears it: a stage played through the running game,
// its mix rendered frame by frame and measured.

#include "support/level_game_support.h"
#include "support/mix_support.h"

namespace {

using namespace levelgame;

class LevelSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frames' sound is mixed on demand, 1/60 s a frame, and the recording measured.
        game.afterFrame = [this] {
            const std::vector<float> block = testsupport::renderMixFrame();
            for (size_t i = 0; i + 1 < block.size(); i += 2) {
                left.push_back(block[i]);
                right.push_back(block[i + 1]);
            }
        };
    }
    void TearDown() override { game.afterFrame = nullptr; }
    size_t now() const { return left.size(); }
    // Mean power of both channels over [from, to) in samples.
    double power(size_t from, size_t to) const
    {
        double sum = 0;
        for (size_t i = from; i < to && i < left.size(); ++i)
            sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        return to > from ? sum / double(to - from) : 0.0;
    }
    // The mix's greatest sample over [from, to), either channel.
    float peak(size_t from, size_t to) const
    {
        float most = 0;
        for (size_t i = from; i < to && i < left.size(); ++i)
            most = std::max({most, std::fabs(left[i]), std::fabs(right[i])});
        return most;
    }
    double channel(const std::vector<float>& c, size_t from, size_t to) const
    {
        double sum = 0;
        for (size_t i = from; i < to && i < c.size(); ++i)
            sum += double(c[i]) * c[i];
        return sum;
    }
    // Walks right until the condition holds; the sample where it first held.
    size_t walkUntil(const std::function<bool()>& done)
    {
        LevelGame::key(SDL_SCANCODE_RIGHT, true);
        game.runUntil(done, 600);
        const size_t at = now();
        return done() ? at : SIZE_MAX;
    }

    testsupport::MixOnDemand onDemand;
    LevelGame game;
    std::vector<float> left, right;
};

TEST_F(LevelSound, AStageSoundsItsMusicJumpsAtomsAndCheckpoints)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    auto* scene = dynamic_cast<quenza::QZScene*>(LevelGame::director()->getRunningScene());
    ASSERT_TRUE(scene && scene->getAudioNode());
    const size_t second = 44100;

    // The start checkpoint has started the stage's music.
    size_t at = now();
    game.frames(60);
    const double music = power(at, now());
    EXPECT_GT(music, 1e-3) << "the stage music";
    scene->getAudioNode()->setMusicMuted(true);
    game.frames(10);
    at = now();
    game.frames(30);
    const double quiet = power(at, now());
    EXPECT_LT(quiet, music / 1000) << "with the music off, the hero standing";

    // A jump.
    at = now();
    game.tap(SDL_SCANCODE_SPACE);
    game.frames(10);
    EXPECT_GT(power(at, now()), 100 * quiet + 1e-4) << "the jump";
    game.frames(90);

    // Walking (the steps are soft) to the first atom, then on to the middle checkpoint.
    pibo::context& play = *pibo::context::instance();
    const size_t walking = now();
    const size_t atom = walkUntil([&] { return !play._iElements._ids.empty(); });
    ASSERT_NE(atom, SIZE_MAX);
    game.frames(10);
    const double steps = power(walking, atom - second / 20);
    EXPECT_GT(power(atom - second / 60, atom + second / 8), 20 * steps) << "the atom";
    const size_t reached = walkUntil([] { return pibo::user::instance().getCheckpoint(101) == 2; });
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(reached, SIZE_MAX);
    game.frames(30);
    EXPECT_GT(power(reached - second / 60, reached + second / 4), 20 * steps) << "the checkpoint";
}

TEST_F(LevelSound, WalkingAwayFromAnEmitterLowersItsShareAndLeavesItBehind)
{
    pibo::user::instance().setSetting("music", false);
    game.useStage(stageDocument(true, true));
    ASSERT_TRUE(game.enterLevel(true));
    game.frames(60);
    size_t at = now();
    game.frames(60);
    const double near = power(at, now());
    const double nearBalance = channel(left, at, now()) / channel(right, at, now());
    EXPECT_GT(near, 1e-5) << "the fan beside the hero";

    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.runUntil([] { return LevelGame::heroX() > kMiddleX - 120; }, 600);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    game.frames(60);
    at = now();
    game.frames(60);
    const double far = power(at, now());
    EXPECT_LT(far, near / 4) << "the fan 12 m behind";
    EXPECT_GT(channel(left, at, now()), 3 * channel(right, at, now())) << "and to the left";
    EXPECT_LT(nearBalance, 3.0);
}

// A checkpoint the hero walks into sounds at the level of the game's other effects (an
// atom, a jump): the middle one's sweep, again after a jump in it, and the goal's fanfare.
// The hero's body and foot each start the sound, together: made at the others' level, the
// two sweeps peaked at full scale, twice any other effect.
TEST_F(LevelSound, ACheckpointSoundsAtTheLevelOfTheOtherEffects)
{
    pibo::user::instance().setSetting("music", false);
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    game.frames(120); // the start checkpoint's sound and the hero's appearing are over
    const size_t half = 44100 / 2;

    // The first atom alone, a jump (away from the start checkpoint, which a jump in it
    // would enter again), then the middle checkpoint when the other items' sounds are over.
    pibo::context& play = *pibo::context::instance();
    const size_t atom = walkUntil([&] { return !play._iElements._ids.empty(); });
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(atom, SIZE_MAX);
    game.frames(40);
    const float atomPeak = peak(atom - testsupport::kMixFrameSamples, now());
    size_t at = now();
    game.tap(SDL_SCANCODE_SPACE);
    game.frames(60);
    const float jump = peak(at, now());
    ASSERT_NE(walkUntil([] { return LevelGame::heroX() > kMiddleX - 140; }), SIZE_MAX);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    game.frames(60);
    ASSERT_LT(pibo::user::instance().getCheckpoint(101), 2u);
    const size_t reached = walkUntil([] { return pibo::user::instance().getCheckpoint(101) == 2; });
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(reached, SIZE_MAX);
    game.frames(40);
    const float middle = peak(reached - testsupport::kMixFrameSamples, reached + half);
    // A jump in it leaves it and lands in it again: one more touch.
    at = now();
    game.tap(SDL_SCANCODE_SPACE);
    game.frames(80);
    const float again = peak(at, now());

    // Past the spikes, a few steps before the goal.
    pibo::sprites::character* hero = LevelGame::hero();
    ASSERT_NE(hero, nullptr);
    hero->moveTo(b2Vec2((kGoalX - 120) / LevelLoader::meterRatio(), hero->getBody()->GetPosition().y),
                 false);
    game.frames(60);
    const size_t goal = walkUntil([] { return pibo::user::instance().getCheckpoint(101) == 3; });
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(goal, SIZE_MAX);
    game.frames(70);
    const float last = peak(goal - testsupport::kMixFrameSamples, goal + 2 * half);

    const float loudest = std::max(jump, atomPeak);
    EXPECT_GT(jump, 0.1f);
    EXPECT_GT(atomPeak, 0.1f);
    for (const auto& [name, level] : {std::make_pair("the middle checkpoint", middle),
                                      std::make_pair("a jump in it", again),
                                      std::make_pair("the goal", last)}) {
        EXPECT_GT(level, loudest * 0.5f) << name << " is heard";
        // 1.5 dB above the other effects at the most.
        EXPECT_LT(level, loudest * 1.19f)
            << name << " peaks at " << level << ", the jump at " << jump << ", an atom at " << atomPeak;
    }
}

} // namespace
