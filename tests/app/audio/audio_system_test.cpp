/*
 * Drives the audio wrappers end to end: the AudioSystemTest cases build a whole application over
 * banks and WAV files written to a temporary folder, then look up events by path and check what
 * the runtime reports. Wrappers made by createEventInstance live until the pool is drained, so
 * tests that make them drain at the end, while the application still exists, and don't touch them
 * afterwards. Expected log lines are caught by capturing standard output around the calls that
 * print them. The AudioBankTest cases skip the application and call the bank reader and the studio
 * factory directly.
 */
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundBank.h"
#include "support/pool_support.h"
#include "audio_test_support.h"

namespace {

using quenza::QZAudioEventInstance;
using quenza::QZAudioSystem;

TEST(AudioSystemTest, LookUpsAreCachedAndUnknownPathsAnswerNull)
{
    audiotest::Application app;
    // The application object serves as the audio system itself, so it binds to this reference and
    // is also what instance() must return.
    QZAudioSystem& audio = *app;
    ASSERT_TRUE(audio.isRunning());
    EXPECT_EQ(QZAudioSystem::instance(), &audio);

    ASSERT_NE(audio.getBus("/bruitage"), nullptr);
    EXPECT_EQ(audio.getBus("/bruitage"), audio.getBus("/bruitage"));
    ASSERT_NE(audio.getEventID("/General/click"), nullptr);
    EXPECT_EQ(audio.getEventID("/General/click"), audio.getEventID("/General/click"));
    EXPECT_EQ(audio.getID("event:/General/click"), audio.getID("event:/General/click"));

    // After the path come two flags: start at once, and stop the sound when the wrapper goes.
    // Unlike the look-ups above, instances aren't shared, so two calls for one path give two
    // objects.
    QZAudioEventInstance* a = audio.createEventInstance("/General/click", false, true);
    QZAudioEventInstance* b = audio.createEventInstance("/General/click", false, true);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);

    // "General/click" lacks only the leading slash of a real event, so a path has to match
    // exactly.
    for (const char* unknown : {"/General/nothing", "General/click", ""}) {
        EXPECT_EQ(audio.getEventID(unknown), nullptr) << unknown;
        EXPECT_EQ(audio.createEventInstance(unknown, true, true), nullptr) << unknown;
        EXPECT_EQ(audio.getBus(unknown), nullptr) << unknown;
    }
    pibotest::drain();
}

TEST(AudioSystemTest, NormalisedParametersSpanTheirRange)
{
    audiotest::Application app;
    QZAudioEventInstance* atom = app->createEventInstance("/General/atoms", false, true);
    ASSERT_NE(atom, nullptr);
    quenza::QZAudioEventInstanceParameter* pitch = atom->getParameter("Atompitch");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch, atom->getParameter("Atompitch"));
    const struct
    {
        // The bank gives Atompitch the range -2 to 6, and t maps linearly onto it: 0.25 gives -2 +
        // 0.25 * 8 = 0.
        float t, value;
    } cases[] = {{0.0f, -2.0f}, {1.0f, 6.0f}, {0.5f, 2.0f}, {0.25f, 0.0f}};
    for (const auto& c : cases) {
        pitch->setNormalizedValue(c.t);
        EXPECT_FLOAT_EQ(pitch->getValue(), c.value) << c.t;
        EXPECT_FLOAT_EQ(pitch->getNormalizedValue(), c.t) << c.t;
    }
    pitch->setValue(100.0f); // clamped to the range
    EXPECT_FLOAT_EQ(pitch->getValue(), 6.0f);
    // The bank defines Volume for /Sprites/fan only; parameters belong to their own event.
    EXPECT_EQ(atom->getParameter("Volume"), nullptr);
    pibotest::drain();
}

TEST(AudioSystemTest, ReleasingAWrapperStopsItsSoundOnlyWhenAsked)
{
    audiotest::Application app;
    QZAudioSystem& audio = *app;
    EXPECT_EQ(audiotest::playing(audio), 0);
    // Both tracks loop, so neither ends by itself between the two counts, and the drop from 2 to 1
    // can only come from the drain. The survivor is the one created with the last flag false.
    audio.createEventInstance("/Music/Background_home", true, true);
    audio.createEventInstance("/Music/Background_story", true, false);
    EXPECT_EQ(audiotest::playing(audio), 2);
    pibotest::drain(); // both wrappers go
    EXPECT_EQ(audiotest::playing(audio), 1);
}

