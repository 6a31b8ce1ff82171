// The sound device going away and coming back while the game plays: no frame waits
// for it, and the sound is heard again from the device once it is back.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/soundrt/SoundStudio.h"
#include "audio_test_support.h"
#include "support/platform_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A studio on SDL's device (the dummy driver in the tests) playing a loud loop, with
// a tap that counts what the device's own thread mixes that is not silence. A device
// found again after a loss is slow to start, as real ones can be: the first mix on
// its thread takes 30 ms.
class DeviceRig
{
public:
    DeviceRig()
    {
        audiotest::Event loop{"/Test/loop", "/bruitage", 2000, true, ""};
        loop.frequency = 440;
        audiotest::writeBanks(m_folder.path(), {loop}, audiotest::gameBuses());
        soundrt::Studio::System::create(&studio);
        studio->getLowLevelSystem(&low);
        studio->initialize(64, 0, 0, nullptr);
        soundrt::Studio::Bank* bank = nullptr;
        EXPECT_EQ(studio->loadBankFile((m_folder.path() + "/Master Bank.bank").c_str(), 0, &bank),
                  SOUNDRT_OK);
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf("event:/Test/loop");
        soundrt::Studio::EventDescription* description = nullptr;
        studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description);
        soundrt::Studio::EventInstance* instance = nullptr;
        if (description != nullptr) {
            description->createInstance(&instance);
            instance->start();
        }
        const std::thread::id main = std::this_thread::get_id();
        low->setTap([this, main](const float* stereo, int frames) {
            if (std::this_thread::get_id() == main) {
                return;
            }
            static thread_local bool started = false;
            if (!started) {
                started = true;
                if (m_slowStarts.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
            }
            for (int i = 0; i < 2 * frames; ++i) {
                if (std::fabs(stereo[i]) > 0.05f) {
                    m_heard.fetch_add(1, std::memory_order_relaxed);
                    return;
                }
            }
        });
    }
    ~DeviceRig()
    {
        low->setTap(nullptr);
        studio->release();
        SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    }

    // One frame of the game: the update timed, then the rest of a short frame.
    void frame()
    {
        const Clock::time_point start = Clock::now();
        studio->update();
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        (m_lost ? m_through : m_ordinary).push_back(took);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void frames(int milliseconds)
    {
        for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
             Clock::now() < end;) {
            frame();
        }
    }
    // Frames until the device is back, within the time given; true when it is.
    bool framesUntilBack(int milliseconds)
    {
        for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
             Clock::now() < end;) {
            frame();
            if (low->isDeviceOpen()) {
                return true;
            }
        }
        return false;
    }
    // SDL says the device is gone; stopped: it no longer calls back (else its thread
    // still mixes until it is closed).
    void lose(bool stopped)
    {
        const SDL_AudioDeviceID device = low->output().device();
        ASSERT_NE(device, 0u);
        if (stopped) {
            SDL_PauseAudioDevice(device, 1);
        }
        SDL_Event removed = {};
        removed.type = SDL_AUDIODEVICEREMOVED;
        removed.adevice.which = device;
        ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
        m_lost = true;
        m_slowStarts = true;
    }
    void add()
    {
        SDL_Event added = {};
        added.type = SDL_AUDIODEVICEADDED;
        ASSERT_EQ(SDL_PushEvent(&added), 1) << SDL_GetError();
    }
    int heard() const { return m_heard.load(); }
    double median() const
    {
        std::vector<double> sorted = m_ordinary;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double longest() const
    {
        return m_through.empty() ? 0.0 : *std::max_element(m_through.begin(), m_through.end());
    }

    soundrt::Studio::System* studio = nullptr;
    soundrt::System* low = nullptr;

private:
    testsupport::TempFolder m_folder;
    std::atomic<int> m_heard{0};
    std::atomic<bool> m_slowStarts{false};
    bool m_lost = false;
    std::vector<double> m_ordinary, m_through;
};

// The device lost twice: first it stops and comes back by the clock's retry, then SDL
// says it is gone while its thread still mixes, and a device is added. Every frame
// through both is timed against the median of the ordinary ones before. A loaded
// machine can stretch any one frame, so a few runs are tried and the best run's
// longest frame is the one judged; a frame that waits for the device (closing it,
// opening it, its first mix) is long in every run.
TEST(AudioDeviceTest, NoFrameWaitsForTheDeviceThroughALossAndAReturn)
{
    double excess = 1e9;
    std::string report;
    for (int run = 0; run < 3 && excess > 2.0; ++run) {
        DeviceRig rig;
        ASSERT_TRUE(rig.low->isDeviceOpen()) << "the tests run on SDL's dummy driver";
        rig.frames(300);
        ASSERT_GT(rig.heard(), 0) << "the device plays the loop";

        rig.lose(true);
        rig.frames(100);
        EXPECT_FALSE(rig.low->isDeviceOpen());
        ASSERT_TRUE(rig.framesUntilBack(3000)) << "the clock's retry finds the device";
        const int before = rig.heard();
        rig.frames(200);
        EXPECT_GT(rig.heard(), before) << "the sound comes back from the device";

        rig.lose(false);
        rig.frames(100);
        EXPECT_FALSE(rig.low->isDeviceOpen());
        rig.add();
        ASSERT_TRUE(rig.framesUntilBack(500)) << "an added device is opened at once";
        const int again = rig.heard();
        rig.frames(200);
        EXPECT_GT(rig.heard(), again) << "the sound comes back from the added device";

        const double over = rig.longest() - rig.median();
        report += "run " + std::to_string(run) + ": median " + std::to_string(rig.median()) +
                  " ms, longest " + std::to_string(rig.longest()) + " ms; ";
        excess = std::min(excess, over);
    }
    EXPECT_LE(excess, 2.0) << report;
    RecordProperty("frames", report);
}

} // namespace
