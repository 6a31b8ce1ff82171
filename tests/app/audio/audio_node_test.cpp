#include <sstream>
#include <string>

#include <SDL.h>

#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "game/user/user.h"
#include "audio_test_support.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "support/pool_support.h"

namespace {

using quenza::QZAudioNode;

class AudioNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QZAudioNode::forgetLastMusic();
        // Made now, not at the first tear-down: a new director pushes an autorelease pool,
        // and the drain below would then leave the test's objects in the pool beneath it,
        // to be released in a later test after this one's sound system is gone.
        sg::SGDirector::sharedDirector();
    }
    void TearDown() override
    {
        // The scheduler still holds the nodes a scene would have cleaned up.
        sg::SGDirector::sharedDirector()->getScheduler()->unscheduleAllWithMinPriority(0);
        app->setAudioBackground(nullptr);
        pibotest::drain();
    }
    float fader(const char* bus) { return app->getBus(bus)->getVolume(); }
    bool paused(const char* bus) { return app->getBus(bus)->isPaused(); }

    audiotest::Application app;
};

TEST_F(AudioNodeTest, SoundsKeptByIdPlayUntilStopped)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    ASSERT_TRUE(node);
    // Gameplay reaches the node through its sound interface.
    pibo::commons::audio& sound = *node;
    unsigned int first = sound.playSound("/Sprites/fan", true);
    unsigned int second = sound.playSound("/Sprites/fan", false);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    pibotest::drain();
    EXPECT_EQ(audiotest::playing(*app), 2);

    node->setSoundParameters(first, {{"Volume", 0.5f}, {"Unknown", 1.0f}});
    node->setSoundPosition(first, 1, 2, 3);
    node->stopSound(first);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(audiotest::playing(*app), 1);
    node->stopSound(first); // an id not in use is only set to 0
    EXPECT_EQ(node->soundCount(), 1);

    EXPECT_EQ(node->playSound("", true), 0u);
    EXPECT_EQ(node->playSound("/No/such", true), 0u);
}

TEST_F(AudioNodeTest, MusicContinuesAcrossNodesUntilANewNumber)
{
    sg::SGRef<QZAudioNode> title(QZAudioNode::create());
    title->playMusic(2);
    quenza::QZAudioEventInstance* home = app->getAudioBackground();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isPlaying());

    // The next screen asks for the same music: nothing restarts.
    title = nullptr;
    pibotest::drain();
    sg::SGRef<QZAudioNode> settings(QZAudioNode::create());
    settings->playMusic(2);
    EXPECT_EQ(app->getAudioBackground(), home);
    EXPECT_TRUE(home->isPlaying());

    // 0 stops it; 2 again starts a new instance.
    settings->playMusic(0);
    EXPECT_EQ(app->getAudioBackground(), nullptr);
    pibotest::drain();
    EXPECT_EQ(audiotest::playing(*app), 0);
    settings->playMusic(2);
    ASSERT_NE(app->getAudioBackground(), nullptr);
    EXPECT_EQ(QZAudioNode::lastMusic(), 2);

    // The stage's own music with no current stage names no event: silence.
    settings->playMusic(6);
    EXPECT_EQ(app->getAudioBackground(), nullptr);
    settings->playMusic(9);
    EXPECT_EQ(app->getAudioBackground(), nullptr);
}

TEST_F(AudioNodeTest, TheApplicationKeepsOneReferenceToItsMusic)
{
    quenza::QZAudioEventInstance* music =
        app->createEventInstance("/Music/Background_win", true, true);
    const unsigned int before = music->retainCount();
    app->setAudioBackground(music);
    app->setAudioBackground(music);
    EXPECT_EQ(music->retainCount(), before + 1);
    app->setAudioBackground(nullptr);
    EXPECT_EQ(music->retainCount(), before);
}

