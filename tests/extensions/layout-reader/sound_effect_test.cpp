// The sound-effect player of layout timelines over SDL_mixer (the tests run with the dummy
// audio driver, a device that plays into nothing).
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include "extensions/layout-reader/SGBActions.h"
#include "extensions/layout-reader/SGSoundEffectPlayer.h"
#include "layout_test_support.h"

using namespace sg::extension;

namespace {

// A tenth of a second of 8 kHz 16-bit mono silence as a WAV file.
std::vector<std::uint8_t> tinyWav()
{
    // 800 samples at 8000 per second last 0.1 s, and at two bytes each they take 1600 bytes.
    const std::uint32_t samples = 800;
    const std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes); // also keeps GCC's -O3 overflow check from a false alarm
    // WAV numbers are little-endian, so the lowest byte goes first: 8000 (0x1F40) is written as 40
    // 1F 00 00.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    // Copies exactly four characters without the terminator, which is why "fmt " needs its
    // trailing space.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 44 + 1600 - 8 = 1636.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // Format 1 is uncompressed PCM, followed by one channel, the sample rate, the bytes per second
    // (8000 * 2), the bytes per sample frame and the bits per sample.
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    out.resize(out.size() + dataBytes, 0);
    return out;
}

class SoundEffectTest : public ::testing::Test
{
protected:
    // The player is detached from the timeline actions before the shared one is purged, so no
    // action can reach it afterwards.
    void TearDown() override
    {
        SGBSoundEffect::setPlayer(nullptr);
        SGSoundEffectPlayer::purgeSharedPlayer();
    }
    layouttest::TempFolder folder;
};

} // namespace

TEST_F(SoundEffectTest, PlaysFilesFromTheResourceFoldersOnly)
{
    folder.write("sfx/click.wav", tinyWav());
    folder.write("sfx/broken.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    SGSoundEffectPlayer* player = SGSoundEffectPlayer::sharedPlayer();
    ASSERT_TRUE(player->isAvailable()) << "the dummy driver is a device";

    EXPECT_TRUE(player->playEffect("sfx/click.wav"));
    // Channel -1 asks SDL_mixer for the number of playing channels. The clip is short, so this is
    // checked right after the start.
    EXPECT_GE(Mix_Playing(-1), 1);

    // Capturing has to start before the refused calls, as their messages are what the log checks
    // look for.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player->playEffect("sfx/missing.wav"));
    EXPECT_FALSE(player->playEffect("sfx/broken.wav"));
    // A name climbing out with ../ must be refused. The log check tells this refusal from that of
    // a file that is simply missing.
    EXPECT_FALSE(player->playEffect("../" + folder.path().substr(5) + "sfx/click.wav"));
    EXPECT_FALSE(player->playEffect(""));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot play sfx/broken.wav"), std::string::npos) << log;
    EXPECT_NE(log.find("leaves the resource folders"), std::string::npos) << log;
}

TEST_F(SoundEffectTest, TimelineSoundKeyframesPlayThroughTheInstalledPlayer)
{
    folder.write("tick.wav", tinyWav());
    SGSoundEffectPlayer::install();
    ASSERT_TRUE(SGSoundEffectPlayer::sharedPlayer()->isAvailable());
    // Silences every channel first, so that a sound counted below can only have come from the
    // keyframe.
    Mix_HaltChannel(-1);
    // The action is stepped to its end by hand, without a node or a scheduler running it.
    SGBSoundEffect::actionWithSoundFile("tick.wav", 1, 0, 1)->update(1);
    EXPECT_GE(Mix_Playing(-1), 1);
}