TEST(AudioSystemTest, ShortSoundsEndAndStartingAgainRestarts)
{
    audiotest::Application app;
    QZAudioEventInstance* click = app->createEventInstance("/General/click", true, false);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->isPlaying());
    // The click lasts 60 ms; a loaded machine may mix it late.
    for (int wait = 0; wait < 300 && click->isPlaying(); ++wait) {
        // At most 300 turns of 10 ms, about three seconds, so a sound that never ends fails the
        // check below instead of hanging the test.
        SDL_Delay(10);
        app->update();
    }
    EXPECT_FALSE(click->isPlaying());
    click->start();
    EXPECT_TRUE(click->isPlaying());
    // stop(true) lets the sound fade, and it still counts as playing meanwhile; stop(false) ends
    // it at once, without an update in between.
    click->stop(true);
    EXPECT_TRUE(click->isPlaying()) << "fading out";
    click->stop(false);
    EXPECT_FALSE(click->isPlaying()) << "cut";
    pibotest::drain();
}

TEST(AudioSystemTest, AFailingCallIsLoggedAndTheGameGoesOn)
{
    audiotest::Application app;
    QZAudioEventInstance* fan = app->createEventInstance("/Sprites/fan", true, true);
    ASSERT_NE(fan, nullptr);
    // Capturing starts after the instance is made, so the exact comparison below covers just the
    // two setters and also proves that the accepted setVolume logs nothing.
    testing::internal::CaptureStdout();
    fan->setPitch(0.0f); // refused by the runtime
    fan->setVolume(0.5f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "sg: audio: setPitch failed: an invalid argument\n");
    // The refused pitch must not stick in the wrapper: it still reports 1, and the sound plays on.
    EXPECT_FLOAT_EQ(fan->getPitch(), 1.0f);
    EXPECT_FLOAT_EQ(fan->getVolume(), 0.5f);
    EXPECT_TRUE(fan->isPlaying());
    pibotest::drain();
}

TEST(AudioSystemTest, SetPositionChangesOnlyThePosition)
{
    audiotest::Application app;
    QZAudioEventInstance* fan = app->createEventInstance("/Sprites/fan", false, true);
    ASSERT_NE(fan, nullptr);
    const SOUNDRT_3D_ATTRIBUTES before = fan->getAttributes();
    fan->setPosition(1.0f, 2.0f, 3.0f);
    // Read back from the runtime's own instance rather than from the wrapper, to show that the new
    // position really got there. The other fields are compared with the earlier snapshot, so no
    // default orientation is assumed.
    SOUNDRT_3D_ATTRIBUTES inside = {};
    ASSERT_EQ(fan->getEventInstance()->get3DAttributes(&inside), SOUNDRT_OK);
    EXPECT_FLOAT_EQ(inside.position.x, 1.0f);
    EXPECT_FLOAT_EQ(inside.position.z, 3.0f);
    EXPECT_FLOAT_EQ(inside.forward.z, before.forward.z);
    EXPECT_FLOAT_EQ(inside.up.y, before.up.y);
    EXPECT_FLOAT_EQ(inside.velocity.x, before.velocity.x);
    pibotest::drain();
}

TEST(AudioSystemTest, WithoutBanksTheGameRunsSilentWithNullLookUps)
{
    // The messages are printed while the application is constructed, so capturing has to begin
    // before it.
    testing::internal::CaptureStdout();
    audiotest::Application app(false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("audio: loadBankFile failed: file not found"), std::string::npos) << log;
    EXPECT_NE(log.find("running silent"), std::string::npos) << log;
    EXPECT_EQ(app->getBus("/bruitage"), nullptr);
    EXPECT_EQ(app->createEventInstance("/General/click", true, true), nullptr);
    app->update();
}