TEST_F(AudioNodeTest, MutesFollowTheSettingsAndChangeFadersOnlyOnAChange)
{
    pibo::user::instance().setSetting("effects", false);
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    EXPECT_TRUE(node->isEffectsMuted());
    EXPECT_FALSE(node->isMusicMuted());
    EXPECT_FLOAT_EQ(fader("/bruitage"), 0.0f);
    EXPECT_FLOAT_EQ(fader("/Reverb"), 0.0f);
    EXPECT_FLOAT_EQ(fader("/background"), 1.0f);

    // Muting again sets nothing: a fader set elsewhere stays.
    app->getBus("/bruitage")->setVolume(0.5f);
    node->setEffectsMuted(true);
    EXPECT_FLOAT_EQ(fader("/bruitage"), 0.5f);
    node->setEffectsMuted(false);
    EXPECT_FLOAT_EQ(fader("/bruitage"), 1.0f);
    EXPECT_FLOAT_EQ(fader("/Reverb"), 1.0f);
    node->setMusicMuted(true);
    EXPECT_FLOAT_EQ(fader("/background"), 0.0f);

    node->setPaused(true);
    EXPECT_TRUE(paused("/bruitage") && paused("/background") && paused("/Reverb"));
    // A new node leaves the pause states as they are.
    sg::SGRef<QZAudioNode> other(QZAudioNode::create());
    EXPECT_TRUE(paused("/background"));
    node->setPaused(false);
    EXPECT_FALSE(paused("/bruitage") || paused("/background") || paused("/Reverb"));
    pibo::user::instance().setSetting("effects", true);
}

TEST_F(AudioNodeTest, TheHerosSoundIsReplacedOnEveryState)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    // The replaced sound's last reference is the frame's autorelease pool.
    for (int state : {1, 1, 5}) {
        node->setCharacterSound(state); // the same state restarts it
        pibotest::drain();
        EXPECT_EQ(audiotest::playing(*app), 1) << state;
    }
    node->setCharacterSound(0);
    EXPECT_EQ(audiotest::playing(*app), 0);
    node->setCharacterSound(7);
    pibotest::drain();
    EXPECT_EQ(audiotest::playing(*app), 0);
}

TEST_F(AudioNodeTest, OneShotsPlayToTheirEndAndUnknownNumbersPlayNothing)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    node->playGeneralSound(1, {{"Atompitch", 0.5f}});
    node->playGeneralSound(4);
    node->playGeneralSound(11);
    pibotest::drain();
    EXPECT_EQ(audiotest::playing(*app), 2);
}

TEST_F(AudioNodeTest, DestroyingANodeStopsItsSoundsButNotTheMusic)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    node->playMusic(1);
    node->setCharacterSound(2);
    node->playSound("/Sprites/fan", true);
    node->playSound("/Sprites/fan", true);
    pibotest::drain();
    EXPECT_EQ(audiotest::playing(*app), 4);
    node->cleanup(); // as its scene does: the scheduler lets go of it
    node = nullptr;
    EXPECT_EQ(audiotest::playing(*app), 1);
    EXPECT_TRUE(app->getAudioBackground()->isPlaying());
}

TEST_F(AudioNodeTest, TheNodesUpdateLetsTheRuntimeFreeFinishedSounds)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    soundrt::Studio::System* runtime = app->getStudioSystem();
    node->playGeneralSound(4);
    pibotest::drain(); // nobody holds the one-shot any more
    EXPECT_EQ(runtime->instanceCount(), 1);
    for (int wait = 0; wait < 300 && runtime->instanceCount() != 0; ++wait) {
        SDL_Delay(10);
        node->update(1.0f / 60);
    }
    EXPECT_EQ(runtime->instanceCount(), 0);
    std::ostringstream text;
    quenza::QZAudioSystem::writeStatistics(text, *app);
    EXPECT_NE(text.str().find("playing: 0\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("studioUsage: "), std::string::npos);
}

TEST_F(AudioNodeTest, AKeptOneShotThatEndedIsDroppedWhileALoopStays)
{
    sg::SGRef<QZAudioNode> node(QZAudioNode::create());
    unsigned int click = node->playSound("/General/click", false);
    unsigned int fan = node->playSound("/Sprites/fan", true);
    ASSERT_NE(click, 0u);
    EXPECT_TRUE(node->hasSound(click));
    for (int wait = 0; wait < 300 && node->hasSound(click); ++wait) {
        SDL_Delay(10);
        node->update(1.0f / 60);
    }
    EXPECT_FALSE(node->hasSound(click));
    EXPECT_TRUE(node->hasSound(fan));
    EXPECT_EQ(node->soundCount(), 1);
    EXPECT_FALSE(node->hasSound(0));
}

} // namespace

namespace {

TEST(AudioNodeWithoutApplicationTest, NoAudioSystemMeansNoNode)
{
    testsupport::TempHome home;
    sg::SGUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(quenza::QZAudioSystem::instance(), nullptr);
    EXPECT_EQ(QZAudioNode::create(), nullptr);
    sg::SGUserDefault::purgeSharedUserDefault();
}

} // namespace