TEST(AudioSystemTest, WithoutASoundDeviceEventsStillPlayAndEnd)
{
    // An audio driver that does not exist: no device can be opened.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    {
        // The inner block destroys the application before the driver variable is changed again
        // below.
        audiotest::Application app;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("running silent"), std::string::npos) << log;
        ASSERT_TRUE(app->isRunning());
        soundrt::System* lowLevel = nullptr;
        ASSERT_EQ(app->getStudioSystem()->getLowLevelSystem(&lowLevel), SOUNDRT_OK);
        // Starts as a different value, so the check passes only if getOutput really wrote the
        // no-sound type.
        SOUNDRT_OUTPUTTYPE output = SOUNDRT_OUTPUTTYPE_AUTODETECT;
        lowLevel->getOutput(&output);
        EXPECT_EQ(output, SOUNDRT_OUTPUTTYPE_NOSOUND);

        QZAudioEventInstance* click = app->createEventInstance("/General/click", true, true);
        QZAudioEventInstance* music = app->createEventInstance("/Music/Background_home", true, true);
        ASSERT_NE(click, nullptr);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(audiotest::playing(*app), 2);
        // A paused bus holds its sounds back.
        app->getBus("/bruitage")->setPaused(true);
        // 150 ms is well beyond the click's 60 ms, so a count still at 2 shows that the pause held
        // the click. After the bus resumes, another 150 ms is enough for it to finish.
        SDL_Delay(150);
        EXPECT_EQ(audiotest::playing(*app), 2);
        app->getBus("/bruitage")->setPaused(false);
        SDL_Delay(150);
        EXPECT_EQ(audiotest::playing(*app), 1); // the click ended, the music loops
        EXPECT_FALSE(click->isPlaying());
        pibotest::drain();
    }
    // The environment belongs to the whole process, so later tests get SDL's dummy driver, which
    // needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioBankTest, RefusesForeignFilesAndSoundsOutsideItsFolder)
{
    testsupport::TempFolder folder;
    soundrt::BankContents contents;
    EXPECT_EQ(soundrt::readBankFile(folder / "none.bank", contents), SOUNDRT_ERR_FILE_NOTFOUND);
    // A well-formed property list with the wrong format string: it must be reported as a bad file,
    // not as a missing one.
    testsupport::writeFile(folder / "other.bank",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>format</key>"
                           "<string>something</string></dict></plist>");
    EXPECT_EQ(soundrt::readBankFile(folder / "other.bank", contents), SOUNDRT_ERR_FILE_BAD);

    // Three events try a path that climbs out of the folder, an absolute path and a plain relative
    // one. The bank sits in "sub" so that the result shows which folder sounds are resolved
    // against.
    testsupport::writeFile(
        folder / "sub/ours.bank",
        audiotest::header() +
            "<key>events</key><dict>"
            "<key>event:/a</key><dict><key>sound</key><string>../../etc/passwd</string></dict>"
            "<key>event:/b</key><dict><key>sound</key><string>/etc/passwd</string></dict>"
            "<key>event:/c</key><dict><key>sound</key><string>s/c.wav</string>"
            "<key>loop</key><true/></dict>"
            "</dict></dict></plist>");
    testing::internal::CaptureStdout();
    // A refused sound doesn't fail the bank: the read succeeds and the event stays in the list,
    // only without layers.
    ASSERT_EQ(soundrt::readBankFile(folder / "sub/ours.bank", contents), SOUNDRT_OK);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(contents.events.size(), 3u);
    EXPECT_TRUE(contents.events[0].layers.empty());
    EXPECT_TRUE(contents.events[1].layers.empty());
    EXPECT_EQ(contents.events[2].layers, std::vector<std::string>{folder / "sub/s/c.wav"});
    EXPECT_TRUE(contents.events[2].loop);
    // The event names no bus, so it falls to the root bus.
    EXPECT_EQ(contents.events[2].bus, "bus:/");
    EXPECT_NE(log.find("outside the bank's folder"), std::string::npos);
}

TEST(AudioBankTest, AStudioSystemForAnotherVersionIsRefused)
{
    soundrt::Studio::System* system = nullptr;
    // The mismatch is caught at creation, and the output pointer stays null, leaving nothing to
    // release.
    EXPECT_EQ(soundrt::Studio::System::create(&system, 0x20000), SOUNDRT_ERR_HEADER_MISMATCH);
    EXPECT_EQ(system, nullptr);
}

} // namespace
